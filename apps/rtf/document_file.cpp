/*
 * Loads RTF, HTML and plain-text files into a QTextDocument and saves them again. Loading opens
 * the file, settles its format, then either decodes plain text chunk by chunk into the document or
 * reads all bytes and hands them to the RTF reader or to setHtml. Saving builds all the bytes in
 * memory first and passes them to writeFileWhole, which fills a temporary file and renames it over
 * the target, so that a failure or cancel before the rename leaves the old file as it was. A
 * progress callback that returns false stops the work at that point.
 */
#include "rtf/document_file.h"

#include "rtf/codepage.h"
#include "rtf/reader.h"
#include "rtf/writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sections: formats and the editor's rule; plain text encodings; reading, in steps; writing
// through a temporary file.

namespace orrery::rtf {

// --- Formats ----------------------------------------------------------------------------------

std::optional<FileFormat> formatForPath(const QString& path) {
    // Only what follows the last dot counts, in any letter case: "Notes.RTF" is rich text. An
    // unknown or absent suffix gives nullopt, and the caller decides by other means.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"rtf")
        return FileFormat::Rtf;
    if (suffix == u"html" || suffix == u"htm")
        return FileFormat::Html;
    if (suffix == u"txt")
        return FileFormat::PlainText;
    return std::nullopt;
}

FileKind fileKindFor(const QString& path, QByteArrayView firstBytes) {
    const bool rich = hasRtfHeader(firstBytes);
    // The name decides first and the bytes only fill in for an unknown suffix. A ".txt" file that
    // begins with an RTF header is therefore shown as its raw text, while a ".rtf" file without
    // the header becomes plain text with the misnamed flag set.
    switch (formatForPath(path).value_or(rich ? FileFormat::Rtf : FileFormat::PlainText)) {
    case FileFormat::Rtf:
        if (!rich)
            return {FileFormat::PlainText, true};
        return {FileFormat::Rtf, false};
    case FileFormat::Html:
        return {FileFormat::Html, false};
    case FileFormat::PlainText:
        break;
    }
    return {FileFormat::PlainText, false};
}

// --- Plain text -------------------------------------------------------------------------------

namespace {

// The returned views point at string literals, so PlainTextEncoder may keep one for as long as it
// lives.
QByteArrayView lineEndBytes(TextEncoding::LineEnd end) {
    switch (end) {
    case TextEncoding::LineEnd::Lf:
        break;
    case TextEncoding::LineEnd::CrLf:
        return "\r\n";
    case TextEncoding::LineEnd::Cr:
        return "\r";
    }
    return "\n";
}

// The codec a byte order mark announces, and the mark's length; UTF-8 without one otherwise.
std::pair<TextEncoding, qsizetype> byteOrderMark(QByteArrayView bytes) {
    TextEncoding encoding;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding.byteOrderMark = true;
        return {encoding, 3};
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding.codec = TextEncoding::Codec::Utf16LittleEndian;
        encoding.byteOrderMark = true;
        return {encoding, 2};
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding.codec = TextEncoding::Codec::Utf16BigEndian;
        encoding.byteOrderMark = true;
        return {encoding, 2};
    }
    return {encoding, 0};
}

QStringDecoder::Encoding qtEncoding(TextEncoding::Codec codec) {
    switch (codec) {
    case TextEncoding::Codec::Utf16LittleEndian:
        return QStringDecoder::Utf16LE;
    case TextEncoding::Codec::Utf16BigEndian:
        return QStringDecoder::Utf16BE;
    case TextEncoding::Codec::Utf8:
    case TextEncoding::Codec::Windows1252:
        break;
    }
    // Windows-1252 lands here too, but its text goes through the code page table instead; callers
    // must branch on the codec before they use the converter.
    return QStringDecoder::Utf8;
}

// Feeds decoded text into a document a piece at a time, so that a large file is never held as
// text twice: line ends (LF, CR LF or CR, also one split between two pieces) end paragraphs,
// and one final line end is dropped, since writing adds it back.
class PlainTextSink {
public:
    // The edit block lasts as long as the sink, so all pieces reach the document as one edit. The
    // destructor closes it on the early returns of loadPlainText as well.
    explicit PlainTextSink(QTextDocument* document) : m_cursor(document) {
        m_cursor.beginEditBlock();
    }
    ~PlainTextSink() { m_cursor.endEditBlock(); }

