/*
 * Flattens a QTextDocument into plain values that tests can compare with == and print on failure.
 * paragraphs() walks the blocks and fragments, lets runOf() resolve each fragment's format against
 * the document's default font, and merges neighbours that sameFormat() finds equal. runs() and
 * runWith() are built on that result, so they see the same merged runs. The stream operators give
 * gtest readable text when a comparison fails.
 */
#include "document_probe.h"

#include "rtf/units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace orrery::rtf::test {
namespace {

// A property the fragment leaves unset is taken from the base font: an unset point size reads as
// 0, hence the test for a positive value. Colours have no such fallback and stay invalid when
// there is no brush.
TextRun runOf(const QTextCharFormat& f, const QFont& base) {
    TextRun r;
    const QStringList families = f.fontFamilies().toStringList();
    r.family = families.isEmpty() ? base.family() : families.first();
    r.points = f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF();
    r.bold =
        f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : base.bold();
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.vertical = f.verticalAlignment();
    if (f.foreground().style() != Qt::NoBrush)
        r.foreground = f.foreground().color();
    if (f.background().style() != Qt::NoBrush)
        r.background = f.background().color();
    return r;
}

// Overwriting the copy's text lets the defaulted == compare every other field, so a field added to
// TextRun is covered without a change here.
bool sameFormat(const TextRun& a, const TextRun& b) {
    TextRun x = a;
    x.text = b.text;
    return x == b;
}

} // namespace

std::vector<Paragraph> paragraphs(const QTextDocument& document) {
    std::vector<Paragraph> out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        Paragraph p;
        p.text = block.text();
        p.alignment = f.alignment() & Qt::AlignHorizontal_Mask;
        // Lengths become twips, the unit RTF uses: at 96 pixels and 1440 twips to the inch, a
        // margin of 48 pixels gives 720.
        p.firstIndent = pixelsToTwips(f.textIndent());
        p.leftIndent = pixelsToTwips(f.leftMargin());
        p.rightIndent = pixelsToTwips(f.rightMargin());
        p.spaceBefore = pixelsToTwips(f.topMargin());
        p.spaceAfter = pixelsToTwips(f.bottomMargin());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            TextRun r = runOf(it.fragment().charFormat(), document.defaultFont());
            r.text = it.fragment().text();
            if (!p.runs.empty() && sameFormat(p.runs.back(), r))
                p.runs.back().text += r.text;
            else
                p.runs.push_back(r);
        }
        out.push_back(p);
    }
    return out;
}

std::vector<TextRun> runs(const QTextDocument& document) {
    std::vector<TextRun> out;
    for (const Paragraph& p : paragraphs(document))
        out.insert(out.end(), p.runs.begin(), p.runs.end());
    return out;
}

// The needle must lie within one run; text that spans a change of format is not found.
TextRun runWith(const QTextDocument& document, const QString& needle) {
    for (const TextRun& r : runs(document))
        if (r.text.contains(needle))
            return r;
    ADD_FAILURE() << "no run contains \"" << needle.toStdString() << "\"";
    return {};
}

std::ostream& operator<<(std::ostream& out, const TextRun& r) {
    out << "{\"" << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.points
        << "pt" << (r.bold ? " bold" : "") << (r.italic ? " italic" : "")
        << (r.underline ? " underline" : "") << (r.strike ? " strike" : "");
    if (r.vertical != QTextCharFormat::AlignNormal)
        out << " vertical=" << int(r.vertical);
    if (r.foreground.isValid())
        out << " fg=" << r.foreground.name().toStdString();
    if (r.background.isValid())
        out << " bg=" << r.background.name().toStdString();
    return out << '}';
}

std::ostream& operator<<(std::ostream& out, const Paragraph& p) {
    out << "{align=" << int(p.alignment) << " fi=" << p.firstIndent << " li=" << p.leftIndent
        << " ri=" << p.rightIndent << " sb=" << p.spaceBefore << " sa=" << p.spaceAfter;
    for (const TextRun& r : p.runs)
        out << ' ' << r;
    return out << '}';
}

} // namespace orrery::rtf::test
