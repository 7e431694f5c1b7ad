#pragma once

// The program's start-up steps that are not the main form's.

#include <QString>
#include <QStringList>

namespace orrery::editor {

// Floating toolbars and pop-up menus place their own windows, which Wayland does not let a
// client do: on a Wayland session without an explicit QT_QPA_PLATFORM the program runs on
// XWayland. Call before the application object is made.
void ChooseDisplayPlatform();

// The forms use the face "Comic Sans MS". A "comic.ttf" in the first of folders that has one is
// registered for this program alone; nothing is copied anywhere. Returns the families the file
// added, empty when none was found or it was not a font.
QStringList RegisterBundledFont(const QStringList& folders);
// The program's own data folders, where its comic.ttf may lie: the program's folder, the
// share/orrery-editor folder beside it, and the application data folders of the XDG rules.
// Never the current folder.
QStringList BundledFontFolders();

} // namespace orrery::editor
