/*
 * Keeps one table of system colours, filled from a QPalette, and hands out its entries. Each fill
 * goes through Store(), which builds a table with TableFrom() and, when it differs from the
 * current one, replaces it, raises the generation and emits changed(). Filling is lazy: SysColor()
 * does it on first use, and IsDarkScheme() and SysColoursGeneration() call SysColor() for that
 * effect. Once a QGuiApplication exists, EnsureWatching() installs an event filter that stores the
 * new palette when it changes under the desktop scheme.
 */
#include "platform/colours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <array>

namespace orrery {
namespace {

using Table = std::array<QColor, size_t(SysColour::Count)>;

struct State {
    Table table;
    bool filled = false;
    bool dark = false;
    quint64 generation = 0;
    ColourScheme scheme = ColourScheme::Desktop;
    bool watching = false;
};

State& Colours() {
    static State state;
    return state;
}

// The user's choice in the environment, if any.
bool SchemeFromEnvironment(ColourScheme& scheme) {
    // Case and surrounding blanks don't matter, so " Classic " counts as classic. An unset
    // variable reads as empty and, like an unknown word, leaves scheme as the caller had it.
    const QByteArray value = qgetenv("ORRERY_PALETTE").trimmed().toLower();
    if (value == "classic") {
        scheme = ColourScheme::Classic;
        return true;
    }
    if (value == "desktop") {
        scheme = ColourScheme::Desktop;
        return true;
    }
    return false;
}

int Lightness(const QColor& c) {
    return qGray(c.rgb());
}

Table TableFrom(const QPalette& p, bool& dark) {
    Table t;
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
    // Equal lightness counts as light. Classic black on grey compares 0 with 192 and is light;
    // text of 240 on a face of 50 is dark.
    dark = Lightness(p.color(QPalette::ButtonText)) > Lightness(p.color(QPalette::Button));
    if (dark) {
        set(SysColour::EngravedEdge, p.color(QPalette::Dark));
        set(SysColour::EngravedText, p.color(QPalette::Disabled, QPalette::ButtonText));
    } else {
        set(SysColour::EngravedEdge, p.color(QPalette::Midlight));
        set(SysColour::EngravedText, p.color(QPalette::Dark));
    }
    return t;
}

void Store(const QPalette& palette) {
    State& s = Colours();
    bool dark = false;
    const Table table = TableFrom(palette, dark);
    // dark needs no comparison of its own: it derives from the button text and face, which are
    // both in the table.
    if (s.filled && table == s.table)
        return;
    // The state is complete before the signal goes out, so a receiver that asks for a colour gets
    // the new one.
    s.table = table;
    s.dark = dark;
    s.filled = true;
    ++s.generation;
    // Receivers only invalidate: a change can be noticed in the middle of a paint.
    emit SysColourNotifier::Instance().changed();
}

// Without a QGuiApplication there is no palette to follow, so the desktop scheme falls back to the
// classic colours.
QPalette SchemePalette() {
    if (Colours().scheme == ColourScheme::Desktop && qobject_cast<QGuiApplication*>(qApp))
        return QGuiApplication::palette();
    return ClassicPalette();
}

// Reads the table again when the application's palette changes.
class PaletteWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application object sees other objects' events too, hence the test of
        // watched.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange &&
            Colours().scheme == ColourScheme::Desktop)
            Store(QGuiApplication::palette());
        return false;
    }
};

// Takes effect once. Until a QGuiApplication exists it leaves watching false, so a later call
// tries again. The environment is read here so that the user's choice holds even if
// SetColourScheme() is never called.
void EnsureWatching() {
    State& s = Colours();
    if (s.watching || !qobject_cast<QGuiApplication*>(qApp))
        return;
    s.watching = true;
    SchemeFromEnvironment(s.scheme);
    auto* watcher = new PaletteWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace

SysColourNotifier& SysColourNotifier::Instance() {
    // Lives as long as the process: windows disconnect from it as they go.
    static auto* notifier = new SysColourNotifier;
    return *notifier;
}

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
    // These two must follow the general colours: setColor() without a group sets all groups and
    // would overwrite them.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    return p;
}

void SetColourScheme(ColourScheme scheme) {
    EnsureWatching();
    SchemeFromEnvironment(scheme);
    Colours().scheme = scheme;
    Store(SchemePalette());
}

ColourScheme CurrentColourScheme() {
    EnsureWatching();
    return Colours().scheme;
}

void SetSysColorsFromPalette(const QPalette& palette) {
    // Must come before Store(): otherwise the next SysColor() could be the call that starts the
    // watching, and it would replace this palette with the scheme's.
    EnsureWatching();
    Store(palette);
}

bool IsDarkScheme() {
    SysColor(SysColour::BtnFace);
    return Colours().dark;
}

quint64 SysColoursGeneration() {
    // Filling first means that the result is at least 1, as the first Store() raises the count
    // from 0.
    SysColor(SysColour::BtnFace);
    return Colours().generation;
}

QColor SysColor(SysColour which) {
    State& s = Colours();
    if (!s.filled || !s.watching) {
        const bool wasWatching = s.watching;
        EnsureWatching();
        // A table filled before the application existed may hold the classic fallback, so the call
        // that starts the watching fills it again.
        if (!s.filled || (!wasWatching && s.watching))
            Store(SchemePalette());
    }
    return s.table[size_t(which)];
}

} // namespace orrery
