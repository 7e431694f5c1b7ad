#pragma once

// TfrmMouse: the never-shown window that carries out every user move and resize of a toolbar
// window. A toolbar window hands a move or resize over to it (the non-client press on the
// caption or an edge); from then on it holds the mouse capture and moves or resizes the window
// on every mouse move until the button is released. It also carries timerIgnoreMouse, which is
// on for a moment after the keyboard drives the mouse engine.

#include "platform/desktop/mouse_message.h"
#include "platform/desktop/timer.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace orrery {

class TfrmTB;

class TfrmMouse : public QWidget, public MouseReceiver {
    Q_OBJECT
public:
    TfrmMouse();
    ~TfrmMouse() override;

    QPoint LastCursor;
    QPoint StartOrigin;
    QPointer<TfrmTB> MovingWindow;
    QPointer<TfrmTB> SizingWindow;
    bool SizeHorizontally = false;
    bool SizeAtFarEdge = false;

    Timer timerIgnoreMouse{50};

    void FormMouseMove(const MouseMessage& message);
    void FormMouseUp(const MouseMessage& message);
    void FormMouseDown(const MouseMessage& message);
    void timerIgnoreMouseTimer();

    // Switches timerIgnoreMouse on for its 50 ms (keyboard-generated input).
    void IgnoreMouseForAMoment();

    void MouseInput(const MouseMessage& message) override;
};

} // namespace orrery
