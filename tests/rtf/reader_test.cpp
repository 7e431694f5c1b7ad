// Reading RTF: text, escapes and destinations, then character and paragraph formatting, then
// insertion at a cursor.

#include "document_probe.h"

#include "rtf/reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace orrery::rtf;
using namespace orrery::rtf::test;

namespace {

// Each call fills a new document, so no test sees another's content. The report is copied out only
// for callers that pass a pointer; the others check the document alone.
std::unique_ptr<QTextDocument> read(QByteArrayView rtf, ReadReport* report = nullptr) {
    auto document = std::make_unique<QTextDocument>();
    const ReadReport r = readRtf(rtf, document.get());
    if (report)
        *report = r;
    return document;
}

// Raw text keeps U+2029 between paragraphs, U+2028 for line breaks and U+00A0 as they are, where
// toPlainText() would turn them into newlines and ordinary spaces.
QString textOf(QByteArrayView rtf) {
    return read(rtf)->toRawText();
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits. The pointers refer to string literals, which outlive the tests.
struct TextCase {
    const char* name;
    const char* rtf;
    const char16_t* text;
};
// gtest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ReaderText : public ::testing::TestWithParam<TextCase> {};

// Each case must also give a clean report: skipping an unknown word, a starred destination or a
// picture is normal reading and not a problem to report. The RTF is passed as a C string and ends
// at its first NUL, so a case cannot contain that byte.
TEST_P(ReaderText, ReadsTheText) {
    const TextCase& c = GetParam();
    ReadReport report;
    const auto document = read(c.rtf, &report);
    EXPECT_EQ(document->toRawText(), QString::fromUtf16(c.text)) << c.rtf;
    EXPECT_TRUE(report.clean()) << report.problems().join(u"; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, ReaderText,
    ::testing::Values(
        TextCase{"Windows1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80 \'93q\'94 \'E9})",
                 u"café € “q” é"},
        TextCase{"EscapedSpecials", R"({\rtf1 a\\b\{c\}})", u"a\\b{c}"},
        TextCase{"UnicodeSkipsOneFallback", R"({\rtf1\uc1 \u8364? x})", u"€ x"},
        TextCase{"UnicodeFallbackIsAnEscape", R"({\rtf1 \u233\'e9t\'e9})", u"été"},
        TextCase{"NegativeUnicode", R"({\rtf1 \u-1280?})", u"\uFB00"},
        TextCase{"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?!})", u"\U0001F600!"},
        TextCase{"TwoFallbacks", R"({\rtf1\uc2 \u937\'4f\'4dx})", u"Ωx"},
        TextCase{"NoFallback", R"({\rtf1\uc0 \u937 x})", u"Ωx"},
        TextCase{"FallbackControlWordCounts", R"({\rtf1\uc2 \u937\'3f\tab x})", u"Ωx"},
        TextCase{"GroupEndStopsFallback", R"({\rtf1\uc3 {\u937}ab})", u"Ωab"},
        TextCase{"UcIsGroupScoped", R"({\rtf1 {\uc2 \u937??}\u937?z})", u"ΩΩz"},
        TextCase{"ControlCharactersAreNoText", R"({\rtf1 a\u1?b\u65532?c\u9?d\u127?})", u"abc\td"},
        TextCase{"ControlSymbols", R"({\rtf1 a\~b\-c\_d\|e\:f})", u"a\u00A0b\u00ADc\u2011def"},
        TextCase{"NamedCharacters",
                 R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})", u"—–•‘’“”"},
        TextCase{"TabAndLine", R"({\rtf1 a\tab b\line c})", u"a\tb\u2028c"},
        TextCase{"RawLineEndsIgnoredTabKept", "{\\rtf1 a\r\nb\tc\n}", u"ab\tc"},
        TextCase{"DelimiterSpaceOnlyOne", R"({\rtf1\b  two})", u" two"},
        TextCase{"ParameterEndsTheWord", R"({\rtf1\fs20x})", u"x"},
        TextCase{"UnknownWordsSkipped", R"({\rtf1 \foo12 x\bar y\zz-3 z})", u"xyz"},
        TextCase{"StarredUnknownDestinationSkipped",
                 R"({\rtf1 a{\*\unknowndest hidden {nested \par} text}b})", u"ab"},
        TextCase{"StarredNonDestinationSkipped", R"({\rtf1 a{\*\b hidden}b})", u"ab"},
        TextCase{"IgnorableDestinations",
                 R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}})"
                 R"({\colortbl;\red1\green2\blue3;}x{\pict\wmetafile8 0a0b0c}y})",
                 u"xy"},
        TextCase{"PictureWithBinary", "{\\rtf1 a{\\pict\\bin4 }}{x}b}", u"ab"},
        TextCase{"FieldShowsItsResult",
                 R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})", u"link"},
        TextCase{"OldFieldInstructionSkipped", R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 1}}})",
                 u"1"},
        TextCase{"UprTakesTheUnicodeText", R"({\rtf1 {\upr{ansi}{\*\ud{uni}}}})", u"uni"},
        TextCase{"ListFallbackTextKept", R"({\rtf1 {\pntext\'b7\tab}{\*\pn\pnlvlblt}item})",
                 u"·\titem"},
        TextCase{"HiddenTextDropped", R"({\rtf1 a{\v hidden}b})", u"ab"},
        TextCase{"DocumentCodepage", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", u"При"},
        TextCase{
            "FontCharsetCodepage",
            R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1 \'cf\f0 \'e9})",
            u"Пé"},
        TextCase{"FontTableNamesAreNotText",
                 R"({\rtf1{\fonttbl{\f0\fnil Arial{\*\falt Helvetica};}}{\f0 x}})", u"x"},
        TextCase{"TrailingContentIgnored", R"({\rtf1 in} out)", u"in"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, ParagraphsEndWithPar) {
    // The last \par closes the last paragraph rather than opening an empty one; empty
    // paragraphs before it are kept, and text after it is a paragraph of its own.
    EXPECT_EQ(textOf(R"({\rtf1 one\par two\par})"), u"one\u2029two");
    // Raw text has a separator between blocks, not after the last, so two paragraphs, the second
    // empty, show just one U+2029.
    EXPECT_EQ(textOf(R"({\rtf1 one\par\par})"), u"one\u2029");
    EXPECT_EQ(textOf(R"({\rtf1 one\par two})"), u"one\u2029two");
    EXPECT_EQ(textOf(R"({\rtf1 \par})"), u"");
    EXPECT_EQ(textOf("{\\rtf1 one\\\ntwo}"), u"one\u2029two"); // backslash + line end = \par
    EXPECT_EQ(read(R"({\rtf1 a\par b\par c\par})")->blockCount(), 3);
}

// Each letter occurs once in the text and marks the formatting in force at that point, so
// runWith() can find a state by its letter. A letter used twice would give the first run that has
// it.
TEST(Reader, CharacterFormatting) {
    const auto doc = read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0\fs20 )"
                          R"(a\b b\b0 c\i d\i0 e\ul f\ulnone g\uldb h\ul0 i{\b\i\ul\f1\fs30 j}k)"
                          R"(\strike l\strike0\super m\nosupersub n\sub p\sub0 q\plain o})");
    const auto run = [&](const char16_t* letter) {
        return runWith(*doc, QString::fromUtf16(letter));
    };
    const TextRun plain = run(u"a");
    EXPECT_EQ(plain.family, u"Arial");
    // \fs counts half points: \fs20 is 10 points, and \fs30 further down is 15.
    EXPECT_EQ(plain.points, 10);
    EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strike);
    EXPECT_TRUE(run(u"b").bold);
    EXPECT_FALSE(run(u"c").bold);
    EXPECT_TRUE(run(u"d").italic);
    EXPECT_FALSE(run(u"e").italic);
    EXPECT_TRUE(run(u"f").underline);
    EXPECT_FALSE(run(u"g").underline);
    EXPECT_TRUE(run(u"h").underline);
    EXPECT_FALSE(run(u"i").underline);
    const TextRun j = run(u"j");
    EXPECT_TRUE(j.bold && j.italic && j.underline);
    EXPECT_EQ(j.family, u"Courier New");
    EXPECT_EQ(j.points, 15);
    // Leaving the group restores what held before it.
    TextRun k = run(u"k");
    // == compares the text as well, so it is made equal first; what remains to differ is the
    // formatting.
    k.text = plain.text;
    EXPECT_EQ(k, plain);
    EXPECT_TRUE(run(u"l").strike);
    EXPECT_EQ(run(u"m").vertical, QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(run(u"n").vertical, QTextCharFormat::AlignNormal);
    EXPECT_EQ(run(u"p").vertical, QTextCharFormat::AlignSubScript);
    EXPECT_EQ(run(u"q").vertical, QTextCharFormat::AlignNormal);
    // \plain: the default font (\deff, here font 0) at 12 points, no styles.
    const TextRun o = run(u"o");
    EXPECT_EQ(o.family, u"Arial");
    EXPECT_EQ(o.points, 12);
    EXPECT_FALSE(o.strike);
}

