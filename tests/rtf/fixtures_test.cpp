// Files other programs wrote: one saved by LibreOffice Writer, and one in the style WordPad
// writes (CR LF lines, \lang and \sl words, list fallback text, a picture, a trailing NUL).

#include "document_probe.h"

#include "rtf/reader.h"

#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace orrery::rtf;
using namespace orrery::rtf::test;

namespace {

// A file that cannot be opened fails the test but does not stop it: this function returns a value,
// so it cannot use ASSERT. The caller then goes on with an empty array.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(ORRERY_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Reads up to the terminating zero, so the literal cannot hold a NUL of its own.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

TEST(LibreOfficeFile, ReadsTextAndFormatting) {
    QTextDocument doc;
    const ReadReport report = readRtf(fixture("libreoffice.rtf"), &doc);
    // The problems are printed with the failure, so a report that is not clean names its cause.
    EXPECT_TRUE(report.clean()) << report.problems().join(u"; ").toStdString();

    const std::vector<Paragraph> p = paragraphs(doc);
    // An ASSERT, because the checks below index into p and must not run on a shorter vector.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].text, u"Plain bold italic underline bold italic end.");
    EXPECT_EQ(p[3].text, s(u"Justified with indents: café naïve Größe € “quotes” – dash"));
    EXPECT_EQ(p[4].text, u"Tab\there\tand there");
    // U+2028 is a line break inside a paragraph; a paragraph end here would have made an eighth
    // entry.
    EXPECT_EQ(p[5].text, s(u"first line\u2028second line, Greek Ω and ≠"));

    const TextRun plain = runWith(doc, QStringLiteral("Plain"));
    EXPECT_EQ(plain.family, u"Liberation Serif");
    EXPECT_EQ(plain.points, 12);
    EXPECT_FALSE(plain.bold || plain.italic || plain.underline);
    EXPECT_TRUE(runWith(doc, QStringLiteral("bold")).bold);
    EXPECT_TRUE(runWith(doc, QStringLiteral("italic")).italic);
    EXPECT_TRUE(runWith(doc, QStringLiteral("underline")).underline);
    // The needle has to lie in a single run, so the earlier runs with only one of the two words do
    // not match. What is found is the run that carries both styles at once.
    const TextRun both = runWith(doc, QStringLiteral("bold italic"));
    EXPECT_TRUE(both.bold && both.italic && !both.underline);

    const TextRun heading = runWith(doc, QStringLiteral("Centred heading"));
    EXPECT_EQ(heading.family, u"Arial");
    EXPECT_EQ(heading.points, 18);
    EXPECT_EQ(p[1].alignment, Qt::AlignHCenter);

    const TextRun mono = runWith(doc, QStringLiteral("Right, mono"));
    EXPECT_EQ(mono.family, u"Courier New");
    EXPECT_EQ(mono.points, 9);
    EXPECT_EQ(p[2].alignment, Qt::AlignRight);
    // 1440 twips are one inch, held by the document as 96 pixels and converted back by
    // paragraphs().
    EXPECT_EQ(p[2].rightIndent, 1440);

    EXPECT_EQ(p[3].alignment, Qt::AlignJustify);
    EXPECT_EQ(p[3].leftIndent, 720);
    // The first line's indent is relative to the left one: it starts at 720 + 360 = 1080 twips.
    EXPECT_EQ(p[3].firstIndent, 360);
    EXPECT_EQ(p[4].alignment, Qt::AlignLeft);
    EXPECT_EQ(p[4].leftIndent, 1440);
    // A negative value makes a hanging indent: the first line starts at 1440 - 720 = 720 twips,
    // the following lines at 1440.
    EXPECT_EQ(p[4].firstIndent, -720);

    EXPECT_EQ(runWith(doc, QStringLiteral("small")).points, 8);
    EXPECT_EQ(runWith(doc, QStringLiteral("large")).points, 24);
    EXPECT_TRUE(runWith(doc, QStringLiteral("under")).underline);
    EXPECT_FALSE(runWith(doc, QStringLiteral("not")).underline); // \ulnone
    EXPECT_TRUE(runWith(doc, QStringLiteral("struck")).strike);
}

TEST(WordPadStyleFile, ReadsTextAndFormatting) {
    QTextDocument doc;
    const ReadReport report = readRtf(fixture("wordpad_style.rtf"), &doc);
    EXPECT_TRUE(report.clean()) << report.problems().join(u"; ").toStdString();

    const std::vector<Paragraph> p = paragraphs(doc);
    // The bullet item and the picture's paragraph each count as one, so neither the list words nor
    // the picture may add or swallow a paragraph.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].text, u"Plain text, bold, italic, underline and red.");
    EXPECT_EQ(p[2].text, s(u"·\tBullet item")); // the list's fallback text
    EXPECT_EQ(p[3].text, s(u"Right: café, naïve, € and ≠"));
    EXPECT_EQ(p[4].text, s(u"Justified\ttabbed\u2028broken"));
    EXPECT_EQ(p[5].text, s(u"Привет")); // a font with the Cyrillic charset
    EXPECT_EQ(p[6].text, u"Picture:");  // the picture's data is no text

    const TextRun plain = runWith(doc, QStringLiteral("Plain"));
    EXPECT_EQ(plain.family, u"Calibri");
    EXPECT_EQ(plain.points, 11);
    EXPECT_TRUE(runWith(doc, QStringLiteral("bold")).bold);
    EXPECT_FALSE(runWith(doc, QStringLiteral(", ")).bold);
    EXPECT_TRUE(runWith(doc, QStringLiteral("italic")).italic);
    EXPECT_TRUE(runWith(doc, QStringLiteral("underline")).underline);
    EXPECT_EQ(runWith(doc, QStringLiteral("red")).foreground, QColor(255, 0, 0));
    // The only full stop in the first paragraph follows the red word, so this checks that the
    // colour returns to automatic after it.
    EXPECT_FALSE(runWith(doc, QStringLiteral(".")).foreground.isValid());

    const TextRun heading = runWith(doc, QStringLiteral("Centred"));
    EXPECT_EQ(heading.family, u"Arial");
    EXPECT_EQ(heading.points, 16);
    EXPECT_TRUE(heading.bold);
    EXPECT_EQ(p[1].alignment, Qt::AlignHCenter);

    // With the left indent of 720 the bullet stands at 360 twips and the item's further lines at
    // 720.
    EXPECT_EQ(p[2].firstIndent, -360);
    EXPECT_EQ(p[2].leftIndent, 720);
    EXPECT_EQ(p[3].alignment, Qt::AlignRight);
    EXPECT_EQ(p[4].alignment, Qt::AlignJustify);
    EXPECT_EQ(p[4].leftIndent, 1440);
    EXPECT_EQ(p[4].rightIndent, 720);
    // 200 twips are 10 points. The spacing is expected on every paragraph, whatever its alignment
    // or indents, and the failing one is printed whole.
    for (const Paragraph& paragraph : p)
        EXPECT_EQ(paragraph.spaceAfter, 200) << paragraph;
}

} // namespace
