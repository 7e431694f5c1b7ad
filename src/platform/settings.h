#pragma once

#include <QString>

namespace orrery {

// The user's settings of the kit (the Customise dialog's position, for one): an INI file read
// and written through QSettings. The file is $ORRERY_SETTINGS when that is set, else
// orrery/orrery.ini in the user's configuration folder ($XDG_CONFIG_HOME when that is an
// absolute path, else ~/.config).
QString SettingsPath();

// SettingsPath, with its folder made first (private to the user, 0700, where it is new): for
// whoever writes the settings, since QSettings would make it readable by all.
QString SettingsPathForWriting();

} // namespace orrery
