/*
 * Pins down, pixel by pixel, what the paint helpers produce: shared bitmaps, transparent
 * stretching, glyphs, frames, the caption close button, arrows and text. A drawing test fills a
 * Surface with a known colour so that stray or missing paint shows, sets the brush or pen that the
 * helper takes from the canvas's painter, draws, and then inspects the QImage from Done(). Tables
 * of cases feed the parameterised suites, with the expected rectangles, colours or strings written
 * out. System colours are state shared between the tests, so the palette test at the end puts them
 * back.
 */
#include "paint/primitives.h"
#include "paint/shared.h"
#include "platform/bitmap.h"

#include "paint_support.h"
#include "test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

using namespace orrery;
using namespace orrery::test;

namespace {

// qRgb sets alpha to 255, so comparing a QRgb with one of these by == also requires the pixel to
// be opaque.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);
const QRgb kSentinel = qRgb(1, 2, 3); // a colour nothing of the kit ever paints

// ---- Shared bitmaps ---------------------------------------------------------------------------

struct SharedCase {
    // The resource name given to LoadBitmapResource, so it must name the same bitmap as id.
    const char* what;
    SharedBitmap id;
    int width, height;
};

// The plain TEST cases below reuse this suite name but derive from testing::Test, so GetParam() is
// not available in them. Test names must still differ across both kinds, because the generated
// class names are built from suite and test name alone.
class SharedBitmaps : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedBitmaps, LoadByNameAtTheirSize) {
    const auto& c = GetParam();
    const Bitmap& shared = GetSharedBitmap(c.id);
    // Stops here for an empty bitmap, so that a failed load is reported by resource name rather
    // than as wrong sizes.
    ASSERT_FALSE(shared.IsEmpty()) << SharedBitmapName(c.id).toStdString();
    EXPECT_EQ(shared.Width(), c.width);
    EXPECT_EQ(shared.Height(), c.height);
    // Loading by name must give the same pixels as the lookup by id, which ties the two routes to
    // one picture.
    EXPECT_EQ(LoadBitmapResource(QString::fromUtf8(c.what)), shared);
}

INSTANTIATE_TEST_SUITE_P(Resources, SharedBitmaps,
                         testing::Values(SharedCase{"TBARROWR", SharedBitmap::TbArrowRight, 16, 16},
                                         SharedCase{"TBARROWD", SharedBitmap::TbArrowDown, 16, 16},
                                         SharedCase{"ARROWD", SharedBitmap::ArrowDown, 5, 3},
                                         SharedCase{"ARROWR", SharedBitmap::ArrowRight, 4, 7},
                                         SharedCase{"ARROWL", SharedBitmap::ArrowLeft, 4, 7},
                                         SharedCase{"CHECK", SharedBitmap::Check, 7, 7}),
                         NameFromWhat{});

TEST(SharedBitmaps, AnUnknownNameLoadsNothing) {
    EXPECT_TRUE(LoadBitmapResource(QStringLiteral("NOSUCHBITMAP")).IsEmpty());
}

// Black pixels of a bitmap as strings, top row first ("#" black, "." white, "?" other).
QStringList Picture(const Bitmap& b) {
    QStringList rows;
    for (int y = 0; y < b.Height(); ++y) {
        QString row;
        for (int x = 0; x < b.Width(); ++x)
            row += b.Pixel(x, y) == kBlack ? '#' : b.Pixel(x, y) == kWhite ? '.' : '?';
        rows << row;
    }
    return rows;
}

TEST(SharedBitmaps, ArrowsAreCentredBlackTrianglesOnWhite) {
    // The whole picture is compared, so a single pixel that is neither black nor white becomes "?"
    // and fails the test as surely as a misplaced one.
    EXPECT_EQ(Picture(GetSharedBitmap(SharedBitmap::ArrowDown)),
              QStringList({"#####", ".###.", "..#.."}));
    EXPECT_EQ(Picture(GetSharedBitmap(SharedBitmap::ArrowRight)),
              QStringList({"#...", "##..", "###.", "####", "###.", "##..", "#..."}));
    EXPECT_EQ(Picture(GetSharedBitmap(SharedBitmap::ArrowLeft)),
              QStringList({"...#", "..##", ".###", "####", ".###", "..##", "...#"}));
}

