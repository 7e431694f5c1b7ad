#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

namespace orrery {

enum class SeekOrigin { Begin, Current, End };

// A byte stream in the manner the definition readers expect: Read returns the count actually
// read (a short count at the end is not an error), Write writes all or throws, and the position
// can be moved freely within [0, Size()].
class Stream {
public:
    virtual ~Stream() = default;

    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual void Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size() const = 0;

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    std::int64_t Remaining() { return Size() - Position(); }

    // Reads exactly count bytes into buffer; bytes past the end of the stream read as zero.
    // Returns the count actually read.
    std::int64_t ReadZeroFilled(void* buffer, std::int64_t count);

    void WriteByte(std::uint8_t value) { Write(&value, 1); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteBytes(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

    // Little-endian readers; missing bytes count as zero.
    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
};

// A growable stream over memory.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(QByteArray data) : m_data(std::move(data)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() const override { return m_data.size(); }

    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
    std::int64_t m_position = 0;
};

// A stream over a file. Opening and writing failures throw FileError with the file name and
// the system's reason.
class FileStream : public Stream {
public:
    enum class Mode { Read, Create };

    FileStream(const QString& fileName, Mode mode);

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() const override { return m_file.size(); }

private:
    QFile m_file;
};

// A file written whole or not at all. The bytes go to a temporary file in the same folder;
// Commit makes sure they are on the disk and renames the temporary over the file, which keeps
// the old file's permissions (a new one gets those the umask allows); what is there must be a
// regular file, never a device, FIFO or folder, which is left as it is. A stream destroyed without
// Commit, or whose writing or committing failed, removes its temporary: the file stays exactly
// as it was. A symbolic link is followed, so the file it points to is the one replaced.
// Failures throw FileError ("write") with the file's name and the system's reason; writes are
// buffered, so a full disk may only show at a later Write or at Commit. Write-only: Read gives
// nothing.
class SaveFileStream : public Stream {
public:
    explicit SaveFileStream(const QString& fileName);
    ~SaveFileStream() override;
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() const override { return m_size; }

    void Commit();

private:
    void Flush();
    [[noreturn]] void Fail(int error);
    void Discard();

    QString m_fileName; // as given, for messages
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
    QByteArray m_buffer; // bytes still to be written at m_bufferAt
    std::int64_t m_bufferAt = 0;
    std::int64_t m_position = 0;
    std::int64_t m_size = 0;
};

// Writes bytes to fileName through a SaveFileStream: the whole of them, or nothing.
void WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

// The whole of a regular file of at most maxBytes. Anything else (a folder, a device such as
// /dev/zero, a FIFO, which is never waited on, or a larger file) throws FileError ("read") with
// the file's name and what is wrong; so do the system's failures.
QByteArray ReadRegularFile(const QString& fileName, std::int64_t maxBytes);

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int error);

} // namespace orrery
