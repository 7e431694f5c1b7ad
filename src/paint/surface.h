#pragma once

// The places a toolbar is shown in, as the painter sees them: its own window (floating, popped
// up, or torn off) and, while it is docked, its dock area. The windows and dock areas live in
// higher layers; they implement this interface and tell the painter, once, how a toolbar's
// Window and DockArea are reached as surfaces. Without that (tests, the render tool) a
// toolbar has no surfaces: it is drawn with the canvas's font, nothing is open or flashing, and
// invalidating an item has nowhere to go.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace orrery {

class Canvas;
class tbToolbar;

class ToolbarSurface {
public:
    virtual ~ToolbarSurface();

    // The canvas the surface measures items with; its font is the one items are drawn in.
    virtual const Canvas& MeasuringCanvas() const = 0;
    // The mouse cursor and the client size, in the surface's client coordinates.
    virtual QPoint CursorPosition() const = 0;
    virtual QSize ClientSize() const = 0;
    // Marks rect (client coordinates) for repainting, without erasing the background.
    virtual void InvalidateRect(const QRect& rect) = 0;

    // The window's state that changes the look: a child pop-up of the toolbar is open, and the
    // window is flashing. A dock area answers false.
    virtual bool ChildActive() const { return false; }
    virtual bool Flashing() const { return false; }
};

using SurfaceLookup = std::function<ToolbarSurface*(const tbToolbar&)>;

// Installed by the windows layer (the window of toolbar.Window, the dock area of
// toolbar.DockArea). Returns the previous pair through the out parameters when given.
void SetSurfaceLookup(SurfaceLookup window, SurfaceLookup dockArea,
                      SurfaceLookup* previousWindow = nullptr,
                      SurfaceLookup* previousDockArea = nullptr);

// The toolbar's window and dock area as surfaces, or null.
ToolbarSurface* WindowSurface(const tbToolbar& toolbar);
ToolbarSurface* DockAreaSurface(const tbToolbar& toolbar);

} // namespace orrery