    void add(QString text) {
        if (text.isEmpty())
            return;
        // Putting the held line end back in front rejoins a split pair. With the pieces "a\r" and
        // "\nb", the first call inserts "a" and holds "\r"; the second inserts "\r\nb", which
        // makes one paragraph break and not two.
        text.prepend(m_held);
        m_held.clear();
        noteFirstLineEnd(text);
        // A line end at the end may be the file's last, and a CR the first half of a CR LF:
        // it waits for what follows.
        qsizetype keep = 0;
        // The pair has to be tested before the single characters: holding only the "\n" of a CR LF
        // would insert the CR now and the LF later, as two paragraph ends.
        if (text.endsWith(u"\r\n"))
            keep = 2;
        else if (text.endsWith(u'\r') || text.endsWith(u'\n'))
            keep = 1;
        m_held = text.right(keep);
        text.chop(keep);
        insert(text);
    }

    // The file has ended: what is held back is its final line end.
    void finish(TextEncoding* encoding) {
        // The held text is dropped, not inserted, and only noted here. Of "a\n\n" the document
        // gets "a" and one paragraph break, and saving writes the second line end again.
        encoding->finalLineEnd = !m_held.isEmpty();
        // A file such as "abc\r" ends before noteFirstLineEnd can tell CR from CR LF; now that
        // nothing follows, it is a CR.
        if (!m_lineEndSeen && m_held == u"\r")
            m_lineEnd = TextEncoding::LineEnd::Cr;
        encoding->lineEnd = m_lineEnd;
        m_held.clear();
    }

private:
    void noteFirstLineEnd(const QString& text) {
        if (m_lineEndSeen)
            return;
        // The first line end found stands for the whole file, so a file with mixed line ends is
        // saved with that one kind. When a CR is the last character, nothing is settled yet: add
        // holds it back, and the next call finds it again at the front of its text.
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
        if (at < 0)
            return;
        if (text.at(at) == u'\n')
            m_lineEnd = TextEncoding::LineEnd::Lf;
        else if (at + 1 == text.size())
            return; // CR or CR LF: the next piece says
        else
            m_lineEnd =
                text.at(at + 1) == u'\n' ? TextEncoding::LineEnd::CrLf : TextEncoding::LineEnd::Cr;
        m_lineEndSeen = true;
    }

    void insert(const QString& text) {
        // QTextCursor makes a paragraph of every line end, CR LF counting as one.
        if (!text.isEmpty())
            m_cursor.insertText(text);
    }

    QTextCursor m_cursor;
    // Holds at most one line end: "\n", "\r" or "\r\n".
    QString m_held;
    bool m_lineEndSeen = false;
    // Stays Lf for a file without line ends.
    TextEncoding::LineEnd m_lineEnd = TextEncoding::LineEnd::Lf;
};

} // namespace

namespace {

// Writes text in an encoding a piece at a time, line ends as the encoding has them.
class PlainTextEncoder {
public:
    explicit PlainTextEncoder(const TextEncoding& encoding, qsizetype sizeHint = 0)
        : m_encoding(encoding), m_lineEnd(lineEndBytes(encoding.lineEnd)),
          m_utf16(qtEncoding(encoding.codec)) {
        m_out.reserve(sizeHint);
        if (!encoding.byteOrderMark)
            return;
        // The converter is created without the option to write a mark, so the mark goes in as raw
        // bytes ahead of any text. Windows-1252 has no mark, and the flag is ignored for it.
        switch (encoding.codec) {
        case TextEncoding::Codec::Utf8:
            m_out = "\xEF\xBB\xBF";
            break;
        case TextEncoding::Codec::Utf16LittleEndian:
            m_out = "\xFF\xFE";
            break;
        case TextEncoding::Codec::Utf16BigEndian:
            m_out = "\xFE\xFF";
            break;
        case TextEncoding::Codec::Windows1252:
            break;
        }
    }

