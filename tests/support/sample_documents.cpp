/*
 * Builds RTF and plain-text byte arrays from a fixed word list. Where choices vary, a generator
 * draws them from its own constant-seeded Dice, so calls share no state and repeat exactly. Each
 * draw advances the sequence: adding, removing or reordering one changes what is generated after
 * it.
 */
#include "sample_documents.h"

#include <array>

namespace orrery::test {
namespace {

// A small linear congruential generator: the documents must not depend on the library's
// random engines, whose sequences may differ between versions.
class Dice {
public:
    explicit Dice(quint32 seed) : m_state(seed) {}
    quint32 next() {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped and 24
        // bits remain.
        return m_state >> 8;
    }
    // Gives 0 to n - 1; n must be positive, as zero would divide by zero.
    int below(int n) { return static_cast<int>(next() % quint32(n)); }

private:
    quint32 m_state;
};

constexpr std::array kWords{"orrery",  "planet", "wheel",  "brass",   "gear",   "moon",
                            "orbit",   "year",   "season", "axle",    "clock",  "sphere",
                            "tilt",    "shadow", "light",  "turning", "slowly", "around",
                            "the",     "a",      "of",     "and",     "in",     "with",
                            "evening", "model",  "heaven", "little",  "hand",   "crank"};

} // namespace

QByteArray MixedRtf(qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + 1024);
    // The bare semicolon that opens the colour table is entry 0, the default colour, so \cf2 below
    // picks the red of 192 and \highlight5 the yellow.
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
           "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green128\\blue0;"
           "\\red0\\green0\\blue192;\\red255\\green255\\blue0;}\n";
    Dice dice(20260101);
    static const char* const alignments[] = {"", "\\qc", "\\qr", "\\qj"};
    static const char* const sizes[] = {"\\fs20", "\\fs24", "\\fs28", "\\fs36"};
    static const char* const styles[] = {"\\b",   "\\i",   "\\ul",         "\\b\\i", "\\cf2",
                                         "\\cf3", "\\cf4", "\\highlight5", "\\f1",   "\\fs32"};
    // The size is tested between paragraphs, so the last one may run past bytes but is never cut.
    while (out.size() < bytes) {
        out += "\\pard";
        out += alignments[dice.below(4)];
        out += "\\plain\\f";
        out += char('0' + dice.below(2));
        out += sizes[dice.below(4)];
        out += ' ';
        const int words = 20 + dice.below(60);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                out += ' ';
            const char* word = kWords[size_t(dice.below(int(kWords.size())))];
            if (dice.below(6) == 0) {
                out += '{';
                out += styles[dice.below(int(std::size(styles)))];
                // This space ends the control word and is not text; without it \b and gear would
                // read as \bgear.
                out += ' ';
                out += word;
                out += '}';
            } else {
                out += word;
            }
            if (dice.below(12) == 0)
                out += w + 1 == words ? "." : ",";
        }
        out += ".\\par\n";
    }
    out += "}\n";
    return out;
}

QByteArray ShortParagraphsRtf(qsizetype count) {
    QByteArray out;
    out.reserve(count * 7 + 256);
    out += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
    Dice dice(7);
    for (qsizetype i = 0; i < count; ++i) {
        // The indices are 18 to 21, so this depends on the order of kWords.
        out += kWords[size_t(dice.below(4) + 18)]; // "the", "a", "of", "and"
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

QByteArray ManyFontsRtf(int count) {
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < count; ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil Face " + QByteArray::number(i) + ";}";
    // Closes only the font table; the document's group stays open until the end. For count 2 the
    // body is {\f0 w} and {\f1 w}.
    out += "}\n";
    for (int i = 0; i < count; ++i)
        out += "{\\f" + QByteArray::number(i) + " w}\n";
    out += "}\n";
    return out;
}

QByteArray PlainTextLines(qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + 128);
    Dice dice(42);
    qsizetype lineStart = 0;
    while (out.size() < bytes) {
        if (dice.below(40) == 0)
            out += "\xc3\xa9t\xc3\xa9"; // "été"
        else
            out += kWords[size_t(dice.below(int(kWords.size())))];
        // Counted in bytes after a whole word: at most 71 bytes stand before a word of up to
        // seven, so a line broken here has 71 to 78.
        if (out.size() - lineStart > 70) {
            out += '\n';
            lineStart = out.size();
        } else {
            out += ' ';
        }
    }
    out += '\n';
    return out;
}

} // namespace orrery::test