TEST(Reader, FontTableForms) {
    // Entries without their own groups, a default font other than 0, and an unknown font
    // number, which falls back to the default font.
    const auto doc = read(R"({\rtf1\deff1{\fonttbl\f0\fswiss Helvetica;\f1\fmodern Courier;})"
                          R"(a\f0 b\f7 c\plain d})");
    // No \f comes before this letter, so its font can only come from \deff1.
    EXPECT_EQ(runWith(*doc, QStringLiteral("a")).family, u"Courier");
    EXPECT_EQ(runWith(*doc, QStringLiteral("b")).family, u"Helvetica");
    EXPECT_EQ(runWith(*doc, QStringLiteral("c")).family, u"Courier");
    // Both c and d end up in Courier, one through the unknown number 7 and one through \plain.
    // Should their formats be equal they merge into one run, which still contains either letter.
    EXPECT_EQ(runWith(*doc, QStringLiteral("d")).family, u"Courier");
}

// The semicolon right after \colortbl is entry 0, the automatic colour, so red is number 1 and
// blue number 2. Index 0 therefore takes a colour away again, for the text as for the highlight,
// and gives an invalid QColor rather than black.
TEST(Reader, Colours) {
    const auto doc = read(R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                          R"(a\cf1 b\highlight2 c\cf0\highlight0 d\cf9 e})");
    EXPECT_FALSE(runWith(*doc, QStringLiteral("a")).foreground.isValid());
    EXPECT_EQ(runWith(*doc, QStringLiteral("b")).foreground, QColor(Qt::red));
    EXPECT_EQ(runWith(*doc, QStringLiteral("c")).background, QColor(Qt::blue));
    EXPECT_FALSE(runWith(*doc, QStringLiteral("d")).foreground.isValid());
    EXPECT_FALSE(runWith(*doc, QStringLiteral("d")).background.isValid());
    EXPECT_FALSE(runWith(*doc, QStringLiteral("e")).foreground.isValid()); // no such entry
}

