#pragma once

// Desktop: what the kit's windows ask of the window system, in one place.
//
//   Capture        the window that receives all mouse input, whatever lies under the mouse
//   Where things   the window under a screen point, the cursor, coordinate conversion, the
//                  screen size, the stacking order of our top-level windows
//   Input          the one entry point of mouse input, real or synthetic, and its queued form
//   Drag check     whether a press turns into a drag, without a modal loop
//   Cursor shape   the application-wide cursor
//   Repaints       invalidation that tests can watch
//   Freeing        objects that may be freed while one of their own handlers runs
//   Modal windows  a modal dialog takes the mouse: the capture goes when one opens, and no
//                  window it blocks takes the capture or synthetic input while it is open
//   Keyboard       the keyboard focus among our windows, the keyboard hooks, the entry point
//                  of keys, and the menu key of the host window (keyboard.cpp)
//
// On a real display (X11) the capture is backed by a pointer grab on one of our windows and
// the cursor is the system's; on Qt's offscreen platform (the tests) the cursor is the point of
// the last input, and nothing is grabbed. Either way the entry point decides who receives a
// message: the capture holder, else the window under the point.

#include "platform/desktop/key_message.h"
#include "platform/desktop/mouse_message.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QMouseEvent;

namespace orrery {

class Desktop {
public:
    static Desktop& Instance();

    // An X11 display: pointer grabs, window raising and the system cursor are real.
    bool IsRealDisplay() const { return m_realDisplay; }

    // --- Capture. Returns the previous holder. A window that an open modal window blocks does
    // not get the capture (the modal window would lose every click to it).
    QWidget* Capture() const { return m_capture; }
    // Pointer: on a real display the pointer is grabbed too, so that input outside our windows
    // reaches the holder. OurWindows: only input to our windows goes to the holder; other
    // applications keep their pointer (the holder sees it leave by its Leave event).
    enum class CaptureGrab { Pointer, OurWindows };
    QWidget* SetCapture(QWidget* window, CaptureGrab grab = CaptureGrab::Pointer);
    CaptureGrab CaptureKind() const { return m_captureGrab; }
    void ReleaseCapture();
    // Whether an open modal window keeps input from the window of widget.
    static bool BlockedByModal(const QWidget* widget);
    // A modal window opened: the capture and a pending drag check go. Called for every window it
    // blocks (once is enough).
    void ModalWindowOpened();

    // --- Where things are, in screen coordinates.
    // The deepest window of ours under the point that takes mouse input (children made
    // transparent for the mouse are looked through), else any other widget there, else null.
    QWidget* WindowAt(const QPoint& screen) const;
    QPoint CursorPos() const;
    void SetCursorPos(const QPoint& screen);
    // The screen position of the input being delivered (of the last one when none is).
    QPoint MessagePos() const { return m_messagePos; }
    static QPoint ScreenToClient(const QWidget* window, const QPoint& screen);
    static QPoint ClientToScreen(const QWidget* window, const QPoint& client);
    // The window's rectangle on the screen.
    static QRect WindowRect(const QWidget* window);
    QSize ScreenSize() const;
    // The part of the screen that windows may use (without panels and docks), of the screen
    // that holds the middle of rect, else of the primary screen.
    static QRect AvailableArea(const QRect& rect);
    // Where a window with rectangle rect goes to lie inside area: moved left and up until its
    // right and bottom edges are inside, then right and down until its left and top edges are
    // (a window larger than the area keeps its top-left corner in it).
    static QPoint FitInside(const QRect& rect, const QRect& area);

    // --- Stacking of our top-level windows, the topmost last. WindowAt looks at these first.
    void AddWindow(QWidget* topLevel);
    void RemoveWindow(QWidget* topLevel);
    void BringToFront(QWidget* topLevel);
    // Our windows call this after hiding: a pointer grab held through a hidden window moves to
    // another visible one.
    void WindowHidden(QWidget* topLevel);

    // --- Input.
    // The entry point: delivers a message generated at a screen point to the capture holder,
    // else to the window under the point, converted to its client coordinates. The cursor is
    // at the point afterwards.
    void Input(MouseMsg msg, const QPoint& screen, int keys);
    // The same, queued: delivered after the current message (FlushPostedInput delivers now).
    void PostInput(MouseMsg msg, const QPoint& screen, int keys);
    int FlushPostedInput();
    // A message sent straight to a window (the point in its client coordinates), the way one
    // window forwards input to another. Windows that are not ours receive a QMouseEvent for a
    // button message; moves reach only ours. A window that a modal window blocks receives
    // nothing, as with real input.
    void Send(QWidget* receiver, MouseMsg msg, const QPoint& client, int keys);
    // The message as a Qt mouse event for a control of Qt's, moves included (an edit field or
    // a list that a window of ours hands the mouse to while it holds the capture).
    static void SendQtMouse(QWidget* control, MouseMsg msg, const QPoint& client, int keys);
    // Turns a Qt mouse event of one of our widgets into input at the entry point. Returns
    // whether the event was one (it is then accepted).
    bool TranslateEvent(QWidget* widget, QEvent* event);
    // Whether an input, a timer or a paint handler is running.
    bool InHandler() const { return m_handlerDepth > 0; }