TEST(SharedBitmaps, CheckMarkRisesFromALeftStrokeToTheTopRightCorner) {
    const Bitmap& check = GetSharedBitmap(SharedBitmap::Check);
    const QStringList picture = Picture(check);
    EXPECT_FALSE(picture.join(QString()).contains('?')) << "only black on white";
    EXPECT_EQ(picture[0][6], '#') << "reaches the top right corner";
    // -1 means not found. The first hit in column 0 is kept, while lowest is overwritten by each
    // later row with black in it and so ends as the bottom one.
    int firstInLeftColumn = -1, lowest = -1;
    for (int y = 0; y < 7; ++y) {
        if (picture[y][0] == '#' && firstInLeftColumn < 0)
            firstInLeftColumn = y;
        if (picture[y].contains('#'))
            lowest = y;
    }
    // Also guards the indexing below: a black pixel in the left column means that some row
    // contained "#", so lowest is a valid row.
    ASSERT_GE(firstInLeftColumn, 0) << "a stroke starts at the left";
    EXPECT_GT(firstInLeftColumn, 0) << "the left stroke starts below the top";
    // Columns run from 0 to 6 with the centre at 3, so the lowest point must be in column 0, 1 or
    // 2.
    EXPECT_LT(picture[lowest].indexOf('#'), 3) << "the lowest point lies left of centre";
    EXPECT_EQ(picture[lowest].count('#'), 1) << "the stroke narrows to a point";
}

// Runs of white pixels along one row (or column) of a chevron bitmap.
int WhiteRuns(const Bitmap& b, int line, Qt::Orientation along) {
    // Counts the starts of runs: a white pixel adds one only if the pixel before it was not white.
    // White at 3, 4 and 8 gives 2. The fixed length of 16 fits the two chevron bitmaps and not the
    // smaller arrows.
    int runs = 0;
    bool inRun = false;
    for (int i = 0; i < 16; ++i) {
        const bool white =
            (along == Qt::Horizontal ? b.Pixel(i, line) : b.Pixel(line, i)) == kWhite;
        runs += white && !inRun;
        inRun = white;
    }
    return runs;
}

TEST(SharedBitmaps, MoreChevronsAreEmbossedDoublesOnSilverWithinTheirDrawnSquare) {
    // Each chevron is scanned along the direction it points in, rows for the right arrow and
    // columns for the down arrow, since that is the way a line crosses both strokes.
    for (const auto& [id, along] : {std::pair{SharedBitmap::TbArrowRight, Qt::Horizontal},
                                    std::pair{SharedBitmap::TbArrowDown, Qt::Vertical}}) {
        const Bitmap& b = GetSharedBitmap(id);
        int white = 0, grey = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb c = b.Pixel(x, y);
                EXPECT_TRUE(c == kSilver || c == kWhite || c == kGrey) << x << "," << y;
                white += c == kWhite;
                grey += c == kGrey;
                // The bitmap is 16×16, but its last column and row stay silver; the painter test
                // further down expects a 15×15 copy.
                if (x == 15 || y == 15) {
                    EXPECT_EQ(c, kSilver) << "only the top-left 15×15 is drawn";
                }
            }
        EXPECT_GT(white, 0);
        EXPECT_GT(grey, 0) << "shaded";
        // Across the middle of the chevrons, two separate strokes: a double chevron.
        int most = 0;
        // Takes the best line because not each line need cross both strokes. A maximum of 1 would
        // mean a single chevron, and 3 or more broken or extra strokes.
        for (int line = 0; line < 16; ++line)
            most = std::max(most, WhiteRuns(b, line, along));
        EXPECT_EQ(most, 2) << SharedBitmapName(id).toStdString();
    }
}

// ---- Transparent copies -----------------------------------------------------------------------

// 3×2: red, magenta, blue over green, magenta, black.
Bitmap SmallBitmap() {
    Bitmap b(3, 2);
    b.SetPixel(0, 0, kRed);
    b.SetPixel(1, 0, kMagenta);
    b.SetPixel(2, 0, kBlue);
    b.SetPixel(0, 1, kGreen);
    b.SetPixel(1, 1, kMagenta);
    b.SetPixel(2, 1, kBlack);
    return b;
}

TEST(DrawTransparent, StretchesTheImageAndShowsTheBrushWhereTheSourceHasTheTransparentColour) {
    const Bitmap b = SmallBitmap();
    Surface s(12, 8, kWhite);
    s.canvas->Painter()->setBrush(QColor(kYellow));
    // The 3×2 source doubles to 6×4, so each source pixel covers a 2×2 block: blue at (2, 0) lands
    // at (2 + 2·2, 2) = (6, 2). Magenta fills the whole middle column, which is why one 2×4 yellow
    // block is expected at (4, 2).
    DrawTransparent(*s.canvas, QRect(2, 2, 6, 4), &b, QRect(0, 0, 3, 2), kMagenta);
    const QImage& image = s.Done();
    EXPECT_TRUE(AllOf(image, QRect(2, 2, 2, 2), kRed));
    EXPECT_TRUE(AllOf(image, QRect(4, 2, 2, 4), kYellow));
    EXPECT_TRUE(AllOf(image, QRect(6, 2, 2, 2), kBlue));
    EXPECT_TRUE(AllOf(image, QRect(2, 4, 2, 2), kGreen));
    EXPECT_TRUE(AllOf(image, QRect(6, 4, 2, 2), kBlack));
    // The target covers 6 × 4 = 24 of the 96 pixels and none of the expected colours inside it is
    // white, so 72 white pixels must remain.
    EXPECT_EQ(CountOf(image, image.rect(), kWhite), 12 * 8 - 24) << "nothing outside";
}

