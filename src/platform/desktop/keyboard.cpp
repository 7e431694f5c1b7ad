// Desktop's keyboard: the keyboard focus among our windows, the hooks, the entry point of keys
// and the menu key of the window the key went to.
//
// One application-wide event filter sees every key event before its receiver does. Qt hands
// a key that its receiver ignores on to the receiver's parents, and the filter sees each of
// those deliveries: only the first, to the focus widget of the receiver's window (or to the
// window itself when it has none), is the key.

#include "platform/desktop/desktop.h"

#include "platform/shortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVarLengthArray>

#include <algorithm>

namespace orrery {

KeyboardReceiver::~KeyboardReceiver() = default;
KeyHook::~KeyHook() = default;

QEvent::Type SysCommandEvent::Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

KeyMessage KeyMessage::From(const QKeyEvent& event) {
    KeyMessage key;
    key.msg = event.type() == QEvent::KeyRelease ? KeyMsg::KeyUp : KeyMsg::KeyDown;
    key.key = VirtualKeyFromQt(event.key());
    key.modifiers = event.modifiers();
    key.qtKey = event.key();
    key.text = event.text();
    key.autoRepeat = event.isAutoRepeat();
    return key;
}

QKeyEvent KeyMessage::ToQtEvent() const {
    return QKeyEvent(msg == KeyMsg::KeyUp ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, modifiers,
                     text, autoRepeat);
}

class KeyboardFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        Desktop& desktop = Desktop::Instance();
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return desktop.FilterKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            desktop.FilterPress(watched);
            return false;
        case QEvent::MouseButtonRelease:
            desktop.FilterRelease(watched, *static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                Qt::ApplicationActive)
                desktop.SetKeyboardFocus(nullptr);
            return false;
        default:
            return false;
        }
    }
};

void Desktop::InstallKeyboardFilter() {
    if (!qApp)
        return;
    m_keyboardFilter = std::make_unique<KeyboardFilter>();
    qApp->installEventFilter(m_keyboardFilter.get());
}

// --- Focus

QWidget* Desktop::KeyboardFocus() const {
    return m_keyboardFocus && m_keyboardFocus->isVisible() ? m_keyboardFocus.data() : nullptr;
}

void Desktop::SetKeyboardFocus(QWidget* window) {
    if (window == m_keyboardFocus)
        return;
    const QPointer<QWidget> before = m_keyboardFocus;
    m_keyboardFocus = window;
    if (before)
        if (auto* receiver = dynamic_cast<KeyboardReceiver*>(before.data()))
            receiver->KeyboardFocusLost();
}

QWidget* Desktop::ForegroundWindow() const {
    if (QWidget* focus = KeyboardFocus())
        return focus->window();
    return QApplication::activeWindow();
}

bool Desktop::IsOurs(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (dynamic_cast<const MouseReceiver*>(w) || dynamic_cast<const KeyboardReceiver*>(w))
            return true;
    return false;
}

// The user clicked into a widget that is not ours: the keyboard goes there with the click.
void Desktop::FilterPress(QObject* watched) {
    m_altAlone = false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && m_keyboardFocus && !IsOurs(widget))
        SetKeyboardFocus(nullptr);
}

// --- Hooks

void Desktop::AddKeyboardHook(KeyHook* hook) {
    RemoveKeyboardHook(hook);
    m_hooks.push_back(hook);
}

void Desktop::RemoveKeyboardHook(KeyHook* hook) {
    m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), hook), m_hooks.end());
}

// --- Keys

void Desktop::KeyInput(QWidget* window, KeyMsg msg, int qtKey, Qt::KeyboardModifiers modifiers,
                       const QString& text, bool autoRepeat) {
    QKeyEvent event(msg == KeyMsg::KeyUp ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, modifiers,
                    text, autoRepeat);
    if (!window)
        window = QApplication::activeWindow();
    QWidget* receiver = nullptr;
    if (window)
        receiver =
            window->window()->focusWidget() ? window->window()->focusWidget() : window->window();
    if (receiver)
        QCoreApplication::sendEvent(receiver, &event);
    else
        DispatchKey(nullptr, event);
}