    // Line feeds and line separators in the text become line ends. False when the encoding
    // cannot hold one of its characters.
    bool add(QStringView text) {
        qsizetype start = 0;
        // The index runs one past the last character so that the text after the last break is
        // encoded too. For "a\nb", i = 1 writes "a" and a line end, and i = 3 writes "b" alone.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\n' && text[i] != QChar::LineSeparator)
                continue;
            if (!encode(text.sliced(start, i - start)))
                return false;
            if (i < text.size())
                lineEnd();
            start = i + 1;
        }
        return true;
    }

    void lineEnd() {
        // In the two byte-oriented codecs the ASCII line end can be copied as it is. In UTF-16
        // each of its characters takes two bytes, so "\n" becomes 0A 00 in little-endian order and
        // must go through the converter.
        if (m_encoding.codec == TextEncoding::Codec::Utf8 ||
            m_encoding.codec == TextEncoding::Codec::Windows1252)
            m_out += m_lineEnd;
        else
            m_out += QByteArray(m_utf16.encode(QString::fromLatin1(m_lineEnd)));
    }

    // Moves the buffer out, so this has to be the last call on an encoder.
    QByteArray take() { return std::move(m_out); }

private:
    bool encode(QStringView text) {
        switch (m_encoding.codec) {
        case TextEncoding::Codec::Utf8:
            m_out += text.toUtf8();
            return true;
        case TextEncoding::Codec::Windows1252: {
            const qsizetype at = m_out.size();
            // Each UTF-16 unit becomes one byte, so the space is made in advance. When a character
            // has no byte, the buffer is left partly filled; the callers then return nullopt and
            // drop it.
            m_out.resize(at + text.size());
            char* bytes = m_out.data() + at;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const int b = toWindows1252(text[i].unicode());
                if (b < 0)
                    return false;
                bytes[i] = char(b);
            }
            return true;
        }
        case TextEncoding::Codec::Utf16LittleEndian:
        case TextEncoding::Codec::Utf16BigEndian:
            m_out += QByteArray(m_utf16.encode(text));
            return true;
        }
        return false;
    }

    TextEncoding m_encoding;
    // A view of a literal from lineEndBytes; nothing here owns it.
    QByteArrayView m_lineEnd;
    // Used for the two UTF-16 codecs; UTF-8 and Windows-1252 text bypasses it.
    QStringEncoder m_utf16;
    QByteArray m_out;
};

// The document as the lines of a plain-text file: a paragraph per line, line breaks inside
// paragraphs as line ends too, everything else as it is (non-breaking spaces stay).
std::optional<QByteArray> encodeDocument(const QTextDocument& document,
                                         const TextEncoding& encoding, const Progress& progress,
                                         bool* cancelled) {
    // The size is a hint that counts one byte per character and line end; UTF-16 or accented text
    // simply makes the buffer grow.
    PlainTextEncoder out(encoding, document.characterCount() + document.blockCount());
    const double blocks = double(std::max(document.blockCount(), 1));
    int done = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++done) {
        // Line ends go between blocks, so the last paragraph gets none here and finalLineEnd
        // decides about it. The paragraphs "a" and "b" with CR LF and a final line end give
        // "a\r\nb\r\n".
        if (done > 0)
            out.lineEnd();
        if (!out.add(block.text()))
            return std::nullopt;
        // Progress is asked once per 4096 blocks, first when done is 4095, to keep its cost low.
        // The result is nullopt for a cancel and for a character that cannot be encoded alike;
        // *cancelled tells the two apart.
        if (progress && done % 4096 == 4095 && !progress(done / blocks)) {
            *cancelled = true;
            return std::nullopt;
        }
    }
    if (encoding.finalLineEnd)
        out.lineEnd();
    return out.take();
}

} // namespace

