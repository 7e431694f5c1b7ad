/*
 * Keeps the one hook table and wraps two lookups so that a null argument or an uninstalled hook
 * gives null or an empty list.
 */
#include "window/dock_seam.h"

namespace orrery {

DockSeam& Docking() {
    static DockSeam seam;
    return seam;
}

QWidget* DockAreaWidget(TToolbarDockArea* area) {
    const DockSeam& seam = Docking();
    return area && seam.WidgetOf ? seam.WidgetOf(area) : nullptr;
}

QList<TToolbarDockArea*> DockAreasOf(const QWidget* host) {
    const DockSeam& seam = Docking();
    return host && seam.AreasOf ? seam.AreasOf(host) : QList<TToolbarDockArea*>{};
}

} // namespace orrery
