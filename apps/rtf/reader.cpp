#include "rtf/reader.h"

#include "rtf/codepage.h"
#include "rtf/units.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// Sections: the control words the reader knows; the group state; the reader, which walks the
// input once, byte by byte, and hands text to a QTextCursor in runs of equal formatting.

namespace orrery::rtf {
namespace {

// --- Control words --------------------------------------------------------------------------

enum class Word {
    // destinations
    FontTable,
    ColourTable,
    Ignorable, // a destination whose content we do not show
    Upr,       // {\upr{8-bit text}{\*\ud{Unicode text}}}: take the Unicode one
    Ud,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodepage,
    DefaultFont,
    // font table entries
    Font,
    FontCharset,
    FontCodepage,
    // colour table entries
    Red,
    Green,
    Blue,
    // character formatting
    Plain,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Superscript,
    Subscript,
    NoSuperSub,
    Hidden,
    Foreground,
    Highlight,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    FirstIndent,
    LeftIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    // breaks and special characters
    Par,
    Line,
    Tab,
    Page,
    Cell,
    Row,
    Character, // a named character, looked up in kCharacters
    // Unicode and binary data
    Unicode,
    UnicodeSkip,
    Binary,
};

const std::unordered_map<std::string_view, Word>& words() {
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t = {
            {"fonttbl", Word::FontTable},
            {"colortbl", Word::ColourTable},
            {"upr", Word::Upr},
            {"ud", Word::Ud},
            {"ansi", Word::Ansi},
            {"mac", Word::Mac},
            {"pc", Word::Pc},
            {"pca", Word::Pca},
            {"ansicpg", Word::AnsiCodepage},
            {"deff", Word::DefaultFont},
            {"f", Word::Font},
            {"fcharset", Word::FontCharset},
            {"cpg", Word::FontCodepage},
            {"red", Word::Red},
            {"green", Word::Green},
            {"blue", Word::Blue},
            {"plain", Word::Plain},
            {"fs", Word::FontSize},
            {"b", Word::Bold},
            {"i", Word::Italic},
            {"ulnone", Word::UnderlineNone},
            {"strike", Word::Strike},
            {"striked", Word::Strike},
            {"super", Word::Superscript},
            {"sub", Word::Subscript},
            {"nosupersub", Word::NoSuperSub},
            {"v", Word::Hidden},
            {"cf", Word::Foreground},
            {"highlight", Word::Highlight},
            {"cb", Word::Highlight},
            {"chcbpat", Word::Highlight},
            {"pard", Word::Pard},
            {"ql", Word::AlignLeft},
            {"qc", Word::AlignCentre},
            {"qr", Word::AlignRight},
            {"qj", Word::AlignJustify},
            {"qd", Word::AlignJustify},
            {"fi", Word::FirstIndent},
            {"li", Word::LeftIndent},
            {"ri", Word::RightIndent},
            {"sb", Word::SpaceBefore},
            {"sa", Word::SpaceAfter},
            {"par", Word::Par},
            {"sect", Word::Par},
            {"line", Word::Line},
            {"tab", Word::Tab},
            {"page", Word::Page},
            {"cell", Word::Cell},
            {"nestcell", Word::Cell},
            {"row", Word::Row},
            {"nestrow", Word::Row},
            {"u", Word::Unicode},
            {"uc", Word::UnicodeSkip},
            {"bin", Word::Binary},
        };
        // Every underline style reads as underline; \ulc (its colour) is not among them.
        for (std::string_view w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                                   "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd",
                                   "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(w, Word::Underline);
        for (std::string_view w :
             {"emdash", "endash", "emspace", "enspace", "qmspace", "bullet", "lquote", "rquote",
              "ldblquote", "rdblquote", "zwj", "zwnj", "ltrmark", "rtlmark", "zwbo", "zwnbo"})
            t.emplace(w, Word::Character);
        // Destinations that hold no text of the document body (or text we cannot place, such as
        // headers and footnotes). Without this list their content would run into the body.
        for (std::string_view w : {"stylesheet",
                                   "info",
                                   "pict",
                                   "object",
                                   "objdata",
                                   "header",
                                   "headerl",
                                   "headerr",
                                   "headerf",
                                   "footer",
                                   "footerl",
                                   "footerr",
                                   "footerf",
                                   "footnote",
                                   "annotation",
                                   "atnid",
                                   "atnauthor",
                                   "atndate",
                                   "atnref",
                                   "fldinst",
                                   "datafield",
                                   "xe",
                                   "tc",
                                   "txe",
                                   "rxe",
                                   "bkmkstart",
                                   "bkmkend",
                                   "nonshppict",
                                   "shp",
                                   "shpinst",
                                   "shptxt",
                                   "shprslt",
                                   "listtable",
                                   "listoverridetable",
                                   "revtbl",
                                   "rsidtbl",
                                   "filetbl",
                                   "generator",
                                   "template",
                                   "pn",
                                   "pntxta",
                                   "pntxtb",
                                   "themedata",
                                   "colorschememapping",
                                   "latentstyles",
                                   "datastore",
                                   "xmlnstbl",
                                   "mmathPr",
                                   "pgdsctbl",
                                   "docvar",
                                   "userprops",
                                   "private",
                                   "comment",
                                   "keywords",
                                   "title",
                                   "subject",
                                   "author",
                                   "operator",
                                   "doccomm",
                                   "hlinkbase",
                                   "company",
                                   "manager",
                                   "category",
                                   "fchars",
                                   "lchars",
                                   "wgrffmtfilter",
                                   "ftnsep",
                                   "ftnsepc",
                                   "ftncn",
                                   "aftnsep",
                                   "aftnsepc",
                                   "aftncn",
                                   "blipuid",
                                   "picprop",
                                   "do",
                                   "fontemb",
                                   "fontfile",
                                   "panose",
                                   "falt",
                                   "htmltag",
                                   "background",
                                   "buptim",
                                   "creatim",
                                   "printim",
                                   "revtim",
                                   "mhtmltag",
                                   "passwordhash",
                                   "protusertbl",
                                   "listpicture",
                                   "ftnalt",
                                   "expandedcolortbl"})
            t.emplace(w, Word::Ignorable);
        return t;
    }();
    return table;
}

char16_t namedCharacter(std::string_view word) {
    static const std::unordered_map<std::string_view, char16_t> table = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"emspace", 0x2003}, {"enspace", 0x2002},
        {"qmspace", 0x2005},   {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D},     {"zwnj", 0x200C},
        {"ltrmark", 0x200E},   {"rtlmark", 0x200F},   {"zwbo", 0x200B},    {"zwnbo", 0xFEFF},
    };
    const auto it = table.find(word);
    return it == table.end() ? 0 : it->second;
}

