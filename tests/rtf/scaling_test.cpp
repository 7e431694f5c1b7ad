// The reader's time grows linearly with the number of distinct fonts, and the writer's with the
// number of distinct colours: looked up one by one, both grew with the square (10,000, 20,000
// and 40,000 fonts took four times as long at each doubling). Each is measured on generated
// documents of n and 4n entries; linear time grows about four times, quadratic sixteen.

#include "rtf/reader.h"
#include "rtf/writer.h"

#include "sample_documents.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace orrery::rtf;

// The best of three runs, in seconds: the least disturbed by whatever else the machine does.
double BestSeconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, double(clock.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Growth from n to 4n entries well below the square's 16 (with some slack for timers on very
// short runs).
void ExpectLinear(const std::function<double(int)>& secondsFor, int n) {
    const double small = secondsFor(n);
    const double large = secondsFor(4 * n);
    EXPECT_LT(large, 10 * small + 0.02)
        << n << " entries: " << small << " s, " << 4 * n << " entries: " << large << " s";
}

TEST(Scaling, ReadingIsLinearInTheNumberOfFonts) {
    ExpectLinear(
        [](int fonts) {
            const QByteArray rtf = orrery::test::ManyFontsRtf(fonts);
            return BestSeconds([&rtf, fonts] {
                QTextDocument document;
                EXPECT_TRUE(readRtf(rtf, &document).clean());
                EXPECT_EQ(document.blockCount(), 1);
                EXPECT_EQ(document.characterCount(), fonts + 1);
            });
        },
        4000);
}

TEST(Scaling, WritingIsLinearInTheNumberOfColours) {
    ExpectLinear(
        [](int colours) {
            // A word in each colour, read from rich text (the reader takes colours by their
            // index, in constant time).
            QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;";
            for (int i = 0; i < colours; ++i) {
                const quint32 rgb = quint32(i) * 37;
                rtf += "\\red" + QByteArray::number(rgb & 0xFF) + "\\green" +
                       QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" +
                       QByteArray::number((rgb >> 16) & 0xFF) + ';';
            }
            rtf += "}\n";
            for (int i = 1; i <= colours; ++i)
                rtf += "{\\cf" + QByteArray::number(i) + " w}";
            rtf += '}';
            QTextDocument document;
            EXPECT_TRUE(readRtf(rtf, &document).clean());
            return BestSeconds([&document, colours] {
                const QByteArray rtf = writeRtf(document);
                // Every colour has its entry in the table, written once.
                EXPECT_TRUE(rtf.contains("\\cf" + QByteArray::number(colours) + ' '));
                EXPECT_FALSE(rtf.contains("\\cf" + QByteArray::number(colours + 1) + ' '));
            });
        },
        4000);
}

} // namespace
