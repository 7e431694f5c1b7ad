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
#include <QVarLengthArray>

#include <functional>

namespace orrery {

class Canvas;
class tbCommand;
class tbLayout;
class tbToolbar;

// Where an item of a shown layout lies, in the coordinates the painter lays items out in
// (along and across the rows, before a vertical toolbar is turned or a docked one moved to its
// place in the area): its slot from along to along + width in the row from across down by
// depth.
struct ItemPlace {
    int along;
    int width;
    int across;
    int depth;
};
using ItemPlaces = QVarLengthArray<ItemPlace, 4>;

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

    // Every place of command in layout, the toolbar's shown layout, from positions the surface
    // measured once for that layout. False when it has none measured for it: the painter then
    // measures the items itself.
    virtual bool MeasuredPlaces(const tbToolbar& /*toolbar*/, const tbLayout& /*layout*/,
                                const tbCommand* /*command*/, ItemPlaces& /*places*/) const {
        return false;
    }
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