// Parameters are clamped to where each property makes sense, so that absurd numbers in damaged
// files give a large but harmless value instead of overflowing.
constexpr int kMaxHalfPoints = 3276; // 1638 pt
constexpr int kMaxTwips = 31680;     // 22 inches, the widest page Word allows
constexpr int kMaxUnicodeSkip = 16;

int clampTwips(int twips) {
    return std::clamp(twips, -kMaxTwips, kMaxTwips);
}

// A surrogate without its partner cannot be shown (nor written); damaged \u pairs become
// U+FFFD.
void replaceLoneSurrogates(QString& text) {
    // Most text has no surrogate at all: a plain scan for one comes first.
    const char16_t* const chars = reinterpret_cast<const char16_t*>(text.constData());
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= (chars[i] & 0xF800) == 0xD800;
    if (!any)
        return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// --- Group state ----------------------------------------------------------------------------

struct CharProps {
    int font = -1; // index into the font table; -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int foreground = 0; // index into the colour table; 0: automatic
    int highlight = 0;

    bool operator==(const CharProps&) const = default;
};

struct CharPropsHash {
    size_t operator()(const CharProps& p) const noexcept {
        size_t h = size_t(p.font) * 0x9E3779B1u;
        h ^= size_t(p.halfPoints) << 8;
        h ^= size_t(p.bold) | size_t(p.italic) << 1 | size_t(p.underline) << 2 |
             size_t(p.strike) << 3 | size_t(p.hidden) << 4 | size_t(p.vertical) << 5;
        h ^= (size_t(p.foreground) * 0x85EBCA77u) ^ (size_t(p.highlight) * 0xC2B2AE3Du);
        return h;
    }
};

struct ParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    int firstIndent = 0; // twips
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;

    bool operator==(const ParaProps&) const = default;
};

