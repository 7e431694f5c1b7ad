#include "platform/log.h"

#include "platform/ansi.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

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

// Plain system calls: the readers write a line per glyph, so every line must stay cheap, and
// each one still opens, writes and closes the file.
void WriteBytes(const QString& path, int flags, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

bool LogIsOff(const QString& path) {
    return path == QLatin1String("off");
}

} // namespace

void WriteLog(const QString& line) {
    const QString path = LogPath();
    if (!LogIsOff(path))
        WriteBytes(path, O_APPEND | O_CREAT, ToAnsi(line) + "\r\n");
}

void ClearLog() {
    const QString path = LogPath();
    if (LogIsOff(path))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBytes(path, O_TRUNC | O_CREAT, QByteArray());
}

} // namespace orrery
