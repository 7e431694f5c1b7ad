#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

class QTextDocument;

namespace orrery::rtf {

// The document as RTF: a font table of the fonts its text uses, a colour table of its text and
// highlight colours, then one paragraph per block with its alignment, indents and spacing, and
// one group per run of equally formatted text (font, size, bold, italic, underline, strike-out,
// super- and subscript, colours). Text is Windows-1252 with \uN escapes for the rest, tabs and
// line breaks become \tab and \line. Formatting the document leaves unset is taken from its
// default font. Images, tables and lists are written as their text only.
QByteArray writeRtf(const QTextDocument& document);

// Told how far a long write has come: paragraphs written of the whole. Returning false stops it.
using WriteProgress = std::function<bool(qsizetype done, qsizetype total)>;
// The same, reporting progress every few thousand paragraphs; nothing when progress stopped it.
std::optional<QByteArray> writeRtf(const QTextDocument& document, const WriteProgress& progress);

} // namespace orrery::rtf
