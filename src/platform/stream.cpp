#include "platform/stream.h"

#include "platform/error.h"

#include <algorithm>
#include <cstring>

namespace orrery {

std::int64_t Stream::ReadZeroFilled(void* buffer, std::int64_t count) {
    const std::int64_t got = Read(buffer, count);
    if (got < count)
        std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(count - got));
    return got;
}

void Stream::WriteUInt16(std::uint16_t value) {
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    Write(bytes, 2);
}

void Stream::WriteInt32(std::int32_t value) {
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
    return std::uint16_t(b[0] | (b[1] << 8));
}

std::int32_t Stream::ReadInt32() {
    std::uint8_t b[4];
    ReadZeroFilled(b, 4);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                     (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24));
}

std::int64_t MemoryStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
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
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_position, buffer, static_cast<size_t>(count));
    m_position = end;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? m_position
                                                              : Size();
    m_position = std::clamp<std::int64_t>(base + offset, 0, Size());
    return m_position;
}

FileStream::FileStream(const QString& fileName, Mode mode) : m_file(fileName) {
    const auto flags =
        mode == Mode::Read ? QIODevice::ReadOnly : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(flags))
        throw StreamError(QStringLiteral("Cannot open file \"%1\": %2")
                              .arg(fileName, m_file.errorString())
                              .toStdString());
}

std::int64_t FileStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    const qint64 n = m_file.read(static_cast<char*>(buffer), count);
    return n < 0 ? 0 : n;
}

void FileStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return;
    if (m_file.write(static_cast<const char*>(buffer), count) != count)
        throw StreamError(QStringLiteral("Cannot write file \"%1\": %2")
                              .arg(m_file.fileName(), m_file.errorString())
                              .toStdString());
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? m_file.pos()
                                                              : Size();
    m_file.seek(std::clamp<std::int64_t>(base + offset, 0, Size()));
    return m_file.pos();
}

} // namespace orrery
