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
    // The one drop-down list window of the process; none until edit fields have one.
    static TfrmDD* DropDownForm;
    // The one Customise dialog of the process, or null.
    static CustomiseForm* EditForm;
    // Who builds the built-in context menus (the manager layer), or null.
    static ContextMenuBuilder* ContextMenus;

    // The capture form, created on first use.
    static TfrmMouse& Mouse();
    // Whether keyboard-generated mouse input is being handled: real moves are ignored meanwhile.
    static bool IgnoringMouse();
};

} // namespace orrery
