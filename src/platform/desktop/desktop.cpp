#include "platform/desktop/desktop.h"

#include "platform/desktop/drag_session.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace orrery {

MouseReceiver::~MouseReceiver() = default;

Desktop& Desktop::Instance() {
    static Desktop desktop;
    return desktop;
}

namespace {

// Sees the application's windows being blocked by a modal window as it opens.
class ModalWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            Desktop::Instance().ModalWindowOpened();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Desktop::Desktop() {
    m_realDisplay = QGuiApplication::platformName() == QLatin1String("xcb");
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new ModalWatcher(app));
    InstallKeyboardFilter();
}

// --- Capture

QWidget* Desktop::SetCapture(QWidget* window, CaptureGrab grab) {
    QWidget* previous = m_capture;
    if (window && BlockedByModal(window))
        return previous;
    m_capture = window;
    m_captureGrab = grab;
    if (m_realDisplay && window) {
        if (grab == CaptureGrab::Pointer)
            GrabFor(window);
        else
            ReleaseGrab();
    }
    return previous;
}

void Desktop::ReleaseCapture() {
    m_capture = nullptr;
    ReleaseGrab();
}

// X11 grabs the pointer only for a viewable window. The capture may belong to a window that is
// never shown (the capture form) or was just hidden, so the grab goes to the holder when it is
// visible, else stays where it is, else goes to our topmost visible window. Input reaching any
// of our windows goes to the entry point, which routes it to the holder in any case.
void Desktop::GrabFor(QWidget* window) {
    QWidget* target = nullptr;
    if (window->isVisible())
        target = window;
    else if (m_grabbed && m_grabbed->isVisible())
        target = m_grabbed;
    else
        for (auto it = m_windows.rbegin(); it != m_windows.rend() && !target; ++it)
            if (*it && (*it)->isVisible())
                target = *it;
    if (target == m_grabbed)
        return;
    ReleaseGrab();
    if (target) {
        target->grabMouse();
        m_grabbed = target;
    }
}

void Desktop::ReleaseGrab() {
    if (m_grabbed)
        m_grabbed->releaseMouse();
    m_grabbed = nullptr;
}

// Qt's rule: an application-modal window blocks every window that is neither it nor one of its
// children; a window-modal one blocks the windows it belongs to.
bool Desktop::BlockedByModal(const QWidget* widget) {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !widget)
        return false;
    QWindow* handle = widget->window()->windowHandle();
    if (!handle || handle == modal || modal->isAncestorOf(handle, QWindow::IncludeTransients))
        return false;
    return modal->modality() == Qt::ApplicationModal ||
           handle->isAncestorOf(modal, QWindow::IncludeTransients);
}

// As a native menu loses its capture to a dialog: the dialog must get the clicks.
void Desktop::ModalWindowOpened() {
    if (m_capture || m_grabbed)
        ReleaseCapture();
    if (m_drag) {
        std::function<void()> onNoDrag = std::move(m_drag->onNoDrag);
        m_drag.reset();
        if (onNoDrag) {
            HandlerScope scope;
            onNoDrag();
        }
    }
}

void Desktop::WindowHidden(QWidget* topLevel) {
    if (m_realDisplay && m_capture && m_grabbed == topLevel) {
        m_grabbed = nullptr;
        GrabFor(m_capture);
    }
}

// --- Where things are

namespace {

QWidget* DeepestAt(QWidget* window, const QPoint& screen) {
    QWidget* child = window->childAt(window->mapFromGlobal(screen));
    return child ? child : window;
}

} // namespace

QWidget* Desktop::WindowAt(const QPoint& screen) const {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        QWidget* w = *it;
        if (w && w->isVisible() && w->frameGeometry().contains(screen))
            return DeepestAt(w, screen);
    }
    QWidget* best = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->frameGeometry().contains(screen))
            continue;
        if (std::find(m_windows.begin(), m_windows.end(), w) != m_windows.end())
            continue;
        // Among windows that are not ours, a real display knows the stacking; offscreen the
        // active window wins, then the last one found.
        if (!best || w == QApplication::activeWindow())
            best = w;
    }
    if (m_realDisplay)
        if (QWidget* w = QApplication::widgetAt(screen))
            return w;
    return best ? DeepestAt(best, screen) : nullptr;
}

QPoint Desktop::CursorPos() const {
    return m_realDisplay ? QCursor::pos() : m_cursor;
}

void Desktop::SetCursorPos(const QPoint& screen) {
    m_cursor = screen;
    if (m_realDisplay)
        QCursor::setPos(screen);
}

QPoint Desktop::ScreenToClient(const QWidget* window, const QPoint& screen) {
    return window ? window->mapFromGlobal(screen) : screen;
}