void Desktop::ForwardKey(QWidget* control, const KeyMessage& key) {
    if (!control)
        return;
    QKeyEvent event = key.ToQtEvent();
    const QEvent* outer = m_forwardedKey;
    m_forwardedKey = &event;
    QCoreApplication::sendEvent(control, &event);
    m_forwardedKey = outer;
}

bool Desktop::FilterKey(QObject* watched, QKeyEvent* event) {
    if (!watched->isWidgetType() || event == m_forwardedKey)
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* window = receiver->window();
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    if (receiver != first)
        return false; // the key handed on to a parent of its receiver
    return DispatchKey(receiver, *event);
}

namespace {

// The character that Alt with this key types for a menu, or a null character.
QChar MenuCharacter(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return QChar(virtualKey).toLower();
    if (virtualKey >= '0' && virtualKey <= '9')
        return QChar(virtualKey);
    if (virtualKey == vk::Space)
        return QLatin1Char(' ');
    return {};
}

constexpr Qt::KeyboardModifiers kShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

bool Desktop::DispatchKey(QWidget* receiver, QKeyEvent& event) {
    KeyMessage key = KeyMessage::From(event);
    // While a modal window blocks the window that holds the keyboard (an edit field open when
    // a shortcut opened a dialog), the keys typed are the modal window's; the holder has them
    // again once it closes.
    QWidget* holder = KeyboardFocus();
    const bool heldBehindModal = holder && BlockedByModal(holder);
    if (heldBehindModal)
        holder = nullptr;
    QWidget* foreground = holder     ? holder->window()
                          : receiver ? receiver->window()
                                     : QApplication::activeWindow();

    // Qt asks before it tries the application's own shortcuts: a key that the kit takes must
    // reach it as a key.
    if (event.type() == QEvent::ShortcutOverride) {
        bool take = holder != nullptr;
        for (KeyHook* hook : m_hooks)
            take = take || hook->WouldUse(key, foreground);
        if (take)
            event.accept();
        return take;
    }

    // The release of a key pressed in a modal window is that window's too, also when the press
    // closed it (Escape, Return): it must not close the holder's field behind it as well.
    if (key.msg == KeyMsg::KeyDown && heldBehindModal) {
        if (std::find(m_keysForModal.begin(), m_keysForModal.end(), key.key) ==
            m_keysForModal.end())
            m_keysForModal.push_back(key.key);
    } else if (key.msg == KeyMsg::KeyUp) {
        const auto pressed = std::find(m_keysForModal.begin(), m_keysForModal.end(), key.key);
        if (pressed != m_keysForModal.end()) {
            m_keysForModal.erase(pressed);
            return false;
        }
    }

    // Hooks may come and go while one of them runs (a handler frees its manager).
    const QVarLengthArray<KeyHook*, 8> hooks(m_hooks.begin(), m_hooks.end());
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if (std::find(m_hooks.begin(), m_hooks.end(), *it) == m_hooks.end())
            continue;
        if ((*it)->KeyboardHookProc(key, foreground)) {
            if (key.msg == KeyMsg::KeyDown)
                m_altAlone = false;
            event.accept();
            return true;
        }
    }

    const bool alt = key.key == vk::Menu;
    bool altReleasedAlone = false;
    if (key.msg == KeyMsg::KeyDown) {
        if (!alt)
            m_altAlone = false;
        else if (!key.autoRepeat)
            m_altAlone = true;
    } else if (alt) {
        altReleasedAlone = m_altAlone;
        m_altAlone = false;
    }

    if (holder) {
        if (auto* keys = dynamic_cast<KeyboardReceiver*>(holder))
            keys->KeyInput(key);
        event.accept();
        return true;
    }

    // The menu key of the window the key went to.
    bool menuKey = altReleasedAlone;
    QChar character;
    if (key.msg == KeyMsg::KeyDown && !key.autoRepeat) {
        if (key.key == vk::F10 && !(key.modifiers & kShiftCtrlAlt)) {
            menuKey = true;
        } else if (key.Alt() && !key.Ctrl()) {
            character = MenuCharacter(key.key);
            menuKey = !character.isNull();
        }
    }
    if (menuKey && foreground) {
        SysCommandEvent command(SC_KEYMENU, character);
        QCoreApplication::sendEvent(foreground, &command);
        if (command.isAccepted()) {
            event.accept();
            return true;
        }
    }
    return false;
}

} // namespace orrery
