/*
 * Converts between UTF-16 text and Windows-1252 bytes, and moves fixed-width text fields through a
 * Stream using those conversions. Both directions share one 32-entry table for 0x80 to 0x9F; for
 * other bytes the byte and character values are equal.
 */
#include "platform/ansi.h"

#include "platform/stream.h"

#include <QHash>
#include <QVarLengthArray>

namespace orrery {
namespace {

// 0x80..0x9F of Windows-1252; the undefined slots keep their own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t CharFromAnsi(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
}

// U+20AC is found at table index 0 and gives 0x80. U+0080 is not in the table, because that byte
// stands for the euro sign, so it gives -1.
int AnsiFromChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QString FromAnsi(const char* bytes, qsizetype length) {
    if (length <= 0)
        return {};
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < length; ++i) {
        out[i] = QChar(CharFromAnsi(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

QString FromAnsi(const QByteArray& bytes) {
    return FromAnsi(bytes.constData(), bytes.size());
}

QByteArray ToAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character the code page cannot hold: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // After a pair, c is still the high surrogate, which has no byte, so it yields the single
        // '?'.
        const int b = AnsiFromChar(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

void WriteTextField(Stream& stream, const QString& text, int fieldWidth) {
    QVarLengthArray<char, 128> field(fieldWidth);
    std::fill(field.begin(), field.end(), '\0');
    const QByteArray bytes = ToAnsi(text);
    // One byte is held back for the NUL, so fieldWidth must be at least 1. With a width of 8, ten
    // bytes are cut to 7 and the eighth stays zero.
    const qsizetype n = std::min<qsizetype>(bytes.size(), fieldWidth - 1);
    std::copy_n(bytes.constData(), n, field.data());
    stream.Write(field.data(), fieldWidth);
}

QString ReadTextField(Stream& stream, int fieldWidth) {
    QVarLengthArray<char, 128> field(fieldWidth);
    stream.ReadZeroFilled(field.data(), fieldWidth);
    qsizetype n = 0;
    // A field without a NUL is taken at its full width.
    while (n < fieldWidth && field[n] != '\0')
        ++n;
    return FromAnsi(field.data(), n);
}

} // namespace orrery
