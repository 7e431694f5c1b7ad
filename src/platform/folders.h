#pragma once

#include <QString>

namespace orrery {

// The user's folder that an XDG base directory variable names (XDG_STATE_HOME,
// XDG_CONFIG_HOME), or the fallback under the home folder (".local/state", ".config") when the
// variable is unset, empty or relative: only absolute paths count.
QString XdgFolder(const char* variable, const char* homeFallback);

// Makes folder and any of its missing parents, each private to the user (mode 0700); folders
// that exist already are left as they are. False if the folder is not there afterwards.
bool MakePrivateFolder(const QString& folder);

} // namespace orrery
