#pragma once

#include <QString>

#include <cstdint>

class QKeyEvent;

namespace orrery {

// Virtual-key codes: the key numbers that shortcut values, key messages and the stored
// definitions use.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
              Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
              F1 = 0x70, F10 = 0x79, F12 = 0x7B, F24 = 0x87;
}

// A shortcut is 16 bits: the low byte is the virtual-key code, and three bits hold the
// modifiers.
using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// "Ctrl+N", "Shift+Ctrl+F5", "Alt+BkSp", "Ins", "Del"; empty for 0 or a key with no name.
QString ShortCutToText(TShortCut shortCut);
// Whether ShortCutToText gives a text, without making it: whether the key has a name.
bool HasShortCutText(TShortCut shortCut);
// The inverse; 0 when the text names no shortcut.
TShortCut TextToShortCut(const QString& text);

// The name of a virtual key as shortcut texts spell it ("A", "F5", "BkSp"); empty if none.
QString KeyName(int virtualKey);

// The virtual-key code of a Qt key, 0 when it has none.
int VirtualKeyFromQt(int qtKey);
// The shortcut a key press makes with its modifiers (0 for a lone modifier key).
TShortCut ShortCutFromKeyEvent(const QKeyEvent& event);

} // namespace orrery
