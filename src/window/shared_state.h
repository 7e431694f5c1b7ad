#pragma once

// The process-wide state the toolbar windows share with the managers (the managers' shared
// state extends this; there is one copy of each).

namespace orrery {

class ContextMenuBuilder;
class CustomiseForm;
class TfrmDD;
class TfrmMouse;
class tbToolbar;

struct WindowShared {
    // The toolbar the next toolbar window created will show.
    static tbToolbar* CreatingToolbar;
    // The one capture form of the process, created with the first manager (or on first use)
    // and kept until the process ends.
    static TfrmMouse* MouseForm;
    // The one drop-down list window of the process, created with the first manager (or on
    // first use) and kept until the process ends.
    static TfrmDD* DropDownForm;
    // The toolbar whose edit field or drop-down list is open, if any.
    static tbToolbar* EditingToolbar;
    // The one Customise dialog of the process, or null.
    static CustomiseForm* EditForm;
    // Who builds the built-in context menus (the manager layer), or null.
    static ContextMenuBuilder* ContextMenus;

    // The capture form and the drop-down list window, created on first use.
    static TfrmMouse& Mouse();
    static TfrmDD& DropDown();
    // Whether keyboard-generated mouse input is being handled: real moves are ignored meanwhile.
    static bool IgnoringMouse();
};

} // namespace orrery