QString TextEncoding::name() const {
    switch (codec) {
    case Codec::Utf8:
        return byteOrderMark ? QStringLiteral("UTF-8 with byte order mark")
                             : QStringLiteral("UTF-8");
    case Codec::Utf16LittleEndian:
        return QStringLiteral("UTF-16 (little-endian)");
    case Codec::Utf16BigEndian:
        return QStringLiteral("UTF-16 (big-endian)");
    case Codec::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

QString decodePlainText(const QByteArray& bytes, TextEncoding* encoding) {
    auto [found, skip] = byteOrderMark(bytes);
    const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
    QString text;
    if (found.codec == TextEncoding::Codec::Utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(body);
        if (utf8.hasError()) {
            // The fallback decodes all the bytes, not just the body. A UTF-8 mark in front of text
            // that is not UTF-8 becomes three ordinary characters, and since the new encoding has
            // no mark flag, saving writes those bytes once.
            text = decodeWindows1252(bytes);
            found = TextEncoding{};
            found.codec = TextEncoding::Codec::Windows1252;
        }
    } else {
        QStringDecoder decoder(qtEncoding(found.codec), QStringDecoder::Flag::Stateless);
        text = decoder.decode(body);
    }
    // The kind of line end must be read before the replacements below turn them all into line
    // feeds. "a\r\nb\n" is recorded as CR LF with a final line end and returned as "a\nb".
    const qsizetype firstEnd = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (firstEnd >= 0 && text.at(firstEnd) == u'\r')
        found.lineEnd = firstEnd + 1 < text.size() && text.at(firstEnd + 1) == u'\n'
                            ? TextEncoding::LineEnd::CrLf
                            : TextEncoding::LineEnd::Cr;
    // Pairs go first; replacing lone CRs first would turn each CR LF into two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    found.finalLineEnd = text.endsWith(u'\n');
    if (found.finalLineEnd)
        text.chop(1);
    if (encoding)
        *encoding = found;
    return text;
}

std::optional<QByteArray> encodePlainText(QStringView text, const TextEncoding& encoding) {
    PlainTextEncoder out(encoding, text.size());
    if (!out.add(text))
        return std::nullopt;
    if (encoding.finalLineEnd)
        out.lineEnd();
    return out.take();
}

QByteArray encodePlainText(const QTextDocument& document) {
    bool cancelled = false;
    // With no progress callback there is no cancel, and UTF-8 takes any text, so the empty
    // fallback is just a formality.
    return encodeDocument(document, TextEncoding{}, {}, &cancelled).value_or(QByteArray());
}

// --- Reading ----------------------------------------------------------------------------------

namespace {

// Reading a file's bytes is quick beside making a document of them: it counts for a tenth.
constexpr double kReadShare = 0.1;
// 1 MiB, the unit of both reading and writing; the byte loops ask progress once after each piece.
constexpr qsizetype kChunk = 1 << 20;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString cannotRead(const QString& path, const QString& reason) {
    return QStringLiteral("cannot read %1: %2").arg(path, reason);
}

// Opens the file for reading. A file that must be regular is opened without waiting (a FIFO
// would wait for a writer) and looked at before anything is read from it.
bool openForReading(const QString& path, bool regularOnly, QFile* file, QString* error) {
    if (!regularOnly) {
        if (file->open(QIODevice::ReadOnly))
            return true;
        *error = cannotRead(path, file->errorString());
        return false;
    }
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and O_CLOEXEC keeps
    // the descriptor out of child processes. O_NONBLOCK has no effect on reading the regular files
    // that pass the check below.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = cannotRead(path, systemError(errno));
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file examined is the very one that
    // will be read, even if the name is changed meanwhile.
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        // Saved first because close may overwrite errno.
        const int error_ = errno;
        ::close(fd);
        if (!statted)
            *error = cannotRead(path, systemError(error_));
        else if (S_ISDIR(info.st_mode))
            *error = QStringLiteral("%1 is a folder, not a file").arg(path);
        else
            *error = QStringLiteral("%1 is not a regular file (a pipe or a device is not opened)")
                         .arg(path);
        return false;
    }
    // AutoCloseHandle passes the descriptor to the QFile, which closes it from then on. If the
    // open fails it still belongs to this function and is closed here.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = cannotRead(path, file->errorString());
        return false;
    }
    return true;
}

// Reads the whole file in chunks, telling progress the share read of `share`.
Outcome readAll(QFile& file, QByteArray* bytes, double share, const Progress& progress,
                QString* error) {
    // At least 1, so that a file whose size is reported as 0 does not cause a division by zero.
    const qint64 size = std::max<qint64>(file.size(), 1);
    bytes->reserve(qsizetype(file.size()));
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        // An empty chunk means either the end of the file or a failed read; only error() tells
        // which.
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                *error = cannotRead(file.fileName(), file.errorString());
                return Outcome::Failed;
            }
            return Outcome::Done;
        }
        bytes->append(chunk);
        // Capped because a file can grow while it is read. With a share of 0.1, the first chunk of
        // a 4 MiB file reports 0.025.
        if (progress && !progress(share * std::min(1.0, double(bytes->size()) / double(size))))
            return Outcome::Cancelled;
    }
}

