// The toolbar window's edit field and the drop-down list it opens.
//
//   Edit field      OpenEdit, CommitEdit
//   Drop-down list  OpenDropDown
//   Forwarding      a press or move over an open field or list goes to it

#include "dock/dock_area.h"
#include "engine/mouse_engine.h"
#include "model/toolbars.h"
#include "platform/desktop/desktop.h"
#include "window/drop_down.h"
#include "window/edit_field.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"
#include "window/window_owner.h"

#include <QListWidget>

namespace orrery {
namespace {

bool IsFloatingMenu(const tbToolbar& t) {
    return t.IsMenu && !t.Docked;
}

} // namespace

// --- Edit field

void TfrmTB::OpenEdit(tbCommand* command) {
    tbToolbar* t = Toolbar;
    if (!t || !command || t->EditCommand || m_destroying)
        return;
    const int itemWidth = command->Width(m_canvas, t->IsMenu, t->Docked);
    QWidget* parent = this;
    // DetectDocking hides the window of a docked toolbar, so a child of it would not show; the
    // field goes into the dock area instead.
    if (t->Docked)
        if (QWidget* area = t->DockArea)
            parent = area;
    // The field sits two pixels inside the box that IsInEditBox tests: with HotX 10, item width
    // 120 and EditWidth 80 the box spans 45 to 125, and the field starts at 47 with width 76. A
    // caption moves both right by 3, an arrow moves both left by 11.
    int left = t->HotX + itemWidth - command->EditWidth - 3;
    if (command->ShowCaption || IsFloatingMenu(*t))
        left += 3;
    if (command->DropDownArrow)
        left -= 11;
    int top = t->HotY + 3;
    if (!t->IsMenu && !t->IsMainMenu)
        top += 1;
    if (t->Docked) {
        left += t->DockBounds.left();
        top += t->DockBounds.top();
    }
    // Qt hides a widget when its parent changes, so this comes before show().
    if (ed->parentWidget() != parent)
        ed->setParent(parent);
    ed->setGeometry(left, top, command->EditWidth - 4, 15);
    ed->setText(command->EditText);
    ed->selectAll();
    ed->show();
    ed->raise();

    Desktop& desktop = Desktop::Instance();
    QWidget* before = desktop.KeyboardFocus();
    // Never the field itself: CommitEdit would otherwise hand the keyboard back to the field it is
    // about to hide.
    m_keyboardBeforeEdit = before != ed ? before : nullptr;
    t->EditCommand = command;
    WindowShared::EditingToolbar = t;
    t->EditX = t->HotX;
    t->EditY = t->HotY;
    desktop.SetKeyboardFocus(ed);
    ed->SetCaretShown(true);
    Repaint();
}

void TfrmTB::CommitEdit() {
    tbToolbar* t = Toolbar;
    if (!t || !t->EditCommand)
        return;
    tbCommand* command = t->EditCommand;
    const QString oldText = command->EditText;
    const QString name = command->Name;
    const QString category = command->Category ? command->Category->Name : QString();
    command->EditText = ed->text();
    // Cleared before the keyboard moves: taking it from the field can call CommitEdit again
    // through KeyboardFocusLost, and that call must find nothing to commit. ReturnFocusToHost
    // below also does nothing while this is set.
    t->EditCommand = nullptr;

    // The keyboard goes back where it was before the field took it.
    Desktop& desktop = Desktop::Instance();
    if (desktop.KeyboardFocus() == ed) {
        QWidget* back = m_keyboardBeforeEdit;
        desktop.SetKeyboardFocus(back && back->isVisible() ? back : nullptr);
    }
    m_keyboardBeforeEdit = nullptr;
    ed->SetCaretShown(false);
    ed->hide();
    // Back under its own window: left in the dock area, the field would be deleted together with
    // that area.
    if (ed->parentWidget() != this)
        ed->setParent(this);
    if (WindowShared::EditingToolbar == t)
        WindowShared::EditingToolbar = nullptr;
    ReturnFocusToHost();

    if (command->EditText == oldText)
        return;
    Repaint();
    if (m_destroying || !m_owner)
        return;
    ToolbarWindowOwner* owner = m_owner;
    // The host's handler may free the manager; the guarded pointer turns null then and the refresh
    // is skipped.
    QPointer<QObject> alive(dynamic_cast<QObject*>(owner));
    owner->EditChanged(category, name, oldText, command->EditText, EditSource::EditField);
    if (alive)
        owner->RefreshCommand(command, false);
}

// --- Drop-down list

void TfrmTB::OpenDropDown(int left, int top, tbToolbar* toolbar, int width, int fieldTop) {
    if (!toolbar || toolbar->EditCommand || m_destroying || !toolbar->HotCommand)
        return;
    tbCommand* command = toolbar->HotCommand;
    // Set before the host's handler runs, so that an attempt from inside it to open another editor
    // on this toolbar stops at the guards.
    toolbar->EditCommand = command;
    WindowShared::EditingToolbar = toolbar;
    toolbar->EditX = toolbar->HotX;
    toolbar->EditY = toolbar->HotY;

    TfrmDD& list = WindowShared::DropDown();
    list.setFont(font());
    QStringList values;
    list.lb->clear();
    list.Manager = m_owner;
    const QPointer<TfrmTB> self(this);
    if (m_owner) {
        const QString category = command->Category ? command->Category->Name : QString();
        m_owner->Dropdown(category, command->Name, values);
    }
    if (!self || toolbar->Window != this)
        return;
    // Nothing to show: both marks are taken back, or this toolbar would refuse every later edit.
    if (values.isEmpty()) {
        toolbar->EditCommand = nullptr;
        if (WindowShared::EditingToolbar == toolbar)
            WindowShared::EditingToolbar = nullptr;
        return;
    }
    list.lb->addItems(values);
    // Of equal values the last is selected: A, B, A with the text A gives row 2.
    const int current = values.lastIndexOf(command->EditText);
    if (current >= 0)
        list.lb->setCurrentRow(current);
    list.hide();
    list.Command = command;
    list.Toolbar = toolbar;
    list.Manager = m_owner;
    list.Open(left, top, width, fieldTop);
}

// --- Forwarding

bool TfrmTB::ForwardToEditor(const MouseMessage& message, const QPoint& screen) {
    Desktop& desktop = Desktop::Instance();
    QWidget* under = desktop.WindowAt(screen);
    if (ed->isVisible()) {
        if (under != ed)
            return false;
        Desktop::SendQtMouse(ed, message.msg, ed->mapFromGlobal(screen), message.keys);
        return true;
    }
    TfrmDD* list = WindowShared::DropDownForm;
    if (!list || !list->isVisible() || !under || !list->isAncestorOf(under))
        return false;
    // The capture is given up so that the button release can reach the Qt list directly, where it
    // chooses the line.
    desktop.ReleaseCapture();
    const QPoint client = under->mapFromGlobal(screen);
    if (message.msg == MouseMsg::LButtonDown)
        Desktop::SendQtMouse(under, MouseMsg::MouseMove, client, message.keys);
    Desktop::SendQtMouse(under, message.msg, client, message.keys);
    return true;
}

} // namespace orrery
