/*
 * Keeps a window's left and top edges as two values in an INI settings file and reads them back.
 */
#include "customise/window_position.h"

#include "platform/settings.h"

#include <QSettings>

namespace orrery {
namespace {

const QString kKey = QStringLiteral("Software/Quillonet/");

// Loading and saving both build their keys here, so the two can't drift apart.
QString ValueName(const QString& name, const char* axis) {
    return kKey + name + QStringLiteral(" position ") + QLatin1String(axis);
}

} // namespace

QPoint LoadWindowPos(const QString& Name) {
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    bool okX = false;
    bool okY = false;
    const int x = settings.value(ValueName(Name, "X")).toInt(&okX);
    const int y = settings.value(ValueName(Name, "Y")).toInt(&okY);
    // One bad value discards both, so a stored edge is never paired with a default one.
    if (!okX || !okY)
        return {10, 10};
    return {x, y};
}

void SaveWindowPos(const QString& Name, int X, int Y) {
    QSettings settings(SettingsPathForWriting(), QSettings::IniFormat);
    settings.setValue(ValueName(Name, "X"), X);
    settings.setValue(ValueName(Name, "Y"), Y);
}

} // namespace orrery
