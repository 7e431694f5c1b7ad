/*
 * Decides where the settings file lives, with an environment override first.
 */
#include "platform/settings.h"

#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

namespace orrery {

QString SettingsPath() {
    const QString fromEnv = qEnvironmentVariable("ORRERY_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(XdgFolder("XDG_CONFIG_HOME", ".config"))
        .filePath(QStringLiteral("orrery/orrery.ini"));
}

QString SettingsPathForWriting() {
    const QString path = SettingsPath();
    // The result is ignored: the path is returned even if its folder could not be made.
    MakePrivateFolder(QFileInfo(path).absolutePath());
    return path;
}

} // namespace orrery