enum class Destination : quint8 { Text, FontTable, ColourTable, Skip };

struct GroupState {
    CharProps chars;
    ParaProps para;
    Destination destination = Destination::Text;
    Destination beforeUpr = Destination::Text;
    bool inUpr = false;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

struct FontEntry {
    QString name;
    int codepage = 0; // 0: the document's
};

// --- The reader -----------------------------------------------------------------------------

enum class Mode { Document, Insertion };

class Reader {
public:
    Reader(QByteArrayView input, QTextCursor& cursor, Mode mode, const ReadProgress& progress)
        : m_in(input), m_cursor(cursor), m_mode(mode), m_progress(progress),
          m_baseFont(cursor.document()->defaultFont()) {}

    ReadReport run();

private:
    void parse();
    bool reportProgress();
    void plainText();
    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol();
    void word(std::string_view name, bool hasParam, int param);
    // escaped: the byte came from \'hh, so it is text even where a literal byte is syntax.
    void textByte(unsigned char byte, bool escaped = false);
    void addChar(char16_t c);
    void addText(const QString& text);
    void flushText();
    void paragraphBreak();
    void finish();
    void commitFontEntry();
    void commitColour();
    int codepage() const;
    CodepageDecoder& decoder(int codepage);
    const QTextCharFormat& charFormat(const CharProps& props);
    QTextCharFormat makeCharFormat(const CharProps& props) const;
    const QTextBlockFormat& blockFormat(const ParaProps& props);
    void setBlockFormat(const ParaProps& props);

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    bool m_done = false;
    QTextCursor& m_cursor;
    Mode m_mode;
    ReadProgress m_progress;
    QFont m_baseFont; // what the document shows where a format says nothing
    qsizetype m_nextReport = 0;
    ReadReport m_report;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;    // groups opened past kMaxGroupDepth and not yet closed
    GroupState m_overflowState; // the state to return to when they are all closed
    bool m_pendingStar = false; // "\*" seen: the next word must be a destination we know
    int m_skipFallback = 0;     // fallback characters of a \uN still to skip

    int m_documentCodepage = 1252;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    std::map<int, std::unique_ptr<CodepageDecoder>> m_decoders;
    int m_entryFont = -1; // the font table entry being read; -1: none
    FontEntry m_entry;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;

    QString m_text; // text not yet handed to the cursor, all in m_textProps
    CharProps m_textProps;
    ParaProps m_lastTextPara; // the paragraph state when text was last added
    bool m_paragraphHasText = false;
    int m_paragraphBreaks = 0;

    // Formats are made once per distinct state: building a QTextFormat and having the document
    // look it up costs more than the text it formats. The cache is emptied when the font or
    // colour table changes what a state means.
    std::unordered_map<CharProps, QTextCharFormat, CharPropsHash> m_charFormats;
    ParaProps m_cachedPara;
    QTextBlockFormat m_cachedBlockFormat = makeBlockFormat(ParaProps{});
    // The paragraph format the cursor's block has been given, when it is known (a document read
    // from the start), so that a paragraph ending as it began is not formatted twice.
    std::optional<ParaProps> m_blockPara;
    bool m_blockHasText = false;
    // A document read from the start makes the block a paragraph break begins only when
    // something goes into it, in the paragraph format it has then: most paragraphs set their
    // format at their start, and the block needs no second formatting. The last paragraph's
    // break, with nothing after it, makes no block at all.
    bool m_breakPending = false;
    QTextCharFormat m_breakFormat; // the new block's character format
    void makePendingBlock(const ParaProps& props);

