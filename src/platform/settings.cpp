#include "platform/settings.h"

#include <QDir>

namespace orrery {

QString SettingsPath() {
    const QString fromEnv = qEnvironmentVariable("ORRERY_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Only an absolute XDG_CONFIG_HOME counts, as the XDG base directories define it.
    QString dir = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        dir = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(dir).filePath(QStringLiteral("orrery/orrery.ini"));
}

} // namespace orrery
