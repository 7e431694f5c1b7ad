/*
 * Checks the parts of the catalogue model that work without a stream: the width a command takes on
 * a toolbar or in a menu, the engraved glyph for disabled commands, who destroys the entries of a
 * list, and the search by caption. Text is measured with the same font on both sides of a
 * comparison, so the expected numbers do not depend on that font's metrics. CaptionIndex is
 * compared with the plain search in FindByCaption, which serves as its reference.
 */
#include "model/catalogue.h"
#include "platform/canvas.h"
#include "platform/colours.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

using namespace orrery;

namespace {

struct WidthCase {
    const char* what;
    bool isEdit, glyph, showCaption, dropDown;
    int editWidth;
    const char* caption;
    bool menuLook, docked;
    int fixedPart; // the width less the caption's measured text, which the test adds
    bool captionMeasured;
};

class CommandWidth : public testing::TestWithParam<WidthCase> {};

TEST_P(CommandWidth, FollowsTheOneWidthRule) {
    const auto& c = GetParam();
    tbCategory category;
    tbCommand* command = category.AddCommand();
    command->IsEdit = c.isEdit;
    command->ShowCaption = c.showCaption;
    command->DropDownArrow = c.dropDown;
    command->EditWidth = c.editWidth;
    command->Caption = QString::fromUtf8(c.caption);
    if (c.glyph)
        command->bmap = std::make_unique<TBm>(32, 16);
    Canvas canvas(QFont(QStringLiteral("Sans"), 9));
    // The caption's share is its width without ampersands plus 4. It is added whenever
    // captionMeasured is set, which is separate from showCaption: a floating menu item measures
    // its caption although ShowCaption is false.
    const int text =
        c.captionMeasured
            ? canvas.TextWidth(QString::fromUtf8(c.caption).remove(QLatin1Char('&'))) + 4
            : 0;
    EXPECT_EQ(command->Width(canvas, c.menuLook, c.docked), c.fixedPart + text) << c.what;
}

// An edit of width 100 takes 105, or 108 plus the caption's share; an arrow adds 11, giving 119.
// If "File" measures 20 pixels, the plain "&File" button is 4 + (20 + 4) = 28 wide. The docked
// menu item without a glyph or shown caption comes to 0.
INSTANTIATE_TEST_SUITE_P(
    Rule, CommandWidth,
    testing::Values(WidthCase{"edit without caption", true, false, false, false, 100,
                              "Font:", false, false, 105, false},
                    WidthCase{"edit with caption", true, false, true, false, 100, "Font:", false,
                              false, 108, true},
                    WidthCase{"edit with caption and arrow", true, false, true, true, 100,
                              "Font:", false, false, 119, true},
                    WidthCase{"glyph button on a toolbar", false, true, false, false, 100, "Bold",
                              false, false, 22, false},
                    WidthCase{"glyph item in a menu", false, true, false, false, 100, "Bold", true,
                              true, 19, false},
                    WidthCase{"floating menu item keeps the glyph column", false, false, false,
                              false, 100, "E&xit", true, false, 19 + 4, true},
                    WidthCase{"docked menu item has no glyph column", false, false, false, false,
                              100, "E&xit", true, true, 0, false},
                    WidthCase{"caption with ampersand shown", false, false, true, false, 100,
                              "&File", false, false, 4, true},
                    WidthCase{"glyph, caption and arrow", false, true, true, true, 100, "Test &1",
                              false, false, 22 + 4 + 11, true}),
    test::NameFromWhat{});

TEST(CommandWidth, AmpersandIsNotMeasured) {
    Canvas canvas(QFont(QStringLiteral("Sans"), 9));
    EXPECT_EQ(CaptionTextWidth(canvas, QStringLiteral("&File")),
              canvas.TextWidth(QStringLiteral("File")) + 4);
    EXPECT_EQ(CaptionTextWidth(canvas, QString()), 4);
    // Every ampersand goes, the doubled one too; it is not kept as a literal character.
    EXPECT_EQ(RemoveChar(QStringLiteral("a&&b&"), QLatin1Char('&')), QStringLiteral("ab"));
}

TEST(DisabledGlyph, EngravesDarkPixelsAndKeepsTheBackground) {
    const QRgb bg = qRgb(192, 192, 192);
    Bitmap source(4, 4, bg);
    source.SetPixel(1, 0, qRgb(0, 0, 0));
    source.SetPixel(2, 0, qRgb(128, 128, 128)); // s = 384
    source.SetPixel(3, 0, qRgb(40, 40, 40));    // s = 120
    source.SetPixel(0, 1, qRgb(60, 50, 40));    // s = 150
    source.SetPixel(1, 1, qRgb(80, 70, 56));    // s = 206
    Bitmap strip(8, 4);
    MakeDisabledGlyph(source, strip);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(strip.Pixel(x, y), source.Pixel(x, y));
    const QRgb shadow = SysColor(SysColour::BtnShadow).rgb() | 0xFF000000u;
    const QRgb highlight = SysColor(SysColour::BtnHighlight).rgb() | 0xFF000000u;
    // The right half starts at x = 4, so (5, 0) shows source pixel (1, 0). With s as the sum of
    // red, green and blue, the samples at 0 and 120 turn to shadow, 150 to highlight, 206 and 384
    // to white, and the background, 576, stays.
    EXPECT_EQ(strip.Pixel(4, 0), bg);
    EXPECT_EQ(strip.Pixel(5, 0), shadow);
    EXPECT_EQ(strip.Pixel(6, 0), qRgb(255, 255, 255));
    EXPECT_EQ(strip.Pixel(7, 0), shadow);
    EXPECT_EQ(strip.Pixel(4, 1), highlight);
    EXPECT_EQ(strip.Pixel(5, 1), qRgb(255, 255, 255));
    EXPECT_EQ(strip.Pixel(7, 3), bg);
}

// Counts its own destruction, to see who destroys what.
struct Tracked {
    explicit Tracked(int* counter) : counter(counter) {}
    ~Tracked() { ++*counter; }
    int* counter;
};

// Delete(1) takes dropped out of the list without destroying it, so the test has to delete it
// itself. Leaving the scope destroys only kept, which makes the count 1.
TEST(OwningList, DestroysWhatItStillHoldsButDeleteOnlyDropsTheReference) {
    int destroyed = 0;
    auto* kept = new Tracked(&destroyed);
    auto* dropped = new Tracked(&destroyed);
    {
        tCList<Tracked> list;
        list.Add(kept);
        list.Add(dropped);
        list.Delete(1);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
    delete dropped;
    int n = 0;
    {
        // This object lives on the stack, so a list that destroyed its entries would destroy it a
        // second time. The count reaches 1 only when its own scope ends.
        Tracked shared(&n);
        {
            tCList<Tracked, Holds::References> refs;
            refs.Add(&shared);
        }
        EXPECT_EQ(n, 0); // a list of references destroyed nothing
    }
    EXPECT_EQ(n, 1);
}

// The index answers what the first-match rule answers, for every caption asked: the first
// command in catalogue order, duplicates within and across categories, the empty caption, case,
// accelerators and near misses included.
TEST(CaptionIndex, AnswersAsTheFirstMatchInCatalogueOrder) {
    // A fixed seed gives the same 50 catalogues on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Up to 4 categories of up to 5 commands draw from these 9 captions, so duplicates are
    // frequent; catalogues and categories with nothing in them can occur too.
    const QStringList pool = {QString(),
                              QStringLiteral("&Open"),
                              QStringLiteral("Open"),
                              QStringLiteral("open"),
                              QStringLiteral("&Open "),
                              QStringLiteral("Bold"),
                              QStringLiteral("B&old"),
                              QStringLiteral(u"Caf\u00e9"),
                              QStringLiteral("Save &As...")};
    for (int round = 0; round < 50; ++round) {
        tbCategories catalogue;
        const int categories = int(random() % 5);
        for (int c = 0; c < categories; ++c) {
            auto* category = new tbCategory;
            catalogue.Add(category);
            const int commands = int(random() % 6);
            for (int i = 0; i < commands; ++i)
                category->AddCommand()->Caption = pool[int(random() % unsigned(pool.size()))];
        }
        const CaptionIndex index(catalogue);
        for (const QString& caption : pool + QStringList{QStringLiteral("Missing")})
            EXPECT_EQ(index.Find(caption), catalogue.FindByCaption(caption))
                << round << " \"" << caption.toStdString() << "\"";
    }
}

} // namespace
