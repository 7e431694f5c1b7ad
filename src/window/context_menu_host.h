#pragma once

// Who builds the built-in context menus of the toolbar windows (the toolbars menu and the
// command menu). A context menu is a menu toolbar of a short-lived manager of its own, so the
// manager layer builds them; it installs itself as WindowShared::ContextMenus when the first
// manager is made.

namespace orrery {

class TfrmTB;
class ToolbarWindowOwner;
class tbToolbar;

class ContextMenuBuilder {
public:
    virtual ~ContextMenuBuilder();

    // One tickable item per toolbar of manager that the user may show or hide, and
    // "Customise..." when manager allows editing; popped up at the cursor. window owns the
    // menu's manager.
    virtual void ShowToolbarsMenu(TfrmTB& window, ToolbarWindowOwner* manager) = 0;
    // "Begin new group" for the command of window's context snapshot (nothing without one).
    virtual void ShowCommandMenu(TfrmTB& window, tbToolbar* toolbar) = 0;
};

} // namespace orrery