    static QTextBlockFormat makeBlockFormat(const ParaProps& props);
};

ReadReport Reader::run() {
    m_report.hasHeader = hasRtfHeader(m_in);
    if (m_mode == Mode::Insertion)
        m_blockHasText = m_cursor.block().length() > 1;
    // Inside an edit block the cursor does not lay out the paragraph after each insertion,
    // which would make reading a long paragraph of many runs quadratic.
    m_cursor.beginEditBlock();
    parse();
    m_report.unclosedGroups = static_cast<int>(m_stack.size()) + m_overflowDepth;
    finish();
    m_cursor.endEditBlock();
    return m_report;
}

// Between progress reports the reader reads this many bytes.
constexpr qsizetype kProgressStep = 256 * 1024;

bool Reader::reportProgress() {
    m_nextReport = m_pos + kProgressStep;
    if (m_progress && !m_progress(m_pos, m_in.size())) {
        m_report.cancelled = true;
        m_done = true;
        return false;
    }
    return true;
}

// Plain text bytes of the document body, the bulk of most files, are taken a run at a time.
void Reader::plainText() {
    const char* const begin = m_in.data() + m_pos - 1;
    const char* const end = m_in.data() + m_in.size();
    const char* p = begin + 1;
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x20 || b >= 0x7F || b == '{' || b == '}' || b == '\\')
            break;
        ++p;
    }
    if (!m_text.isEmpty() && !(m_textProps == m_state.chars))
        flushText();
    m_textProps = m_state.chars;
    m_text.append(QLatin1StringView(begin, p - begin));
    m_lastTextPara = m_state.para;
    m_paragraphHasText = true;
    m_pos += (p - begin) - 1;
}

void Reader::parse() {
    const qsizetype size = m_in.size();
    while (m_pos < size && !m_done) {
        if (m_pos >= m_nextReport && !reportProgress())
            return;
        const auto c = static_cast<unsigned char>(m_in[m_pos++]);
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            controlWord();
            break;
        case '\r':
        case '\n':
            break;
        default:
            m_pendingStar = false;
            if (m_skipFallback > 0) {
                --m_skipFallback;
                break;
            }
            if (c >= 0x20 && c < 0x7F && m_state.destination == Destination::Text &&
                !m_state.chars.hidden) {
                plainText();
                break;
            }
            textByte(c);
            break;
        }
    }
}

void Reader::openGroup() {
    m_pendingStar = false;
    m_skipFallback = 0;
    if (m_overflowDepth > 0 || static_cast<int>(m_stack.size()) >= kMaxGroupDepth) {
        if (m_overflowDepth++ == 0)
            m_overflowState = m_state;
        m_report.tooDeep = true;
        return;
    }
    m_stack.push_back(m_state);
}

void Reader::closeGroup() {
    m_pendingStar = false;
    m_skipFallback = 0;
    if (m_overflowDepth > 0) {
        if (--m_overflowDepth == 0)
            m_state = m_overflowState;
        return;
    }
    if (m_stack.empty()) {
        m_report.extraCloseBraces = true;
        return;
    }
    if (m_state.destination == Destination::FontTable)
        commitFontEntry();
    m_state = m_stack.back();
    m_stack.pop_back();
    // The outermost group is the document; whatever follows it is not.
    if (m_stack.empty())
        m_done = true;
}

void Reader::controlWord() {
    const qsizetype size = m_in.size();
    if (m_pos >= size)
        return;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isLetter(m_in[m_pos])) {
        controlSymbol();
        return;
    }
    const qsizetype nameStart = m_pos;
    while (m_pos < size && isLetter(m_in[m_pos]))
        ++m_pos;
    const std::string_view name(m_in.data() + nameStart, size_t(m_pos - nameStart));

    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (m_pos + 1 < size && m_in[m_pos] == '-' && isDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < size && isDigit(m_in[m_pos])) {
        hasParam = true;
        // Saturate: the digits are all consumed, the value stops growing.
        if (value < std::numeric_limits<int>::max())
            value =
                std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), std::numeric_limits<int>::max());
        ++m_pos;
    }
    if (m_pos < size && m_in[m_pos] == ' ')
        ++m_pos;
    const int param = static_cast<int>(negative ? -value : value);

    // RTF limits names to 32 letters; a longer one is damage and means nothing.
    if (name.size() > 32) {
        m_pendingStar = false;
        return;
    }
    if (name == "bin") {
        // Binary data is never text; it is skipped whatever the destination, and counts as
        // one fallback character.
        const qsizetype count = std::max(0, param);
        if (count > size - m_pos) {
            m_report.binaryCutShort = true;
            m_pos = size;
        } else {
            m_pos += count;
        }
        m_pendingStar = false;
        if (m_skipFallback > 0)
            --m_skipFallback;
        return;
    }
    if (m_skipFallback > 0) {
        --m_skipFallback;
        m_pendingStar = false;
        return;
    }
    word(name, hasParam, param);
}