// The lengths make a round trip: the reader stores pixels and paragraphs() turns them back into
// twips. The values chosen are multiples of 15, the twips in one pixel, so nothing is lost to
// rounding: 120 is 8 pixels, -360 is -24 and 720 is 48.
TEST(Reader, ParagraphFormatting) {
    const auto doc = read(R"({\rtf1\pard\ql left\par\pard\qc centre\par\pard\qr right\par)"
                          R"(\pard\qj\fi-360\li720\ri1440\sb120\sa240 justified\par )"
                          R"(kept\par\pard reset\par})");
    const std::vector<Paragraph> p = paragraphs(*doc);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].alignment, Qt::AlignLeft);
    EXPECT_EQ(p[1].alignment, Qt::AlignHCenter);
    EXPECT_EQ(p[2].alignment, Qt::AlignRight);
    EXPECT_EQ(p[3].alignment, Qt::AlignJustify);
    EXPECT_EQ(p[3].firstIndent, -360);
    EXPECT_EQ(p[3].leftIndent, 720);
    EXPECT_EQ(p[3].rightIndent, 1440);
    EXPECT_EQ(p[3].spaceBefore, 120);
    EXPECT_EQ(p[3].spaceAfter, 240);
    // Paragraph properties hold until \pard.
    EXPECT_EQ(p[4].alignment, Qt::AlignJustify);
    // No \pard stands between the two paragraphs, so the indent is carried over along with the
    // alignment.
    EXPECT_EQ(p[4].leftIndent, 720);
    EXPECT_EQ(p[5].alignment, Qt::AlignLeft);
    EXPECT_EQ(p[5].leftIndent, 0);
    EXPECT_EQ(p[5].firstIndent, 0);
    // Twips reach the document as pixels at 96 per inch.
    EXPECT_DOUBLE_EQ(doc->findBlockByNumber(3).blockFormat().leftMargin(), 48.0);
}

