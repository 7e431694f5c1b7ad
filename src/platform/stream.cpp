/*
 * Provides byte streams over memory and files, little-endian integers on top of them, and
 * whole-file helpers. The integer methods rest on Read and Write alone, so they behave alike on
 * each stream. SaveFileStream collects its output in a temporary beside the target, and only
 * Commit moves that into place; a failure or destruction before then removes the temporary and
 * leaves the old file as it was. Failures to open or write a file are thrown as FileError.
 */
#include "platform/stream.h"

#include "platform/error.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orrery {

std::int64_t Stream::ReadZeroFilled(void* buffer, std::int64_t count) {
    const std::int64_t got = Read(buffer, count);
    // A short read leaves the tail of the buffer unset; zeroing it gives the integer readers a
    // defined value at the end of the data.
    if (got < count)
        std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(count - got));
    return got;
}

void Stream::WriteUInt16(std::uint16_t value) {
    // Low byte first, whatever the host's byte order: 0x1234 is written as 34 12.
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    Write(bytes, 2);
}

void Stream::WriteInt32(std::int32_t value) {
    // Shifting the unsigned form keeps the bit pattern of negative values: -2 is written as FE FF
    // FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                   std::uint8_t(u >> 24)};
    Write(bytes, 4);
}

std::uint8_t Stream::ReadByte() {
    std::uint8_t b;
    ReadZeroFilled(&b, 1);
    return b;
}

std::uint16_t Stream::ReadUInt16() {
    std::uint8_t b[2];
    ReadZeroFilled(b, 2);
    // If only the byte 34 is left, the missing high byte counts as zero and the result is 0x0034.
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::int32_t Stream::ReadInt32() {
    std::uint8_t b[4];
    ReadZeroFilled(b, 4);
    // Each byte is widened to unsigned first, as shifting a high byte by 24 in a signed int could
    // overflow.
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                     (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
}

std::int64_t MemoryStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    // What is left, at most count: with 10 bytes, position 8 and count 5, this is 2.
    const std::int64_t n = std::clamp<std::int64_t>(m_data.size() - m_position, 0, count);
    if (n > 0)
        std::memcpy(buffer, m_data.constData() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

void MemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return;
    const std::int64_t end = m_position + count;
    // Overwrites in place and grows only past the end: 5 bytes written at position 8 of 10 make
    // the size 13.
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_position, buffer, static_cast<size_t>(count));
    m_position = end;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? m_position
                                                              : Size();
    // Kept within the data, so a later Write cannot leave a gap of unset bytes.
    m_position = std::clamp<std::int64_t>(base + offset, 0, Size());
    return m_position;
}

FileStream::FileStream(const QString& fileName, Mode mode) : m_file(fileName) {
    const auto flags =
        mode == Mode::Read ? QIODevice::ReadOnly : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(flags))
        throw FileError(fileName.toStdString(), "open", m_file.errorString().toStdString());
}

std::int64_t FileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const qint64 n = m_file.read(static_cast<char*>(buffer), count);
    // A read error looks like the end of the data to the caller; no exception is thrown here.
    return n < 0 ? 0 : n;
}

void FileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return;
    if (m_file.write(static_cast<const char*>(buffer), count) != count)
        throw FileError(m_file.fileName().toStdString(), "write",
                        m_file.errorString().toStdString());
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? m_file.pos()
                                                              : Size();
    m_file.seek(std::clamp<std::int64_t>(base + offset, 0, Size()));
    return m_file.pos();
}

QString SystemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

// Smaller writes are gathered up to this size, to save a system call for each.
constexpr qsizetype kSaveBuffer = 1 << 16;

// Writes all of count bytes at offset; false with errno set when the system refuses.
bool WriteAll(int fd, const char* data, std::int64_t count, std::int64_t offset) {
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(count), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of nothing sets no errno, so one is supplied for the caller's error message.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        count -= n;
        offset += n;
    }
    return true;
}

} // namespace

SaveFileStream::SaveFileStream(const QString& fileName) : m_fileName(fileName) {
    m_target = QFile::encodeName(fileName);
    // Replace what a link points to, not the link.
    const QFileInfo info(fileName);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            m_target = QFile::encodeName(resolved);
    }
    // Only a regular file is replaced: renaming over a device or a FIFO (-o /dev/null, say)
    // would put a plain file in its place.
    if (struct stat existing;
        ::stat(m_target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        throw FileError(fileName.toStdString(), "write",
                        S_ISDIR(existing.st_mode) ? SystemErrorText(EISDIR).toStdString()
                                                  : std::string("not a regular file"));
    // The temporary must share the target's folder, because a rename works only within one file
    // system. "a" splits into "." and "a", "/a" into "/" and "a"; "dir/" leaves no base name and
    // is refused below.
    QByteArray folder = ".";
    QByteArray base = m_target;
    const qsizetype slash = m_target.lastIndexOf('/');
    if (slash >= 0) {
        folder = slash == 0 ? QByteArray("/") : m_target.left(slash);
        base = m_target.mid(slash + 1);
    }
    if (base.isEmpty())
        throw FileError(fileName.toStdString(), "write", SystemErrorText(EISDIR).toStdString());
    // A hidden name beside the file, short enough for any file system.
    const QByteArray prefix =
        (folder == "/" ? QByteArray("/") : folder + '/') + '.' + base.left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The 40 random bits take at most 8 digits in base 36, so the name stays within 211 bytes.
        // O_EXCL refuses a name already taken, and then another is tried; other errors end the
        // loop.
        m_temporary =
            prefix + '.' +
            QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36);
        // 0666 less the umask, as for any new file; an old file's permissions come at Commit.
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        if (errno != EEXIST)
            break;
    }
    // Saved first, since later calls may change errno.
    const int error = errno;
    m_temporary.clear();
    throw FileError(fileName.toStdString(), "write", SystemErrorText(error).toStdString());
}

