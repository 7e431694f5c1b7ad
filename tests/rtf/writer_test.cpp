// Writing RTF: what the writer writes reads back with the same text and formatting per run
// and per paragraph; its output for a sample document is kept as a fixture, together with
// LibreOffice's own re-save of that output.

#include "document_probe.h"

#include "rtf/reader.h"
#include "rtf/units.h"
#include "rtf/writer.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace orrery::rtf;
using namespace orrery::rtf::test;

namespace {

// Sets the family and the size and nothing else. Weight, slant and colour stay unset, so a test
// adds just the property it is about.
QTextCharFormat chars(const QString& family, double points) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    return f;
}

// Measures are given in twips, as RTF stores them, and turned into the pixels that
// QTextBlockFormat holds. At 15 twips to a pixel, 1440 becomes 96 and -360 becomes -24.
QTextBlockFormat block(Qt::Alignment alignment, int firstIndent = 0, int leftIndent = 0,
                       int rightIndent = 0, int spaceBefore = 0, int spaceAfter = 0) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    f.setTextIndent(twipsToPixels(firstIndent));
    f.setLeftMargin(twipsToPixels(leftIndent));
    f.setRightMargin(twipsToPixels(rightIndent));
    f.setTopMargin(twipsToPixels(spaceBefore));
    f.setBottomMargin(twipsToPixels(spaceAfter));
    return f;
}

