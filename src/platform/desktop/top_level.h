#pragma once

// The kit's top-level windows: no border, always on top, never activated by a click (the host
// keeps its focus and its active caption). Pop-up menus also bypass the window manager, so
// that they appear exactly where the kit puts them.

class QWidget;

namespace orrery {

enum class TopLevelKind { Floating, Popup };

// Sets the window flags for the kind. Changing the kind of a visible window re-creates its
// native window, which hides it: callers show it again. Returns whether the flags changed.
bool SetTopLevelKind(QWidget* window, TopLevelKind kind);
TopLevelKind TopLevelKindOf(const QWidget* window);

} // namespace orrery
