#pragma once

#include <QString>

namespace orrery {

// The user's settings of the kit (the Customise dialog's position, for one): an INI file read
// and written through QSettings. The file is $ORRERY_SETTINGS when that is set, else
// orrery/orrery.ini in the user's configuration folder ($XDG_CONFIG_HOME, by default
// ~/.config).
QString SettingsPath();

} // namespace orrery
