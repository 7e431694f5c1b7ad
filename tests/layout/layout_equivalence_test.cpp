// The engine against a direct transcription of the layout rule: every measurement through
// tbCommand::Width at the moment the rule asks for it, every candidate laid out in full, on
// randomised toolbars and menus. Every candidate, row, segment, width and height must match.

#include "layout_fixture.h"

#include "platform/shortcut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

using namespace orrery;

namespace {

// --- The rule, transcribed step by step ---------------------------------------------------

struct RuleRow {
    std::vector<tbGroupSeg> segments;
    int width = 0;
    int height = 0;
};

// Width is that of the widest row, and a menu's column adds the shortcut column to it. Height is
// the sum of the row heights less 4, or 21 when there are no rows.
struct RuleLayout {
    std::vector<RuleRow> rows;
    int width = 0;
    int height = 0;
};

// Both docked lengths start from the width of the layout made at factor 1, whichever candidates
// are kept later. widthCalls lets the test check that the rule measured as often as it claims.
struct RuleLayouts {
    std::vector<RuleLayout> candidates;
    int dockedWidth = 0;
    int dockedHeight = 0;
    int shortcutWidth = 0;
    std::int64_t widthCalls = 0;
};

// Keeps references only, so the canvas and the groups must outlive it. Each group needs at least
// one command, because FillRow reads item c before it looks at the group's count.
class Rule {
public:
    Rule(const Canvas& canvas, const tbGroups& groups) : m_canvas(canvas), m_groups(groups) {}

    std::int64_t widthCalls = 0;

    // Counts each command measurement. Nothing is remembered between calls, so a command that is
    // asked about twice is measured and counted twice.
    int Width(const tbCommand* command, bool m, bool d) {
        ++widthCalls;
        return command->Width(m_canvas, m, d);
    }

    // Filling a row (menu look m, target T, position g/c).
    RuleRow FillRow(bool m, int T, int& g, int& c) {
        // Needs g to be a valid group on entry and leaves g and c at the first command not placed.
        // A command that ends the row is not consumed, so the next call measures it again.
        RuleRow row;
        int used = 0;
        row.width = 0;
        for (;;) {
            const tbGroup* group = m_groups[g];
            int w = Width(group->Items(c), m, false);
            if (!m) {
                // The test is on the width used, not on whether the row has segments: after
                // zero-width items alone, a new group costs nothing extra.
                if (used > 0 && c == 0)
                    w = w + 6;
                // An item is taken when at least half of it fits. With T 100 and 80 used, 2 * 20 =
                // 40 admits a 40 px item and refuses a 41 px one. The first item skips this test,
                // so every row takes something and the loop in Layout ends.
                if (!row.segments.empty() && 2 * (T - used) < w)
                    break;
            }
            // One segment per command, even for neighbours of the same group. The cast is needed
            // because tbGroupSeg holds a non-const pointer; the test only compares it.
            row.segments.push_back(tbGroupSeg{const_cast<tbGroup*>(group), c, c});
            used = used + w;
            row.width = row.width + w;
            c = c + 1;
            if (c == group->Count()) {
                c = 0;
                g = g + 1;
            }
            if (m)
                break;
            if (g == m_groups.Count())
                break;
        }
        return row;
    }

    // Steps by 0.1 while the fraction is below 0.3 or above 0.6, otherwise jumps to .9. The float
    // 1.3 lies just above 1.3, so it goes to 1.9; the float 2.3 lies just below, so it goes to 2.4
    // first. The wider type keeps that difference visible, and the result is rounded to float
    // again.
    static float Advance(float F) {
        const long double t = std::trunc(static_cast<long double>(F));
        const long double r = static_cast<long double>(F) - t;
        if (r < 0.3L || r > 0.6L)
            return static_cast<float>(static_cast<long double>(F) + 0.1L);
        return static_cast<float>(t + 0.9L);
    }

    // Measures all commands for the target, then again while filling rows. The d flag reaches only
    // the first pass, since FillRow measures with false. F is moved on for the caller at the end.
    RuleLayout Layout(float& F, bool m, bool mm, bool d) {
        RuleLayout layout;
        int total = 0;
        for (const tbGroup* group : m_groups) {
            total += 6;
            for (const tbCommand* command : *group)
                total += Width(command, m, d);
        }
        // Four 22 px buttons in one group total 94, so factor 1.3 gives a target of 72.
        const int T = static_cast<int>(std::trunc(static_cast<long double>(total) / F));
        int g = 0, c = 0;
        while (g < m_groups.Count()) {
            RuleRow row = FillRow(m, T, g, c);
            layout.width = std::max(layout.width, row.width);
            const auto& last = row.segments.back();
            const bool endsGroup = last.Last == last.Group->Count() - 1;
            // In menus and main menus a row that finishes its group gets 10 more, so a main menu
            // row is 23 or 33 high and a plain menu row 19 or 29. Toolbar rows are 28 regardless.
            if (m || mm)
                row.height = (mm ? 23 : 19) + (endsGroup ? 10 : 0);
            else
                row.height = 28;
            layout.height += row.height;
            layout.rows.push_back(std::move(row));
        }
        if (layout.rows.empty())
            layout.height = 21;
        else
            layout.height -= 4;
        F = Advance(F);
        return layout;
    }

