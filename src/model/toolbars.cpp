#include "model/toolbars.h"

#include "layout/layouts.h"

namespace orrery {

int tbGroups::CommandCount() const {
    int n = 0;
    for (const tbGroup* group : *this)
        n += group->Count();
    return n;
}

tbToolbar::tbToolbar() : Groups(std::make_unique<tbGroups>()) {}

// A toolbar owns its groups and layouts; its window is the windows layer's.
tbToolbar::~tbToolbar() = default;

void tbToolbar::ComputeLayouts(const Canvas& canvas) {
    // The old candidates go first: the floating pick pointed into them.
    Layout = nullptr;
    Layouts.reset();
    Layouts = std::make_unique<tbLayouts>(canvas, *Groups, IsMenu, IsMainMenu);
    Layout = Layouts->First();
}

void tbToolbars::ClearToolbars() {
    for (tbToolbar* toolbar : *this)
        delete toolbar;
    Clear();
}

tbToolbar* tbToolbars::FindByName(const QString& name) const {
    for (tbToolbar* toolbar : *this)
        if (toolbar->Name == name)
            return toolbar;
    return nullptr;
}

} // namespace orrery
