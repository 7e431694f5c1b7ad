#pragma once

// Mouse input as the kit's windows see it: a message number, the key-state word and a point in
// the receiver's client coordinates. Qt's events are turned into these once, at the widget
// boundary (Desktop::Input); from there on every delivery is a direct, synchronous call.

#include <QPoint>

namespace orrery {

enum class MouseMsg { MouseMove, LButtonDown, LButtonUp, RButtonDown, RButtonUp };

// Bits of the key-state word: the buttons held and the modifier keys down.
constexpr int MK_LBUTTON = 0x0001;
constexpr int MK_RBUTTON = 0x0002;
constexpr int MK_SHIFT = 0x0004;
constexpr int MK_CONTROL = 0x0008;
constexpr int MK_MBUTTON = 0x0010;

struct MouseMessage {
    MouseMsg msg = MouseMsg::MouseMove;
    int keys = 0;
    int x = 0;
    int y = 0;

    QPoint Pos() const { return {x, y}; }
};

// A window of ours that takes mouse input. The window is the QWidget that also derives from
// this; Desktop finds it with a dynamic_cast.
class MouseReceiver {
public:
    virtual ~MouseReceiver();
    virtual void MouseInput(const MouseMessage& message) = 0;
};

} // namespace orrery