    RuleLayouts Candidates(bool isMenu, bool isMainMenu) {
        RuleLayouts out;
        if (isMenu) {
            float F = 1;
            out.candidates.push_back(Layout(F, false, isMainMenu, true));
            out.dockedWidth = out.dockedHeight = out.candidates[0].width;
            for (const tbGroup* group : m_groups)
                for (const tbCommand* command : *group) {
                    // Edit fields give up their width in the docked height and take no part in the
                    // shortcut column. Other commands count with 4 added to their text.
                    if (command->IsEdit) {
                        out.dockedHeight -= Width(command, false, false);
                    } else {
                        const int s = m_canvas.TextWidth(ShortCutToText(command->ShortCut)) + 4;
                        out.shortcutWidth = std::max(out.shortcutWidth, s);
                    }
                }
            // The factor has no effect on the rows here: with the menu look FillRow ignores the
            // target and stops after one command.
            F = 99;
            RuleLayout column = Layout(F, true, isMainMenu, false);
            column.width += out.shortcutWidth;
            out.candidates.push_back(std::move(column));
        } else {
            int n = 0;
            for (const tbGroup* group : m_groups)
                n += group->Count();
            float F = 1;
            int lastKept = -1;
            // The end test comes after F has moved on, so factor 1 is tried even for an empty
            // toolbar. With four commands the last factor tried is 4.9, because the next is 5.
            for (;;) {
                RuleLayout layout = Layout(F, false, isMainMenu, false);
                // A layout is kept only if it is strictly narrower than the last one kept. If it
                // also has the same height, it takes that one's place instead of following it.
                if (lastKept < 0 || layout.width < out.candidates[size_t(lastKept)].width) {
                    if (lastKept >= 0 && layout.height == out.candidates[size_t(lastKept)].height) {
                        out.candidates.pop_back();
                    }
                    // Must be read before lastKept changes. The docked lengths are set once, from
                    // the first layout, and stay even if a narrower one of equal height replaces
                    // it.
                    const bool first = lastKept < 0;
                    out.candidates.push_back(std::move(layout));
                    lastKept = int(out.candidates.size()) - 1;
                    if (first) {
                        out.dockedWidth = out.dockedHeight = out.candidates[0].width;
                        for (const tbGroup* group : m_groups)
                            for (const tbCommand* command : *group)
                                if (command->IsEdit)
                                    out.dockedHeight -= Width(command, false, false);
                    }
                }
                if (std::trunc(F) > n)
                    break;
            }
        }
        out.dockedWidth += 19;
        out.dockedHeight += 22;
        if (isMenu) {
            out.dockedWidth -= 12;
            out.dockedHeight -= 12;
        }
        out.widthCalls = widthCalls;
        return out;
    }

private:
    const Canvas& m_canvas;
    const tbGroups& m_groups;
};

// --- Random toolbars ------------------------------------------------------------------------

QString RandomCaption(std::mt19937& random) {
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ .,:&-éü");
    std::uniform_int_distribution<int> length(0, 18);
    std::uniform_int_distribution<int> letter(0, int(letters.size()) - 1);
    QString caption;
    for (int i = length(random); i > 0; --i)
        caption += letters[letter(random)];
    return caption;
}

void FillRandomly(test::ToolbarFixture& t, std::mt19937& random, int maxGroups, int maxSize) {
    std::uniform_int_distribution<int> groups(0, maxGroups);
    std::uniform_int_distribution<int> size(1, maxSize);
    std::uniform_int_distribution<int> percent(0, 99);
    // A pool of commands that groups draw from, so some stand in several places.
    std::vector<tbCommand*> pool;
    // Half as many commands as the largest toolbar has places, plus one: 3 groups of up to 4 draw
    // from 7.
    for (int i = 0, n = 1 + maxGroups * maxSize / 2; i < n; ++i) {
        tbCommand* c = t.Category().AddCommand();
        c->IsEdit = percent(random) < 15;
        c->ShowCaption = percent(random) < 60;
        c->DropDownArrow = percent(random) < 15;
        c->Caption = RandomCaption(random);
        c->EditWidth = std::uniform_int_distribution<int>(0, 160)(random);
        if (percent(random) < 3)
            c->EditWidth = -std::uniform_int_distribution<int>(1, 40)(random);
        if (percent(random) < 55)
            c->bmap = std::make_unique<TBm>(32, 16);
        if (percent(random) < 30)
            c->ShortCut = TShortCut(scCtrl | ('A' + percent(random) % 26));
        pool.push_back(c);
    }
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    // There may be no groups at all, but each group gets at least one command, as Rule needs.
    for (int g = groups(random); g > 0; --g) {
        auto* group = new tbGroup;
        for (int i = size(random); i > 0; --i)
            group->Add(pool[pick(random)]);
        t.Groups().Add(group);
    }
}

// The asserted counts guard the indexing that follows them. Segment groups are compared by
// address, so both sides must have been built from the same tbGroups.
void ExpectSame(const RuleLayouts& rule, const tbLayouts& engine, const std::string& where) {
    ASSERT_EQ(int(rule.candidates.size()), engine.Count()) << where;
    EXPECT_EQ(rule.dockedWidth, engine.DockedWidth) << where;
    EXPECT_EQ(rule.dockedHeight, engine.DockedHeight) << where;
    EXPECT_EQ(rule.shortcutWidth, engine.ShortcutWidth) << where;
    for (int i = 0; i < engine.Count(); ++i) {
        const RuleLayout& expected = rule.candidates[size_t(i)];
        const tbLayout& actual = *engine[i];
        const std::string at = where + " candidate " + std::to_string(i);
        EXPECT_EQ(expected.width, actual.Width) << at;
        EXPECT_EQ(expected.height, actual.Height) << at;
        ASSERT_EQ(int(expected.rows.size()), actual.Count()) << at;
        for (int r = 0; r < actual.Count(); ++r) {
            const RuleRow& row = expected.rows[size_t(r)];
            const tbLayoutRow& got = *actual[r];
            const std::string rowAt = at + " row " + std::to_string(r);
            EXPECT_EQ(row.width, got.Width) << rowAt;
            EXPECT_EQ(row.height, got.Height) << rowAt;
            ASSERT_EQ(int(row.segments.size()), got.Count()) << rowAt;
            for (int s = 0; s < got.Count(); ++s) {
                EXPECT_EQ(row.segments[size_t(s)].Group, got[s]->Group) << rowAt;
                EXPECT_EQ(row.segments[size_t(s)].First, got[s]->First) << rowAt;
                EXPECT_EQ(row.segments[size_t(s)].Last, got[s]->Last) << rowAt;
            }
        }
    }
}

struct Size {
    int toolbars, maxGroups, maxSize;
};

class Equivalence : public testing::TestWithParam<Size> {};

TEST_P(Equivalence, EngineMatchesTheRuleOnRandomToolbars) {
    const Size size = GetParam();
    // A fixed seed for each size makes a failure repeatable with the same standard library. Adding
    // or reordering draws changes all toolbars after that point.
    std::mt19937 random(0x0A11CE + size.maxGroups * 131 + size.maxSize);
    std::int64_t ruleCalls = 0, commands = 0;
    for (int i = 0; i < size.toolbars; ++i) {
        test::ToolbarFixture t;
        FillRandomly(t, random, size.maxGroups, size.maxSize);
        const bool isMenu = random() % 3 == 0;
        const bool isMainMenu = random() % 4 == 0;
        Rule rule(test::LayoutCanvas(), t.Groups());
        const RuleLayouts expected = rule.Candidates(isMenu, isMainMenu);
        const tbLayouts actual(test::LayoutCanvas(), t.Groups(), isMenu, isMainMenu);
        ExpectSame(expected, actual,
                   "toolbar " + std::to_string(i) + (isMenu ? " menu" : "") +
                       (isMainMenu ? " main menu" : ""));
        // An assertion in ExpectSame leaves only that function, so the loop has to stop itself at
        // the first toolbar that differs.
        if (HasFailure())
            return;
        ruleCalls += expected.widthCalls;
        commands += t.Groups().CommandCount();
    }
    // The comparison means something only if the rule really did the work it describes.
    if (commands > 0) {
        // Each layout measures every command once for the total and at least once more for its
        // row, so the count must exceed the number of commands.
        EXPECT_GT(ruleCalls, commands);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, Equivalence,
                         testing::Values(Size{300, 3, 4}, Size{200, 6, 8}, Size{40, 12, 15},
                                         Size{6, 30, 12}));

// Wide toolbars of equal items hit the cases where many factors share a target.
TEST(Equivalence, EqualButtonsInOneLongGroup) {
    // With 150 buttons the total is 150 * 22 + 6 = 3306, and factors 100 and 100.1 both give a
    // target of 33.
    for (int n : {1, 2, 3, 7, 40, 150}) {
        test::ToolbarFixture t;
        auto* group = new tbGroup;
        for (int i = 0; i < n; ++i)
            group->Add(t.Button());
        t.Groups().Add(group);
        for (bool mainMenu : {false, true}) {
            Rule rule(test::LayoutCanvas(), t.Groups());
            ExpectSame(rule.Candidates(false, mainMenu),
                       tbLayouts(test::LayoutCanvas(), t.Groups(), false, mainMenu),
                       "buttons " + std::to_string(n));
        }
    }
}

} // namespace
