#pragma once

// Where the toolbar windows meet the dock areas. The dock areas are a layer of their own that
// installs these hooks; until it does, no host form has dock areas: nothing docks, the docking
// detection never finds an area, and a dock number is always 0.

#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

class QWidget;

namespace orrery {

class TToolbarDockArea;
class tbToolbar;

// The form edge an area is aligned to.
enum class DockAlign { daTop, daBottom, daLeft, daRight };

struct DockSeam {
    // The host form's dock areas in component order (numbered 1, 2, ... in that order).
    std::function<QList<TToolbarDockArea*>(const QWidget* host)> AreasOf;
    // The area as a widget (client coordinates, visibility, the window under the cursor).
    std::function<QWidget*(TToolbarDockArea*)> WidgetOf;
    std::function<DockAlign(TToolbarDockArea*)> AlignOf;
    // The area's catch rectangle in its client coordinates: the area widened by its margin on
    // its open sides.
    std::function<QRect(TToolbarDockArea*)> CatchRect;
    // Whether the area's rows hold the toolbar.
    std::function<bool(TToolbarDockArea*, const tbToolbar*)> Holds;
    std::function<void(TToolbarDockArea*, tbToolbar*)> AddToolbar;
    std::function<void(TToolbarDockArea*, tbToolbar*)> RemoveToolbar;
    // Places the toolbar at a point in the area's client coordinates.
    std::function<void(TToolbarDockArea*, tbToolbar*, QPoint)> MoveToolbar;
    // Repaints the whole area.
    std::function<void(TToolbarDockArea*)> Repaint;
    // The area's hint area and pressed toolbar are forgotten (a pop-up of it closed).
    std::function<void(TToolbarDockArea*)> ResetPointer;
};

DockSeam& Docking();

// The area's widget, or null (also while no dock layer is installed).
QWidget* DockAreaWidget(TToolbarDockArea* area);
// The host's dock areas in component order; empty without a dock layer.
QList<TToolbarDockArea*> DockAreasOf(const QWidget* host);

} // namespace orrery