TEST(DrawTransparent, TheDefaultColourIsTheBottomLeftPixel) {
    const Bitmap b = SmallBitmap();
    Surface s(3, 2, kWhite);
    s.canvas->Painter()->setBrush(QColor(kYellow));
    // With no colour given, the pixel at (0, 1), green, becomes the transparent one. Magenta is
    // then an ordinary colour and must be copied, unlike in the test above.
    DrawTransparent(*s.canvas, QRect(0, 0, 3, 2), &b, QRect(0, 0, 3, 2));
    const QImage& image = s.Done();
    EXPECT_EQ(At(image, 0, 1), kYellow) << "green was the bottom-left colour";
    EXPECT_EQ(At(image, 1, 1), kMagenta);
    EXPECT_EQ(At(image, 0, 0), kRed);
}

TEST(DrawTransparent, AMissingOrEmptyBitmapDrawsNothing) {
    Surface s(8, 8, kWhite);
    // The yellow brush makes the test strict: a helper that filled the target with the brush
    // before noticing that there is no image would leave yellow on the white surface.
    s.canvas->Painter()->setBrush(QColor(kYellow));
    DrawTransparent(*s.canvas, QRect(0, 0, 8, 8), nullptr, QRect(0, 0, 3, 2), kMagenta);
    const Bitmap empty;
    // Leaves out the colour on purpose: the default is taken from the bottom-left pixel, and an
    // empty bitmap has none.
    DrawTransparent(*s.canvas, QRect(0, 0, 8, 8), &empty, QRect(0, 0, 3, 2));
    EXPECT_TRUE(AllOf(s.Done(), QRect(0, 0, 8, 8), kWhite));
}

TEST(DrawTransparent, SourceOutsideTheBitmapShowsTheBrushAndNoBrushKeepsTheDestination) {
    const Bitmap b = SmallBitmap();
    Surface s(10, 4, kWhite);
    s.canvas->Painter()->setBrush(QColor(kYellow));
    // Source and target are both 5 wide, so nothing is stretched: target column 0 reads source
    // column -1, columns 1 to 3 read the bitmap, and column 4 reads source column 3, one past its
    // end.
    DrawTransparent(*s.canvas, QRect(0, 0, 5, 2), &b, QRect(-1, 0, 5, 2), kMagenta);
    s.canvas->Painter()->setBrush(Qt::NoBrush);
    // This target starts at x = 5, y = 2, clear of the first one, so its transparent column at x =
    // 6 still has the surface's white to keep.
    DrawTransparent(*s.canvas, QRect(5, 2, 3, 2), &b, QRect(0, 0, 3, 2), kMagenta);
    const QImage& image = s.Done();
    EXPECT_EQ(At(image, 0, 0), kYellow) << "left of the bitmap";
    EXPECT_EQ(At(image, 1, 0), kRed);
    EXPECT_EQ(At(image, 4, 1), kYellow) << "right of the bitmap";
    EXPECT_EQ(At(image, 6, 2), kWhite) << "transparent without a brush";
    EXPECT_EQ(At(image, 5, 2), kRed);
}

TEST(DrawTransparent, SeesChangesToTheBitmapBetweenCalls) {
    Bitmap b = SmallBitmap();
    Surface s(6, 2, kWhite);
    s.canvas->Painter()->setBrush(QColor(kYellow));
    DrawTransparent(*s.canvas, QRect(0, 0, 3, 2), &b, QRect(0, 0, 3, 2), kMagenta);
    // The same Bitmap object is changed in place. If a converted copy were kept from the first
    // call and reused without noticing this, red would appear again at (3, 0).
    b.SetPixel(0, 0, kBlue);
    DrawTransparent(*s.canvas, QRect(3, 0, 3, 2), &b, QRect(0, 0, 3, 2), kMagenta);
    const QImage& image = s.Done();
    EXPECT_EQ(At(image, 0, 0), kRed);
    EXPECT_EQ(At(image, 3, 0), kBlue);
}

// ---- Glyphs -----------------------------------------------------------------------------------

// A 32×16 strip on silver: a red 8×8 square in the normal image, a green one in the disabled.
Bitmap Strip() {
    // The red square spans 4 to 11 both ways and the green one 20 to 27 across, leaving a 4 px
    // silver margin in each 16 px half.
    Bitmap b(32, 16, kSilver);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) {
            b.SetPixel(x, y, kRed);
            b.SetPixel(x + 16, y, kGreen);
        }
    return b;
}

