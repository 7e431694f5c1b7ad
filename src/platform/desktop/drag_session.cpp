/*
 * Runs one drag at a time: Current() owns the session, and a drag is active exactly while that
 * pointer is set. The filter turns Qt mouse events into calls of Desktop's entry point, and
 * DragSession::Input sorts the messages into Over, Drop or Cancel. Over keeps the target and its
 * answer up to date for Drop to act on. Handlers of targets and sources may end or replace the
 * session, so Current() is read again after such a call, or emptied before it.
 */
#include "platform/desktop/drag_session.h"

#include "platform/desktop/desktop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace orrery {

DragSource::~DragSource() = default;
DropTarget::~DropTarget() = default;

namespace {

// While a session runs, every mouse event of the application goes to the entry point (and so
// to the session), whichever widget Qt would have given it to; Escape cancels.
class SessionFilter final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            // Qt delivers a mouse event to the window object before the widget; that delivery
            // passes, so the event becomes input once.
            if (!watched->isWidgetType())
                return false;
            const auto* e = static_cast<QMouseEvent*>(event);
            MouseMsg msg = MouseMsg::MouseMove;
            if (event->type() != QEvent::MouseMove) {
                // A double click counts as a press. Buttons other than left and right are
                // swallowed without becoming input.
                const bool press = event->type() != QEvent::MouseButtonRelease;
                if (e->button() == Qt::LeftButton)
                    msg = press ? MouseMsg::LButtonDown : MouseMsg::LButtonUp;
                else if (e->button() == Qt::RightButton)
                    msg = press ? MouseMsg::RButtonDown : MouseMsg::RButtonUp;
                else
                    return true;
            }
            // buttons() no longer holds the button being released: left released with right still
            // down gives LButtonUp with MK_RBUTTON alone.
            int keys = 0;
            if (e->buttons() & Qt::LeftButton)
                keys |= MK_LBUTTON;
            if (e->buttons() & Qt::RightButton)
                keys |= MK_RBUTTON;
            // This can end the session, which destroys the filter along with it, so no member may
            // be touched afterwards.
            Desktop::Instance().Input(msg, e->globalPosition().toPoint(), keys);
            return true;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                DragSession::Cancel();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

struct Session {
    DragSource* source = nullptr;
    QPointer<QWidget> sourceWidget;
    QPointer<QWidget> target;
    bool accepted = false;
    SessionFilter filter;
};

std::unique_ptr<Session>& Current() {
    static std::unique_ptr<Session> session;
    return session;
}

DropTarget* TargetOf(QWidget* widget) {
    return widget ? dynamic_cast<DropTarget*>(widget) : nullptr;
}

// The drop target under the point: the deepest widget there or one of its parents.
QWidget* TargetAt(const QPoint& screen) {
    for (QWidget* w = Desktop::Instance().WindowAt(screen); w; w = w->parentWidget())
        if (TargetOf(w))
            return w;
    return nullptr;
}

// Moving from target A to B sends Leave to A and Enter to B; the next call over B sends Move. Over
// no target, nothing is asked and the answer is false.
void Over(const QPoint& screen) {
    Session* s = Current().get();
    QWidget* target = TargetAt(screen);
    DragState state = DragState::Move;
    if (target != s->target) {
        if (QWidget* left = s->target) {
            bool ignored = false;
            TargetOf(left)->DragOver(*s->source, left->mapFromGlobal(screen), DragState::Leave,
                                     ignored);
            // The handler may have ended the session and freed s, so the pointer is compared
            // before it is used again.
            if (Current().get() != s)
                return;
        }
        s->target = target;
        state = DragState::Enter;
    }
    bool accept = false;
    if (target)
        TargetOf(target)->DragOver(*s->source, target->mapFromGlobal(screen), state, accept);
    if (Current().get() != s)
        return;
    s->accepted = target && accept;
    Desktop::Instance().SetCursorShape(s->accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void End(bool dropped) {
    // Emptying Current() first lets DragEnded start a new drag, and makes a nested End return at
    // once.
    std::unique_ptr<Session> s = std::move(Current());
    if (!s)
        return;
    qApp->removeEventFilter(&s->filter);
    Desktop& desktop = Desktop::Instance();
    // A capture that another window has taken since stays with that window.
    if (desktop.Capture() == s->sourceWidget.data())
        desktop.ReleaseCapture();
    desktop.SetCursorShape(Qt::ArrowCursor);
    if (s->source)
        s->source->DragEnded(dropped);
}

void Drop(const QPoint& screen) {
    // Asks again at the release point, since the last answer may belong to another position. The
    // handlers called may end the session, hence the check below.
    Over(screen);
    Session* s = Current().get();
    if (!s)
        return;
    QPointer<QWidget> target = s->target;
    const bool take = s->accepted && target;
    if (take) {
        // The session is over before the target acts: a drop may start anything, another drag
        // included.
        DragSource* source = s->source;
        std::unique_ptr<Session> ended = std::move(Current());
        qApp->removeEventFilter(&ended->filter);
        Desktop& desktop = Desktop::Instance();
        if (desktop.Capture() == ended->sourceWidget.data())
            desktop.ReleaseCapture();
        desktop.SetCursorShape(Qt::ArrowCursor);
        // The source is used again after this call, so DragDrop must not free it.
        TargetOf(target)->DragDrop(*source, target->mapFromGlobal(screen));
        source->DragEnded(true);
        return;
    }
    End(false);
}

} // namespace

void DragSession::Begin(DragSource* source) {
    Cancel();
    if (!source)
        return;
    auto session = std::make_unique<Session>();
    session->source = source;
    session->sourceWidget = source->SourceWidget();
    qApp->installEventFilter(&session->filter);
    // Over works on Current(), so the session must be stored before the first target is asked.
    Current() = std::move(session);
    Desktop& desktop = Desktop::Instance();
    if (QWidget* widget = Current()->sourceWidget)
        desktop.SetCapture(widget);
    Over(desktop.CursorPos());
}

bool DragSession::Active() {
    return bool(Current());
}

DragSource* DragSession::Source() {
    return Current() ? Current()->source : nullptr;
}

QWidget* DragSession::Target() {
    return Current() ? Current()->target.data() : nullptr;
}

bool DragSession::Accepted() {
    return Current() && Current()->accepted;
}

void DragSession::Cancel() {
    Session* s = Current().get();
    if (!s)
        return;
    if (QWidget* target = s->target) {
        bool ignored = false;
        TargetOf(target)->DragOver(*s->source,
                                   target->mapFromGlobal(Desktop::Instance().CursorPos()),
                                   DragState::Leave, ignored);
    }
    // End sends no Leave, so the target has to be told before this.
    End(false);
}

bool DragSession::Input(MouseMsg msg, const QPoint& screen, int keys) {
    if (!Current())
        return false;
    switch (msg) {
    case MouseMsg::MouseMove:
        Over(screen);
        break;
    case MouseMsg::LButtonUp:
        Drop(screen);
        break;
    case MouseMsg::RButtonDown:
        Cancel();
        break;
    default:
        break;
    }
    // Ignored messages, such as RButtonUp, count as taken too, and so does the one that ended the
    // session.
    return true;
}

} // namespace orrery