void Reader::controlSymbol() {
    const char c = m_in[m_pos++];
    if (c == '\'') {
        const auto hex = [](char h) {
            if (h >= '0' && h <= '9')
                return h - '0';
            if (h >= 'a' && h <= 'f')
                return h - 'a' + 10;
            if (h >= 'A' && h <= 'F')
                return h - 'A' + 10;
            return -1;
        };
        int byte = -1;
        if (m_pos + 1 < m_in.size()) {
            const int hi = hex(m_in[m_pos]);
            const int lo = hex(m_in[m_pos + 1]);
            if (hi >= 0 && lo >= 0) {
                byte = hi * 16 + lo;
                m_pos += 2;
            }
        }
        m_pendingStar = false;
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        if (byte >= 0)
            textByte(static_cast<unsigned char>(byte), true);
        return;
    }
    if (c == '*') {
        m_pendingStar = true;
        return;
    }
    m_pendingStar = false;
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<unsigned char>(c));
        break;
    case '~':
        addChar(u'\u00A0');
        break;
    case '-':
        addChar(u'\u00AD');
        break;
    case '_':
        addChar(u'\u2011');
        break;
    case '\t':
        addChar(u'\t');
        break;
    case '\r':
    case '\n':
        paragraphBreak();
        break;
    default: // \| \: and unknown symbols
        break;
    }
}