TEST(DrawGlyph, AStripIsCentredInTheBoxAndShowsItsDisabledHalfWhenDisabled) {
    const Bitmap strip = Strip();
    Surface s(44, 22, kSentinel);
    const QColor face = SysColor(SysColour::BtnFace);
    DrawGlyph(&strip, *s.canvas, QRect(1, 1, 20, 20), 22, face, GlyphState::Enabled);
    // The second box starts at x = 23, so its 16×16 image starts at 23 + 2 = 25 and the green
    // square at 25 + 4 = 29.
    DrawGlyph(&strip, *s.canvas, QRect(23, 1, 20, 20), 22, face, GlyphState::Disabled);
    const QImage& image = s.Done();
    // 16×16 at (2, 2) in the box: the box's outer 2 px keep what was there.
    EXPECT_TRUE(AllOf(image, QRect(3, 3, 16, 16).adjusted(4, 4, -4, -4), kRed));
    // This is the top row of the image, silver in the strip, and it must come out in the face
    // colour passed to DrawGlyph.
    EXPECT_TRUE(AllOf(image, QRect(3, 3, 16, 1), Sys(SysColour::BtnFace)));
    // The image covers 3 to 18 both ways, so (2, 2) and (19, 19) are the nearest diagonal pixels
    // outside it. Both lie inside the box, which shows that the box itself is not filled for a
    // strip.
    EXPECT_EQ(At(image, 2, 2), kSentinel);
    EXPECT_EQ(At(image, 19, 19), kSentinel);
    EXPECT_TRUE(AllOf(image, QRect(25 + 4, 3 + 4, 8, 8), kGreen));
    // 8 × 8 = 64 red pixels over the whole surface, so the disabled glyph has added none from the
    // normal half.
    EXPECT_EQ(CountOf(image, image.rect(), kRed), 64);
}

TEST(DrawGlyph, ASquareBitmapIsCentredOnTheItemAndLooksTheSameDisabled) {
    Bitmap square(16, 16, kSilver);
    square.SetPixel(0, 0, kRed);
    // Column 15 and row 14 differ, so swapping the axes would move this pixel and fail the check.
    square.SetPixel(15, 14, kBlue);
    for (const GlyphState state : {GlyphState::Enabled, GlyphState::Disabled}) {
        Surface s(22, 22, kSentinel);
        DrawGlyph(&square, *s.canvas, QRect(1, 1, 20, 20), 22, SysColor(SysColour::BtnFace), state);
        const QImage& image = s.Done();
        // Copied from (-3, -3, 17, 17): 3 px in from the box's left and top, 1 px from its
        // right and bottom; what lies outside the bitmap shows the background.
        EXPECT_EQ(At(image, 1 + 3, 1 + 3), kRed);
        EXPECT_EQ(At(image, 1 + 3 + 15, 1 + 3 + 14), kBlue);
        EXPECT_TRUE(AllOf(image, QRect(1, 1, 20, 3), Sys(SysColour::BtnFace)));
        // The box's last column, x = 20, reads source column 20 - 1 - 3 = 16, one past the bitmap,
        // and so shows the face colour. Unlike a strip, a square bitmap gets its whole box
        // painted.
        EXPECT_TRUE(AllOf(image, QRect(20, 1, 1, 20), Sys(SysColour::BtnFace)));
        EXPECT_EQ(CountOf(image, image.rect(), kRed), 1);
    }
}

// ---- Frames -----------------------------------------------------------------------------------

struct FrameCase {
    const char* what;
    int style;
    FrameDepth depth;
    FrameEmphasis emphasis;
    // Read only for cases that do not fill, as the test returns before it gets to them. The inner
    // pair below is likewise read only when secondRing is set; elsewhere these fields just hold
    // BtnFace.
    SysColour outerTopLeft, outerBottomRight;
    bool fill;       // the rectangle is filled with button face instead of edged
    bool secondRing; // a second ring 1 px inside
    SysColour innerTopLeft, innerBottomRight;
};

class Frames : public testing::TestWithParam<FrameCase> {};