// Plain text is decoded and handed to the document a chunk at a time. Not knowing yet whether
// the whole file is UTF-8, it is read as UTF-8; the first byte that is not sends the reading
// back to the start, in Windows-1252.
LoadResult loadPlainText(QFile& file, QTextDocument* document, const Progress& progress) {
    LoadResult result;
    const double size = double(std::max<qint64>(file.size(), 1));
    // Three bytes are enough for the longest mark, and peek leaves the position unchanged.
    auto [encoding, skip] = byteOrderMark(file.peek(3));
    // Runs twice at most: the second pass has the codec Windows1252, for which notUtf8 cannot be
    // set. The clear at the top removes what the first pass had inserted before it met the bad
    // byte, after that pass's sink has closed its edit block.
    for (;;) {
        document->clear();
        if (!file.seek(skip)) {
            result.error = cannotRead(file.fileName(), file.errorString());
            result.unreadable = true;
            return result;
        }
        const bool ansi = encoding.codec == TextEncoding::Codec::Windows1252;
        // This decoder keeps state, unlike those in decodePlainText, so a character cut by a chunk
        // boundary is completed by the next chunk.
        QStringDecoder decoder(qtEncoding(encoding.codec));
        bool notUtf8 = false;
        PlainTextSink sink(document);
        for (;;) {
            const QByteArray chunk = file.read(kChunk);
            if (chunk.isEmpty())
                break;
            QString text = ansi ? decodeWindows1252(chunk) : decoder.decode(chunk);
            // Only UTF-8 is a guess that can be taken back. A UTF-16 mark is believed, and units
            // that do not decode there do not restart the reading.
            if (decoder.hasError() && encoding.codec == TextEncoding::Codec::Utf8) {
                notUtf8 = true;
                break;
            }
            sink.add(std::move(text));
            if (progress && !progress(std::min(1.0, double(file.pos()) / size))) {
                // The document keeps the part read so far; a caller that cancels has to discard
                // it.
                result.outcome = Outcome::Cancelled;
                return result;
            }
        }
        if (file.error() != QFileDevice::NoError) {
            result.error = cannotRead(file.fileName(), file.errorString());
            result.unreadable = true;
            return result;
        }
        if (notUtf8) {
            encoding = TextEncoding{};
            encoding.codec = TextEncoding::Codec::Windows1252;
            // The mark, if there was one, now counts as text, as in decodePlainText.
            skip = 0;
            continue;
        }
        // A cut-off character at the very end is a damaged file's, not a reason to guess again.
        sink.add(decoder.decode(QByteArrayView()));
        // Must follow the last add, since it takes whatever is still held for the file's final
        // line end.
        sink.finish(&encoding);
        result.encoding = encoding;
        result.outcome = Outcome::Done;
        return result;
    }
}

} // namespace

namespace {

LoadResult loadOpenFile(QFile& file, FileKind kind, QTextDocument* document,
                        const Progress& progress) {
    LoadResult result;
    result.kind = kind;
    const QString path = file.fileName();
    // Filling the document should leave nothing to undo. The local object puts the old setting
    // back on every way out, including errors and cancels.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    struct RestoreUndo {
        QTextDocument* document;
        bool undo;
        ~RestoreUndo() { document->setUndoRedoEnabled(undo); }
    } restoreUndo{document, undo};