QPoint Desktop::ClientToScreen(const QWidget* window, const QPoint& client) {
    return window ? window->mapToGlobal(client) : client;
}

QRect Desktop::WindowRect(const QWidget* window) {
    if (!window)
        return {};
    if (window->isWindow())
        return window->geometry();
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

QSize Desktop::ScreenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

QRect Desktop::AvailableArea(const QRect& rect) {
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QPoint Desktop::FitInside(const QRect& rect, const QRect& area) {
    QPoint p = rect.topLeft();
    p.rx() = std::max(std::min(p.x(), area.x() + area.width() - rect.width()), area.x());
    p.ry() = std::max(std::min(p.y(), area.y() + area.height() - rect.height()), area.y());
    return p;
}

// --- Stacking

void Desktop::AddWindow(QWidget* topLevel) {
    RemoveWindow(topLevel);
    m_windows.emplace_back(topLevel);
}

void Desktop::RemoveWindow(QWidget* topLevel) {
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [&](const QPointer<QWidget>& w) { return !w || w == topLevel; }),
                    m_windows.end());
    if (m_grabbed == topLevel)
        m_grabbed = nullptr;
}

void Desktop::BringToFront(QWidget* topLevel) {
    AddWindow(topLevel);
    if (m_realDisplay)
        topLevel->raise();
}

// --- Input

void Desktop::Input(MouseMsg msg, const QPoint& screen, int keys) {
    if (!m_realDisplay)
        m_cursor = screen;
    m_messagePos = screen;
    if (!m_replaying)
        m_heldKeys = keys;
    // A running drag session takes all input until it ends.
    if (DragSession::Input(msg, screen, keys))
        return;
    if (m_drag && DragInput(msg, screen))
        return;
    QWidget* receiver = m_capture ? m_capture.data() : WindowAt(screen);
    if (receiver)
        Deliver(receiver, msg, screen, keys);
}

void Desktop::PostInput(MouseMsg msg, const QPoint& screen, int keys) {
    m_posted.push_back({msg, screen, keys});
    if (!m_flushScheduled) {
        m_flushScheduled = true;
        QTimer::singleShot(0, qApp, [this] { FlushPostedInput(); });
    }
}

int Desktop::FlushPostedInput() {
    m_flushScheduled = false;
    // Input posted while these are delivered waits for the next round.
    std::deque<Posted> posted;
    posted.swap(m_posted);
    const bool replaying = std::exchange(m_replaying, true);
    for (const Posted& p : posted)
        Input(p.msg, p.screen, p.keys);
    m_replaying = replaying;
    if (!m_posted.empty() && !m_flushScheduled) {
        m_flushScheduled = true;
        QTimer::singleShot(0, qApp, [this] { FlushPostedInput(); });
    }
    return int(posted.size());
}

void Desktop::Deliver(QWidget* receiver, MouseMsg msg, const QPoint& screen, int keys) {
    Send(receiver, msg, ScreenToClient(receiver, screen), keys);
}

