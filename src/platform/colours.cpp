#include "platform/colours.h"

#include <array>

namespace orrery {
namespace {

std::array<QColor, size_t(SysColour::Count)>& Table() {
    static std::array<QColor, size_t(SysColour::Count)> table;
    return table;
}

bool g_initialised = false;

} // namespace

QPalette ClassicPalette() {
    QPalette p;
    const QColor face(192, 192, 192);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Mid, QColor(128, 128, 128));
    p.setColor(QPalette::Dark, QColor(128, 128, 128));
    p.setColor(QPalette::Light, QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, QColor(223, 223, 223));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    p.setColor(QPalette::WindowText, QColor(0, 0, 0));
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    p.setColor(QPalette::Base, QColor(255, 255, 255));
    p.setColor(QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return p;
}

void SetSysColorsFromPalette(const QPalette& p) {
    auto& t = Table();
    auto set = [&](SysColour c, const QColor& v) { t[size_t(c)] = v; };
    set(SysColour::BtnFace, p.color(QPalette::Button));
    set(SysColour::BtnShadow, p.color(QPalette::Dark));
    set(SysColour::BtnHighlight, p.color(QPalette::Light));
    set(SysColour::Light3D, p.color(QPalette::Midlight));
    set(SysColour::DarkShadow3D, p.color(QPalette::Shadow));
    set(SysColour::BtnText, p.color(QPalette::ButtonText));
    set(SysColour::GrayText, p.color(QPalette::Disabled, QPalette::ButtonText));
    set(SysColour::Window, p.color(QPalette::Base));
    set(SysColour::WindowText, p.color(QPalette::Text));
    set(SysColour::Highlight, p.color(QPalette::Highlight));
    set(SysColour::HighlightText, p.color(QPalette::HighlightedText));
    // Captions are the window manager's on Linux; the kit's own caption strips follow the
    // selection colour when active and the shadow colour when not.
    set(SysColour::ActiveCaption, p.color(QPalette::Active, QPalette::Highlight));
    set(SysColour::InactiveCaption, p.color(QPalette::Dark));
    set(SysColour::CaptionText, p.color(QPalette::HighlightedText));
    set(SysColour::InactiveCaptionText, p.color(QPalette::Midlight));
    set(SysColour::InfoBackground, p.color(QPalette::ToolTipBase));
    set(SysColour::InfoText, p.color(QPalette::ToolTipText));
    g_initialised = true;
}

QColor SysColor(SysColour which) {
    if (!g_initialised)
        SetSysColorsFromPalette(ClassicPalette());
    return Table()[size_t(which)];
}

} // namespace orrery
