#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QStringDecoder;

namespace orrery::rtf {

// Windows code page 1252, the 8-bit text of RTF files and of older plain-text files. The bytes
// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, so that every byte survives a read and a write.
char16_t fromWindows1252(unsigned char byte);
// The byte for a character, or -1 when code page 1252 cannot hold it.
int toWindows1252(char16_t c);
QString decodeWindows1252(const QByteArray& bytes);

// The Windows code page an RTF font charset (\fcharsetN) stands for, or 0 when the charset
// names none (default and symbol charsets), so that the document's code page applies.
int codepageForCharset(int charset);

// Turns the bytes of one Windows code page into text, one byte at a time, as RTF hands them
// over (a double-byte character may arrive as two \'hh escapes). Code page 1252 is built in;
// others come from Qt's converters where the system has them, else 1252 stands in.
class CodepageDecoder {
public:
    explicit CodepageDecoder(int codepage);
    ~CodepageDecoder();
    CodepageDecoder(const CodepageDecoder&) = delete;
    CodepageDecoder& operator=(const CodepageDecoder&) = delete;

    int codepage() const { return m_codepage; }
    // Appends what the byte completes to out: nothing for the first byte of a pair.
    void feed(unsigned char byte, QString& out);

private:
    int m_codepage;
    std::unique_ptr<QStringDecoder> m_decoder; // null: the built-in 1252 table
};

} // namespace orrery::rtf
