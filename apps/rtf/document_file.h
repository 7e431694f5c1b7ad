#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QTextDocument;

namespace orrery::rtf {

// The document files the editor and the converter read and write, told apart by extension
// (case does not matter): .rtf, .html or .htm, .txt.
enum class FileFormat { Rtf, Html, PlainText };

std::optional<FileFormat> formatForPath(const QString& path);

// Plain text as the editor reads it: UTF-8 (a byte order mark is dropped), or Windows-1252
// when the bytes are not valid UTF-8. Line ends become '\n'; one final line end is dropped,
// since writing adds it back.
QString decodePlainText(const QByteArray& bytes);
// The document's text as UTF-8 with '\n' line ends and a final line end.
QByteArray encodePlainText(const QTextDocument& document);

// Reads the file into the document, replacing its content. On failure the document is left as
// it was and error says why. Damaged RTF still loads; what was wrong with it is appended to
// warnings when given.
bool loadDocument(const QString& path, FileFormat format, QTextDocument* document, QString* error,
                  QStringList* warnings = nullptr);

// Writes the document through a temporary file that replaces the old one only once it is
// complete, so that a failed write leaves the old file whole.
bool saveDocument(const QString& path, FileFormat format, const QTextDocument& document,
                  QString* error);

} // namespace orrery::rtf
