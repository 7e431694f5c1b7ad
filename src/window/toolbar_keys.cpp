// Keyboard navigation of toolbars and menus: FormKeyDown turns each key into mouse input at a
// computed point and feeds it to the mouse engine, so that keys and mouse share one behaviour
// for hot items, pop-ups and choosing. Its steps, in order, each of which may end it:
//
//   1. an open edit field takes the key (Tab, Return and Escape close it)
//   2. in a vertical arrangement the arrows turn into their horizontal meaning
//   3. Escape closes a pop-up (back to the parent's item) or leaves keyboard mode
//   4. Tab, Left and Right make the next or previous item hot
//   5. Return, Up and Down press and release the hot item
//   6. a letter or digit presses the item whose caption marks it

#include "dock/dock_area.h"
#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "model/toolbars.h"
#include "platform/desktop/desktop.h"
#include "platform/shortcut.h"
#include "window/accessibility.h"
#include "window/edit_field.h"
#include "window/mouse_form.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

namespace orrery {
namespace {

// A menu that is not docked and a toolbar docked on the left or right are arranged
// vertically; floating toolbars, the main menu and menus docked along the top or bottom are
// arranged horizontally.
bool IsVertical(const tbToolbar& t) {
    return (t.IsMenu && !t.Docked) || (t.Docked && t.Vertical);
}

void IgnoreRealMouse() {
    WindowShared::Mouse().IgnoreMouseForAMoment();
}

// The toolbar point in its dock area's coordinates.
QPoint InArea(const tbToolbar& t, const QPoint& toolbarPoint) {
    return toolbarPoint + t.DockBounds.topLeft();
}

} // namespace

void TfrmTB::FormKeyDown(int key, bool shift) {
    if (!Toolbar || m_destroying)
        return;
    // Once the outermost key is handled, assistive tools hear where it left the hot item.
    static int depth = 0;
    struct Announce {
        Announce() { ++depth; }
        ~Announce() {
            if (--depth == 0)
                AccessibleKeyboardMoved();
        }
    } announce;
    const QPointer<TfrmTB> self(this);
    if (EditFieldKey(key))
        return;
    key = RemapForArrangement(key);
    if (key == vk::Escape) {
        EscapeKey();
        return; // no later step uses Escape
    }
    if (MoveByKey(key, shift) || !self || !Toolbar)
        return;
    if (PressByKey(key) || !self || !Toolbar)
        return;
    if (key >= 0x30 && key <= 0x5A)
        PressByMnemonic(Toolbar, m_canvas, ItemSize(), QChar(key),
                        Toolbar->Docked ? Toolbar->DockArea : nullptr);
}

// 1. While the edit field is open every key is the field's; Tab, Return and Escape close it
// with its text kept (Escape does not undo the typing).
bool TfrmTB::EditFieldKey(int key) {
    if (!Toolbar->EditCommand || !ed->isVisible())
        return false;
    if (key == vk::Tab || key == vk::Return || key == vk::Escape) {
        CommitEdit();
        ClearHot();
    }
    return true;
}

// 2. Down and Up move along a vertical arrangement, Right opens, Left goes back: to the parent
// menu beside it (Escape), or along the menu bar above it (Up, which the press step turns
// into the menu bar's Left).
int TfrmTB::RemapForArrangement(int key) const {
    if (!IsVertical(*Toolbar))
        return key;
    switch (key) {
    case vk::Up:
        return vk::Left;
    case vk::Down:
        return vk::Right;
    case vk::Right:
        return vk::Down;
    case vk::Left: {
        const TfrmTB* parent = ParentPopup;
        if (!parent || !parent->Toolbar || IsVertical(*parent->Toolbar))
            return vk::Escape;
        return vk::Up;
    }
    default:
        return key;
    }
}

// 3. A pop-up closes and hands the keyboard back to its parent, whose item becomes hot again;
// any other window leaves keyboard mode.
bool TfrmTB::EscapeKey() {
    tbToolbar* t = Toolbar;
    Desktop& desktop = Desktop::Instance();
    if (ParentPopup || t->CaptionStyle < 2) {
        if (TfrmTB* parent = ParentPopup) {
            desktop.ReleaseCapture();
            t->HotCommand = nullptr;
            SetHintArea(-1, -1, -1, -1, QString());
            parent->ChildPopup = nullptr;
            parent->ChildActive = false;
            if (tbToolbar* pt = parent->Toolbar) {
                const QPoint back = pt->Vertical ? QPoint(pt->HotY + 1, pt->HotX + 1)
                                                 : QPoint(pt->HotX + 1, pt->HotY + 1);
                parent->GenerateMove(back);
                if (pt->Docked) {
                    if (pt->DockArea)
                        pt->DockArea->Repaint();
                } else {
                    parent->Repaint();
                }
            }
            ParentPopup = nullptr;
        }
        hide();
        return true;
    }
    ClearHot();
    if (t->IsMainMenu)
        ReturnFocusToHost(FocusReturn::AlsoFromMainMenu);
    SetHintArea(-1, -1, -1, -1, QString());
    if (t->Docked) {
        if (t->DockArea) {
            t->DockArea->HotToolbar = nullptr;
            t->DockArea->ForgetPointer();
            t->DockArea->Repaint();
        }
    } else {
        Repaint();
    }
    return true;
}

// 4. The next or previous item: a point past the hot item or before it, wrapping round at the
// ends. Without a hot item the start is above the first item, where a horizontal arrangement
// finds nothing; in a vertical menu the next item is then the first and the previous the last.
bool TfrmTB::MoveByKey(int key, bool shift) {
    tbToolbar* t = Toolbar;
    const bool vertical = IsVertical(*t);
    bool next;
    if (key == vk::Tab)
        next = !vertical && !shift;
    else if (key == vk::Right)
        next = true;
    else if (key == vk::Left)
        next = false;
    else
        return false;

    tbCommand* hot = t->HotCommand;
    const int x = hot ? t->HotX : 9;
    const int y = hot ? t->HotY : -23;
    const int w = hot ? hot->Width(m_canvas, t->IsMenu, t->Docked) : 0;
    const int windowWidth = width();
    const int windowHeight = height();
    const int dockedWidth = t->Layouts ? t->Layouts->DockedWidth : 0;
    const int dockedHeight = t->Layouts ? t->Layouts->DockedHeight : 0;

    QPoint p;
    if (!vertical && !t->Docked) {
        p = next ? QPoint(x + w + 9, y) : QPoint(x - 9, y);
        if (next && p.x() > windowWidth)
            p.setX(9);
        else if (!next && p.x() < 0)
            p.setX(windowWidth - 9);
    } else if (!vertical) {
        if (next) {
            p = QPoint(x + w + 9, y);
            if (p.x() > dockedWidth)
                p.setX(25);
        } else {
            int along = x - 9;
            if (along < 0)
                along = windowWidth - 9;
            if (along < 16)
                along = dockedWidth - 9;
            p = QPoint(along, y);
        }
    } else if (!t->Docked) {
        p = next ? QPoint(x, y + 34) : QPoint(x, y - 11);
        if (next && p.y() > windowHeight)
            p.setY(23);
        else if (!next && p.y() < 11)
            p.setY(windowHeight - 11);
    } else {
        // A vertical docked toolbar: along is y in the area, so the coordinates exchange.
        int along = next ? x + w + 9 : x - 11;
        if (next && along > dockedHeight)
            along = 25;
        else if (!next && along < 16)
            along = dockedHeight - 11;
        p = QPoint(y, along);
    }
    GenerateMove(p);
    return true;
}

// 5. Return, Up and Down press and release the hot item: its pop-up opens (with its first item
// hot), a menu item is chosen, an edit field opens. In a sub-menu of the menu bar, Up (Left
// as the user pressed it) always moves back along the menu bar, and Down (Right) does so on an
// item without a sub-menu of its own: Left never opens the sub-menu of the hot item.
bool TfrmTB::PressByKey(int key) {
    if (key != vk::Return && key != vk::Up && key != vk::Down)
        return false;
    tbToolbar* t = Toolbar;
    tbCommand* hot = t->HotCommand;
    Desktop& desktop = Desktop::Instance();
    if (t->Docked) {
        // The press goes to the area, along the toolbar and across it as the area has them
        // (the hot position is along, across; a vertical toolbar lies turned in the area).
        if (!hot)
            return true;
        const QPoint p =
            t->Vertical ? QPoint(t->HotY + 9, t->HotX + 9) : QPoint(t->HotX + 9, t->HotY + 9);
        IgnoreRealMouse();
        if (QWidget* area = t->DockArea) {
            desktop.Send(area, MouseMsg::LButtonDown, InArea(*t, p), 0);
            desktop.Send(area, MouseMsg::LButtonUp, InArea(*t, p), 0);
        }
        return true;
    }
    if (!IsVertical(*t)) {
        if (!hot)
            return true;
        const QPoint p(t->HotX + 9, t->HotY + 9);
        IgnoreRealMouse();
        const QPointer<TfrmTB> self(this);
        desktop.Send(this, MouseMsg::LButtonDown, p, 0);
        if (self)
            desktop.Send(this, MouseMsg::LButtonUp, p, 0);
        return true;
    }
    if (key == vk::Up || (key == vk::Down && (!hot || hot->SubToolbar.isEmpty()))) {
        TfrmTB* parent = ParentPopup;
        if (parent && parent->Toolbar && parent->Toolbar->IsMainMenu) {
            // The bar's next or previous item: a bar docked down a side turns its keys, so it
            // is given the ones that it turns into those.
            const bool turned = IsVertical(*parent->Toolbar);
            const int next = turned ? vk::Down : vk::Right;
            const int previous = turned ? vk::Up : vk::Left;
            parent->FormKeyDown(key == vk::Down ? next : previous, false);
            return true;
        }
    }
    QPoint p(t->HotX + 1, t->HotY + 11);
    const bool edit = hot && hot->IsEdit;
    if (edit) {
        const int w = hot->Width(m_canvas, t->IsMenu, t->Docked);
        p = QPoint(t->HotX + w - 2 - (hot->DropDownArrow ? 11 : 0), t->HotY + 11);
    }
    const QPointer<TfrmTB> self(this);
    IgnoreRealMouse();
    ToolbarMouseMove(t, {MouseMsg::MouseMove, 0, p.x(), p.y()}, nullptr);
    if (!self || !Toolbar)
        return true;
    if (edit)
        desktop.SetCursorShape(Qt::IBeamCursor);
    ToolbarMouseDown(t, {MouseMsg::LButtonDown, 0, p.x(), p.y()}, nullptr);
    if (!self || !Toolbar)
        return true;
    ToolbarMouseUp(t, {MouseMsg::LButtonUp, 0, p.x(), p.y()}, nullptr);
    return true;
}

void TfrmTB::GenerateMove(const QPoint& toolbarPoint) {
    tbToolbar* t = Toolbar;
    if (!t)
        return;
    Desktop& desktop = Desktop::Instance();
    IgnoreRealMouse();
    if (t->Docked) {
        if (TToolbarDockArea* area = t->DockArea) {
            desktop.SetKeyboardFocus(area);
            area->KeyboardMove(InArea(*t, toolbarPoint));
        }
        return;
    }
    desktop.SetKeyboardFocus(this);
    ToolbarMouseMove(t, {MouseMsg::MouseMove, 0, toolbarPoint.x(), toolbarPoint.y()}, nullptr);
}

} // namespace orrery