TEST_P(Frames, DrawTheirEdgesAndReturnTheInnerRectangle) {
    const auto& c = GetParam();
    Surface s(14, 12, kSentinel);
    // The right and bottom values are exclusive: this covers x 2 to 11 and y 2 to 9, a 10×8
    // rectangle.
    const QRect r = RectLTRB(2, 2, 12, 10);
    const QRect inner = DrawFrame(*s.canvas, r, c.style, c.depth, c.emphasis);
    const QImage& image = s.Done();
    // Both results are 7×5, with the sunken one shifted by (1, 1), so content laid out in the
    // returned rectangle moves down and right as the frame sinks. The result depends on depth
    // alone, not on style, emphasis or whether the frame was filled.
    const QRect expected =
        c.depth == FrameDepth::Sunken ? RectLTRB(4, 4, 11, 9) : RectLTRB(3, 3, 10, 8);
    EXPECT_EQ(inner, expected);
    if (c.fill) {
        EXPECT_TRUE(AllOf(image, r, Sys(SysColour::BtnFace)));
        EXPECT_EQ(At(image, 1, 1), kSentinel);
        return;
    }
    // The top-right and bottom-left corners belong to the bottom-right colour. The top edge
    // therefore stops at x = 10 and the left edge at y = 8, while the right and bottom edges run
    // their full length.
    const QRgb tl = Sys(c.outerTopLeft), br = Sys(c.outerBottomRight);
    EXPECT_TRUE(AllOf(image, QRect(2, 2, 9, 1), tl)) << "top, up to the top-right corner";
    EXPECT_TRUE(AllOf(image, QRect(2, 2, 1, 7), tl)) << "left, up to the bottom-left corner";
    EXPECT_TRUE(AllOf(image, QRect(11, 2, 1, 8), br)) << "right, with both corners";
    EXPECT_TRUE(AllOf(image, QRect(2, 9, 10, 1), br)) << "bottom, with both corners";
    if (c.secondRing) {
        EXPECT_TRUE(AllOf(image, QRect(3, 3, 7, 1), Sys(c.innerTopLeft)));
        EXPECT_TRUE(AllOf(image, QRect(10, 3, 1, 6), Sys(c.innerBottomRight)));
        EXPECT_TRUE(AllOf(image, QRect(4, 4, 6, 4), kSentinel)) << "the inside is left alone";
    } else {
        EXPECT_TRUE(AllOf(image, QRect(3, 3, 8, 6), kSentinel)) << "the inside is left alone";
    }
}

using SC = SysColour;
// Emphasis decides between edges and a plain fill for raised styles 1 and 2. The sunken rows share
// one look, a single ring, even for style 4, which has two rings when raised.
INSTANTIATE_TEST_SUITE_P(
    Styles, Frames,
    testing::Values(
        FrameCase{"raised 1 px", 1, FrameDepth::Raised, FrameEmphasis::Emphasised, SC::BtnHighlight,
                  SC::BtnShadow, false, false, SC::BtnFace, SC::BtnFace},
        FrameCase{"style 1 without emphasis fills", 1, FrameDepth::Raised, FrameEmphasis::Plain,
                  SC::BtnFace, SC::BtnFace, true, false, SC::BtnFace, SC::BtnFace},
        FrameCase{"sunken 1 px", 1, FrameDepth::Sunken, FrameEmphasis::Emphasised, SC::BtnShadow,
                  SC::BtnHighlight, false, false, SC::BtnFace, SC::BtnFace},
        FrameCase{"sunken whatever the style", 4, FrameDepth::Sunken, FrameEmphasis::Plain,
                  SC::BtnShadow, SC::BtnHighlight, false, false, SC::BtnFace, SC::BtnFace},
        FrameCase{"window frame", 2, FrameDepth::Raised, FrameEmphasis::Emphasised, SC::BtnFace,
                  SC::DarkShadow3D, false, true, SC::BtnHighlight, SC::BtnShadow},
        FrameCase{"style 2 without emphasis fills", 2, FrameDepth::Raised, FrameEmphasis::Plain,
                  SC::BtnFace, SC::BtnFace, true, false, SC::BtnFace, SC::BtnFace},
        FrameCase{"style 3 is 2 px raised", 3, FrameDepth::Raised, FrameEmphasis::Plain,
                  SC::BtnHighlight, SC::BtnShadow, false, true, SC::BtnHighlight, SC::BtnShadow},
        FrameCase{"style 4 is 2 px raised", 4, FrameDepth::Raised, FrameEmphasis::Emphasised,
                  SC::BtnHighlight, SC::BtnShadow, false, true, SC::BtnHighlight, SC::BtnShadow}),
    NameFromWhat{});

TEST(Frames, EdgesAreOneDevicePixelThinAtRatioTwoWithTheLogicalGeometryKept) {
    Surface s(14, 12, kSentinel, 2.0);
    DrawFrame(*s.canvas, RectLTRB(2, 2, 12, 10), 1, FrameDepth::Raised, FrameEmphasis::Emphasised);
    // Drawn around the first frame without touching it: this one uses device pixels 0 to 1 and 26
    // to 27 across, the first one 4 to 23. The checks on both rely on a frame leaving its inside
    // alone.
    DrawFrame(*s.canvas, RectLTRB(0, 0, 14, 12), 4, FrameDepth::Raised, FrameEmphasis::Plain);
    const QImage& image = s.Done();
    ASSERT_EQ(image.width(), 28);
    // The 1-px edge: its outer device pixel only.
    EXPECT_TRUE(AllOf(image, QRect(4, 4, 19, 1), Sys(SysColour::BtnHighlight)));
    EXPECT_TRUE(AllOf(image, QRect(5, 5, 17, 1), kSentinel));
    EXPECT_TRUE(AllOf(image, QRect(23, 4, 1, 16), Sys(SysColour::BtnShadow)));
    EXPECT_TRUE(AllOf(image, QRect(4, 19, 20, 1), Sys(SysColour::BtnShadow)));
    EXPECT_EQ(At(image, 22, 18), kSentinel);
    // The 2-px edge: two device pixels, both in the outer logical pixel.
    EXPECT_EQ(At(image, 0, 0), Sys(SysColour::BtnHighlight));
    EXPECT_EQ(At(image, 1, 1), Sys(SysColour::BtnHighlight));
    EXPECT_EQ(At(image, 2, 2), kSentinel);
    EXPECT_EQ(At(image, 27, 23), Sys(SysColour::BtnShadow));
    EXPECT_EQ(At(image, 26, 22), Sys(SysColour::BtnShadow));
    EXPECT_EQ(At(image, 25, 21), kSentinel);
}

