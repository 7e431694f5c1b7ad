#pragma once

#include <QByteArrayView>
#include <QStringList>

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

    bool clean() const {
        return hasHeader && unclosedGroups == 0 && !extraCloseBraces && !tooDeep && !binaryCutShort;
    }
    // One sentence per fault, for messages.
    QStringList problems() const;
};

// Whether the data begins, after white space, with "{\rtf" as every RTF file does.
bool hasRtfHeader(QByteArrayView data);

// Replaces the document's content with the RTF's text and formatting: fonts, sizes, bold,
// italic, underline, strike-out, super- and subscript, text and highlight colours, paragraph
// alignment, indents and spacing, tabs and line breaks. The document's undo history is cleared.
ReadReport readRtf(QByteArrayView rtf, QTextDocument* document);

// Inserts the RTF at the cursor as one undo step. The paragraphs the RTF ends take its
// paragraph formatting; text after its last paragraph mark joins the paragraph at the cursor.
ReadReport insertRtf(QByteArrayView rtf, QTextCursor& cursor);

} // namespace orrery::rtf
