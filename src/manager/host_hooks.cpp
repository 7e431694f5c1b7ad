// The manager's hooks into its host and the application, so that the host behaves like a
// window with a native menu although its menu bar and toolbars are windows of their own.
//
//   Subclassing      the keyboard hook and the host window's filter, installed and removed
//   Host window      the menu key and closing (HostWndProc)
//   Keyboard hook    finding the manager of a key (KeyboardHookProc), HandleShortcut,
//                    the shortcut search
//   Menu key         MenuKey: the menu bar takes the keyboard
//   Activation       Activate, DeActivate, Hint

#include "manager/toolbar_manager.h"

#include "dock/dock_area.h"
#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "paint/painter.h"
#include "platform/desktop/desktop.h"
#include "platform/log.h"
#include "window/accessibility.h"
#include "window/customise_form.h"
#include "window/drop_down.h"
#include "window/edit_field.h"
#include "window/mouse_form.h"
#include "window/toolbar_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <utility>

namespace orrery {
namespace {

// HostWndProc: the host window's filter. It serves every manager; the manager is looked up by
// the host window's handle, as the keyboard hook does.
class HostWindowFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* host = qobject_cast<QWidget*>(watched);
        if (!host || (event->type() != SysCommandEvent::Type() && event->type() != QEvent::Close))
            return false;
        TToolbarManager* manager = ManagerShared::FindManager(host->internalWinId());
        if (!manager)
            return false;
        if (event->type() == SysCommandEvent::Type()) {
            // The menu key never reaches the host's own handling, also without a menu bar.
            auto* command = static_cast<SysCommandEvent*>(event);
            if (command->Command() != SC_KEYMENU)
                return false;
            command->accept();
            TToolbarManager::MenuKey(manager, command->Character());
            return true;
        }
        return Close(host, manager, static_cast<QCloseEvent*>(event));
    }

private:
    // The hooks go with the host's window, and stay when the host refuses to close.
    bool Close(QWidget* host, TToolbarManager* manager, QCloseEvent* event) {
        if (!manager->KeyboardHook)
            return false;
        host->removeEventFilter(this);
        QCloseEvent again;
        QCoreApplication::sendEvent(host, &again);
        event->setAccepted(again.isAccepted());
        if (again.isAccepted())
            manager->Unsubclass();
        else
            host->installEventFilter(this);
        return true;
    }
};

bool IsPlain(const KeyMessage& key) {
    return !key.Shift() && !key.Ctrl() && !key.Alt();
}

TShortCut ShortCutOf(const KeyMessage& key) {
    TShortCut code = TShortCut(key.key & 0xFF);
    if (key.Shift())
        code |= scShift;
    if (key.Ctrl())
        code |= scCtrl;
    if (key.Alt())
        code |= scAlt;
    return code;
}

// Tab, Return or Escape, plain (or Shift+Tab): the keys that end an open field or list.
bool IsClosingKey(const KeyMessage& key) {
    const bool closing = key.key == vk::Tab || key.key == vk::Return || key.key == vk::Escape;
    return closing && (IsPlain(key) || (key.key == vk::Tab && key.Shift()));
}

TfrmTB* WindowShowingItsEditField(const TToolbarManager& manager) {
    for (tbToolbar* toolbar : *manager.Toolbars)
        if (toolbar->Window && toolbar->Window->ed->isVisible())
            return toolbar->Window;
    return nullptr;
}

bool DropDownShowing() {
    return ManagerShared::DropDownForm && ManagerShared::DropDownForm->isVisible();
}

// Whether the key can be one the hooks take: a closing key or a key with a name. Any other
// key (a modifier alone) is passed on before any manager is looked for.
bool MayTake(const KeyMessage& key) {
    return IsClosingKey(key) || HasShortCutText(ShortCutOf(key));
}

} // namespace

// --- Subclassing

void TToolbarManager::Subclass() {
    Desktop::Instance().AddKeyboardHook(this);
    KeyboardHook = true;
    if (m_owner) {
        m_hostFilter = std::make_unique<HostWindowFilter>();
        m_owner->installEventFilter(m_hostFilter.get());
    }
    WriteLog(QStringLiteral("Subclassed"));
}

void TToolbarManager::Unsubclass() {
    Desktop::Instance().RemoveKeyboardHook(this);
    try {
        WriteLog(QStringLiteral("UnSubclassing 5"));
        if (m_owner && m_hostFilter)
            m_owner->removeEventFilter(m_hostFilter.get());
        m_hostFilter.reset();
    } catch (...) {
    }
    KeyboardHook = false;
}

