#pragma once

// Keyboard input as the kit sees it. Qt's key events are turned into a KeyMessage once, where
// the application-wide filter of Desktop sees them (before the focus widget does); from there
// on every delivery is a direct, synchronous call.
//
//   KeyMessage        a key going down or up: its virtual-key code and the modifiers held
//   KeyHook           what sees every key first (the managers: command shortcuts and the
//                     keys that end an edit field)
//   KeyboardReceiver  a window of ours that takes keys while it has the keyboard; the host
//                     keeps Qt's focus and stays the active window meanwhile
//   SysCommandEvent   Alt, F10 or Alt+letter pressed while the host has the keyboard, sent
//                     to the host window, where the menu bar takes it over

#include <QEvent>
#include <QString>

class QKeyEvent;
class QWidget;

namespace orrery {

enum class KeyMsg { KeyDown, KeyUp };

struct KeyMessage {
    KeyMsg msg = KeyMsg::KeyDown;
    int key = 0; // virtual-key code; 0 for a key that has none
    Qt::KeyboardModifiers modifiers;
    // The key as Qt names it and the text it types, so that a Qt control that is handed the
    // key (an edit field, a list) sees it as it came.
    int qtKey = 0;
    QString text;
    bool autoRepeat = false;

    bool Shift() const { return modifiers & Qt::ShiftModifier; }
    bool Ctrl() const { return modifiers & Qt::ControlModifier; }
    bool Alt() const { return modifiers & Qt::AltModifier; }

    static KeyMessage From(const QKeyEvent& event);
    // The Qt event for a control of Qt's that takes the key.
    QKeyEvent ToQtEvent() const;
};

// A window or control of ours that takes the keyboard while it has it (Desktop's keyboard
// focus). The window is the QWidget that also derives from this.
class KeyboardReceiver {
public:
    virtual ~KeyboardReceiver();
    virtual void KeyInput(const KeyMessage& key) = 0;
    // The keyboard went elsewhere (another window of ours, the host, another application).
    virtual void KeyboardFocusLost() {}
};

// Sees every key of the application first. foreground is the top-level window that has the
// keyboard: the one holding Desktop's keyboard focus, else the active window.
class KeyHook {
public:
    virtual ~KeyHook();
    // Returns whether the key was used: it then goes no further.
    virtual bool KeyboardHookProc(const KeyMessage& key, QWidget* foreground) = 0;
    // Whether the hook would use the key, without doing anything (Qt asks before it tries the
    // application's own shortcuts).
    virtual bool WouldUse(const KeyMessage& key, QWidget* foreground) const = 0;
};

// The menu key of a window: Alt pressed and released alone, F10, or Alt with a character.
constexpr int SC_KEYMENU = 0xF100;

class SysCommandEvent : public QEvent {
public:
    static QEvent::Type Type();
    SysCommandEvent(int command, QChar character)
        : QEvent(Type()), m_command(command), m_character(character) {
        setAccepted(false);
    }
    int Command() const { return m_command; }
    // The character typed with Alt (lower case); null for Alt alone and F10.
    QChar Character() const { return m_character; }

private:
    int m_command;
    QChar m_character;
};

} // namespace orrery