TEST(EtchedLines, MeetAtTheBoundaryBetweenTheirTwoLogicalPixels) {
    for (const qreal ratio : {1.0, 2.0}) {
        Surface s(10, 10, kSentinel, ratio);
        // Column 4, from y = 1 up to but not including 9. The pair of lines straddles the boundary
        // between logical pixels 4 and 5, at device x = 5·ratio: columns 4 and 5 at ratio 1, 9 and
        // 10 at ratio 2.
        DrawEtchedColumns(*s.canvas->Painter(), 4, 1, 9, Sys(SysColour::BtnShadow),
                          Sys(SysColour::BtnHighlight));
        DrawEtchedRows(*s.canvas->Painter(), 6, 0, 3, Sys(SysColour::BtnShadow),
                       Sys(SysColour::BtnHighlight));
        const QImage& image = s.Done();
        const int d = int(ratio);
        EXPECT_TRUE(AllOf(image, QRect(5 * d - 1, 1 * d, 1, 8 * d), Sys(SysColour::BtnShadow)));
        EXPECT_TRUE(AllOf(image, QRect(5 * d, 1 * d, 1, 8 * d), Sys(SysColour::BtnHighlight)));
        EXPECT_EQ(At(image, 5 * d - 2, 2 * d), kSentinel);
        EXPECT_TRUE(AllOf(image, QRect(0, 7 * d - 1, 3 * d, 1), Sys(SysColour::BtnShadow)));
        EXPECT_TRUE(AllOf(image, QRect(0, 7 * d, 3 * d, 1), Sys(SysColour::BtnHighlight)));
        // The rows cover x 0 to 2 and the columns start at 4, so they never overlap and can be
        // subtracted separately. At ratio 2 that leaves 400 - 32 - 12 = 356 untouched pixels,
        // which proves that the lines stay one device pixel thin.
        EXPECT_EQ(CountOf(image, image.rect(), kSentinel), 100 * d * d - 8 * d * 2 - 3 * d * 2);
    }
}

// ---- Caption close button ----------------------------------------------------------------------

std::set<std::pair<int, int>> BlackPixels(const QImage& image, const QRect& rect) {
    // Positions are stored relative to rect, so crosses from two buttons can be compared directly.
    // The colour looked for is the system's BtnText, not a fixed black.
    std::set<std::pair<int, int>> out;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (At(image, x, y) == Sys(SysColour::BtnText))
                out.insert({x - rect.x(), y - rect.y()});
    return out;
}

TEST(CaptionCloseButton, IsARaisedButtonWithACrossThatPushingSinksByOnePixel) {
    Surface s(30, 13, kSentinel);
    // Two 11×11 buttons, covering x 1 to 11 and 15 to 25; the edge colours are probed at their
    // opposite corners.
    const QRect up(1, 1, 11, 11), pushed(15, 1, 11, 11);
    DrawCaptionCloseButton(*s.canvas, up, ButtonPush::Up);
    DrawCaptionCloseButton(*s.canvas, pushed, ButtonPush::Pushed);
    const QImage& image = s.Done();
    EXPECT_EQ(At(image, 1, 1), Sys(SysColour::Light3D));
    EXPECT_EQ(At(image, 11, 11), Sys(SysColour::DarkShadow3D));
    EXPECT_EQ(At(image, 2, 2), Sys(SysColour::BtnHighlight));
    EXPECT_EQ(At(image, 15, 1), Sys(SysColour::DarkShadow3D));
    EXPECT_EQ(At(image, 25, 11), Sys(SysColour::BtnHighlight));
    // The cross: inside the 2-px edge, symmetric, moved by (1, 1) when pushed.
    const auto cross = BlackPixels(image, up.adjusted(2, 2, -2, -2));
    // An empty set would pass the mirror loop without checking anything, so a minimum size is
    // required first.
    ASSERT_GE(cross.size(), 16u);
    int minX = 99, maxX = -1;
    for (const auto& [x, y] : cross) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    for (const auto& [x, y] : cross)
        EXPECT_TRUE(cross.count({minX + maxX - x, y})) << "mirror of " << x << "," << y;
    std::set<std::pair<int, int>> moved;
    for (const auto& [x, y] : cross)
        moved.insert({x + 1, y + 1});
    // The two sets must be equal, so the pushed cross may neither lose nor gain a pixel as it
    // moves.
    EXPECT_EQ(BlackPixels(image, pushed.adjusted(2, 2, -2, -2)), moved);
}

