#include "platform/log.h"

#include "platform/ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orrery {

QString LogPath() {
    const QString fromEnv = qEnvironmentVariable("ORRERY_LOG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // The user's state folder, as the XDG base directories define it.
    QString dir = qEnvironmentVariable("XDG_STATE_HOME");
    if (dir.isEmpty())
        dir = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(dir).filePath(QStringLiteral("orrery/LOG.TXT"));
}

namespace {

bool Open(QFile& file, QIODevice::OpenMode mode) {
    QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
    return file.open(mode);
}

} // namespace

void WriteLog(const QString& line) {
    QFile file(LogPath());
    if (!Open(file, QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(ToAnsi(line) + "\r\n");
}

void ClearLog() {
    QFile file(LogPath());
    Open(file, QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace orrery
