/*
 * While a user drags a toolbar window, captured mouse messages are turned here into new positions
 * or sizes for it. The window's WMSysCommand stores itself, the cursor and the start origin in the
 * public fields and then gives this object the capture. FormMouseMove works from those fields
 * until FormMouseUp clears the window pointers and releases the capture. A window being moved
 * takes precedence over one being sized.
 */
#include "window/mouse_form.h"

#include "layout/layouts.h"
#include "model/toolbars.h"
#include "paint/primitives.h"
#include "platform/desktop/desktop.h"
#include "window/toolbar_window.h"

namespace orrery {

// Never shown, at the screen's origin: its client coordinates are screen coordinates.
TfrmMouse::TfrmMouse() : QWidget(nullptr) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setGeometry(0, 0, 1, 1);
    timerIgnoreMouse.OnTimer = [this] { timerIgnoreMouseTimer(); };
}

TfrmMouse::~TfrmMouse() = default;

void TfrmMouse::MouseInput(const MouseMessage& message) {
    switch (message.msg) {
    case MouseMsg::MouseMove:
        FormMouseMove(message);
        break;
    case MouseMsg::LButtonUp:
        FormMouseUp(message);
        break;
    case MouseMsg::LButtonDown:
        FormMouseDown(message);
        break;
    default:
        break;
    }
}

void TfrmMouse::FormMouseMove(const MouseMessage& message) {
    Desktop& desktop = Desktop::Instance();
    const QPoint c = Desktop::ClientToScreen(this, message.Pos());
    if (MovingWindow) {
        // The position is carried in StartOrigin, not read back from the window: from (100, 50), a
        // cursor step of 10 to the right asks for (110, 50).
        StartOrigin += c - LastCursor;
        LastCursor = c;
        MovingWindow->MoveTo(StartOrigin.x(), StartOrigin.y());
        return;
    }
    TfrmTB* window = SizingWindow;
    if (!window || !window->Toolbar)
        return;
    tbToolbar* toolbar = window->Toolbar;
    QRect r = Desktop::WindowRect(window);
    desktop.SetCursorShape(SizeHorizontally ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // The extent is what the items may fill: at the far edge, a left side at 100, the cursor at
    // 400 and a margin of 14 give 286.
    int extent;
    if (SizeHorizontally)
        extent = (SizeAtFarEdge ? c.x() - r.left() : RightOf(r) - c.x()) - window->SideMargin();
    else
        extent = (SizeAtFarEdge ? c.y() - r.top() : BottomOf(r) - c.y()) - window->TopMargin();
    tbLayout* layout =
        window->PickLayout(extent, SizeHorizontally ? LayoutAxis::ByWidth : LayoutAxis::ByHeight);
    // Between two layouts' sizes nothing changes.
    if (!layout || layout == toolbar->Layout)
        return;
    if (!SizeAtFarEdge) {
        // The opposite edge stays put, and the size computation must use exactly this layout.
        if (SizeHorizontally)
            r.moveLeft(RightOf(r) - layout->Width - window->SideMargin());
        else
            r.moveTop(BottomOf(r) - layout->Height - window->TopMargin());
        window->PendingLayout = layout;
    }
    // The bare layout size is enough: ComputeSize, reached through WindowPosChanging, takes
    // PendingLayout or picks by the width, then adds the margins.
    window->SetBounds(r.left(), r.top(), layout->Width, layout->Height);
    window->Repaint();
    LastCursor = c;
}

void TfrmMouse::FormMouseUp(const MouseMessage&) {
    Desktop& desktop = Desktop::Instance();
    desktop.SetCursorShape(Qt::ArrowCursor);
    TfrmTB* window = MovingWindow ? MovingWindow.data() : SizingWindow.data();
    if (window)
        window->ReturnFocusToHost();
    MovingWindow = nullptr;
    SizingWindow = nullptr;
    desktop.ReleaseCapture();
}

void TfrmMouse::FormMouseDown(const MouseMessage&) {}

void TfrmMouse::timerIgnoreMouseTimer() {
    // One shot: left enabled, it would keep IgnoringMouse true and real moves ignored.
    timerIgnoreMouse.SetEnabled(false);
}

void TfrmMouse::IgnoreMouseForAMoment() {
    timerIgnoreMouse.Restart();
}

} // namespace orrery
