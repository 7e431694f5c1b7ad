#pragma once

#include <QByteArray>
#include <QString>

namespace orrery {

class Stream;

// 8-bit text as the definition streams hold it: Windows-1252. Bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so every
// byte survives a read and a write. A character the code page cannot hold is written as '?'.
QString FromAnsi(const char* bytes, qsizetype length);
// One byte or character at a time; AnsiFromChar gives -1 for a character the code page cannot
// hold.
char16_t CharFromAnsi(unsigned char byte);
int AnsiFromChar(char16_t c);
QString FromAnsi(const QByteArray& bytes);
QByteArray ToAnsi(const QString& text);

// A fixed-width text field of fieldWidth bytes: the text's bytes cut to fieldWidth - 1, then a
// NUL, then zeros. Reading takes the bytes before the first NUL; missing bytes count as zero.
void WriteTextField(Stream& stream, const QString& text, int fieldWidth);
QString ReadTextField(Stream& stream, int fieldWidth);

} // namespace orrery