SaveFileStream::~SaveFileStream() {
    // After a successful Commit there is nothing left to discard; without one, this drops the
    // unfinished output.
    Discard();
}

void SaveFileStream::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    // The -1 and the empty name mark the work as done, so a second call does nothing.
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

// Never returns. The error comes in by value because the close and unlink in Discard may overwrite
// errno before the text is made.
void SaveFileStream::Fail(int error) {
    Discard();
    throw FileError(m_fileName.toStdString(), "write", SystemErrorText(error).toStdString());
}

std::int64_t SaveFileStream::Read(void*, std::int64_t) {
    return 0;
}

void SaveFileStream::Flush() {
    if (m_buffer.isEmpty())
        return;
    // The descriptor is gone after a failure or a Commit, so later output is refused.
    if (m_fd < 0)
        Fail(EBADF);
    if (!WriteAll(m_fd, m_buffer.constData(), m_buffer.size(), m_bufferAt))
        Fail(errno);
    m_buffer.clear();
}

void SaveFileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return;
    if (m_fd < 0)
        Fail(EBADF);
    // The buffer holds one unbroken run starting at m_bufferAt. After 100 bytes at 0 and a seek
    // back to 4, the run ends at 100, not 4, so it is flushed and a new one starts at 4.
    if (m_position != m_bufferAt + m_buffer.size()) {
        Flush();
        m_bufferAt = m_position;
    }
    if (m_buffer.isEmpty())
        m_bufferAt = m_position;
    if (count >= kSaveBuffer) {
        // Earlier bytes go out before the large block, which then skips the buffer.
        Flush();
        if (!WriteAll(m_fd, static_cast<const char*>(buffer), count, m_position))
            Fail(errno);
    } else {
        m_buffer.append(static_cast<const char*>(buffer), qsizetype(count));
        if (m_buffer.size() >= kSaveBuffer)
            Flush();
    }
    m_position += count;
    // Rewriting earlier bytes, such as a header, must not shrink the size.
    m_size = std::max(m_size, m_position);
}

std::int64_t SaveFileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? m_position
                                                              : m_size;
    m_position = std::clamp<std::int64_t>(base + offset, 0, m_size);
    return m_position;
}

void SaveFileStream::Commit() {
    if (m_fd < 0)
        Fail(EBADF);
    // Buffered bytes must reach the descriptor before it is synced and closed.
    Flush();
    struct stat old;
    // An existing target passes its permission bits on to the new file; with no target, the mode
    // given at creation stays.
    if (::stat(m_target.constData(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        Fail(errno);
    // On the disk before it takes the old file's place; a failing close is a failed write too.
    if (::fsync(m_fd) != 0)
        Fail(errno);
    const int fd = m_fd;
    // Cleared before the close, so that Discard, called by Fail, does not close the same number
    // twice; by then it could belong to another file.
    m_fd = -1;
    if (::close(fd) != 0)
        Fail(errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        Fail(errno);
    // The temporary name no longer exists, so Discard must not try to remove it.
    m_temporary.clear();
    // The rename itself, on the disk.
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : m_target.left(slash);
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is no failure: the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// If writing or committing throws, the destructor of the stream removes the temporary.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    SaveFileStream file(fileName);
    file.WriteBytes(bytes);
    file.Commit();
}

QByteArray ReadRegularFile(const QString& fileName, std::int64_t maxBytes) {
    // Always throws; the return type only lets callers write "return fail(...)".
    const auto fail = [&](const QString& reason) -> QByteArray {
        throw FileError(fileName.toStdString(), "read", reason.toStdString());
    };
    // Not blocking: a FIFO would wait for a writer at the opening.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(SystemErrorText(errno));
    // Closes the descriptor on every way out, the exceptions from fail included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    // Asks the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &info) != 0)
        return fail(SystemErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return fail(S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                          : QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    // Read to the end, not to the size seen: the file may change meanwhile.
    QByteArray data;
    data.reserve(qsizetype(info.st_size));
    char chunk[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(SystemErrorText(errno));
        if (n == 0)
            return data;
        // Checked again before each append, as the file may have grown since fstat; exactly
        // maxBytes is still accepted.
        if (data.size() + n > maxBytes)
            return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
        data.append(chunk, n);
    }
}

} // namespace orrery