// Every property the writer knows, characters that need escapes, and an empty paragraph.
std::unique_ptr<QTextDocument> sampleDocument() {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor c(doc.get());
    const QTextCharFormat arial = chars(QStringLiteral("Arial"), 12);
    // Works on a copy of arial, so a styled run differs from its neighbours in one property and
    // nothing leaks into the text inserted after it.
    const auto styled = [&](auto apply) {
        QTextCharFormat f = arial;
        apply(f);
        return f;
    };
    // A new QTextDocument already holds one block, so the first paragraph is formatted in place.
    // Inserting a block here would leave an empty one in front and shift the block numbers used
    // below.
    c.setBlockFormat(block(Qt::AlignLeft));
    c.insertText(QStringLiteral("Plain "), arial);
    c.insertText(QStringLiteral("bold"), styled([](auto& f) { f.setFontWeight(QFont::Bold); }));
    c.insertText(QStringLiteral(" "), arial);
    c.insertText(QStringLiteral("italic"), styled([](auto& f) { f.setFontItalic(true); }));
    c.insertText(QStringLiteral(" "), arial);
    c.insertText(QStringLiteral("underline"), styled([](auto& f) { f.setFontUnderline(true); }));
    c.insertText(QStringLiteral(" "), arial);
    c.insertText(QStringLiteral("struck"), styled([](auto& f) { f.setFontStrikeOut(true); }));
    c.insertText(QStringLiteral(" x"), arial);
    c.insertText(QStringLiteral("2"), styled([](auto& f) {
                     f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                 }));
    c.insertText(QStringLiteral(" H"), arial);
    c.insertText(QStringLiteral("2"),
                 styled([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    c.insertText(QStringLiteral("O"), arial);

    QTextCharFormat heading = chars(QStringLiteral("Times New Roman"), 18);
    heading.setFontWeight(QFont::Bold);
    heading.setFontItalic(true);
    heading.setForeground(QColor(200, 0, 0));
    heading.setBackground(QColor(255, 255, 0));
    // The heading format is given to the block as well as to the text, so the paragraph mark
    // carries the same font and colours as the words.
    c.insertBlock(block(Qt::AlignHCenter), heading);
    c.insertText(QStringLiteral("Centred heading"), heading);

    c.insertBlock(block(Qt::AlignRight, 0, 0, 1440));
    c.insertText(QStringLiteral("Right, mono"), chars(QStringLiteral("Courier New"), 9));

    // A hanging indent: the first line starts at 720 - 360 = 360 twips, the other lines at 720.
    c.insertBlock(block(Qt::AlignJustify, -360, 720, 0, 120, 240));
    c.insertText(QString::fromUtf16(u"Escapes: \\ { } tab\there line\u2028break café € “q” "
                                    u"Ω \U0001F600 nbsp\u00A0x soft\u00ADhyphen nb\u2011hyphen "
                                    u"? after"),
                 arial);

    // With no text, the 20-point size lives in the block's character format alone. This is block 4
    // counting from 0, the number the tests look up; a paragraph inserted earlier would shift it.
    c.insertBlock(block(Qt::AlignLeft), chars(QStringLiteral("Arial"), 20)); // empty

    c.insertBlock(block(Qt::AlignLeft));
    // RTF counts font sizes in half points, so 10.5 is stored as 21. The family name has letters
    // outside ASCII, which brings escapes into the font table too.
    c.insertText(QStringLiteral("Last"), chars(QString::fromUtf16(u"Ñandú Sans"), 10.5));
    return doc;
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(ORRERY_TEST_DATA "/") + QLatin1String(name));
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing file is recorded
    // as a failure and an empty array is returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Reads into a fresh document with no default font set by the test, so the fonts checked there
// have to come from the RTF. A problem reported by the reader fails the calling test, so callers
// need not look at the report.
std::unique_ptr<QTextDocument> readBack(const QByteArray& rtf) {
    auto doc = std::make_unique<QTextDocument>();
    const ReadReport report = readRtf(rtf, doc.get());
    EXPECT_TRUE(report.clean()) << report.problems().join(u"; ").toStdString();
    return doc;
}

TEST(Writer, RoundTripKeepsTextAndFormatting) {
    const auto original = sampleDocument();
    const auto copy = readBack(writeRtf(*original));
    // Raw text is compared because toPlainText would turn U+2028 into a newline and the no-break
    // space into a plain one, hiding their loss.
    EXPECT_EQ(copy->toRawText(), original->toRawText());
    const std::vector<Paragraph> want = paragraphs(*original);
    const std::vector<Paragraph> got = paragraphs(*copy);
    // Stops when the counts differ, since the loop indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "paragraph " << i;
    // The empty paragraph keeps the font of its mark.
    EXPECT_EQ(copy->findBlockByNumber(4).charFormat().fontPointSize(), 20);
}

TEST(Writer, WritingIsStable) {
    const QByteArray once = writeRtf(*sampleDocument());
    // Write, read, write again: a property lost or rounded on the way through the reader changes
    // the second set of bytes.
    EXPECT_EQ(writeRtf(*readBack(once)), once);
}

struct TextCase {
    const char* name;
    const char16_t* text;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name, not as raw
// bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class WriterText : public ::testing::TestWithParam<TextCase> {};

TEST_P(WriterText, SurvivesARoundTrip) {
    QTextDocument doc;
    // setPlainText starts a block at each newline and sets no character format, so these cases are
    // about the text alone.
    doc.setPlainText(QString::fromUtf16(GetParam().text));
    const QByteArray rtf = writeRtf(doc);
    // Everything outside ASCII is escaped, so the file is 7-bit clean.
    for (char byte : rtf)
        ASSERT_GE(byte, 0) << rtf.toStdString();
    EXPECT_EQ(readBack(rtf)->toPlainText(), doc.toPlainText()) << rtf.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WriterText,
    ::testing::Values(TextCase{"Specials", u"\\{}\\par {\\b x}"},
                      TextCase{"Windows1252", u"café € ‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ÿ"},
                      TextCase{"BeyondWindows1252", u"Ω ≠ 日本 \uFFFD"},
                      TextCase{"HighBmpNegativeEscape", u"\uFB00\uF000\uE000"},
                      TextCase{"OutsideBmp", u"\U0001F600\U00010000"},
                      TextCase{"QuestionMarksAfterEscapes", u"Ω? ?Ω ??"},
                      TextCase{"Whitespace", u"  two  spaces\tand\ttabs  "},
                      TextCase{"DigitsAfterControlWords", u"\t1\t2"},
                      TextCase{"EmptyParagraphs", u"\n\na\n\n"}, TextCase{"Empty", u""},
                      TextCase{"LongLine", u"word word word word word word word word word word "
                                           u"word word word word word word word word word word "
                                           u"word word word word word word word word word word "
                                           u"word word word word word word word word word word "
                                           u"word word word word word word word word word word "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, FontNamesWithSyntaxAndUnicodeCharacters) {
    // ';' ends a font table entry, so it is written as \'3b (which LibreOffice still takes
    // for the end; no real font has one). Regression: characters outside the BMP were lost.
    const QString name = QString::fromUtf16(u"Odd; {Name} \\ é Ω \U0001F600 x");
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("text"), chars(name, 12));
    EXPECT_EQ(runWith(*readBack(writeRtf(doc)), QStringLiteral("text")).family, name);
}

TEST(Writer, UnsetFormattingTakesTheDocumentFont) {
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Courier New"), 15));
    // The text gets no font of its own, so Courier New at 15 points reaches the copy only if the
    // writer falls back on the document's default font.
    doc.setPlainText(QStringLiteral("plain"));
    const auto copy = readBack(writeRtf(doc));
    const TextRun run = runWith(*copy, QStringLiteral("plain"));
    EXPECT_EQ(run.family, u"Courier New");
    EXPECT_EQ(run.points, 15);
    EXPECT_FALSE(run.bold);
}

TEST(Writer, SizesInPixelsBecomePoints) {
    QTextDocument doc;
    QTextCharFormat f;
    // Sets a pixel size with no point size beside it. At 96 pixels and 72 points to the inch, 20
    // pixels are 20 * 72 / 96 = 15 points.
    f.setProperty(QTextFormat::FontPixelSize, 20);
    QTextCursor(&doc).insertText(QStringLiteral("px"), f);
    EXPECT_EQ(runWith(*readBack(writeRtf(doc)), QStringLiteral("px")).points, 15);
}

TEST(Writer, WritesHtmlImportedDocuments) {
    // What Qt's HTML import makes (the converter's HTML input) writes like anything else.
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p align=center style='margin-left:20px'><b>bold</b> and "
                               "<span style='font-family:Arial; font-size:14pt'>sized</span></p>"));
    const auto copy = readBack(writeRtf(doc));
    EXPECT_EQ(copy->toPlainText(), u"bold and sized");
    EXPECT_TRUE(runWith(*copy, QStringLiteral("bold")).bold);
    EXPECT_EQ(runWith(*copy, QStringLiteral("sized")).family, u"Arial");
    EXPECT_EQ(runWith(*copy, QStringLiteral("sized")).points, 14);
    EXPECT_EQ(paragraphs(*copy).at(0).alignment, Qt::AlignHCenter);
    // The 20-pixel margin at 15 twips to a pixel.
    EXPECT_EQ(paragraphs(*copy).at(0).leftIndent, 300);
}

// writer_sample.rtf is the writer's output for the sample document, as LibreOffice Writer
// and unrtf were shown it (see check_with_office.sh): keeping the bytes keeps that check
// valid. Set ORRERY_UPDATE_FIXTURES=1 to rewrite it after a deliberate change, then rerun
// the script.
TEST(Writer, OutputMatchesTheCheckedSample) {
    const QByteArray rtf = writeRtf(*sampleDocument());
    // The test is for presence, so even the value 0 turns rewriting on. The skip leaves before the
    // comparison, so a rewriting run does not count as a pass.
    if (qEnvironmentVariableIsSet("ORRERY_UPDATE_FIXTURES")) {
        QFile file(QStringLiteral(ORRERY_TEST_DATA "/writer_sample.rtf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        GTEST_SKIP() << "rewrote writer_sample.rtf";
    }
    EXPECT_EQ(rtf.toStdString(), fixture("writer_sample.rtf").toStdString());
}

TEST(Writer, LibreOfficeReadsWhatWeWrite) {
    // LibreOffice's re-save of writer_sample.rtf holds the same text and formatting.
    const auto original = sampleDocument();
    QTextDocument resaved;
    // The re-save is compared with the document built in code, not with writer_sample.rtf, so a
    // change to sampleDocument needs both fixture files renewed.
    EXPECT_TRUE(readRtf(fixture("writer_sample_libreoffice.rtf"), &resaved).clean());
    EXPECT_EQ(resaved.toRawText(), original->toRawText());
    const std::vector<Paragraph> want = paragraphs(*original);
    const std::vector<Paragraph> got = paragraphs(resaved);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "paragraph " << i;
    EXPECT_EQ(resaved.findBlockByNumber(4).charFormat().fontPointSize(), 20);
}

} // namespace