// --- Keyboard hook

bool TToolbarManager::OwnsWindow(const TToolbarManager* manager, const QWidget* window) {
    if (!manager || !window)
        return false;
    for (const tbToolbar* toolbar : *manager->Toolbars)
        if (toolbar->Window && toolbar->Window == window)
            return true;
    return false;
}

TToolbarManager* TToolbarManager::ManagerOfWindow(const QWidget* window) {
    if (!window || !ManagerShared::HandleList)
        return nullptr;
    if (const WId handle = window->internalWinId())
        if (TToolbarManager* host = ManagerShared::FindManager(handle))
            return host;
    for (const auto& entry : *ManagerShared::HandleList)
        if (OwnsWindow(entry.manager, window))
            return entry.manager;
    return nullptr;
}

bool TToolbarManager::KeyboardHookProc(const KeyMessage& key, QWidget* foreground) {
    if (!MayTake(key))
        return false;
    try {
        TToolbarManager* manager = ManagerOfWindow(foreground);
        if (!manager)
            return false;
        return HandleShortcut(manager, key, key.msg == KeyMsg::KeyDown);
    } catch (...) {
        // A failing hook never blocks a key.
        return false;
    }
}

bool TToolbarManager::WouldUse(const KeyMessage& key, QWidget* foreground) const {
    if (!MayTake(key))
        return false;
    const TToolbarManager* manager = ManagerOfWindow(foreground);
    if (!manager)
        return false;
    if (IsClosingKey(key) && (DropDownShowing() || WindowShowingItsEditField(*manager)))
        return true;
    const TShortCut code = ShortCutOf(key);
    if (!HasShortCutText(code))
        return false;
    // The press follows at once: it takes the commands of the key from here.
    const std::vector<ShortcutPlace>* places = manager->PlacesOf(code);
    manager->m_asked = {code, manager->m_index.made, places};
    return places && FirstToFire(*places, nullptr);
}

bool TToolbarManager::HandleShortcut(TToolbarManager* manager, const KeyMessage& key,
                                     bool execute) {
    if (!manager)
        return false;
    if (IsClosingKey(key)) {
        if (DropDownShowing()) {
            ManagerShared::DropDownForm->ChooseFromList();
            return true;
        }
        if (TfrmTB* window = WindowShowingItsEditField(*manager)) {
            const QPointer<TfrmTB> alive(window);
            window->CommitEdit();
            if (alive)
                window->ClearHot();
            SendMouseMoveUnderCursor();
            return true;
        }
    }
    const TShortCut code = ShortCutOf(key);
    // A modifier key pressed alone has no text and matches nothing.
    if (!HasShortCutText(code))
        return false;
    // The commands of the key as WouldUse found them while the structure stays; each is looked
    // at again, as windows and enabled states may have changed since.
    const Asked asked = std::exchange(manager->m_asked, Asked{});
    const std::vector<ShortcutPlace>* places =
        asked.places && asked.code == code && asked.made == StructureGeneration() &&
                manager->m_index.valid && manager->m_index.made == asked.made
            ? asked.places
            : manager->PlacesOf(code);
    tbToolbar* toolbar = nullptr;
    tbCommand* command = places ? FirstToFire(*places, &toolbar) : nullptr;
    if (!command)
        return false;
    if (execute)
        toolbar->Window->FireCommand(command->Name, command->Caption);
    return true;
}

const TToolbarManager::StructureIndex& TToolbarManager::Index() const {
    const std::uint64_t generation = StructureGeneration();
    if (m_index.valid && m_index.made == generation)
        return m_index;
    m_index.shortcuts.clear();
    m_index.toolbarsOf.clear();
    for (tbToolbar* toolbar : *Toolbars) {
        const tbGroups& groups = *toolbar->Groups;
        for (int g = groups.Count() - 1; g >= 0; --g) {
            const tbGroup& group = *groups[g];
            for (int c = group.Count() - 1; c >= 0; --c) {
                tbCommand* command = group[c];
                m_index.shortcuts[command->ShortCut].push_back({toolbar, command});
                std::vector<tbToolbar*>& holding = m_index.toolbarsOf[command];
                if (holding.empty() || holding.back() != toolbar)
                    holding.push_back(toolbar);
            }
        }
    }
    m_index.made = generation;
    m_index.valid = true;
    return m_index;
}

const std::vector<TToolbarManager::ShortcutPlace>*
TToolbarManager::PlacesOf(TShortCut shortCut) const {
    if (!Toolbars)
        return nullptr;
    const StructureIndex& index = Index();
    const auto places = index.shortcuts.constFind(shortCut);
    return places == index.shortcuts.cend() ? nullptr : &*places;
}

