// Dropping commands onto docked toolbars: the area passes what is dragged over it on to the
// window of the docked toolbar under the point, which decides, shows the caret (in the area)
// and takes the drop.

#include "dock/dock_area.h"

#include "model/toolbars.h"
#include "platform/desktop/caret.h"
#include "window/toolbar_window.h"

namespace orrery {

tbToolbar* TToolbarDockArea::ToolbarAt(const QPoint& point) const {
    for (tbToolbar* t : DockedToolbars)
        if (t->DockBounds.contains(point))
            return t;
    return nullptr;
}

void TToolbarDockArea::DragOver(DragSource& source, const QPoint& point, DragState state,
                                bool& accept) {
    accept = false;
    tbToolbar* t = state == DragState::Leave ? nullptr : ToolbarAt(point);
    if (!t || !t->Window) {
        // Off the toolbars, or gone from the area: a caret shown here goes.
        Caret& caret = Caret::Instance();
        if (caret.Hide(this))
            caret.Destroy();
        return;
    }
    const QPoint at = ToolbarPoint(*t, point);
    t->Window->FormDragOver(source, at.x(), at.y(), state, accept);
}

void TToolbarDockArea::DragDrop(DragSource& source, const QPoint& point) {
    tbToolbar* t = ToolbarAt(point);
    if (!t || !t->Window)
        return;
    const QPoint at = ToolbarPoint(*t, point);
    t->Window->FormDragDrop(source, at.x(), at.y());
}

} // namespace orrery