void Reader::word(std::string_view name, bool hasParam, int param) {
    const auto it = words().find(name);
    const bool known = it != words().end();
    const Word w = known ? it->second : Word::Ignorable;

    if (m_pendingStar) {
        m_pendingStar = false;
        const bool destination = known && (w == Word::FontTable || w == Word::ColourTable ||
                                           w == Word::Upr || w == Word::Ud);
        if (!destination) {
            m_state.destination = Destination::Skip;
            return;
        }
    }
    if (!known)
        return; // unknown words are skipped, their group's text is kept

    if (m_state.destination == Destination::Skip) {
        if (w == Word::Ud && m_state.inUpr) {
            m_state.destination = m_state.beforeUpr;
            m_state.inUpr = false;
        }
        return;
    }

    const bool on = !hasParam || param != 0;
    CharProps& chars = m_state.chars;
    ParaProps& para = m_state.para;
    switch (w) {
    case Word::FontTable:
        m_state.destination = Destination::FontTable;
        m_entryFont = -1;
        break;
    case Word::ColourTable:
        m_state.destination = Destination::ColourTable;
        m_colours.clear();
        m_charFormats.clear();
        m_colourSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Word::Ignorable:
        m_state.destination = Destination::Skip;
        break;
    case Word::Upr:
        m_state.beforeUpr = m_state.destination;
        m_state.inUpr = true;
        m_state.destination = Destination::Skip;
        break;
    case Word::Ud:
        break;
    case Word::Ansi:
        m_documentCodepage = 1252;
        break;
    case Word::Mac:
        m_documentCodepage = 10000;
        break;
    case Word::Pc:
        m_documentCodepage = 437;
        break;
    case Word::Pca:
        m_documentCodepage = 850;
        break;
    case Word::AnsiCodepage:
        if (hasParam && param > 0)
            m_documentCodepage = param;
        break;
    case Word::DefaultFont:
        m_defaultFont = param;
        m_charFormats.clear();
        break;
    case Word::Font:
        if (m_state.destination == Destination::FontTable) {
            commitFontEntry();
            m_entryFont = param;
            m_entry = FontEntry{};
        } else {
            chars.font = param;
        }
        break;
    case Word::FontCharset:
        if (m_state.destination == Destination::FontTable && m_entry.codepage == 0)
            m_entry.codepage = codepageForCharset(param);
        break;
    case Word::FontCodepage:
        if (m_state.destination == Destination::FontTable && param > 0)
            m_entry.codepage = param;
        break;
    case Word::Red:
        m_red = std::clamp(param, 0, 255);
        m_colourSet = true;
        break;
    case Word::Green:
        m_green = std::clamp(param, 0, 255);
        m_colourSet = true;
        break;
    case Word::Blue:
        m_blue = std::clamp(param, 0, 255);
        m_colourSet = true;
        break;
    case Word::Plain:
        chars = CharProps{};
        break;
    case Word::FontSize:
        chars.halfPoints = hasParam ? std::clamp(param, 2, kMaxHalfPoints) : 24;
        break;
    case Word::Bold:
        chars.bold = on;
        break;
    case Word::Italic:
        chars.italic = on;
        break;
    case Word::Underline:
        chars.underline = on;
        break;
    case Word::UnderlineNone:
        chars.underline = false;
        break;
    case Word::Strike:
        chars.strike = on;
        break;
    case Word::Superscript:
        chars.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case Word::Subscript:
        chars.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case Word::NoSuperSub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case Word::Hidden:
        chars.hidden = on;
        break;
    case Word::Foreground:
        chars.foreground = std::max(0, param);
        break;
    case Word::Highlight:
        chars.highlight = std::max(0, param);
        break;
    case Word::Pard:
        para = ParaProps{};
        break;
    case Word::AlignLeft:
        para.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCentre:
        para.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        para.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        para.alignment = Qt::AlignJustify;
        break;
    case Word::FirstIndent:
        para.firstIndent = clampTwips(param);
        break;
    case Word::LeftIndent:
        para.leftIndent = clampTwips(param);
        break;
    case Word::RightIndent:
        para.rightIndent = clampTwips(param);
        break;
    case Word::SpaceBefore:
        para.spaceBefore = std::clamp(param, 0, kMaxTwips);
        break;
    case Word::SpaceAfter:
        para.spaceAfter = std::clamp(param, 0, kMaxTwips);
        break;
    case Word::Par:
    case Word::Row:
        paragraphBreak();
        break;
    case Word::Page:
        // A page break ends the paragraph it interrupts; we show no pages.
        if (m_paragraphHasText)
            paragraphBreak();
        break;
    case Word::Line:
        addChar(QChar::LineSeparator);
        break;
    case Word::Tab:
    case Word::Cell:
        addChar(u'\t');
        break;
    case Word::Character:
        addChar(namedCharacter(name));
        break;
    case Word::Unicode: {
        // Values above 32767 are written as negative 16-bit numbers.
        const int unit = param < 0 ? param + 65536 : param;
        if (unit > 0 && unit <= 0xFFFF)
            addChar(char16_t(unit));
        else if (unit != 0)
            addChar(QChar::ReplacementCharacter);
        m_skipFallback = m_state.unicodeSkip;
        break;
    }
    case Word::UnicodeSkip:
        m_state.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
        break;
    case Word::Binary:
        break;
    }
}

void Reader::textByte(unsigned char byte, bool escaped) {
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::ColourTable:
        if (byte == ';' && !escaped)
            commitColour();
        return;
    case Destination::FontTable:
        if (byte == ';' && !escaped) {
            commitFontEntry();
            return;
        }
        break;
    case Destination::Text:
        break;
    }
    if (byte < 0x80) {
        addChar(char16_t(byte));
        return;
    }
    QString decoded;
    decoder(codepage()).feed(byte, decoded);
    addText(decoded);
}

