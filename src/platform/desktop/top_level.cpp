/*
 * Maps each window kind to a fixed set of Qt flags, and reads the kind back from the one flag that
 * differs.
 */
#include "platform/desktop/top_level.h"

#include <QWidget>

namespace orrery {
namespace {

Qt::WindowFlags FlagsFor(TopLevelKind kind) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus;
    if (kind == TopLevelKind::Popup)
        flags |= Qt::X11BypassWindowManagerHint;
    return flags;
}

} // namespace

bool SetTopLevelKind(QWidget* window, TopLevelKind kind) {
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    const Qt::WindowFlags flags = FlagsFor(kind);
    // With equal flags nothing is touched, so a visible window is not hidden needlessly.
    if (window->windowFlags() == flags)
        return false;
    // Saved and put back because re-creating the native window can lose its position.
    const QRect geometry = window->geometry();
    window->setWindowFlags(flags);
    window->setGeometry(geometry);
    return true;
}

TopLevelKind TopLevelKindOf(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) ? TopLevelKind::Popup
                                                                          : TopLevelKind::Floating;
}

} // namespace orrery