    class HandlerScope {
    public:
        HandlerScope() { ++Instance().m_handlerDepth; }
        ~HandlerScope() { --Instance().m_handlerDepth; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
    };

    // --- Drag check from a press at a screen point: onDrag runs when the mouse moves far
    // enough with the button held, onNoDrag when the button is released (or another button
    // pressed) first. Meanwhile the input goes to the check, not to any window.
    void DetectDrag(const QPoint& screen, std::function<void()> onDrag,
                    std::function<void()> onNoDrag);
    bool DetectingDrag() const { return bool(m_drag); }
    // Distance (in either direction) the mouse must move for a drag.
    static int DragThreshold() { return 3; }

    // --- Cursor shape of the whole application; Qt::ArrowCursor is the default.
    void SetCursorShape(Qt::CursorShape shape);
    Qt::CursorShape CursorShape() const { return m_cursorShape; }

    // --- Repaints. Marks rect of window for repainting without erasing; the observer (tests)
    // sees every such request.
    using InvalidateObserver = std::function<void(QWidget* window, const QRect& rect)>;
    void Invalidate(QWidget* window, const QRect& rect);
    // The same request from a window that paints it itself before it returns to the event
    // loop: the observer sees it, Qt is not asked.
    void NoteInvalidate(QWidget* window, const QRect& rect) const;
    InvalidateObserver SetInvalidateObserver(InvalidateObserver observer);

    // --- Frees object now, or later when a handler is running (it may be the object's own).
    void FreeSoon(QObject* object);

    // --- Keyboard. The host keeps Qt's focus and stays the active window. While one of our
    // windows takes the keys (a toolbar or menu driven by the keyboard, an edit field, the
    // drop-down list) it holds the keyboard focus here, and keys reach it through the
    // application-wide filter instead of reaching Qt's focus widget.
    //
    // Every key goes to the hooks first (newest first), then to the holder of the keyboard
    // focus, which uses up every key. With no holder, the menu keys (Alt pressed and released
    // alone, F10, Alt with a character) become a SysCommandEvent for the window the key went
    // to; what that window does not accept goes on to Qt's focus widget, as any other key.
    //
    // The holder, or null while the host's own focus widget takes the keys. A holder that was
    // hidden holds nothing.
    QWidget* KeyboardFocus() const;
    // The holder before gets KeyboardFocusLost. A press on a widget that is not ours (the
    // user clicks into the host) and the application going to the background end the hold.
    void SetKeyboardFocus(QWidget* window);
    // The top-level window with the keyboard: the holder's, else the active window.
    QWidget* ForegroundWindow() const;
    void AddKeyboardHook(KeyHook* hook);
    void RemoveKeyboardHook(KeyHook* hook);
    // The entry point of synthetic keys: a key as the keyboard sends it to a top-level window
    // (null: the active one), delivered as a Qt key event to that window's focus widget (or the
    // window itself), where the filter sees it as it sees real keys.
    void KeyInput(QWidget* window, KeyMsg msg, int qtKey,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
                  bool autoRepeat = false);
    // Hands a key on to a control of Qt's (an edit field, a list) as a Qt key event; the hooks
    // do not see it again.
    void ForwardKey(QWidget* control, const KeyMessage& key);
    // Whether a widget is part of our windows (a window or control of ours, or inside one).
    static bool IsOurs(const QWidget* widget);

private:
    Desktop();
    void Deliver(QWidget* receiver, MouseMsg msg, const QPoint& screen, int keys);
    void GrabFor(QWidget* window);
    void ReleaseGrab();
    bool DragInput(MouseMsg msg, const QPoint& screen);
    friend class KeyboardFilter;
    void InstallKeyboardFilter();
    bool FilterKey(QObject* watched, QKeyEvent* event);
    bool DispatchKey(QWidget* receiver, QKeyEvent& event);
    void FilterPress(QObject* watched);
    void FilterRelease(QObject* watched, const QMouseEvent& event);

    struct Posted {
        MouseMsg msg;
        QPoint screen;
        int keys;
    };
    struct DragCheck {
        QPoint start;
        std::function<void()> onDrag;
        std::function<void()> onNoDrag;
    };

    bool m_realDisplay = false;
    QPointer<QWidget> m_capture;
    CaptureGrab m_captureGrab = CaptureGrab::Pointer;
    QPointer<QWidget> m_grabbed; // the widget holding the pointer grab on a real display
    std::vector<QPointer<QWidget>> m_windows;
    QPoint m_cursor;
    QPoint m_messagePos;
    std::deque<Posted> m_posted;
    bool m_flushScheduled = false;
    // Posted input being delivered; the buttons the last input that was not posted held; the
    // widget a repeated press reached while the button was still held, until its release.
    bool m_replaying = false;
    int m_heldKeys = 0;
    QPointer<QWidget> m_replayedPress;
    std::unique_ptr<DragCheck> m_drag;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    InvalidateObserver m_invalidateObserver;
    int m_handlerDepth = 0;

    QPointer<QWidget> m_keyboardFocus;
    std::vector<KeyHook*> m_hooks;
    std::unique_ptr<QObject> m_keyboardFilter;
    const QEvent* m_forwardedKey = nullptr;
    bool m_altAlone = false;         // Alt is down and no other key went down since
    std::vector<int> m_keysForModal; // pressed in a modal window past the kit's keyboard holder
};

} // namespace orrery