// ---- Shared bitmap painters ---------------------------------------------------------------------

struct ArrowCase {
    const char* what;
    std::function<void(Canvas&)> draw;
    QRect black;  // where the bitmap's black pixels go
    // Must lie inside the black rectangle, at a spot where the bitmap is white. For the first down
    // arrow, (12, 10) is column 0 of the second row, ".###.".
    QPoint white; // a pixel that is white in the bitmap and shows the brush
};

class ArrowPainters : public testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowPainters, PlaceTheirBitmapAndShowTheBrushWhereItIsWhite) {
    const auto& c = GetParam();
    Surface s(30, 30, kWhite);
    s.canvas->Painter()->setBrush(SysColor(SysColour::Light3D));
    c.draw(*s.canvas);
    const QImage& image = s.Done();
    EXPECT_EQ(DarkBox(image, image.rect()), c.black);
    EXPECT_EQ(At(image, c.white.x(), c.white.y()), Sys(SysColour::Light3D));
}

// The arrows sit 2 px in from x and are centred vertically, rounding down: in 22 px the 3-row
// arrow starts at (22 - 3) / 2 = 9. The check sits 4 px in and one pixel above centre: for y = 1
// and 19 px, 1 + (19 - 7) / 2 - 1 = 6.
INSTANTIATE_TEST_SUITE_P(
    Placement, ArrowPainters,
    testing::Values(
        ArrowCase{"down arrow in a 22 px item", [](Canvas& c) { DrawDownArrow(c, 10, 0, 22); },
                  QRect(12, 9, 5, 3), QPoint(12, 10)},
        ArrowCase{"down arrow in an edit box button", [](Canvas& c) { DrawDownArrow(c, 0, 4, 8); },
                  QRect(2, 6, 5, 3), QPoint(6, 8)},
        ArrowCase{"sub-menu mark",
                  [](Canvas& c) { DrawSideArrow(c, 5, 0, 19, ArrowDirection::Right); },
                  QRect(7, 6, 4, 7), QPoint(10, 6)},
        ArrowCase{"left arrow", [](Canvas& c) { DrawSideArrow(c, 0, 3, 22, ArrowDirection::Left); },
                  QRect(2, 10, 4, 7), QPoint(2, 10)},
        ArrowCase{"check in a menu item", [](Canvas& c) { DrawCheck(c, 1, 1, 19); },
                  QRect(5, 6, 7, 7), QPoint(5, 6)},
        ArrowCase{"check in a 22 px item", [](Canvas& c) { DrawCheck(c, 0, 0, 22); },
                  QRect(4, 6, 7, 7), QPoint(4, 6)}),
    NameFromWhat{});

TEST(ArrowPainters, MoreArrowsDrawTheirChevronsIn15By15WithSilverShowingTheBrush) {
    for (const ArrowDirection direction : {ArrowDirection::Right, ArrowDirection::Down}) {
        Surface s(30, 30, kSentinel);
        s.canvas->Painter()->setBrush(SysColor(SysColour::BtnFace));
        DrawMoreArrow(*s.canvas, 3, 4, direction);
        const QImage& image = s.Done();
        // All 15 × 15 = 225 pixels of the square must be overwritten, silver ones included, and
        // nothing beyond them.
        EXPECT_EQ(CountOf(image, image.rect(), kSentinel), 900 - 225);
        EXPECT_TRUE(AllOf(image, QRect(3, 4, 15, 1), Sys(SysColour::BtnFace)));
        EXPECT_GT(CountOf(image, QRect(3, 4, 15, 15), kWhite), 10);
    }
}

// ---- Text ---------------------------------------------------------------------------------------

TEST(CaptionText, UnderlinesTheAcceleratorAndShowsADoubledAmpersandOnce) {
    Surface s(120, 60, kWhite);
    QPainter& p = *s.canvas->Painter();
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    DrawCaptionText(*s.canvas, QRect(0, 0, 60, 20), QStringLiteral("&Fil"));
    // The same letters without the marker, in a box of equal size 60 px to the right. Moved back
    // by 60, their dark area serves as the reference for where the letters of "&Fil" should be.
    DrawCaptionText(*s.canvas, QRect(60, 0, 60, 20), QStringLiteral("Fil"));
    DrawCaptionText(*s.canvas, QRect(0, 30, 60, 20), QStringLiteral("A&&B"));
    DrawPlainText(*s.canvas, QRect(60, 30, 60, 20), QStringLiteral("A&B"));
    const QImage& image = s.Done();
    const QRect marked = DarkBox(image, QRect(0, 0, 60, 20));
    const QRect plain = DarkBox(image, QRect(60, 0, 60, 20)).translated(-60, 0);
    EXPECT_EQ(marked.top(), plain.top());
    // None of the letters F, i and l reaches below the baseline, so dark pixels lower than the
    // plain text can only be the underline.
    ASSERT_GT(marked.bottom(), plain.bottom()) << "an underline below the letters";
    const QRect underline =
        DarkBox(image, RectLTRB(0, plain.bottom() + 1, 60, marked.bottom() + 1));
    EXPECT_GE(underline.left(), plain.left() - 1);
    EXPECT_LE(underline.right(), plain.left() + s.measuring.TextWidth(QStringLiteral("F")))
        << "the underline is under the F only";
    // A doubled ampersand in a caption must match a single one in plain text pixel for pixel,
    // which also rules out an underline.
    EXPECT_EQ(image.copy(0, 30, 60, 20), image.copy(60, 30, 60, 20));
}

