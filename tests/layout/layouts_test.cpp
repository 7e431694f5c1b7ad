// The candidate layouts of toolbars and menus: the factor sequence, the row rule, the worked
// examples and the docked lengths.

#include "layout_fixture.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace orrery;
using orrery::test::RowSizes;
using orrery::test::ToolbarFixture;

namespace {

const Canvas& canvas() {
    return test::LayoutCanvas();
}

// One decimal, with a trailing .0 dropped: 1.9 stays 1.9 and 2.0 becomes 2. This hides
// single-precision noise, which the next test checks exactly.
QString Shown(float factor) {
    QString text = QString::number(double(factor), 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

TEST(FactorSequence, TriesEachIntegerThenJumpsBelowTheNext) {
    QStringList seen;
    // The limit lies between 9 and 9.1, so the list ends with 9 even if that value were stored
    // slightly off.
    for (float f = 1.0f; f < 9.05f; f = AdvanceFactor(f))
        seen << Shown(f);
    // Single precision with extended arithmetic: 8.3 is stored above 8.3 and jumps, 7.3 is not.
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
              QStringLiteral("1 1.1 1.2 1.3 1.9 2 2.1 2.2 2.3 2.4 2.9 3 3.1 3.2 3.3 3.4 3.9 4 4.1 "
                             "4.2 4.3 4.4 4.9 5 5.1 5.2 5.3 5.4 5.9 6 6.1 6.2 6.3 6.4 6.9 7 7.1 "
                             "7.2 7.3 7.4 7.9 8 8.1 8.2 8.3 8.9 9"));
}

TEST(FactorSequence, IsStoredAsSinglePrecision) {
    float f = 1.0f;
    for (int i = 0; i < 3; ++i)
        f = AdvanceFactor(f);
    // 1 + 0.1 + 0.1 + 0.1, rounded to single precision at every step: just above 1.3, which is
    // why the next step jumps to 1.9.
    EXPECT_EQ(f, 1.30000007152557373046875f);
    // The literals are the exact values of the nearest floats, so plain equality is right here and
    // a change of rounding in the factor step would show.
    EXPECT_EQ(AdvanceFactor(f), 1.89999997615814208984375f);
}

// Even with nothing to place, one layout is made, with the fixed height 21. The docked lengths are
// then just the 19 and 22 that are added to any toolbar.
TEST(ToolbarLayouts, EmptyToolbarHasOneEmptyCandidate) {
    ToolbarFixture t;
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    ASSERT_EQ(layouts.Count(), 1);
    EXPECT_EQ(layouts[0]->Count(), 0);
    EXPECT_EQ(layouts[0]->Width, 0);
    EXPECT_EQ(layouts[0]->Height, 21);
    EXPECT_EQ(layouts.DockedWidth, 19);
    EXPECT_EQ(layouts.DockedHeight, 22);
    EXPECT_EQ(layouts.ShortcutWidth, 0);
}

// The total is 4 * 22 + 6 = 94. Factor 1.9 gives target 49: after two buttons 5 px are left, and 2
// * 5 is less than 22, so the row ends. Factor 2.9 gives 32, where 2 * 10 is already too little
// for a second button.
TEST(ToolbarLayouts, FourButtonsGiveOneTwoAndFourRows) {
    ToolbarFixture t;
    t.Group({t.Button(), t.Button(), t.Button(), t.Button()});
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    ASSERT_EQ(layouts.Count(), 3);
    // F = 1: one row. F = 1.9: two rows of two, replacing the 3 + 1 rows of F = 1.3, which
    // have the same height. F = 2.9: one button a row.
    EXPECT_EQ(RowSizes(*layouts[0]), (std::vector<int>{4}));
    EXPECT_EQ(layouts[0]->Width, 88);
    // Each row is 28 high and the layout takes 4 off the sum: 24, 52 and 108 for one, two and four
    // rows.
    EXPECT_EQ(layouts[0]->Height, 24);
    EXPECT_EQ(RowSizes(*layouts[1]), (std::vector<int>{2, 2}));
    EXPECT_EQ(layouts[1]->Width, 44);
    EXPECT_EQ(layouts[1]->Height, 52);
    EXPECT_EQ(RowSizes(*layouts[2]), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(layouts[2]->Width, 22);
    EXPECT_EQ(layouts[2]->Height, 108);
    EXPECT_EQ(layouts.DockedWidth, 88 + 19);
    EXPECT_EQ(layouts.DockedHeight, 88 + 22);
    // Every segment is one command, in display order.
    const tbGroup* group = t.Groups()[0];
    int index = 0;
    for (const tbLayoutRow* row : *layouts[1])
        for (const tbGroupSeg* segment : *row) {
            EXPECT_EQ(segment->Group, group);
            EXPECT_EQ(segment->First, index);
            EXPECT_EQ(segment->Last, index);
            ++index;
        }
    EXPECT_EQ(index, 4);
}

// Lays out the step that the search replaces. The target is 72: after two buttons 28 px are left
// and a third fits, after three only 6 are left, and 2 * 6 is less than 22.
TEST(ToolbarLayouts, FactorThirteenTenthsMakesThreePlusOne) {
    ToolbarFixture t;
    t.Group({t.Button(), t.Button(), t.Button(), t.Button()});
    float factor = 1.0f;
    for (int i = 0; i < 3; ++i)
        factor = AdvanceFactor(factor);
    tbLayout layout;
    ASSERT_TRUE(layout.Layout(canvas(), t.Groups(), factor, false, false, false));
    EXPECT_EQ(RowSizes(layout), (std::vector<int>{3, 1}));
    EXPECT_EQ(layout.Width, 66);
    EXPECT_EQ(layout.Height, 52);
    // A successful Layout moves the caller's factor on to the next one to try; a failed one leaves
    // it alone, as LayoutFailures checks.
    EXPECT_EQ(factor, AdvanceFactor(1.30000007152557373046875f));
}

// target is the width a row aims at, taken the number of items expected in the row, and width
// their sum, which may exceed the target.
struct RowCase {
    const char* what;
    int target;
    std::vector<int> widths; // one group
    int taken;
    int width;
};

class RowFill : public testing::TestWithParam<RowCase> {};

// Calls the row constructor directly with a chosen target, so no factor is involved. The
// fixed-width items make the boundary exact: 2 * 20 against 40 takes the item, against 41 it does
// not, and 2 * 0 against 0 takes it.
TEST_P(RowFill, TakesAnItemWhenHalfOfItFits) {
    const RowCase& c = GetParam();
    ToolbarFixture t;
    auto* group = new tbGroup;
    for (int w : c.widths)
        group->Add(t.Fixed(w));
    t.Groups().Add(group);
    int g = 0, i = 0;
    const tbLayoutRow row(canvas(), false, c.target, g, i, t.Groups());
    EXPECT_EQ(row.Count(), c.taken);
    EXPECT_EQ(row.Width, c.width);
    // When the row takes the whole group the position wraps to item 0 of the next group: 3 taken
    // of 3 gives i = 0 and g = 1. Otherwise i is the first item left over and g stays 0.
    const int next = c.taken % int(c.widths.size());
    EXPECT_EQ(i, next);
    EXPECT_EQ(g, c.taken == int(c.widths.size()) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, RowFill,
    testing::Values(RowCase{"forty of twenty left is taken", 100, {80, 40, 10}, 2, 120},
                    RowCase{"forty-one of twenty left is not", 100, {80, 41, 10}, 1, 80},
                    RowCase{"the first item is taken however wide", 10, {300, 5}, 1, 300},
                    RowCase{"everything fits", 1000, {10, 20, 30}, 3, 60},
                    RowCase{"nothing left takes a zero-width item", 50, {50, 0, 1}, 2, 50}),
    test::NameFromWhat{});

TEST(ToolbarLayouts, AGroupBeginningInMidRowCostsSixMore) {
    ToolbarFixture t;
    t.Group({t.Button(), t.Button()});
    t.Group({t.Button(), t.Button()});
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    // One row: 22 + 22 + 6 + 22 + 22. Two rows: each begins a group, and neither pays.
    EXPECT_EQ(layouts[0]->Width, 94);
    ASSERT_EQ(layouts[0]->Count(), 1);
    EXPECT_EQ(layouts[0]->Items(0)->Width, 94);
    const tbLayout* twoRows = nullptr;
    // The candidate is found by its row count, so the test does not depend on which factor
    // produced it or where it stands in the list.
    for (const tbLayout* layout : layouts)
        if (layout->Count() == 2)
            twoRows = layout;
    ASSERT_NE(twoRows, nullptr);
    EXPECT_EQ(RowSizes(*twoRows), (std::vector<int>{2, 2}));
    EXPECT_EQ(twoRows->Items(0)->Width, 44);
    EXPECT_EQ(twoRows->Items(1)->Width, 44);
}

TEST(ToolbarLayouts, GroupCostNeedsSomethingWideBeforeIt) {
    // A row that so far holds only zero-width items has used nothing: the next group's first
    // item then costs no extra 6.
    ToolbarFixture t;
    tbCommand* blank = t.Category().AddCommand(); // no glyph, no caption shown: 0 px
    blank->ShowCaption = false;
    t.Group({blank});
    t.Group({t.Button()});
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    ASSERT_GE(layouts.Count(), 1);
    EXPECT_EQ(layouts[0]->Width, 22);
}

TEST(ToolbarLayouts, CandidatesNarrowAndNeighboursDifferInHeight) {
    ToolbarFixture t;
    // The item widths differ from group to group, 30, 22, 51 in the first and 51, 22, 36 in the
    // last, so rows break at uneven places.
    for (int g = 0; g < 4; ++g)
        t.Group({t.Fixed(30 + 7 * g), t.Fixed(22), t.Fixed(51 - 5 * g)});
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    ASSERT_GT(layouts.Count(), 2);
    EXPECT_EQ(layouts[0]->Count(), 1);
    // Strictly falling widths follow from keeping only narrower layouts, and differing heights
    // from replacing a neighbour of equal height.
    for (int i = 1; i < layouts.Count(); ++i) {
        EXPECT_LT(layouts[i]->Width, layouts[i - 1]->Width);
        EXPECT_NE(layouts[i]->Height, layouts[i - 1]->Height);
    }
    // Rows are 28 high, and the layout's height is their sum less 4.
    for (const tbLayout* layout : layouts)
        EXPECT_EQ(layout->Height, 28 * layout->Count() - 4);
}

TEST(ToolbarLayouts, MainMenuRowsAreMenuHeight) {
    ToolbarFixture t;
    t.Group({t.Item(QStringLiteral("&File")), t.Item(QStringLiteral("&Edit"))});
    t.Group({t.Item(QStringLiteral("&Help"))});
    const tbLayouts layouts(canvas(), t.Groups(), false, true);
    // One row ending its group: 23 + 10, less 4.
    EXPECT_EQ(layouts[0]->Height, 29);
    EXPECT_EQ(layouts[0]->Items(0)->Height, 33);
    // The narrowest candidate has one item in each row. File does not end its group and gets 23;
    // Edit and Help do and get 33.
    const tbLayout* last = layouts.Last();
    ASSERT_EQ(last->Count(), 3);
    EXPECT_EQ(last->Items(0)->Height, 23);
    EXPECT_EQ(last->Items(1)->Height, 33);
    EXPECT_EQ(last->Items(2)->Height, 33);
    EXPECT_EQ(last->Height, 23 + 33 + 33 - 4);
}

// A menu gets exactly two candidates, with no search over factors: the docked row, laid out like a
// toolbar, and the dropped-down column.
TEST(MenuLayouts, OneRowThenOneColumnWithTheShortcutColumn) {
    ToolbarFixture t;
    tbCommand* open = t.Item(QStringLiteral("&Open..."), TShortCut(scCtrl | 'O'));
    tbCommand* save = t.Item(QStringLiteral("&Save"), TShortCut(scShift | scCtrl | 'S'));
    tbCommand* exit = t.Item(QStringLiteral("E&xit"));
    t.Group({open, save});
    t.Group({exit});
    const tbLayouts layouts(canvas(), t.Groups(), true, false);
    ASSERT_EQ(layouts.Count(), 2);

    const tbLayout& row = *layouts[0];
    EXPECT_EQ(RowSizes(row), (std::vector<int>{3}));
    EXPECT_EQ(row.Height, 24);
    const int rowWidth = open->Width(canvas(), false, false) + save->Width(canvas(), false, false) +
                         6 + exit->Width(canvas(), false, false);
    EXPECT_EQ(row.Width, rowWidth);

    // The column is as wide as the longest shortcut text plus 4, and the command without a
    // shortcut does not widen it.
    const int shortcuts = std::max(canvas().TextWidth(QStringLiteral("Ctrl+O")),
                                   canvas().TextWidth(QStringLiteral("Shift+Ctrl+S"))) +
                          4;
    EXPECT_EQ(layouts.ShortcutWidth, shortcuts);
    const tbLayout& column = *layouts[1];
    EXPECT_EQ(RowSizes(column), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(column.Items(0)->Height, 19);
    EXPECT_EQ(column.Items(1)->Height, 29);
    EXPECT_EQ(column.Items(2)->Height, 29);
    // 19 + 29 + 29 less 4. Save and Exit end their groups and so get the extra 10.
    EXPECT_EQ(column.Height, 73);
    const int widest =
        std::max({open->Width(canvas(), true, false), save->Width(canvas(), true, false),
                  exit->Width(canvas(), true, false)});
    // The shortcut column is added to the layout's width only; the rows keep the plain width of
    // their items.
    EXPECT_EQ(column.Width, widest + shortcuts);
    // Menu rows take no group cost.
    EXPECT_EQ(column.Items(2)->Width, exit->Width(canvas(), true, false));

    EXPECT_EQ(layouts.DockedWidth, rowWidth + 19 - 12);
    EXPECT_EQ(layouts.DockedHeight, rowWidth + 22 - 12);
}

// Both candidates exist even without items, each with the empty height 21. The docked lengths are
// 19 - 12 and 22 - 12.
TEST(MenuLayouts, EmptyMenu) {
    ToolbarFixture t;
    const tbLayouts layouts(canvas(), t.Groups(), true, false);
    ASSERT_EQ(layouts.Count(), 2);
    EXPECT_EQ(layouts[0]->Height, 21);
    EXPECT_EQ(layouts[1]->Height, 21);
    EXPECT_EQ(layouts[1]->Width, 0);
    EXPECT_EQ(layouts.ShortcutWidth, 0);
    EXPECT_EQ(layouts.DockedWidth, 7);
    EXPECT_EQ(layouts.DockedHeight, 10);
}

// The 4 is added to the measured text of each command that is not an edit field, so one command is
// enough to make the column 4 wide.
TEST(MenuLayouts, ItemsWithoutShortcutStillReserveFour) {
    ToolbarFixture t;
    t.Group({t.Item(QStringLiteral("&About..."))});
    const tbLayouts layouts(canvas(), t.Groups(), true, false);
    EXPECT_EQ(layouts.ShortcutWidth, 4);
}

TEST(DockedLengths, EditFieldsCountAcrossButNotDown) {
    for (bool isMenu : {false, true}) {
        ToolbarFixture t;
        // Showing the caption makes the field wider than the 105 asked for, so its width is
        // measured below instead of assumed.
        tbCommand* font = t.Fixed(105);
        font->ShowCaption = true;
        font->Caption = QStringLiteral("Font:");
        tbCommand* bold = t.Button();
        t.Group({font});
        t.Group({bold});
        const tbLayouts layouts(canvas(), t.Groups(), isMenu, false);
        const int fontWidth = font->Width(canvas(), false, false);
        const int along = fontWidth + 6 + 22;
        const int shrink = isMenu ? 12 : 0;
        EXPECT_EQ(layouts[0]->Width, along) << isMenu;
        EXPECT_EQ(layouts.DockedWidth, along + 19 - shrink) << isMenu;
        // Only the field itself is taken out; the 6 for the second group stays. That leaves 6 + 22
        // + 22 = 50 for a toolbar and 38 for a menu, whatever the font.
        EXPECT_EQ(layouts.DockedHeight, along - fontWidth + 22 - shrink) << isMenu;
    }
}

TEST(ToolbarLayouts, ComputeLayoutsReplacesTheCandidatesAndThePick) {
    ToolbarFixture t;
    // Declared after the fixture, so it is destroyed first, while the commands its group refers to
    // still exist.
    tbToolbar toolbar;
    auto* group = new tbGroup;
    group->Add(t.Button());
    group->Add(t.Button());
    toolbar.Groups->Add(group);
    toolbar.ComputeLayouts(canvas());
    ASSERT_TRUE(toolbar.Layouts);
    EXPECT_EQ(toolbar.Layout, toolbar.Layouts->First());
    EXPECT_EQ(toolbar.Layouts->First()->Width, 44);
    group->Add(t.Button());
    toolbar.ComputeLayouts(canvas());
    // The pick points into the candidate list, so it has to be set again whenever the list is
    // rebuilt. The width of 66 shows that the third button was measured.
    EXPECT_EQ(toolbar.Layout, toolbar.Layouts->First());
    EXPECT_EQ(toolbar.Layouts->First()->Width, 66);
}

TEST(ToolbarLayouts, AnEmptyGroupPlacesNothing) {
    // Groups are never empty in the kit; one that is must not break the search.
    ToolbarFixture t;
    t.Group({t.Button()});
    t.Groups().Add(new tbGroup);
    t.Group({t.Button()});
    const tbLayouts layouts(canvas(), t.Groups(), false, false);
    ASSERT_GE(layouts.Count(), 1);
    EXPECT_EQ(RowSizes(*layouts[0]), (std::vector<int>{2}));
    // 22 + 6 + 22: the empty group adds no segment and no cost of its own, and the button after it
    // pays the 6 once.
    EXPECT_EQ(layouts[0]->Width, 50);
}

} // namespace

namespace {

// A group entry that refers to no command cannot be measured; the kit never makes one, but
// should one appear the failure is reported as measuring failures are, and nothing crashes.
TEST(LayoutFailures, AnEntryWithoutCommandIsAMeasuringFailure) {
    ToolbarFixture t;
    auto* group = new tbGroup;
    group->Add(t.Button());
    group->Add(nullptr);
    t.Groups().Add(group);
    test::MessageRecorder messages;

    for (bool isMenu : {false, true}) {
        const tbLayouts layouts(canvas(), t.Groups(), isMenu, false);
        // The whole list is compared, so a single report is expected for each set of layouts, not
        // one per factor.
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Error layout.layout")});
        EXPECT_EQ(layouts.Count(), 0);
        // With no candidate the lengths start from 0, and only the fixed amounts remain, the same
        // as for an empty toolbar or menu.
        EXPECT_EQ(layouts.DockedWidth, isMenu ? 7 : 19);
        EXPECT_EQ(layouts.DockedHeight, isMenu ? 10 : 22);
        // The recorder outlives the loop body, so without this the second pass would see both
        // reports.
        messages.Clear();
    }

    tbLayout layout;
    float factor = 1.0f;
    EXPECT_FALSE(layout.Layout(canvas(), t.Groups(), factor, false, false, false));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Error layout.layout")});
    EXPECT_EQ(factor, 1.0f);
    messages.Clear();

    // Filling a row reports where it failed and goes on without the width.
    int g = 0, c = 0;
    const tbLayoutRow row(canvas(), false, 1000, g, c, t.Groups());
    EXPECT_EQ(messages.Texts(),
              QStringList{QStringLiteral("Error getting group width, iGrpStart: 0, iCtlStart: 1")});
    // The entry that failed still takes its place in the row and the position moves past it, which
    // lets filling end normally. Only the button's 22 px count towards the width.
    EXPECT_EQ(row.Count(), 2);
    EXPECT_EQ(row.Width, 22);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(c, 0);
}

} // namespace