void Reader::addChar(char16_t c) {
    // Control characters (from \uN, for instance) and object placeholders are no text.
    if ((c < 0x20 && c != u'\t') || c == 0x7F || c == QChar::ObjectReplacementCharacter)
        return;
    switch (m_state.destination) {
    case Destination::Text:
        if (m_state.chars.hidden)
            return;
        if (!m_text.isEmpty() && !(m_textProps == m_state.chars))
            flushText();
        m_textProps = m_state.chars;
        m_text.append(QChar(c));
        m_lastTextPara = m_state.para;
        m_paragraphHasText = true;
        break;
    case Destination::FontTable:
        if (m_entryFont >= 0)
            m_entry.name.append(QChar(c));
        break;
    case Destination::ColourTable:
    case Destination::Skip:
        break;
    }
}

void Reader::addText(const QString& text) {
    for (QChar c : text)
        addChar(c.unicode());
}

void Reader::makePendingBlock(const ParaProps& props) {
    if (!m_breakPending)
        return;
    m_breakPending = false;
    m_cursor.insertBlock(blockFormat(props), m_breakFormat);
    m_blockPara = props;
    m_blockHasText = false;
}

void Reader::flushText() {
    if (m_text.isEmpty())
        return;
    makePendingBlock(m_lastTextPara);
    replaceLoneSurrogates(m_text);
    m_cursor.insertText(m_text, charFormat(m_textProps));
    m_text.clear();
    m_blockHasText = true;
}

void Reader::setBlockFormat(const ParaProps& props) {
    if (m_blockPara == props)
        return;
    m_cursor.setBlockFormat(blockFormat(props));
    if (m_mode == Mode::Document)
        m_blockPara = props;
}

void Reader::paragraphBreak() {
    if (m_state.destination != Destination::Text)
        return;
    flushText();
    const QTextCharFormat& format = charFormat(m_state.chars);
    if (m_mode == Mode::Document && m_breakPending) {
        // An empty paragraph: its block is made now, in its own formats.
        m_breakFormat = format;
        makePendingBlock(m_state.para);
    }
    setBlockFormat(m_state.para);
    const bool empty = m_mode == Mode::Document ? !m_blockHasText : m_cursor.block().length() <= 1;
    if (empty)
        m_cursor.setBlockCharFormat(format);
    if (m_mode == Mode::Document) {
        m_breakPending = true;
        m_breakFormat = format;
    } else {
        m_cursor.insertBlock(QTextBlockFormat(), format);
        m_blockHasText = m_cursor.block().length() > 1;
    }
    m_paragraphHasText = false;
    ++m_paragraphBreaks;
}

void Reader::finish() {
    flushText();
    if (m_mode == Mode::Insertion)
        return;
    if (m_paragraphHasText) {
        setBlockFormat(m_lastTextPara);
    } else if (m_paragraphBreaks > 0) {
        // Every paragraph ends with \par, the last one too: the empty paragraph after it is
        // not part of the document, and its block was never made.
        m_breakPending = false;
    } else {
        setBlockFormat(m_state.para);
    }
}

void Reader::commitFontEntry() {
    if (m_entryFont >= 0) {
        replaceLoneSurrogates(m_entry.name);
        m_entry.name = m_entry.name.trimmed();
        if (!m_entry.name.isEmpty() && !m_fonts.contains(m_entryFont)) {
            m_fonts.emplace(m_entryFont, m_entry);
            m_charFormats.clear();
        }
    }
    m_entryFont = -1;
    m_entry = FontEntry{};
}

