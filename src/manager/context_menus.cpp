/*
 * Builds the pop-up menus for a right-click on a toolbar window and carries out what is chosen in
 * them. Each request replaces the previous menu's manager with a new one holding one category and
 * one menu toolbar, fills that toolbar with groups of commands, lays it out and shows it at the
 * cursor. A choice comes back through OnCommandSelected to the Tnothing made with the menu, which
 * picks the action by the command's name. Its target must therefore be set before the menu pops
 * up: tbmgr for the toolbars menu, tb for the command menu.
 */
#include "manager/context_menus.h"

#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/edits.h"
#include "platform/desktop/desktop.h"
#include "platform/messagebox.h"
#include "window/toolbar_window.h"

#include <memory>

namespace orrery {

namespace {

const QString kMenuCategory = QStringLiteral("All");
// CmdSel relies on this exact length: it compares the first 7 characters and takes the toolbar's
// name from index 8, so "Visible Main" gives "Main".
const QString kVisiblePrefix = QStringLiteral("Visible ");
const QString kLockCommand = QStringLiteral("LockToolbars");

struct MenuItem {
    QString name, caption, hint;
    bool toggle;
    bool down;
};

// A command of a context menu: no glyph, no edit field, shown with its caption.
tbCommand* AddItem(tbCategory& category, tbGroup& group, const MenuItem& item) {
    // The category creates the command and the group only lists it, so one command appears in
    // both.
    tbCommand* command = category.AddCommand();
    command->Name = item.name;
    command->Caption = item.caption;
    command->Hint = item.hint;
    command->Toggle = item.toggle;
    command->Down = item.down;
    command->EditWidth = 0;
    command->ShowCaption = true;
    command->Highlightable = true;
    command->Enabled = true;
    group.Add(command);
    return command;
}

} // namespace

ContextMenus& ContextMenus::Instance() {
    static ContextMenus builder;
    return builder;
}

TToolbarManager* ContextMenus::NewMenuManager(TfrmTB& window, const QString& name,
                                              Tnothing*& handler) {
    // m_current is cleared first, so Current() returns null while the old windows are being freed.
    // The windows go at once; the manager itself is left to FreeSoon.
    if (TToolbarManager* previous = m_current) {
        m_current = nullptr;
        previous->FreeToolbarWindows();
        Desktop::Instance().FreeSoon(previous);
    }
    auto* menu = new TToolbarManager(&window);
    m_current = menu;
    // As a child of the menu's manager the handler is deleted with it, so the pointer captured
    // below needs no owner of its own.
    handler = new Tnothing(menu);
    menu->OnCommandSelected = [handler](TToolbarManager* sender, QString category, QString command,
                                        QString caption, bool down) {
        handler->CmdSel(sender, category, command, caption, down);
    };
    auto* all = new tbCategory;
    all->Name = kMenuCategory;
    menu->Categories->Add(all);
    auto* toolbar = new tbToolbar;
    toolbar->Name = name;
    toolbar->IsMenu = true;
    toolbar->CaptionStyle = 0;
    toolbar->IsContextMenu = true;
    toolbar->Visible = false;
    menu->Toolbars->Add(toolbar);
    return menu;
}

void ContextMenus::PopUp(TToolbarManager& menu, TfrmTB& window) {
    tbToolbar* toolbar = menu.Toolbars->First();
    // The layouts must exist before the window is made, because the window's size decides below
    // where the menu opens.
    toolbar->ComputeLayouts(window.WindowCanvas());
    menu.CreateToolbarWindows();
    TfrmTB* menuWindow = toolbar->Window;
    if (!menuWindow)
        return;
    Desktop& desktop = Desktop::Instance();
    QPoint p = desktop.CursorPos();
    // Turned at the edges of the usable area, which showing keeps the menu inside: turned only
    // at the screen's, a menu over a panel would be pushed up over the cursor instead.
    const QRect area = Desktop::AvailableArea(QRect(p, QSize(1, 1)));
    const QSize size = menuWindow->size(); // laid out as it was made, just now
    // With a usable area ending at y = 1000 and a menu 100 high, a cursor at 950 gives 1050, so
    // the menu opens at 850; at 900 it just fits and stays. The two directions are tested
    // separately, so in a corner the menu turns both ways.
    if (p.y() + size.height() > area.y() + area.height())
        p.ry() -= size.height();
    if (p.x() + size.width() > area.x() + area.width())
        p.rx() -= size.width();
    menu.ShowToolbarAt(toolbar->Name, p.x(), p.y(), 0, nullptr);
    // The menu takes the mouse, so that a click elsewhere closes it.
    if (toolbar->Window)
        ToolbarMouseMove(toolbar, MouseMessage{MouseMsg::MouseMove, 0, 0, 0}, nullptr);
}

void ContextMenus::ShowToolbarsMenu(TfrmTB& window, ToolbarWindowOwner* owner) {
    // An owner that is null or of another kind ends here, before the menu already open is
    // replaced.
    auto* real = dynamic_cast<TToolbarManager*>(owner);
    if (!real)
        return;
    Tnothing* handler = nullptr;
    TToolbarManager* menu = NewMenuManager(window, QStringLiteral("Toolbars"), handler);
    handler->tbmgr = real;
    tbCategory& all = *menu->Categories->First();
    tbToolbar& toolbar = *menu->Toolbars->First();

    // Held by a unique_ptr because the group is handed to the toolbar only if it gets an item;
    // otherwise it is deleted on return.
    auto toolbars = std::make_unique<tbGroup>();
    for (const tbToolbar* t : *real->Toolbars) {
        if (t->CaptionStyle == 0 || t->UserCannotClose)
            continue;
        // A docked toolbar counts as shown whatever the state of its window; CmdSel tests the same
        // two conditions when the item is chosen.
        const bool shown = (t->Window && t->Window->isVisible()) || t->Docked;
        AddItem(all, *toolbars, {kVisiblePrefix + t->Name, t->Name, t->Name, true, shown});
    }
    // A menu holds no empty group: without toolbars to list the "Customise..." group is the
    // only one.
    if (!toolbars->IsEmpty())
        toolbar.Groups->Add(toolbars.release());
    if (real->AllowEdit) {
        auto* customise = new tbGroup;
        AddItem(all, *customise,
                {QStringLiteral("Customise"), QStringLiteral("Customise..."),
                 QStringLiteral("Customise Toolbars..."), false, false});
        toolbar.Groups->Add(customise);
    }
    // Last, when the host offers it: the lock of every toolbar's place and size.
    if (real->AllowLock) {
        auto* lock = new tbGroup;
        AddItem(all, *lock,
                {kLockCommand, QStringLiteral("Lock the toolbars"),
                 QStringLiteral("Keep every toolbar where it is"), true, real->ToolbarsLocked()});
        toolbar.Groups->Add(lock);
    }
    if (toolbar.Groups->IsEmpty())
        return;
    PopUp(*menu, window);
}

void ContextMenus::ShowCommandMenu(TfrmTB& window, tbToolbar* toolbar) {
    Tnothing* handler = nullptr;
    TToolbarManager* menu = NewMenuManager(window, QStringLiteral("Command"), handler);
    handler->tb = toolbar && toolbar->Window ? toolbar->Window : &window;
    auto* group = new tbGroup;
    AddItem(*menu->Categories->First(), *group,
            {QStringLiteral("NewGroup"), QStringLiteral("Begin new group"),
             QStringLiteral("Begin a new group at this command..."), true,
             window.ContextIndex == 0});
    menu->Toolbars->First()->Groups->Add(group);
    if (!window.ContextCommand)
        return;
    PopUp(*menu, window);
}

// Names are tested in turn, and one that matches none of them, such as "Customise", falls through
// to the last line. "NewGroup" needs only tb, the others only tbmgr; both are QPointers, so a
// target deleted meanwhile reads as null and the choice is dropped.
void Tnothing::CmdSel(TToolbarManager*, const QString&, const QString& strCommand, const QString&,
                      bool flgValue) {
    if (strCommand == QLatin1String("NewGroup")) {
        TfrmTB* window = tb;
        if (!window || !window->Toolbar)
            return;
        tbToolbar& toolbar = *window->Toolbar;
        try {
            // The context group was noted at the right-click; if the toolbar no longer lists it,
            // nothing is changed.
            if (toolbar.Groups->IndexOf(window->ContextGroup) < 0)
                return;
            // Ticked: the command begins a group of its own from here on; unticked: its group
            // joins the one before.
            const GroupPosition at =
                flgValue
                    ? BeginGroupAt(*toolbar.Groups, window->ContextGroup, window->ContextIndex)
                    : JoinWithPrevious(*toolbar.Groups, window->ContextGroup, window->ContextIndex);
            if (at) {
                // The window's snapshot follows the command to its new place, so that a later
                // choice starts from there. When no position comes back the snapshot stays as it
                // was.
                window->ContextGroup = at.group;
                window->ContextIndex = at.index;
            } else {
                ShowMessage(QStringLiteral("Error NewGroup = false..."));
            }
            window->Relayout();
        } catch (...) {
            ShowMessage(QStringLiteral("Error NewGroup..."));
        }
        return;
    }
    TToolbarManager* manager = tbmgr;
    if (!manager)
        return;
    if (strCommand == kLockCommand) {
        manager->SetToolbarsLocked(flgValue);
        return;
    }
    if (strCommand.left(7) == QLatin1String("Visible")) {
        const QString name = strCommand.mid(8);
        // The menu carries only the name, so the toolbar is looked up afresh; one removed or
        // renamed since then is not found.
        tbToolbar* toolbar = manager->Toolbars->FindByName(name);
        if (!toolbar)
            return;
        // The toolbar's present state decides, not flgValue: what is showing or docked is put
        // away, anything else is shown.
        if (toolbar->Window && toolbar->Window->isVisible()) {
            toolbar->Window->hide();
            toolbar->Visible = false;
        } else if (toolbar->Docked) {
            manager->UndockToolbar(name);
            toolbar->Visible = false;
        } else {
            if (toolbar->Window)
                toolbar->Window->show();
            // Set even when there is no window to show, so the flag still records the choice.
            toolbar->Visible = true;
        }
        return;
    }
    manager->Customise();
}

} // namespace orrery
