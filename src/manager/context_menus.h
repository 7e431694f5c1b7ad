#pragma once

// The built-in context menus of the toolbar windows and dock areas. Both are the kit's own
// parts: a short-lived manager, owned by the right-clicked window, holds a catalogue "All" and
// one menu toolbar; its window pops up at the cursor, and the command chosen in it comes back
// through that manager's OnCommandSelected to a Tnothing, which carries it out on the real
// toolbars.
//
//   "Toolbars"  one tickable item per toolbar the user may show or hide ("Visible " and the
//               toolbar's name), "Customise..." when the real manager allows editing, and
//               "Lock the toolbars" when it offers the lock
//   "Command"   (while customising) "Begin new group" for the right-clicked command, ticked
//               when the command starts its group: ticking splits the group there, unticking
//               joins the group to the one before

#include "window/context_menu_host.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace orrery {

class TToolbarManager;
class TfrmTB;

// The handler object of a context menu.
class Tnothing : public QObject {
    Q_OBJECT
public:
    explicit Tnothing(QObject* owner) : QObject(owner) {}

    // The real manager (toolbars menu), or null.
    QPointer<TToolbarManager> tbmgr;
    // The right-clicked toolbar's window, whose context snapshot the command menu acts on, or
    // null.
    QPointer<TfrmTB> tb;

    // OnCommandSelected of the menu's manager.
    void CmdSel(TToolbarManager* Sender, const QString& strCategory, const QString& strCommand,
                const QString& strCaption, bool flgValue);
};

class ContextMenus final : public ContextMenuBuilder {
public:
    static ContextMenus& Instance();

    void ShowToolbarsMenu(TfrmTB& window, ToolbarWindowOwner* manager) override;
    void ShowCommandMenu(TfrmTB& window, tbToolbar* toolbar) override;

    // The manager of the context menu built last (until the next is built or its window goes).
    TToolbarManager* Current() const { return m_current; }

private:
    ContextMenus() = default;
    // Frees the previous menu's manager and makes a new one, owned by window, with the
    // catalogue "All" and the menu toolbar name.
    TToolbarManager* NewMenuManager(TfrmTB& window, const QString& name, Tnothing*& handler);
    // Lays out the menu toolbar, makes its window, pops it up at the cursor (above and left
    // of it where the screen ends) and lets it take the mouse.
    void PopUp(TToolbarManager& menu, TfrmTB& window);

    QPointer<TToolbarManager> m_current;
};

} // namespace orrery