void Reader::commitColour() {
    // An entry without components is the automatic colour (usually the first, empty one).
    m_colours.append(m_colourSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_charFormats.clear();
    m_red = m_green = m_blue = 0;
    m_colourSet = false;
}

int Reader::codepage() const {
    int font = -1;
    if (m_state.destination == Destination::FontTable) {
        if (m_entry.codepage != 0)
            return m_entry.codepage;
    } else {
        font = m_state.chars.font >= 0 ? m_state.chars.font : m_defaultFont;
        const auto it = m_fonts.find(font);
        if (it != m_fonts.end() && it->second.codepage != 0)
            return it->second.codepage;
    }
    return m_documentCodepage;
}

CodepageDecoder& Reader::decoder(int codepage) {
    auto& slot = m_decoders[codepage];
    if (!slot)
        slot = std::make_unique<CodepageDecoder>(codepage);
    return *slot;
}

const QTextCharFormat& Reader::charFormat(const CharProps& props) {
    auto it = m_charFormats.find(props);
    if (it == m_charFormats.end())
        it = m_charFormats.emplace(props, makeCharFormat(props)).first;
    return it->second;
}

QTextCharFormat Reader::makeCharFormat(const CharProps& props) const {
    QTextCharFormat format;
    auto font = m_fonts.find(props.font >= 0 ? props.font : m_defaultFont);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end())
        setFontFamily(format, font->second.name);
    format.setFontPointSize(props.halfPoints / 2.0);
    // A style the document's own font already has is left to it: every property a format
    // carries makes the document's lookups of it dearer, and most text is neither bold nor
    // italic.
    if (props.bold != m_baseFont.bold())
        format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    if (props.italic != m_baseFont.italic())
        format.setFontItalic(props.italic);
    if (props.underline != m_baseFont.underline())
        format.setFontUnderline(props.underline);
    if (props.strike != m_baseFont.strikeOut())
        format.setFontStrikeOut(props.strike);
    if (props.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(props.vertical);
    if (props.foreground > 0 && props.foreground < m_colours.size() &&
        m_colours[props.foreground].isValid())
        format.setForeground(m_colours[props.foreground]);
    if (props.highlight > 0 && props.highlight < m_colours.size() &&
        m_colours[props.highlight].isValid())
        format.setBackground(m_colours[props.highlight]);
    return format;
}

const QTextBlockFormat& Reader::blockFormat(const ParaProps& props) {
    if (!(props == m_cachedPara)) {
        m_cachedPara = props;
        m_cachedBlockFormat = makeBlockFormat(props);
    }
    return m_cachedBlockFormat;
}

QTextBlockFormat Reader::makeBlockFormat(const ParaProps& props) {
    QTextBlockFormat format;
    format.setAlignment(props.alignment);
    format.setTextIndent(twipsToPixels(props.firstIndent));
    format.setLeftMargin(twipsToPixels(props.leftIndent));
    format.setRightMargin(twipsToPixels(props.rightIndent));
    format.setTopMargin(twipsToPixels(props.spaceBefore));
    format.setBottomMargin(twipsToPixels(props.spaceAfter));
    return format;
}

} // namespace

bool hasRtfHeader(QByteArrayView data) {
    qsizetype start = 0;
    while (start < data.size() && (data[start] == ' ' || data[start] == '\t' ||
                                   data[start] == '\r' || data[start] == '\n'))
        ++start;
    return data.sliced(start).startsWith("{\\rtf");
}

QStringList ReadReport::problems() const {
    QStringList out;
    if (!hasHeader)
        out << QStringLiteral("the data does not begin with an RTF header ({\\rtf)");
    if (unclosedGroups > 0)
        out << QStringLiteral("the data is cut short: %1 group(s) left open").arg(unclosedGroups);
    if (extraCloseBraces)
        out << QStringLiteral("unbalanced braces: a '}' closes no group");
    if (tooDeep)
        out << QStringLiteral("groups are nested deeper than %1 levels").arg(kMaxGroupDepth);
    if (binaryCutShort)
        out << QStringLiteral("binary data (\\bin) runs past the end of the data");
    return out;
}

void setFontFamily(QTextCharFormat& format, const QString& family) {
    format.setFontFamilies(QStringList{family});
    // The document's format table hashes every list of families alike, so that formats told
    // apart only by their family would be compared one by one; a number of the family's own
    // keeps their hashes apart. Equal families give equal numbers, so it never tells equal
    // formats apart.
    format.setProperty(kFontFamilyKey, int(qHash(family) & 0x7FFFFFFF));
}

ReadReport readRtf(QByteArrayView rtf, QTextDocument* document, const ReadProgress& progress) {
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    const ReadReport report = Reader(rtf, cursor, Mode::Document, progress).run();
    document->setUndoRedoEnabled(undo);
    return report;
}

ReadReport insertRtf(QByteArrayView rtf, QTextCursor& cursor) {
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const ReadReport report = Reader(rtf, cursor, Mode::Insertion, {}).run();
    cursor.endEditBlock();
    return report;
}

} // namespace orrery::rtf