TEST(Reader, ClosingParKeepsTheLastParagraphsFormatting) {
    // Regression: dropping the empty block after the final \par took its default formats.
    const auto doc = read(R"({\rtf1\pard\qc one\par\pard\qr\li720 two\par})");
    const std::vector<Paragraph> p = paragraphs(*doc);
    ASSERT_EQ(p.size(), 2u);
    // The two paragraphs differ in alignment, so a last paragraph that took its format from the
    // first, or from a default block, would show here.
    EXPECT_EQ(p[1].alignment, Qt::AlignRight);
    EXPECT_EQ(p[1].leftIndent, 720);
    // A document of one empty paragraph: no text carries the formatting, so it must come from the
    // \par itself. The size is read from the block's character format, since an empty block has no
    // fragments and hence no runs; \fs40 is 20 points.
    const auto empty = read(R"({\rtf1\pard\qj\fs40\par})");
    EXPECT_EQ(paragraphs(*empty).at(0).alignment, Qt::AlignJustify);
    EXPECT_EQ(empty->begin().charFormat().fontPointSize(), 20);
}

// No \par follows, so the paragraph is ended by the close of the document group and must still
// receive the \qc set before its text.
TEST(Reader, LastParagraphTakesTheFormattingOfItsText) {
    const auto doc = read(R"({\rtf1\pard\qc centred})");
    EXPECT_EQ(paragraphs(*doc).at(0).alignment, Qt::AlignHCenter);
}

// \fs40 stands between the two \par words, so it applies to the empty paragraph that the second
// one ends. Block 1 has no runs to look at; its size shows only in the block's character format.
TEST(Reader, EmptyParagraphKeepsItsMarkFont) {
    const auto doc = read(R"({\rtf1 a\par\fs40\par b\par})");
    ASSERT_EQ(doc->blockCount(), 3);
    EXPECT_EQ(doc->findBlockByNumber(1).charFormat().fontPointSize(), 20);
}

TEST(Reader, ReplacesTheDocumentAndItsUndoHistory) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old text"));
    // setPlainText() clears the undo history, so this further edit is needed to have something to
    // undo. Without it the later check that reading drops the history would prove nothing.
    QTextCursor(&doc).insertText(QStringLiteral("more"));
    ASSERT_TRUE(doc.isUndoAvailable());
    readRtf(R"({\rtf1 new})", &doc);
    EXPECT_EQ(doc.toPlainText(), u"new");
    EXPECT_FALSE(doc.isUndoAvailable());
    // An empty history must not come from undo being switched off: edits made after reading have
    // to be recorded again.
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

TEST(Reader, InsertsAtTheCursorAsOneUndoStep) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Hello world"));
    QTextCursor cursor(&doc);
    // Position 6 is just before "world". The inserted "big " has four characters, its space
    // outside the bold group, so the cursor ends at 6 + 4 = 10.
    cursor.setPosition(6);
    insertRtf(R"({\rtf1 {\b big} })", cursor);
    EXPECT_EQ(doc.toPlainText(), u"Hello big world");
    EXPECT_TRUE(runWith(doc, QStringLiteral("big")).bold);
    EXPECT_FALSE(runWith(doc, QStringLiteral("Hello")).bold);
    EXPECT_EQ(cursor.position(), 10);
    // A single undo must take back the text and its formatting together, however many edits the
    // insertion was made of.
    doc.undo();
    EXPECT_EQ(doc.toPlainText(), u"Hello world");
}

TEST(Reader, InsertedParagraphsSplitTheParagraphAtTheCursor) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("AB"));
    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    // The inserted \par splits the paragraph between A and B: x joins A and y joins B. The first
    // half takes the \qc of the paragraph that this \par closes.
    insertRtf(R"({\rtf1\pard\qc x\par\pard y})", cursor);
    EXPECT_EQ(doc.toPlainText(), u"Ax\nyB");
    const std::vector<Paragraph> p = paragraphs(doc);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].alignment, Qt::AlignHCenter);
    EXPECT_EQ(p[1].alignment, Qt::AlignLeft); // the paragraph at the cursor keeps its own
}

TEST(Reader, InsertionReplacesTheSelection) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("one two three"));
    QTextCursor cursor(&doc);
    cursor.setPosition(4);
    // Moving with KeepAnchor from 4 to 7 selects "two"; the insertion has to remove it and leave
    // the spaces on both sides.
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    insertRtf(R"({\rtf1 2})", cursor);
    EXPECT_EQ(doc.toPlainText(), u"one 2 three");
}

} // namespace