namespace {

Qt::MouseButtons ButtonsOf(int keys) {
    Qt::MouseButtons buttons;
    if (keys & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (keys & MK_RBUTTON)
        buttons |= Qt::RightButton;
    if (keys & MK_MBUTTON)
        buttons |= Qt::MiddleButton;
    return buttons;
}

Qt::KeyboardModifiers ModifiersOf(int keys) {
    Qt::KeyboardModifiers mods;
    if (keys & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (keys & MK_CONTROL)
        mods |= Qt::ControlModifier;
    return mods;
}

int KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    int keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

} // namespace

void Desktop::Send(QWidget* receiver, MouseMsg msg, const QPoint& client, int keys) {
    // Like real input, none reaches a window that a modal window blocks.
    if (!receiver || BlockedByModal(receiver))
        return;
    if (auto* ours = dynamic_cast<MouseReceiver*>(receiver)) {
        HandlerScope scope;
        ours->MouseInput({msg, keys, client.x(), client.y()});
        return;
    }
    // Someone else's widget (the host's editor, say) gets the press that closed a pop-up as a
    // Qt event; hovering is theirs to track.
    if (msg == MouseMsg::MouseMove)
        return;
    const QPointer<QWidget> alive(receiver);
    SendQtMouse(receiver, msg, client, keys);
    // A press repeated after the current message (the click that closed a pop-up) must end
    // with a release, or a button stays pressed and a scroll arrow scrolls on. A quick click's
    // release came first, to that widget: it follows the press at once. A button still held
    // is released on the pop-up that took the press, hidden since; that release is handed on
    // (FilterRelease).
    if (m_replaying && alive && msg == MouseMsg::LButtonDown) {
        const bool held = m_realDisplay ? bool(QGuiApplication::mouseButtons() & Qt::LeftButton)
                                        : bool(m_heldKeys & MK_LBUTTON);
        if (held)
            m_replayedPress = receiver;
        else
            SendQtMouse(receiver, MouseMsg::LButtonUp, client, keys & ~MK_LBUTTON);
    }
}

void Desktop::FilterRelease(QObject* watched, const QMouseEvent& event) {
    if (!m_replayedPress || event.button() != Qt::LeftButton)
        return;
    QWidget* target = m_replayedPress;
    m_replayedPress = nullptr;
    // Qt hands the release to the window that took the press; a window of ours hidden since
    // then drops it.
    const auto* window = qobject_cast<const QWindow*>(watched);
    if (!window)
        return;
    const bool toHiddenWindowOfOurs =
        std::any_of(m_windows.begin(), m_windows.end(), [&](const QPointer<QWidget>& w) {
            return w && w->windowHandle() == window && !w->isVisible();
        });
    if (toHiddenWindowOfOurs)
        SendQtMouse(target, MouseMsg::LButtonUp,
                    target->mapFromGlobal(event.globalPosition().toPoint()),
                    KeysOf(event.buttons(), event.modifiers()));
}

void Desktop::SendQtMouse(QWidget* control, MouseMsg msg, const QPoint& client, int keys) {
    if (!control)
        return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (msg) {
    case MouseMsg::MouseMove:
        break;
    case MouseMsg::LButtonDown:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case MouseMsg::LButtonUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case MouseMsg::RButtonDown:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        break;
    case MouseMsg::RButtonUp:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        break;
    }
    Qt::MouseButtons buttons = ButtonsOf(keys);
    if (type == QEvent::MouseButtonPress)
        buttons |= button;
    else if (type == QEvent::MouseButtonRelease)
        buttons &= ~button;
    const QPointF local(client);
    const QPointF global(control->mapToGlobal(client));
    QMouseEvent event(type, local, global, button, buttons, ModifiersOf(keys));
    QCoreApplication::sendEvent(control, &event);
}

bool Desktop::TranslateEvent(QWidget* widget, QEvent* event) {
    MouseMsg msg;
    switch (event->type()) {
    case QEvent::MouseMove:
        msg = MouseMsg::MouseMove;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // double clicks arrive as two clicks
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const bool press = event->type() != QEvent::MouseButtonRelease;
        if (e->button() == Qt::LeftButton)
            msg = press ? MouseMsg::LButtonDown : MouseMsg::LButtonUp;
        else if (e->button() == Qt::RightButton)
            msg = press ? MouseMsg::RButtonDown : MouseMsg::RButtonUp;
        else
            return false;
        break;
    }
    default:
        return false;
    }
    const auto* e = static_cast<QMouseEvent*>(event);
    event->accept();
    Q_UNUSED(widget);
    Input(msg, e->globalPosition().toPoint(), KeysOf(e->buttons(), e->modifiers()));
    return true;
}

// --- Drag check

void Desktop::DetectDrag(const QPoint& screen, std::function<void()> onDrag,
                         std::function<void()> onNoDrag) {
    m_drag = std::make_unique<DragCheck>(DragCheck{screen, std::move(onDrag), std::move(onNoDrag)});
}

bool Desktop::DragInput(MouseMsg msg, const QPoint& screen) {
    std::function<void()> then;
    if (msg == MouseMsg::MouseMove) {
        const QPoint d = screen - m_drag->start;
        if (std::abs(d.x()) < DragThreshold() && std::abs(d.y()) < DragThreshold())
            return true;
        then = std::move(m_drag->onDrag);
    } else {
        then = std::move(m_drag->onNoDrag);
    }
    m_drag.reset();
    HandlerScope scope;
    if (then)
        then();
    return true;
}

// --- Cursor shape

void Desktop::SetCursorShape(Qt::CursorShape shape) {
    if (shape == m_cursorShape)
        return;
    m_cursorShape = shape;
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

// --- Repaints

void Desktop::Invalidate(QWidget* window, const QRect& rect) {
    if (!window || rect.isEmpty())
        return;
    if (m_invalidateObserver)
        m_invalidateObserver(window, rect);
    window->update(rect);
}

void Desktop::NoteInvalidate(QWidget* window, const QRect& rect) const {
    if (window && !rect.isEmpty() && m_invalidateObserver)
        m_invalidateObserver(window, rect);
}

Desktop::InvalidateObserver Desktop::SetInvalidateObserver(InvalidateObserver observer) {
    std::swap(observer, m_invalidateObserver);
    return observer;
}

// --- Freeing

void Desktop::FreeSoon(QObject* object) {
    if (!object)
        return;
    if (InHandler())
        object->deleteLater();
    else
        delete object;
}

} // namespace orrery
