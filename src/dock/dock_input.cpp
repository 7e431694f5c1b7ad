// The dock area's mouse and keys: the docked twin of a toolbar window's mouse handling.
//
//   Hot tracking      AreaMouseMove, the pop-up chain of a docked menu bar, leaving
//   Presses           AreaLButtonDown (to the engine, or dragging a toolbar), AreaLButtonUp
//   Right button      AreaRButtonUp
//   Helpers           UpdateCursor, ClosePopups, PopupUnderPoint, the point conversions
//   Events            MouseInput, event, KeyInput

#include "dock/dock_area.h"

#include "engine/mouse_engine.h"
#include "model/toolbars.h"
#include "paint/primitives.h"
#include "platform/application.h"
#include "platform/desktop/desktop.h"
#include "window/mouse_form.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace orrery {
namespace {

bool IsMenuLike(const tbToolbar& t) {
    return t.IsMenu || t.IsMainMenu;
}

// A child pop-up that its parent closes forgets its parent first, so that it does not close
// the parent in turn.
void CloseChildOf(TfrmTB& window) {
    if (TfrmTB* child = window.ChildPopup) {
        child->ParentPopup = nullptr;
        window.ChildPopup = nullptr;
        child->hide();
    }
}

} // namespace

class TToolbarDockArea::HeldUpdates {
public:
    explicit HeldUpdates(TToolbarDockArea* area) : m_area(area) { ++area->m_holdingUpdates; }
    ~HeldUpdates() {
        if (!m_area || --m_area->m_holdingUpdates > 0)
            return;
        const QRegion left = m_area->m_held & m_area->m_invalid;
        m_area->m_held = QRegion();
        if (!left.isEmpty())
            m_area->update(left);
    }
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;

private:
    QPointer<TToolbarDockArea> m_area;
};

QPoint TToolbarDockArea::ToolbarPoint(const tbToolbar& t, const QPoint& point) {
    const QPoint p = point - t.DockBounds.topLeft();
    return t.Vertical ? QPoint(p.y(), p.x()) : p;
}

// --- Hot tracking

void TToolbarDockArea::AreaMouseMove(const MouseMessage& m) {
    if (!Application::Instance().IsActive())
        return;
    const HeldUpdates held(this);
    tbToolbar* const previous = HotToolbar;
    tbCommand* const previousCommand = previous ? previous->HotCommand : nullptr;
    if (PressedToolbar) {
        PressedMouseMove(PressedToolbar, this);
        return;
    }
    Desktop& desktop = Desktop::Instance();
    const QPoint screen = mapToGlobal(m.Pos());
    const bool over = desktop.WindowAt(screen) == this;
    // The area notices the mouse leaving only while it holds the capture. It holds it among our
    // windows alone: another application's window under the mouse keeps its hover and cursor.
    if (desktop.Capture() != this) {
        InvalidateRect(HintBox.BoundsRect());
        desktop.SetCapture(this, Desktop::CaptureGrab::OurWindows);
    }
    if (!over) {
        desktop.ReleaseCapture();
        PressedToolbar = nullptr;
        if (tbToolbar* popup = PopupUnderPoint(screen)) {
            // The pop-up takes over; the bar's item stays hot.
            TfrmTB* window = popup->Window;
            desktop.Send(window, MouseMsg::MouseMove, window->mapFromGlobal(screen), m.keys);
            return;
        }
        SetHintArea(0, 0, 0, 0, QString());
        HotToolbar = nullptr;
        ClosePopups();
        MouseLeft(previous);
        return;
    }
    tbToolbar* hot = nullptr;
    for (tbToolbar* t : DockedToolbars)
        if (t->DockBounds.contains(m.Pos())) {
            hot = t;
            break;
        }
    if (!hot) {
        MouseLeft(previous);
        return;
    }
    HotToolbar = hot;
    // On an item, the hot position becomes the item's origin.
    QPoint at = ToolbarPoint(*hot, m.Pos());
    hot->HotCommand = CommandAtPoint(hot, m_canvas, at, false);
    hot->HotX = at.x();
    hot->HotY = at.y();
    UpdateCursor(hot);
    if (tbCommand* command = hot->HotCommand) {
        const int w = command->Width(m_canvas, hot->IsMenu, true);
        const QPoint origin = hot->DockBounds.topLeft();
        if (hot->Vertical)
            SetHintArea(origin.x() + hot->HotY, origin.y() + hot->HotX, origin.x() + hot->HotY + 28,
                        origin.y() + hot->HotX + w + 1, command->Hint);
        else
            SetHintArea(origin.x() + hot->HotX, origin.y() + hot->HotY, origin.x() + hot->HotX + w,
                        origin.y() + hot->HotY + 28, command->Hint);
    } else {
        SetHintArea(0, 0, 0, 0, QString());
    }
    ChainOfPreviousHot(previous, previousCommand, hot);
    if (previous && previous != hot) {
        previous->HotCommand = nullptr;
        previous->DragMoving = false;
        previous->MouseInside = false;
    }
    hot->MouseInside = true;
    UpdateNow();
}

