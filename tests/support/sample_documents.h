#pragma once

// Generated documents for the tests and benchmarks of the RTF reader, the writer and the
// editor's file handling. Each generator is deterministic: the same arguments give the same
// bytes, so figures measured on them can be compared from run to run.

#include <QByteArray>

namespace orrery::test {

// Rich text of about `bytes` bytes: paragraphs of a few sentences in two fonts, with bold,
// italic and underlined words, several sizes and colours, and left, centred, right and
// justified alignment.
QByteArray MixedRtf(qsizetype bytes);

// `count` paragraphs of one short word each, as a list or a table of data exported to rich text
// looks: about six bytes a paragraph.
QByteArray ShortParagraphsRtf(qsizetype count);

// A font table of `count` fonts, each used by one word of the body.
QByteArray ManyFontsRtf(int count);

// Plain text of about `bytes` bytes in lines of about 70 characters, mostly ASCII with some
// accented letters in UTF-8.
QByteArray PlainTextLines(qsizetype bytes);

} // namespace orrery::test
