/*
 * Holds a process-wide pair of callbacks that turn a toolbar into its window or dock area surface.
 * SetSurfaceLookup swaps the pair, and the two query functions call what is installed at that
 * moment.
 */
#include "paint/surface.h"

#include "model/toolbars.h"

#include <utility>

namespace orrery {
namespace {

struct Lookups {
    SurfaceLookup window;
    SurfaceLookup dockArea;
};

Lookups& Installed() {
    static Lookups lookups;
    return lookups;
}

} // namespace

ToolbarSurface::~ToolbarSurface() = default;

void SetSurfaceLookup(SurfaceLookup window, SurfaceLookup dockArea, SurfaceLookup* previousWindow,
                      SurfaceLookup* previousDockArea) {
    Lookups& lookups = Installed();
    // The old pair is moved out before it is overwritten, so a caller can pass it back later to
    // restore it.
    if (previousWindow)
        *previousWindow = std::move(lookups.window);
    if (previousDockArea)
        *previousDockArea = std::move(lookups.dockArea);
    lookups.window = std::move(window);
    lookups.dockArea = std::move(dockArea);
}

ToolbarSurface* WindowSurface(const tbToolbar& toolbar) {
    const Lookups& lookups = Installed();
    // Calling an empty std::function would throw, so a lookup that is not installed answers null.
    return lookups.window ? lookups.window(toolbar) : nullptr;
}

ToolbarSurface* DockAreaSurface(const tbToolbar& toolbar) {
    const Lookups& lookups = Installed();
    return lookups.dockArea ? lookups.dockArea(toolbar) : nullptr;
}

} // namespace orrery
