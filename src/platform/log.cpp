#include "platform/log.h"

#include "platform/ansi.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orrery {

QString LogPath() {
    const QString fromEnv = qEnvironmentVariable("ORRERY_LOG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(XdgFolder("XDG_STATE_HOME", ".local/state"))
        .filePath(QStringLiteral("orrery/LOG.TXT"));
}

namespace {

bool WriteAll(int fd, const char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The newest lines of the log open as fd, at most keep bytes of them, from the start of a line.
QByteArray NewestLines(int fd, std::int64_t size, std::int64_t keep) {
    const std::int64_t from = size > keep ? size - keep : 0;
    QByteArray tail(qsizetype(size - from), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd, tail.data() + got, size_t(tail.size() - got), from + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    tail.truncate(got);
    if (from > 0) {
        const qsizetype end = tail.indexOf('\n');
        tail = end < 0 ? QByteArray() : tail.mid(end + 1);
    }
    return tail;
}

// Replaces the log by its newest lines: written beside it, then renamed over it, so that a
// failure on the way leaves the old log as it was.
void DropOldestLines(const QByteArray& path, std::int64_t size) {
    const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    const QByteArray kept = NewestLines(in, size, kMaxLogBytes / 2);
    ::close(in);
    // One temporary per process: two hosts that share a log may trim it at once.
    const QByteArray temporary = path + ".trim." + QByteArray::number(qint64(::getpid()));
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    const bool written = WriteAll(out, kept.constData(), kept.size());
    if (::close(out) != 0 || !written || std::rename(temporary.constData(), path.constData()) != 0)
        ::unlink(temporary.constData());
}

// Plain system calls: the readers write a line per glyph, so every line must stay cheap, and
// each one still opens, writes and closes the file.
void Append(const QString& logPath, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(logPath);
    int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT && MakePrivateFolder(QFileInfo(logPath).absolutePath()))
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat info {};
    // Only a plain file is trimmed (a log sent to a device or pipe is left alone).
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        std::int64_t(info.st_size) + bytes.size() > kMaxLogBytes) {
        DropOldestLines(path, info.st_size);
        ::close(fd);
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
    }
    WriteAll(fd, bytes.constData(), bytes.size());
    ::close(fd);
}

bool LogIsOff(const QString& path) {
    return path == QLatin1String("off");
}

} // namespace

void WriteLog(const QString& line) {
    const QString path = LogPath();
    if (!LogIsOff(path))
        Append(path, ToAnsi(line) + "\r\n");
}

void ClearLog() {
    const QString path = LogPath();
    if (LogIsOff(path))
        return;
    MakePrivateFolder(QFileInfo(path).absolutePath());
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

} // namespace orrery
