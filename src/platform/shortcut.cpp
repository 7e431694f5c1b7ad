/*
 * Converts shortcuts between 16-bit values, texts and Qt key events. KeyName is the single source
 * of key names: writing a text, testing for one and parsing one all go through it, so the
 * directions agree. Key events take another path, from Qt key to virtual key, before the same
 * modifier bits are added.
 */
#include "platform/shortcut.h"

#include <QKeyEvent>

#include <array>

namespace orrery {
namespace {

struct NamedKey {
    int vk;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {vk::Back, "BkSp"},   {vk::Tab, "Tab"},    {vk::Return, "Enter"}, {vk::Escape, "Esc"},
    {vk::Space, "Space"}, {vk::Prior, "PgUp"}, {vk::Next, "PgDn"},    {vk::End, "End"},
    {vk::Home, "Home"},   {vk::Left, "Left"},  {vk::Up, "Up"},        {vk::Right, "Right"},
    {vk::Down, "Down"},   {vk::Insert, "Ins"}, {vk::Delete, "Del"},
};

} // namespace

QString KeyName(int key) {
    // These virtual-key codes equal the ASCII codes, so the code is its own name.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    // For example 0x74 - 0x70 + 1 = 5 gives "F5".
    if (key >= vk::F1 && key <= vk::F24)
        return QStringLiteral("F%1").arg(key - vk::F1 + 1);
    for (const auto& named : kNamedKeys)
        if (named.vk == key)
            return QString::fromLatin1(named.name);
    return {};
}

QString ShortCutToText(TShortCut shortCut) {
    const QString name = KeyName(shortCut & 0xFF);
    if (name.isEmpty())
        return {};
    // The order is fixed whatever way the value was built: 0x604E gives "Shift+Ctrl+N".
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

bool HasShortCutText(TShortCut shortCut) {
    // Built once, at the first call; after that a test is a plain lookup by the low byte, and the
    // modifier bits play no part.
    static const std::array<bool, 256> named = [] {
        std::array<bool, 256> keys{};
        for (int key = 0; key < 256; ++key)
            keys[size_t(key)] = !KeyName(key).isEmpty();
        return keys;
    }();
    return named[shortCut & 0xFF];
}

TShortCut TextToShortCut(const QString& text) {
    TShortCut modifiers = 0;
    QString rest = text;
    // Takes prefixes off in whatever order they come and in any letter case: "ctrl+shift+n" leaves
    // "n" with 0x6000, and the result is 0x604E.
    for (;;) {
        if (rest.startsWith(QStringLiteral("Shift+"), Qt::CaseInsensitive)) {
            modifiers |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QStringLiteral("Ctrl+"), Qt::CaseInsensitive)) {
            modifiers |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QStringLiteral("Alt+"), Qt::CaseInsensitive)) {
            modifiers |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    // Must come before the search: codes without a name have an empty KeyName, so an empty rest,
    // as in "Ctrl+", would match code 1.
    if (rest.isEmpty())
        return 0;
    for (int key = 1; key < 0x100; ++key)
        if (KeyName(key).compare(rest, Qt::CaseInsensitive) == 0)
            return TShortCut(modifiers | key);
    return 0;
}

int VirtualKeyFromQt(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key; // Qt uses the ASCII codes of digits and capital letters, as virtual keys do
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the Shift itself is added from the event's modifiers.
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
        return vk::Menu;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return vk::Prior;
    case Qt::Key_PageDown:
        return vk::Next;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return vk::Insert;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return 0;
    }
}

TShortCut ShortCutFromKeyEvent(const QKeyEvent& event) {
    const int key = VirtualKeyFromQt(event.key());
    // A modifier pressed alone has a virtual key but makes no shortcut.
    if (key == 0 || key == vk::Shift || key == vk::Control || key == vk::Menu)
        return 0;
    TShortCut shortCut = TShortCut(key);
    const auto mods = event.modifiers();
    if (mods & Qt::ShiftModifier)
        shortCut |= scShift;
    if (mods & Qt::ControlModifier)
        shortCut |= scCtrl;
    if (mods & Qt::AltModifier)
        shortCut |= scAlt;
    return shortCut;
}

} // namespace orrery
