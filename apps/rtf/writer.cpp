#include "rtf/writer.h"

#include "rtf/codepage.h"
#include "rtf/units.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace orrery::rtf {
namespace {

constexpr int kMaxHalfPoints = 3276;
// Lines are broken between characters once they grow past this; readers ignore the breaks.
constexpr int kLineLength = 200;

// A run's formatting, resolved against the document's default font.
struct RunProps {
    QString family;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    QColor foreground; // invalid: automatic
    QColor background; // invalid: none
};

RunProps resolve(const QTextCharFormat& format, const QFont& base) {
    RunProps p;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        p.family = families.first();
    else if (const QString family = format.property(QTextFormat::FontFamily).toString();
             !family.isEmpty())
        p.family = family;
    else
        p.family = base.family();

    double points = format.fontPointSize();
    if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (points <= 0)
        points = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize() * 0.75;
    if (points <= 0)
        points = 12;
    p.halfPoints = std::clamp(static_cast<int>(points * 2 + 0.5), 2, kMaxHalfPoints);

    p.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold
                                                         : base.bold();
    p.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : base.italic();
    p.underline = format.hasProperty(QTextFormat::TextUnderlineStyle) ||
                          format.hasProperty(QTextFormat::FontUnderline)
                      ? format.fontUnderline()
                      : base.underline();
    p.strike =
        format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : base.strikeOut();
    const auto vertical = format.verticalAlignment();
    if (vertical == QTextCharFormat::AlignSuperScript ||
        vertical == QTextCharFormat::AlignSubScript)
        p.vertical = vertical;
    if (format.foreground().style() != Qt::NoBrush)
        p.foreground = format.foreground().color();
    if (format.background().style() != Qt::NoBrush)
        p.background = format.background().color();
    return p;
}

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document), m_base(document.defaultFont()) {}

    QByteArray run();

private:
    void collectTables();
    int fontIndex(const QString& family);
    int colourIndex(const QColor& colour);
    QByteArray propsWords(const RunProps& p);
    void writeBlock(const QTextBlock& block);
    enum class LineBreaks { Allowed, None };
    void writeText(const QString& text, LineBreaks breaks = LineBreaks::Allowed);
    void writeChar(char32_t c);
    void put(const char* s) { put(QByteArray(s)); }
    void put(const QByteArray& s) {
        m_out += s;
        m_column += s.size();
    }
    void newline() {
        m_out += '\n';
        m_column = 0;
    }

    const QTextDocument& m_document;
    QFont m_base;
    QStringList m_fonts;
    QList<QRgb> m_colours;
    QByteArray m_out;
    qsizetype m_column = 0;
};

QByteArray Writer::run() {
    collectTables();
    put("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1");
    newline();
    put("{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        put("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ");
        // A ';' would end the name early; as an escape it is part of it.
        const QStringList parts = m_fonts[i].split(u';');
        for (qsizetype part = 0; part < parts.size(); ++part) {
            if (part > 0)
                put("\\'3b");
            writeText(parts[part], LineBreaks::None);
        }
        put(";}");
    }
    put("}");
    newline();
    if (!m_colours.isEmpty()) {
        put("{\\colortbl;");
        for (QRgb rgb : m_colours)
            put("\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) + ";");
        put("}");
        newline();
    }
    put("{\\*\\generator Orrery;}");
    newline();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        writeBlock(block);
    put("}");
    newline();
    return m_out;
}

void Writer::collectTables() {
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const auto note = [this](const QTextCharFormat& format) {
            const RunProps p = resolve(format, m_base);
            fontIndex(p.family);
            if (p.foreground.isValid())
                colourIndex(p.foreground);
            if (p.background.isValid())
                colourIndex(p.background);
        };
        if (block.length() <= 1)
            note(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            note(it.fragment().charFormat());
    }
    // Every run names its font, so the table holds only fonts in use; \deff0 needs one.
    if (m_fonts.isEmpty())
        m_fonts.append(m_base.family());
}

int Writer::fontIndex(const QString& family) {
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        i = m_fonts.size();
        m_fonts.append(family);
    }
    return static_cast<int>(i);
}

int Writer::colourIndex(const QColor& colour) {
    const QRgb rgb = colour.rgb() | 0xFF000000u;
    qsizetype i = m_colours.indexOf(rgb);
    if (i < 0) {
        i = m_colours.size();
        m_colours.append(rgb);
    }
    return static_cast<int>(i) + 1; // entry 0 is the automatic colour
}

