/*
 * Prepares two things around the creation of the application object: the display platform before
 * it, through an environment variable Qt reads at that moment, and a font file after it. The list
 * from BundledFontFolders is in order of preference, since RegisterBundledFont stops at the first
 * file that loads.
 */
#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>

namespace orrery::editor {

void ChooseDisplayPlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const bool wayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    // Without DISPLAY there is no X server to connect to, so the choice stays with Qt.
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QStringList BundledFontFolders() {
    // Never the current folder: started from a downloaded folder, the program would parse
    // whatever font file lies there.
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders{program, QDir::cleanPath(program + QStringLiteral("/../share/") +
                                                 QCoreApplication::applicationName())};
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation))
        if (!folders.contains(folder))
            folders.append(folder);
    return folders;
}

QStringList RegisterBundledFont(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(QStringLiteral("comic.ttf")));
        if (!file.isFile())
            continue;
        const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
        // A negative id means Qt could not load the file; the search goes on with the next folder.
        if (id >= 0)
            return QFontDatabase::applicationFontFamilies(id);
    }
    return {};
}

} // namespace orrery::editor
