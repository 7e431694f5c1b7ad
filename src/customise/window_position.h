#pragma once

// Where a window of the kit was last closed: two integers in the user's settings
// (platform/settings.h), under the key "Software/Quillonet/", named after the window:
// Name + " position X" and Name + " position Y", its left and top edges on the screen.

#include <QPoint>
#include <QString>

namespace orrery {

// (10, 10) when either value is missing or is not an integer.
QPoint LoadWindowPos(const QString& Name);
void SaveWindowPos(const QString& Name, int X, int Y);

} // namespace orrery