tbCommand* TToolbarManager::FirstToFire(const std::vector<ShortcutPlace>& places,
                                        tbToolbar** where) {
    for (const ShortcutPlace& place : places)
        if (place.toolbar->Window && place.command->Enabled) {
            if (where)
                *where = place.toolbar;
            return place.command;
        }
    return nullptr;
}

tbCommand* TToolbarManager::FindShortcut(TShortCut shortCut, tbToolbar** where) const {
    const std::vector<ShortcutPlace>* places = PlacesOf(shortCut);
    return places ? FirstToFire(*places, where) : nullptr;
}

const std::vector<tbToolbar*>& TToolbarManager::ToolbarsHolding(const tbCommand* command) const {
    static const std::vector<tbToolbar*> none;
    if (!Toolbars)
        return none;
    const StructureIndex& index = Index();
    const auto found = index.toolbarsOf.constFind(command);
    return found == index.toolbarsOf.cend() ? none : *found;
}

// --- Menu key

void TToolbarManager::MenuKey(TToolbarManager* manager, QChar character) {
    if (!manager)
        return;
    tbToolbar* menu = nullptr;
    for (tbToolbar* toolbar : *manager->Toolbars)
        if (toolbar->IsMainMenu) {
            menu = toolbar;
            break;
        }
    if (!menu || !menu->Window)
        return;
    TfrmTB* window = menu->Window;
    TToolbarDockArea* area = menu->Docked ? menu->DockArea : nullptr;
    // Alt with a letter opens the item the letter marks; one that marks nothing, Alt alone
    // and F10 make the first item hot.
    if (!character.isNull() &&
        PressByMnemonic(menu, window->WindowCanvas(), kMenuItemSize, character, area)) {
        AccessibleKeyboardMoved();
        return;
    }
    Desktop& desktop = Desktop::Instance();
    if (menu->Docked) {
        TToolbarDockArea* areaWidget = menu->DockArea;
        if (!areaWidget)
            return;
        const QRect bounds = menu->DockBounds;
        const QPoint point = menu->Vertical ? QPoint(bounds.left() + 9, bounds.top() + 19)
                                            : QPoint(bounds.left() + 19, bounds.top() + 9);
        desktop.SetKeyboardFocus(areaWidget);
        ManagerShared::Mouse().IgnoreMouseForAMoment();
        areaWidget->KeyboardMove(point);
        AccessibleKeyboardMoved();
        return;
    }
    desktop.SetKeyboardFocus(window);
    ManagerShared::Mouse().IgnoreMouseForAMoment();
    ToolbarMouseMove(menu, {MouseMsg::MouseMove, 0, 19, 28}, nullptr);
    AccessibleKeyboardMoved();
}

// --- Activation

void TToolbarManager::Activate() {
    AppActive = true;
    // The window manager draws the host's caption; there is nothing to repaint here.
    try {
        for (tbToolbar* toolbar : *Toolbars)
            if (toolbar->Visible && toolbar->Window && !toolbar->Docked)
                toolbar->Window->show();
    } catch (...) {
        WriteLog(QStringLiteral("Error Visibleising"));
    }
    // The windows shown again go on top of the others: a Customise dialog open on this
    // manager's toolbars is put back in front of them, where the user left it.
    if (CustomiseForm* dialog = ManagerShared::EditForm; dialog && dialog->EditedManager() == this)
        if (QWidget* form = dialog->Form();
            form && form->isVisible() && Desktop::Instance().IsRealDisplay())
            form->raise();
    try {
        OldOnActivate();
    } catch (...) {
        WriteLog(QStringLiteral("Error OldActivating"));
    }
}

void TToolbarManager::DeActivate() {
    AppActive = false;
    try {
        for (tbToolbar* toolbar : *Toolbars) {
            TfrmTB* window = toolbar->Window;
            if (window && window->isVisible() && toolbar->CaptionStyle == 2) {
                toolbar->Visible = true;
                // It comes back with no item drawn open or under the mouse: the menu an item
                // had open closes with it.
                toolbar->HotCommand = nullptr;
                window->hide();
            } else {
                toolbar->Visible = false;
            }
        }
    } catch (...) {
    }
    try {
        if (DropDownShowing())
            ManagerShared::DropDownForm->hide();
        OldOnDeactivate();
    } catch (...) {
    }
}

void TToolbarManager::Hint() {
    OldOnHint();
}

} // namespace orrery
