#pragma once

// Document files as the editor and orrery-rtf read and write them: rich text through our own
// reader and writer, HTML and plain text through Qt. Large files are read and written in steps
// that report their progress and can be stopped.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextDocument;

namespace orrery::rtf {

// The document files the editor and the converter read and write, told apart by extension
// (case does not matter): .rtf, .html or .htm, .txt.
enum class FileFormat { Rtf, Html, PlainText };

std::optional<FileFormat> formatForPath(const QString& path);

// The one rule by which the editor takes a file, for reading it and for saving it back: the
// format its name gives, except that a ".rtf" file whose bytes are not rich text is plain text
// (misnamed says so), and a name without one of the known extensions is rich text when the
// bytes begin with "{\rtf" and plain text otherwise. A ".txt" file is plain text whatever it
// holds, so that RTF source kept in a text file stays source.
struct FileKind {
    FileFormat format = FileFormat::PlainText;
    bool misnamed = false; // named as rich text, but it is not
};
FileKind fileKindFor(const QString& path, QByteArrayView firstBytes);

// How a plain-text file was written, so that it can be written back the same way: a file
// opened and saved unchanged keeps its bytes.
struct TextEncoding {
    enum class Codec { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1252 };
    enum class LineEnd { Lf, CrLf, Cr };
    Codec codec = Codec::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::Lf;
    bool finalLineEnd = true; // the last line ends with a line end too

    // "UTF-8", "UTF-8 with byte order mark", "UTF-16 (little-endian)", "Windows-1252".
    QString name() const;
    bool operator==(const TextEncoding&) const = default;
};

// Plain text as the editor reads it: UTF-16 when the bytes begin with its byte order mark,
// UTF-8 (a byte order mark is dropped), or Windows-1252 when the bytes are not valid UTF-8.
// Line ends become '\n'; one final line end is dropped, since writing adds it back. encoding,
// when given, receives what was found: the codec, the first line end's kind and whether the
// text ended with one.
QString decodePlainText(const QByteArray& bytes, TextEncoding* encoding = nullptr);
// The text in that encoding, with its line ends; nothing when the codec cannot hold one of its
// characters (Windows-1252 holds only 256).
std::optional<QByteArray> encodePlainText(QStringView text, const TextEncoding& encoding);
// The document's text as UTF-8 with '\n' line ends and a final line end.
QByteArray encodePlainText(const QTextDocument& document);

// Told how far a long read or write has come, from 0 to 1. Returning false stops it.
using Progress = std::function<bool(double done)>;

enum class Outcome { Done, Failed, Cancelled };

struct LoadOptions {
    Progress progress;
    // Refuse anything but a regular file: a FIFO would wait for a writer, a device would never
    // end.
    bool regularFileOnly = false;
};

struct LoadResult {
    Outcome outcome = Outcome::Failed;
    QString error;           // why the file could not be read
    bool unreadable = false; // the system refused to open or read it (not: it is not rich text)
    QStringList warnings;    // what was wrong with damaged rich text that still loaded
    FileKind kind;           // what the file was read as
    TextEncoding encoding;   // plain text: how the file was written
};

// Reads the file into the document, replacing its content. Damaged RTF still loads, with
// warnings. On failure or when cancelled, what the document holds is undefined: read into a
// fresh document and keep it only when the read is done. Reading into a document that no view
// shows is much faster, since a view lays out every change as it is made.
LoadResult loadDocument(const QString& path, FileFormat format, QTextDocument* document,
                        const LoadOptions& options = {});
// The same for a file taken by fileKindFor from its name and first bytes.
LoadResult loadDocument(const QString& path, QTextDocument* document,
                        const LoadOptions& options = {});

struct SaveResult {
    Outcome outcome = Outcome::Failed;
    QString error;            // what could not be written and the system's reason
    bool unencodable = false; // it failed since the encoding cannot hold the text
};

// Writes the document through a temporary file in the same folder that replaces the old file
// only once it is complete and on the disk, so that a failed or cancelled write leaves the old
// file whole. Plain text is written in encoding; it fails when the encoding cannot hold the
// text. The old file's permissions are kept; a symbolic link is followed.
SaveResult saveDocument(const QString& path, FileFormat format, const QTextDocument& document,
                        const TextEncoding& encoding = {}, const Progress& progress = {});

// Writes bytes the same way, for what is not a document. error names the file (or the folder,
// when the folder is what cannot be written) and the system's reason.
Outcome writeFileWhole(const QString& path, QByteArrayView bytes, QString* error,
                       const Progress& progress = {});

} // namespace orrery::rtf