QByteArray Writer::propsWords(const RunProps& p) {
    QByteArray s =
        "\\f" + QByteArray::number(fontIndex(p.family)) + "\\fs" + QByteArray::number(p.halfPoints);
    if (p.bold)
        s += "\\b";
    if (p.italic)
        s += "\\i";
    if (p.underline)
        s += "\\ul";
    if (p.strike)
        s += "\\strike";
    if (p.vertical == QTextCharFormat::AlignSuperScript)
        s += "\\super";
    else if (p.vertical == QTextCharFormat::AlignSubScript)
        s += "\\sub";
    if (p.foreground.isValid())
        s += "\\cf" + QByteArray::number(colourIndex(p.foreground));
    if (p.background.isValid())
        s += "\\highlight" + QByteArray::number(colourIndex(p.background));
    return s;
}

void Writer::writeBlock(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    put("\\pard\\plain");
    const Qt::Alignment h = format.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        put("\\qc");
    else if (h & Qt::AlignJustify)
        put("\\qj");
    else if (h & Qt::AlignRight)
        put("\\qr");
    const auto twipsWord = [this](const char* word, double pixels) {
        const int twips = pixelsToTwips(pixels);
        if (twips != 0)
            put(word + QByteArray::number(twips));
    };
    twipsWord("\\fi", format.textIndent());
    twipsWord("\\li", format.leftMargin());
    twipsWord("\\ri", format.rightMargin());
    twipsWord("\\sb", format.topMargin());
    twipsWord("\\sa", format.bottomMargin());

    if (block.length() <= 1) {
        // An empty paragraph keeps its mark's font, which sets the height of its line.
        put(propsWords(resolve(block.charFormat(), m_base)));
    } else {
        QByteArray open; // the formatting words of the run being written
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QByteArray words = propsWords(resolve(fragment.charFormat(), m_base));
            if (words != open) {
                if (!open.isEmpty())
                    put("}");
                put("{" + words + " ");
                open = words;
            }
            writeText(fragment.text());
        }
        if (!open.isEmpty())
            put("}");
    }
    put("\\par");
    newline();
}

void Writer::writeText(const QString& text, LineBreaks breaks) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text.at(i + 1).unicode());
            ++i;
        }
        // Break only after a character that wrote something, so that characters we leave out
        // do not move the breaks.
        const qsizetype before = m_out.size();
        writeChar(c);
        if (breaks == LineBreaks::Allowed && m_out.size() != before && m_column > kLineLength)
            newline();
    }
}

void Writer::writeChar(char32_t c) {
    switch (c) {
    case '\\':
        put("\\\\");
        return;
    case '{':
        put("\\{");
        return;
    case '}':
        put("\\}");
        return;
    case '\t':
        put("\\tab ");
        return;
    case QChar::LineSeparator:
        put("\\line ");
        return;
    case 0x00A0:
        put("\\~");
        return;
    case 0x00AD:
        put("\\-");
        return;
    case 0x2011:
        put("\\_");
        return;
    case QChar::ObjectReplacementCharacter: // an image or other object: we write its text only
    case QChar::ParagraphSeparator:
        return;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        return;
    if (c < 0x80) {
        m_out += char(c);
        ++m_column;
        return;
    }
    if (c <= 0xFFFF) {
        if (const int byte = toWindows1252(char16_t(c)); byte >= 0) {
            static const char digits[] = "0123456789abcdef";
            const char escape[] = {'\\', '\'', digits[byte >> 4], digits[byte & 15], 0};
            put(escape);
            return;
        }
    }
    // \uN takes a signed 16-bit number: one per UTF-16 unit, each with a '?' for readers
    // that know no Unicode.
    const auto unit = [this](char16_t u) {
        const int n = u > 0x7FFF ? int(u) - 0x10000 : int(u);
        put("\\u" + QByteArray::number(n) + "?");
    };
    if (QChar::requiresSurrogates(c)) {
        unit(QChar::highSurrogate(c));
        unit(QChar::lowSurrogate(c));
    } else if (!QChar::isSurrogate(c)) {
        unit(char16_t(c));
    }
}

} // namespace

QByteArray writeRtf(const QTextDocument& document) {
    return Writer(document).run();
}

} // namespace orrery::rtf
