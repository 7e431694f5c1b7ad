#include "window/shared_state.h"

#include "window/context_menu_host.h"
#include "window/customise_form.h"
#include "window/drop_down.h"
#include "window/mouse_form.h"
#include "window/window_owner.h"

namespace orrery {

tbToolbar* WindowShared::CreatingToolbar = nullptr;
TfrmMouse* WindowShared::MouseForm = nullptr;
TfrmDD* WindowShared::DropDownForm = nullptr;
tbToolbar* WindowShared::EditingToolbar = nullptr;
CustomiseForm* WindowShared::EditForm = nullptr;
ContextMenuBuilder* WindowShared::ContextMenus = nullptr;

// The capture form lives until the process ends: it may be holding the capture while any
// manager goes away.
TfrmMouse& WindowShared::Mouse() {
    if (!MouseForm)
        MouseForm = new TfrmMouse;
    return *MouseForm;
}

TfrmDD& WindowShared::DropDown() {
    if (!DropDownForm)
        DropDownForm = new TfrmDD;
    return *DropDownForm;
}

bool WindowShared::IgnoringMouse() {
    return MouseForm && MouseForm->timerIgnoreMouse.Enabled();
}

ToolbarWindowOwner::~ToolbarWindowOwner() = default;
CustomiseForm::~CustomiseForm() = default;
ContextMenuBuilder::~ContextMenuBuilder() = default;

} // namespace orrery
