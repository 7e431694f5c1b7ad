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

// A stream over a file. Opening failures throw StreamError with the file name and the reason.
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

} // namespace orrery