    // Plain text is the one format streamed from the file; the others need all their bytes at
    // once.
    if (kind.format == FileFormat::PlainText) {
        LoadResult text = loadPlainText(file, document, progress);
        text.kind = kind;
        return text;
    }
    QByteArray bytes;
    result.outcome = readAll(file, &bytes, kReadShare, progress, &result.error);
    if (result.outcome != Outcome::Done) {
        result.unreadable = result.outcome == Outcome::Failed;
        return result;
    }
    // Set to Failed in advance, so that a return with an error message needs no outcome of its
    // own; the end of the function turns it into Done.
    result.outcome = Outcome::Failed;
    switch (kind.format) {
    case FileFormat::Rtf: {
        // Needed when the caller chose the format itself, because then nothing has looked at the
        // content yet.
        if (!hasRtfHeader(bytes)) {
            result.error =
                QStringLiteral("%1 is not an RTF file (it does not begin with {\\rtf)").arg(path);
            return result;
        }
        ReadProgress parsing;
        if (progress)
            parsing = [&progress](qsizetype done, qsizetype total) {
                // Parsing fills the range from 0.1 to 1: half the input parsed reports 0.1 + 0.9 *
                // 0.5 = 0.55.
                return progress(kReadShare + (1 - kReadShare) * double(done) /
                                                 double(std::max<qsizetype>(total, 1)));
            };
        const ReadReport report = readRtf(bytes, document, parsing);
        if (report.cancelled) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        // Problems the reader got past become warnings and do not make the load fail.
        for (const QString& problem : report.problems())
            result.warnings.append(QStringLiteral("%1: %2").arg(path, problem));
        break;
    }
    case FileFormat::Html: {
        // Qt looks for a byte order mark or a charset declaration in the HTML; if it names an
        // encoding Qt has no converter for, UTF-8 is used.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        document->setHtml(decoder.decode(bytes));
        break;
    }
    case FileFormat::PlainText:
        break;
    }
    result.outcome = Outcome::Done;
    return result;
}

} // namespace

LoadResult loadDocument(const QString& path, FileFormat format, QTextDocument* document,
                        const LoadOptions& options) {
    QFile file(path);
    LoadResult result;
    if (!openForReading(path, options.regularFileOnly, &file, &result.error)) {
        result.unreadable = true;
        return result;
    }
    // The caller named the format, so the file is not reported as misnamed.
    return loadOpenFile(file, {format, false}, document, options.progress);
}

LoadResult loadDocument(const QString& path, QTextDocument* document, const LoadOptions& options) {
    QFile file(path);
    LoadResult result;
    if (!openForReading(path, options.regularFileOnly, &file, &result.error)) {
        result.unreadable = true;
        return result;
    }
    // Enough to see "{\rtf" after some white space.
    const FileKind kind = fileKindFor(path, file.peek(64));
    return loadOpenFile(file, kind, document, options.progress);
}

// --- Writing ----------------------------------------------------------------------------------

namespace {

// Serialising the document counts for most of a save; the bytes reach the disk quickly.
constexpr double kSerialiseShare = 0.7;

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Writes all of count bytes; false with errno set when the system refuses.
bool writeAllTo(int fd, const char* data, qsizetype count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, size_t(count));
        // A signal arrived before anything was written; the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes does not set errno, yet callers build their message from it.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        count -= n;
    }
    return true;
}

} // namespace

