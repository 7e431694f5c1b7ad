#pragma once

// What a reader of a QTextDocument sees: its paragraphs and their runs of equally formatted
// text, with every property resolved, so tests compare documents as the editor shows them.

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <ostream>
#include <vector>

class QTextDocument;

namespace orrery::rtf::test {

struct TextRun {
    QString text;
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    QColor foreground; // invalid: automatic
    QColor background; // invalid: none

    bool operator==(const TextRun&) const = default;
};

struct Paragraph {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    int firstIndent = 0; // twips
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<TextRun> runs; // adjacent fragments of equal formatting merged

    bool operator==(const Paragraph&) const = default;
};

std::vector<Paragraph> paragraphs(const QTextDocument& document);
// The runs of all paragraphs, in order.
std::vector<TextRun> runs(const QTextDocument& document);
// The first run whose text contains needle; a failed test when there is none.
TextRun runWith(const QTextDocument& document, const QString& needle);

std::ostream& operator<<(std::ostream& out, const TextRun& run);
std::ostream& operator<<(std::ostream& out, const Paragraph& paragraph);

} // namespace orrery::rtf::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* out) {
    *out << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
