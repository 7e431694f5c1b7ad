#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QTextFormat>

#include <functional>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace orrery::rtf {

// Groups nested deeper than this are read as if they were part of the group at this depth, so
// that hostile input cannot grow the reader's stack without bound.
inline constexpr int kMaxGroupDepth = 1000;

// What a read found wrong with its input. The reader never fails: it loads what it can read
// and notes here what it had to guess at or leave out, for callers that want to warn.
struct ReadReport {
    bool hasHeader = false;        // the input begins with "{\rtf"
    int unclosedGroups = 0;        // the input ended this many groups short (cut short)
    bool extraCloseBraces = false; // a '}' closed no group
    bool tooDeep = false;          // groups were nested deeper than kMaxGroupDepth
    bool binaryCutShort = false;   // a \bin announced more bytes than were left
    bool cancelled = false;        // the progress function stopped the read

    bool clean() const {
        return hasHeader && unclosedGroups == 0 && !extraCloseBraces && !tooDeep && !binaryCutShort;
    }
    // One sentence per fault, for messages.
    QStringList problems() const;
};

// Whether the data begins, after white space, with "{\rtf" as every RTF file does.
bool hasRtfHeader(QByteArrayView data);

// Told how far a long read has come: bytes read of the whole. Returning false stops it.
using ReadProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Replaces the document's content with the RTF's text and formatting: fonts, sizes, bold,
// italic, underline, strike-out, super- and subscript, text and highlight colours, paragraph
// alignment, indents and spacing, tabs and line breaks. The document's undo history is cleared.
// The time taken grows with the size of the input only, however many fonts or formats it
// uses. A document that no view shows reads fastest: a view lays out every change as it is
// made. progress, when given, is called every few hundred kilobytes; when it returns false the
// read stops where it is and the report says it was cancelled.
ReadReport readRtf(QByteArrayView rtf, QTextDocument* document, const ReadProgress& progress = {});

// Sets a character format's font family as the reader does. Formats whose families are set
// this way are found quickly in a document however many families it uses; QTextDocument alone
// compares formats that differ only in their family one by one.
void setFontFamily(QTextCharFormat& format, const QString& family);
// The property that setFontFamily adds beside the family: a number derived from it.
inline constexpr int kFontFamilyKey = QTextFormat::UserProperty + 0x4652;

// Inserts the RTF at the cursor as one undo step. The paragraphs the RTF ends take its
// paragraph formatting; text after its last paragraph mark joins the paragraph at the cursor.
ReadReport insertRtf(QByteArrayView rtf, QTextCursor& cursor);

} // namespace orrery::rtf