// A docked menu bar keeps its pop-up chain as a floating one does: moving to another item
// whose sub-toolbar is not the open one closes it and opens the new one at once; moving off
// the items closes it.
void TToolbarDockArea::ChainOfPreviousHot(tbToolbar* previous, tbCommand* previousCommand,
                                          tbToolbar* hot) {
    TfrmTB* window = previous ? previous->Window : nullptr;
    if (!window || !window->ChildActive)
        return;
    window->timMouseNoMove.SetInterval(1);
    window->timMouseNoMove.SetEnabled(true);
    TfrmTB* child = window->ChildPopup;
    if (!child || (hot == previous && hot->HotCommand == previousCommand))
        return;
    const QString childName = child->Toolbar ? child->Toolbar->Name : QString();
    if (hot->HotCommand && hot->HotCommand->SubToolbar != childName) {
        CloseChildOf(*window);
    } else if (!hot->HotCommand) {
        CloseChildOf(*window);
        window->timMouseNoMove.SetEnabled(false);
    }
}

// No toolbar under the mouse: the previous hot toolbar lets go of its item and its pop-up.
void TToolbarDockArea::MouseLeft(tbToolbar* previous) {
    HotToolbar = nullptr;
    UpdateCursor(nullptr);
    if (previous) {
        if (TfrmTB* window = previous->Window) {
            CloseChildOf(*window);
            window->timMouseNoMove.SetEnabled(false);
            window->timMouseNoMove.SetInterval(1);
        }
        previous->HotCommand = nullptr;
        previous->DragMoving = false;
        previous->MouseInside = false;
    }
    Repaint();
}

void TToolbarDockArea::UpdateCursor(tbToolbar* t) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (t && t->Window && t->HotCommand) {
        const tbCommand& command = *t->HotCommand;
        if (command.IsEdit && command.Enabled && !command.ReadOnly) {
            const QPoint origin = mapToGlobal(t->DockBounds.topLeft()) + QPoint(t->HotX, t->HotY);
            const int w = command.Width(m_canvas, t->IsMenu, true);
            const QRect item(origin, QSize(w, IsMenuLike(*t) ? 19 : 24));
            if (t->Window->IsInEditBox(item, command, Desktop::Instance().CursorPos()))
                shape = Qt::IBeamCursor;
        }
    }
    Desktop::Instance().SetCursorShape(shape);
}

void TToolbarDockArea::ClosePopups() {
    for (tbToolbar* t : DockedToolbars) {
        TfrmTB* window = t->Window;
        if (!window || !window->ChildActive)
            continue;
        CloseChildOf(*window);
        window->timMouseNoMove.SetEnabled(false);
        window->timMouseNoMove.SetInterval(1);
        window->ChildActive = false;
    }
}

tbToolbar* TToolbarDockArea::PopupUnderPoint(const QPoint& screen) const {
    QWidget* under = Desktop::Instance().WindowAt(screen);
    if (!under)
        return nullptr;
    for (const tbToolbar* t : DockedToolbars)
        if (t->Window && t->Window->ChildPopup && t->Window->ChildPopup.data() == under)
            return t->Window->ChildPopup->Toolbar;
    return nullptr;
}

// --- Presses

void TToolbarDockArea::AreaLButtonDown(const MouseMessage& m) {
    Desktop& desktop = Desktop::Instance();
    const QPoint screen = mapToGlobal(m.Pos());
    if (!desktop.Capture())
        SendMouseMoveUnderCursor();
    // An open edit field or drop-down list, of whichever toolbar, takes the press, or closes.
    if (tbToolbar* editing = WindowShared::EditingToolbar) {
        if (ForwardToOpenEditor(editing, m, screen))
            return;
        CloseOpenEditor(editing);
        SendMouseMoveUnderCursor();
    }
    if (desktop.WindowAt(screen) != this) {
        // The area held the capture and the press is elsewhere: it closes what the area has
        // open and reaches the window under the cursor as an ordinary press.
        desktop.ReleaseCapture();
        ClosePopups();
        if (tbToolbar* hot = HotToolbar) {
            if (hot->Window)
                hot->Window->ReturnFocusToHost();
            hot->HotCommand = nullptr;
            HotToolbar = nullptr;
        }
        Repaint();
        ClickAtCursor();
    } else {
        tbToolbar* t = HotToolbar;
        if (!t || !t->PressRect.contains(m.Pos()))
            return;
        PressedToolbar = t->Customising ? nullptr : t;
        if (t->HotCommand) {
            const QPoint p = m.Pos() - t->DockBounds.topLeft();
            ToolbarMouseDown(t, MouseMessage{m.msg, m.keys, p.x(), p.y()}, this);
        } else {
            StartToolbarDrag(*t, m.Pos(), screen);
            return;
        }
    }
    InvalidateRect(HintBox.BoundsRect());
    UpdateNow();
}

