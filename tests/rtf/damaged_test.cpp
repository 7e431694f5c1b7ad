// Damaged and hostile RTF: each input loads without crashing or hanging, keeps the text that
// can be read, and reports what was wrong.

#include "document_probe.h"

#include "rtf/reader.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace orrery::rtf;
using namespace orrery::rtf::test;

namespace {

// Each fault has a bit of its own, so one number can hold several, such as NoHeader | ExtraClose,
// which is 5.
enum Fault { None = 0, NoHeader = 1, CutShort = 2, ExtraClose = 4, TooDeep = 8, BinaryCut = 16 };

struct DamagedCase {
    const char* name;
    QByteArray rtf;
    QString text; // the readable text that must survive
    int faults;
};
// GoogleTest finds this by the argument's type and prints the name; otherwise a failure could dump
// an input of 100000 bytes or more.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

// Folds the report into these bits, so that one comparison also catches a fault that was not
// expected. The number of unclosed groups becomes a plain yes or no.
int faultsOf(const ReadReport& r) {
    return (r.hasHeader ? 0 : NoHeader) | (r.unclosedGroups > 0 ? CutShort : 0) |
           (r.extraCloseBraces ? ExtraClose : 0) | (r.tooDeep ? TooDeep : 0) |
           (r.binaryCutShort ? BinaryCut : 0);
}

class Damaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(Damaged, LoadsWhatItCan) {
    const DamagedCase& c = GetParam();
    QTextDocument doc;
    const ReadReport report = readRtf(c.rtf, &doc);
    // toRawText keeps the paragraph separator U+2029, where toPlainText would give a newline;
    // ManyParagraphs compares against it.
    EXPECT_EQ(doc.toRawText(), c.text);
    EXPECT_EQ(faultsOf(report), c.faults) << report.problems().join(u"; ").toStdString();
    // The two summaries must agree with the flags, so a case with None also shows that its oddity
    // is tolerated without a report.
    EXPECT_EQ(report.clean(), c.faults == None);
    EXPECT_EQ(report.problems().isEmpty(), c.faults == None);
}

QByteArray repeat(const char* s, int n) {
    return QByteArray(s).repeated(n);
}
QString utf16(const char16_t* s) {
    return QString::fromUtf16(s);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Damaged,
    ::testing::Values(
        DamagedCase{"CutShort", R"({\rtf1 Hello)", utf16(u"Hello"), CutShort},
        DamagedCase{"CutShortInGroup", R"({\rtf1 {\b bold)", utf16(u"bold"), CutShort},
        DamagedCase{"CutInsideEscape", R"({\rtf1 a\')", utf16(u"a"), CutShort},
        DamagedCase{"CutInsideWord", R"({\rtf1 a\pa)", utf16(u"a"), CutShort},
        DamagedCase{"CutAfterBackslash", "{\\rtf1 a\\", utf16(u"a"), CutShort},
        DamagedCase{"CutInFontTable", R"({\rtf1{\fonttbl{\f0 Ari)", utf16(u""), CutShort},
        DamagedCase{"CutAfterStar", R"({\rtf1 x{\*)", utf16(u"x"), CutShort},
        DamagedCase{"BadHexEscape", R"({\rtf1 a\'zzb\'4})", utf16(u"azzb4"), None},
        DamagedCase{"ExtraCloseBraces", R"(}}{\rtf1 x})", utf16(u"x"), NoHeader | ExtraClose},
        DamagedCase{"HugeFontSize", R"({\rtf1\fs99999999999 big})", utf16(u"big"), None},
        DamagedCase{"HugeNegativeIndent", R"({\rtf1\fi-99999999999\li99999999999 x\par})",
                    utf16(u"x"), None},
        DamagedCase{"HugeUnicode", R"({\rtf1 \u99999999999?x})", utf16(u"\uFFFDx"), None},
        DamagedCase{"HugeUnicodeSkip", R"({\rtf1\uc99999 \u8364 abcdefghijklmnopqrstuvwxyz})",
                    utf16(u"€qrstuvwxyz"), None},
        DamagedCase{"LoneSurrogate", R"({\rtf1 a\u-10179?b})", utf16(u"a\uFFFDb"), None},
        DamagedCase{"HugeBinary", R"({\rtf1 a\bin99999999999 abc})", utf16(u"a"),
                    CutShort | BinaryCut},
        DamagedCase{"NegativeBinary", R"({\rtf1 a\bin-5 b})", utf16(u"ab"), None},
        DamagedCase{"BinaryHidesBraces", R"({\rtf1 a\bin3 {}}b})", utf16(u"ab"), None},
        DamagedCase{"LongControlWord", "{\\rtf1 \\" + repeat("a", 100000) + " text}",
                    utf16(u"text"), None},
        DamagedCase{"LongNumber", "{\\rtf1\\fs" + repeat("9", 100000) + " text}", utf16(u"text"),
                    None},
        DamagedCase{"DeepNesting",
                    "{\\rtf1 " + repeat("{", 100000) + "deep" + repeat("}", 100000) + " after}",
                    utf16(u"deep after"), TooDeep},
        DamagedCase{"DeepNestingNeverClosed", "{\\rtf1 x" + repeat("{\\b", 100000), utf16(u"x"),
                    CutShort | TooDeep},
        // The state at the depth limit comes back once the groups beyond it close.
        DamagedCase{"DeepSkippedDestination",
                    "{\\rtf1 a" + repeat("{", 2000) + "{\\*\\x hidden}" + repeat("}", 2000) + "b}",
                    utf16(u"ab"), TooDeep},
        DamagedCase{"NoHeader", R"(Hello {\b world})", utf16(u"Hello world"), NoHeader},
        DamagedCase{"Garbage",
                    QByteArray("{\\rtf1 ok\x00\x01\x7f\xff\\\xfe{\\\x01}", 19) + "\\'00end}",
                    utf16(u"okÿend"), None},
        DamagedCase{"EmptyInput", "", utf16(u""), NoHeader},
        DamagedCase{"ManyParagraphs", "{\\rtf1 " + repeat("\\par ", 10000) + "x}",
                    QString(QChar::ParagraphSeparator).repeated(10000) + u'x', None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Damaged, HugeNumbersAreClamped) {
    QTextDocument doc;
    readRtf(R"({\rtf1\fs99999999999 big\fs-5 small\par\fi-99999999999\li99999999999 x})", &doc);
    // RTF gives \fs in half-points, so the huge size is held at 3276 of them. The negative one
    // comes out as 1 point, not as zero or less.
    EXPECT_EQ(runWith(doc, QStringLiteral("big")).points, 1638);
    EXPECT_EQ(runWith(doc, QStringLiteral("small")).points, 1);
    // \par ends the paragraph with the first two words, so x is in the second. Both indents stop
    // at 31680 twips, which is 22 inches, each with its own sign.
    const Paragraph p = paragraphs(doc).at(1);
    EXPECT_EQ(p.firstIndent, -31680);
    EXPECT_EQ(p.leftIndent, 31680);
}

TEST(Damaged, LoneSurrogateInAFontName) {
    // Regression: the writer leaves lone surrogates out, so a name that kept one read back
    // as another name.
    QTextDocument doc;
    readRtf(R"({\rtf1{\fonttbl{\f0 \u-10179? Arial;}}{\f0 x}})", &doc);
    EXPECT_EQ(runWith(doc, QStringLiteral("x")).family, QString::fromUtf16(u"\uFFFD Arial"));
}

TEST(Damaged, ManyFormatChangesStayLinear) {
    // 200 000 runs of alternating formatting: a reader that rescans its output or its input
    // per run would not finish within the test's time limit.
    const QByteArray rtf = "{\\rtf1 " + repeat("{\\b x}{\\i y}", 100000) + "}";
    QTextDocument doc;
    const ReadReport report = readRtf(rtf, &doc);
    EXPECT_TRUE(report.clean());
    // The 100000 rounds give one x and one y each, and the document counts its closing paragraph
    // separator as one more.
    EXPECT_EQ(doc.characterCount(), 200001);
    EXPECT_TRUE(runWith(doc, QStringLiteral("x")).bold);
}

} // namespace
