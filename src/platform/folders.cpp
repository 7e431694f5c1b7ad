/*
 * Finds per-user base folders from the environment and creates folder chains from the top down.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace orrery {

QString XdgFolder(const char* variable, const char* homeFallback) {
    const QString dir = qEnvironmentVariable(variable);
    if (!dir.isEmpty() && QDir::isAbsolutePath(dir))
        return QDir::cleanPath(dir);
    return QDir::home().filePath(QLatin1String(homeFallback));
}

bool MakePrivateFolder(const QString& folder) {
    // An absolute, clean path lets the recursion climb to a parent that exists, at the latest the
    // root, which is its own parent.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::stat(encoded.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const QString parent = QFileInfo(path).path();
    if (parent != path && !MakePrivateFolder(parent))
        return false;
    // Another process may have made it meanwhile.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST may also mean a plain file of that name, so the result is checked again.
    return ::stat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace orrery
