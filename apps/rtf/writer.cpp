#include "rtf/writer.h"

#include "rtf/codepage.h"
#include "rtf/units.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cstring>
#include <unordered_map>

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
    Writer(const QTextDocument& document, const WriteProgress& progress)
        : m_document(document), m_base(document.defaultFont()), m_progress(progress) {}

    // Nothing when the progress function stopped the write.
    std::optional<QByteArray> run();

private:
    // The formatting words of a format of the document, worked out once per format.
    // format gives the format when its words are not known yet.
    template <typename Format>
    const QByteArray& wordsFor(int formatIndex, const Format& format) {
        auto it = m_words.find(formatIndex);
        if (it == m_words.end())
            it = m_words.emplace(formatIndex, propsWords(resolve(format(), m_base))).first;
        return it->second;
    }

    int fontIndex(const QString& family);
    int colourIndex(const QColor& colour);
    QByteArray propsWords(const RunProps& p);
    void writeBlock(const QTextBlock& block);
    enum class LineBreaks { Allowed, None };
    void writeText(QStringView text, LineBreaks breaks = LineBreaks::Allowed);
    void writeChar(char32_t c);
    // The output grows in a buffer of its own: appending to a QByteArray piece by piece costs
    // more than the pieces, most of which are a few bytes long.
    char* room(qsizetype n) {
        if (m_size + n > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_size + n + 4096));
        char* at = m_out.data() + m_size;
        m_size += n;
        return at;
    }
    void put(QByteArrayView s) {
        std::memcpy(room(s.size()), s.data(), size_t(s.size()));
        m_column += s.size();
    }
    void put(char c) {
        *room(1) = c;
        ++m_column;
    }
    void newline() {
        *room(1) = '\n';
        m_column = 0;
    }

    const QTextDocument& m_document;
    QFont m_base;
    WriteProgress m_progress;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndex;
    std::unordered_map<int, QByteArray> m_words; // by the document's format index
    QByteArray m_out;
    qsizetype m_size = 0; // of m_out, the bytes written
    qsizetype m_column = 0;
};

std::optional<QByteArray> Writer::run() {
    // The body first, in one pass that gives every font and colour its number in the order the
    // text first uses it; then the header with the tables goes before it.
    // Room for the text and its formatting words; growing in steps would copy it many times
    // over, and pages of the buffer that are never written cost nothing.
    m_out.resize(2 * m_document.characterCount() + 4096);
    const qsizetype blocks = m_document.blockCount();
    qsizetype done = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        writeBlock(block);
        if (m_progress && ++done % 4096 == 0 && !m_progress(done, blocks))
            return std::nullopt;
    }
    put("}");
    newline();
    QByteArray body = std::move(m_out);
    const qsizetype bodySize = m_size;
    m_out = QByteArray();
    m_size = 0;
    m_column = 0;
    // Every run names its font, so the table holds only fonts in use; \\deff0 needs one.
    if (m_fonts.isEmpty())
        fontIndex(m_base.family());

    m_out.resize(4096 + bodySize);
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
    std::memcpy(room(bodySize), body.constData(), size_t(bodySize));
    m_out.truncate(m_size);
    return m_out;
}

int Writer::fontIndex(const QString& family) {
    auto it = m_fontIndex.find(family);
    if (it == m_fontIndex.end()) {
        it = m_fontIndex.insert(family, int(m_fonts.size()));
        m_fonts.append(family);
    }
    return *it;
}

int Writer::colourIndex(const QColor& colour) {
    const QRgb rgb = colour.rgb() | 0xFF000000u;
    auto it = m_colourIndex.find(rgb);
    if (it == m_colourIndex.end()) {
        it = m_colourIndex.insert(rgb, int(m_colours.size()));
        m_colours.append(rgb);
    }
    return *it + 1; // entry 0 is the automatic colour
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
        if (twips != 0) {
            put(word);
            put(QByteArray::number(twips));
        }
    };
    twipsWord("\\fi", format.textIndent());
    twipsWord("\\li", format.leftMargin());
    twipsWord("\\ri", format.rightMargin());
    twipsWord("\\sb", format.topMargin());
    twipsWord("\\sa", format.bottomMargin());

    if (block.length() <= 1) {
        // An empty paragraph keeps its mark's font, which sets the height of its line.
        put(wordsFor(block.charFormatIndex(), [&block] { return block.charFormat(); }));
    } else {
        int open = -1; // the format of the run being written
        const QByteArray* openWords = nullptr;
        // One copy of the paragraph's text rather than one per fragment. The fragments follow
        // each other through it: their offsets are summed, not looked up, which costs a walk
        // of the document's fragment tree each.
        const QString text = block.text();
        qsizetype offset = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int index = fragment.charFormatIndex();
            if (index != open) {
                const QByteArray& words =
                    wordsFor(index, [&fragment] { return fragment.charFormat(); });
                // Formats that differ only in what RTF does not keep write the same words and
                // stay in one group.
                if (!openWords || words != *openWords) {
                    if (openWords)
                        put('}');
                    put('{');
                    put(words);
                    put(' ');
                    openWords = &words;
                }
                open = index;
            }
            const qsizetype length = std::min<qsizetype>(fragment.length(), text.size() - offset);
            writeText(QStringView(text).sliced(offset, length));
            offset += length;
        }
        if (openWords)
            put('}');
    }
    put("\\par");
    newline();
}

void Writer::writeText(QStringView text, LineBreaks breaks) {
    const qsizetype size = text.size();
    const QChar* const chars = text.constData();
    qsizetype i = 0;
    while (i < size) {
        // A run of printable ASCII that needs no escape goes out as it is, cut where a line
        // grows past its length.
        qsizetype plain = i;
        while (plain < size) {
            const char16_t c = chars[plain].unicode();
            if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}')
                break;
            ++plain;
        }
        while (i < plain) {
            qsizetype take = plain - i;
            if (breaks == LineBreaks::Allowed)
                take = std::min(take, std::max<qsizetype>(1, kLineLength + 1 - m_column));
            char* out = room(take);
            for (qsizetype k = 0; k < take; ++k)
                out[k] = char(chars[i + k].unicode());
            m_column += take;
            i += take;
            if (breaks == LineBreaks::Allowed && m_column > kLineLength)
                newline();
        }
        if (i >= size)
            break;
        char32_t c = chars[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), chars[i + 1].unicode());
            ++i;
        }
        ++i;
        // Break only after a character that wrote something, so that characters we leave out
        // do not move the breaks.
        const qsizetype before = m_size;
        writeChar(c);
        if (breaks == LineBreaks::Allowed && m_size != before && m_column > kLineLength)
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
        put(char(c));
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
    return *Writer(document, {}).run();
}

std::optional<QByteArray> writeRtf(const QTextDocument& document, const WriteProgress& progress) {
    return Writer(document, progress).run();
}

} // namespace orrery::rtf