TEST(CaptionText, ItsBackgroundIsFilledOnlyInOpaqueMode) {
    Surface s(60, 40, kWhite);
    QPainter& p = *s.canvas->Painter();
    p.setPen(Qt::black);
    // Navy: a colour that the grey edges of black text on white never take by chance.
    p.setBackground(SysColor(SysColour::Highlight));
    p.setBackgroundMode(Qt::OpaqueMode);
    DrawCaptionText(*s.canvas, QRect(0, 0, 60, 20), QStringLiteral("Bold"));
    p.setBackgroundMode(Qt::TransparentMode);
    DrawCaptionText(*s.canvas, QRect(0, 20, 60, 20), QStringLiteral("Bold"));
    const QImage& image = s.Done();
    EXPECT_GT(CountOf(image, QRect(0, 0, 60, 20), Sys(SysColour::Highlight)), 20);
    EXPECT_EQ(CountOf(image, QRect(0, 20, 60, 20), Sys(SysColour::Highlight)), 0);
}

struct TurnedCase {
    const char* what;
    const char* caption;
    const char* turned;
};

class TurnedCaptions : public testing::TestWithParam<TurnedCase> {};

TEST_P(TurnedCaptions, LoseEveryAmpersandButALastCharacter) {
    // Both ampersands of a doubled pair go, so "a&&b" turns into "ab", whereas DrawCaptionText
    // shows one of them. An ampersand in last place stays even when it is also the first
    // character, as in "&".
    EXPECT_EQ(TurnedCaption(QString::fromUtf8(GetParam().caption)),
              QString::fromUtf8(GetParam().turned));
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedCaptions,
                         testing::Values(TurnedCase{"accelerator", "&File", "File"},
                                         TurnedCase{"doubled", "a&&b", "ab"},
                                         TurnedCase{"trailing kept", "Save&", "Save&"},
                                         TurnedCase{"both", "&Save&", "Save&"},
                                         TurnedCase{"lone", "&", "&"}, TurnedCase{"empty", "", ""}),
                         NameFromWhat{});

TEST(TurnedText, RunsDownwardsLeftOfItsOrigin) {
    Surface s(40, 140, kWhite);
    s.canvas->Painter()->setPen(Qt::black);
    const QString text = QStringLiteral("Formatting");
    // The origin is the top right corner of the turned text: the ink may use columns 30 - across
    // to 29 and start no higher than row 5.
    DrawTurnedText(*s.canvas, QPoint(30, 5), text);
    const int along = s.measuring.TextWidth(text);
    const int across = s.measuring.TextHeight();
    const QImage& image = s.Done();
    const QRect box = DarkBox(image, image.rect());
    ASSERT_FALSE(box.isEmpty());
    // Upright text would be wider than tall, so this ratio shows that the text really was turned.
    EXPECT_GT(box.height(), 3 * box.width());
    EXPECT_GE(box.left(), 30 - across);
    EXPECT_LT(box.right(), 30);
    EXPECT_GE(box.top(), 5);
    EXPECT_LE(box.bottom(), 5 + along);
    EXPECT_GT(box.bottom(), 5 + along - 4) << "as long as the measured text";
}

TEST(SharedBrushes, FollowThePalette) {
    QPalette p = ClassicPalette();
    p.setColor(QPalette::Button, QColor(10, 20, 30));
    SetSysColorsFromPalette(p);
    // EXPECT rather than ASSERT matters here: a failed ASSERT would leave the test before the
    // classic colours are restored, and later tests would run with the changed palette.
    EXPECT_EQ(SysBrush(SysColour::BtnFace).color(), QColor(10, 20, 30));
    // Restores the shared colours and also checks the way back: a brush kept from the changed
    // palette would still have the colour (10, 20, 30).
    SetSysColorsFromPalette(ClassicPalette());
    EXPECT_EQ(SysBrush(SysColour::BtnFace).color(), SysColor(SysColour::BtnFace));
    EXPECT_EQ(BlackBrush().color(), QColor(Qt::black));
}

} // namespace
