/*
 * Converts between bytes and text for the code pages RTF uses. Code page 1252 runs through the
 * kit's table in both directions; for other pages a CodepageDecoder picks a Qt converter once,
 * when it is built, and is then fed byte by byte. Because the converter keeps state between calls,
 * one decoder must get the bytes of a run in order.
 */
#include "rtf/codepage.h"

#include "platform/ansi.h"

#include <QList>
#include <QStringDecoder>

namespace orrery::rtf {
namespace {

// Converter names to try for a code page; the first one the system knows wins.
QList<QByteArray> converterNames(int codepage) {
    switch (codepage) {
    case 65001:
        return {"UTF-8"};
    case 10000:
        return {"macintosh"};
    case 932:
        return {"Shift_JIS", "windows-932"};
    case 936:
        return {"GBK", "windows-936"};
    case 950:
        return {"Big5", "windows-950"};
    case 437:
    case 850:
    case 852:
    case 866:
        return {"IBM" + QByteArray::number(codepage), "cp" + QByteArray::number(codepage)};
    default:
        // For 1250 this tries "windows-1250" first and "cp1250" second.
        return {"windows-" + QByteArray::number(codepage), "cp" + QByteArray::number(codepage)};
    }
}

} // namespace

// The table is the kit's own, shared with the definition streams.
char16_t fromWindows1252(unsigned char byte) {
    return CharFromAnsi(byte);
}

int toWindows1252(char16_t c) {
    return AnsiFromChar(c);
}

QString decodeWindows1252(const QByteArray& bytes) {
    // One byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialised buffer.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(fromWindows1252(static_cast<unsigned char>(bytes[i])));
    return text;
}

int codepageForCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

CodepageDecoder::CodepageDecoder(int codepage) : m_codepage(codepage) {
    if (codepage == 1252)
        return;
    for (const QByteArray& name : converterNames(codepage)) {
        // If no name gives a valid converter, m_decoder stays null and feed uses the 1252 table,
        // while codepage() still returns the number asked for.
        auto decoder = std::make_unique<QStringDecoder>(name.constData());
        if (decoder->isValid()) {
            m_decoder = std::move(decoder);
            return;
        }
    }
}

CodepageDecoder::~CodepageDecoder() = default;

void CodepageDecoder::feed(unsigned char byte, QString& out) {
    if (!m_decoder) {
        out.append(QChar(fromWindows1252(byte)));
        return;
    }
    const char c = static_cast<char>(byte);
    // The converter remembers the first byte of a pair, so the character is appended by the call
    // that brings the second.
    out.append(m_decoder->decode(QByteArrayView(&c, 1)));
}

} // namespace orrery::rtf