// A press on a docked toolbar outside its items: its hidden window is put under the cursor,
// the grab point kept in proportion, 6 px into its caption, and the capture form moves it.
void TToolbarDockArea::StartToolbarDrag(tbToolbar& t, const QPoint& point, const QPoint& screen) {
    TfrmTB* window = t.Window;
    // Locked toolbars stay docked where they are.
    if (!window || window->ToolbarsLocked())
        return;
    Desktop::Instance().ReleaseCapture();
    QPoint g = point - t.DockBounds.topLeft();
    if (t.DockBounds.width() > 0)
        g.rx() = int(double(g.x()) / t.DockBounds.width() * window->width());
    if (t.DockBounds.height() > 0)
        g.ry() = int(double(g.y()) / t.DockBounds.height() * window->height());
    const QPoint topLeft = t.Vertical ? QPoint(screen.x() - 6, screen.y() - g.y())
                                      : QPoint(screen.x() - g.x(), screen.y() - 6);
    window->MoveTo(topLeft.x(), topLeft.y());
    PressedToolbar = nullptr;
    t.DragMoving = true;
    window->WMNCLButtonDown(HTCAPTION);
}

void TToolbarDockArea::AreaLButtonUp(const MouseMessage& m) {
    tbToolbar* t = PressedToolbar ? PressedToolbar : HotToolbar;
    if (t)
        ToolbarMouseUp(t, m, this);
    PressedToolbar = nullptr;
}

// --- Right button

void TToolbarDockArea::AreaRButtonUp(const MouseMessage&) {
    tbToolbar* t = HotToolbar;
    if (DockedToolbars.isEmpty() || !t || !t->Window)
        return;
    TfrmTB& window = *t->Window;
    window.ContextToolbar = t;
    window.ContextCommand = t->HotCommand;
    window.ContextX = t->HotX;
    window.ContextY = t->HotY;
    window.ContextGroup = t->HotGroup;
    window.ContextIndex = t->HotIndex;
    if (t->IsContextMenu)
        return;
    if (!t->Customising) {
        // The toolbars of the manager that owns the area's first toolbar.
        window.ClearHot();
        if (TfrmTB* first = DockedToolbars.first()->Window)
            window.ShowToolbarsMenu(first->Manager());
        return;
    }
    // While customising: the command's menu, for any item but the toolbar's very first.
    const bool firstItem = t->HotGroup == t->Groups->First() && t->HotIndex == 0;
    if (window.ContextCommand && !firstItem) {
        window.ClearHot();
        window.ShowCommandMenu(t);
    }
}

// --- Events

void TToolbarDockArea::MouseInput(const MouseMessage& m) {
    switch (m.msg) {
    case MouseMsg::MouseMove:
        if (WindowShared::IgnoringMouse())
            return;
        AreaMouseMove(m);
        break;
    case MouseMsg::LButtonDown:
        AreaLButtonDown(m);
        break;
    case MouseMsg::LButtonUp:
        AreaLButtonUp(m);
        break;
    case MouseMsg::RButtonDown:
        break;
    case MouseMsg::RButtonUp:
        AreaRButtonUp(m);
        break;
    }
}

bool TToolbarDockArea::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        return HintBox.HandleToolTip(event);
    case QEvent::Leave: {
        // The mouse left for a widget that is not ours, or another application: the area
        // lets go as if it had seen the mouse move there.
        Desktop& desktop = Desktop::Instance();
        if (desktop.Capture() == this && !desktop.InHandler()) {
            Desktop::HandlerScope scope;
            AreaMouseMove(MouseMessage{MouseMsg::MouseMove, 0,
                                       mapFromGlobal(desktop.CursorPos()).x(),
                                       mapFromGlobal(desktop.CursorPos()).y()});
        }
        break;
    }
    default:
        if (Desktop::Instance().TranslateEvent(this, event))
            return true;
        break;
    }
    return QWidget::event(event);
}

void TToolbarDockArea::KeyboardMove(const QPoint& point) {
    if (Desktop::Instance().BlockedByModal(this))
        return;
    Desktop::HandlerScope scope;
    AreaMouseMove(MouseMessage{MouseMsg::MouseMove, 0, point.x(), point.y()});
}

// While the area has the keyboard, a key goes to the hot toolbar's window, as if pressed there.
void TToolbarDockArea::KeyInput(const KeyMessage& key) {
    if (key.msg == KeyMsg::KeyDown && HotToolbar && HotToolbar->Window)
        HotToolbar->Window->FormKeyDown(key.key, key.Shift());
}

} // namespace orrery