Outcome writeFileWhole(const QString& path, QByteArrayView bytes, QString* error,
                       const Progress& progress) {
    // Replace what a link points to, not the link.
    QString target = path;
    if (const QFileInfo link(path); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        target = link.canonicalFilePath();
    const QFileInfo info(target);
    const QString folder = folderOf(target);
    if (!QFileInfo(folder).isDir()) {
        *error = QFileInfo::exists(folder)
                     ? QStringLiteral("%1 is not a folder").arg(folder)
                     : QStringLiteral("the folder %1 does not exist").arg(folder);
        return Outcome::Failed;
    }
    if (info.exists() && info.isDir()) {
        *error = QStringLiteral("%1 is a folder").arg(path);
        return Outcome::Failed;
    }
    // The rename would put an ordinary file in place of a pipe or device.
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("%1 is not a regular file").arg(path);
        return Outcome::Failed;
    }

    // A hidden name beside the file, so that the rename stays on one file system.
    const QByteArray folderName = QFile::encodeName(folder);
    // Cut so that the temporary name fits the usual limit of 255 bytes: a dot, up to 200 bytes,
    // another dot and a 40-bit number of at most 8 base-36 digits make 210.
    const QByteArray base = QFile::encodeName(info.fileName()).left(200);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            folderName + "/." + base + '.' +
            QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36);
        // 0666 less the umask, as for any new file; an old file's permissions come below.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name that is already taken, and only then is another random name worth
        // trying; any other error would come back.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // The file cannot be made: that is the folder's doing.
        *error =
            QStringLiteral("cannot write in the folder %1: %2").arg(folder, systemError(errno));
        return Outcome::Failed;
    }
    // The error code is passed by value, so it is read from errno before close and unlink can
    // change it.
    const auto fail = [&](int code, const QString& what) {
        ::close(fd);
        ::unlink(temporary.constData());
        *error = QStringLiteral("%1: %2").arg(what, systemError(code));
        return Outcome::Failed;
    };
    const QString cannotWrite = QStringLiteral("cannot write %1").arg(path);
    qsizetype done = 0;
    // With no bytes the loop is skipped, which also avoids dividing by zero, and an empty file
    // replaces the old one.
    while (done < bytes.size()) {
        const qsizetype n = std::min<qsizetype>(kChunk, bytes.size() - done);
        if (!writeAllTo(fd, bytes.data() + done, n))
            return fail(errno, cannotWrite);
        done += n;
        if (progress && !progress(double(done) / double(bytes.size()))) {
            ::close(fd);
            ::unlink(temporary.constData());
            return Outcome::Cancelled;
        }
    }
    struct stat old {};
    // The mask keeps the permission, set-id and sticky bits and drops the file type. This comes
    // after the writing because a write can clear set-id bits. For a new file stat fails and the
    // mode from open stays.
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 &&
        ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno, cannotWrite);
    // On the disk before it takes the old file's place; a failing close is a failed write too.
    if (::fsync(fd) != 0)
        return fail(errno, cannotWrite);
    // From here on the fail helper must not be used: it would close the descriptor a second time,
    // and after a failed close the number may already belong to another file.
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        *error = QStringLiteral("%1: %2").arg(cannotWrite, systemError(code));
        return Outcome::Failed;
    }
    // The rename swaps the files in one step, so another program opening the path gets the old
    // content or the new, not a mixture.
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        *error = QStringLiteral("cannot replace %1: %2").arg(path, systemError(code));
        return Outcome::Failed;
    }
    // The rename itself, on the disk.
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is not reported, as the new file is already in place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Outcome::Done;
}

SaveResult saveDocument(const QString& path, FileFormat format, const QTextDocument& document,
                        const TextEncoding& encoding, const Progress& progress) {
    SaveResult result;
    QByteArray bytes;
    switch (format) {
    case FileFormat::Rtf: {
        WriteProgress serialising;
        if (progress)
            serialising = [&progress](qsizetype done, qsizetype total) {
                return progress(kSerialiseShare * double(done) /
                                double(std::max<qsizetype>(total, 1)));
            };
        // An empty result is taken as a cancel by the callback.
        const std::optional<QByteArray> rtf = writeRtf(document, serialising);
        if (!rtf) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        bytes = *rtf;
        break;
    }
    case FileFormat::Html:
        bytes = document.toHtml().toUtf8();
        break;
    case FileFormat::PlainText: {
        bool cancelled = false;
        // Scales the encoder's 0 to 1 down to the serialising share, so half the blocks report
        // 0.35.
        const Progress encoding_ =
            progress
                ? Progress([&progress](double done) { return progress(kSerialiseShare * done); })
                : Progress();
        std::optional<QByteArray> text = encodeDocument(document, encoding, encoding_, &cancelled);
        // Checked before the empty text, which would otherwise report a cancel as a character that
        // cannot be encoded.
        if (cancelled) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        if (!text) {
            result.error =
                QStringLiteral("%1 cannot hold every character of the text").arg(encoding.name());
            result.unencodable = true;
            return result;
        }
        bytes = std::move(*text);
        break;
    }
    }
    // HTML reports nothing while it is serialised, so this is its first chance to be cancelled;
    // for all formats it comes before the disk is touched.
    if (progress && !progress(kSerialiseShare)) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    Progress writing;
    if (progress)
        writing = [&progress](double done) {
            // Writing covers the remaining 0.7 to 1: half the bytes written reports 0.85.
            return progress(kSerialiseShare + (1 - kSerialiseShare) * done);
        };
    result.outcome = writeFileWhole(path, bytes, &result.error, writing);
    return result;
}

} // namespace orrery::rtf
