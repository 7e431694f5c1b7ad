// The typed edits of toolbars and the catalogue, on their own: inserting at a place, splitting
// and joining groups, removing one or every occurrence, unique names, sub-toolbar links and
// caption uniqueness.

#include "model/edits.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace orrery;

namespace {

// A catalogue of commands "a" .. "j" and a toolbar whose groups are written as "ab|cde".
class EditsTest : public testing::Test {
protected:
    void SetUp() override {
        category = new tbCategory;
        category->Name = QStringLiteral("All");
        categories.Add(category);
        for (char c = 'a'; c <= 'j'; ++c)
            category->AddCommand()->Caption = QString(QLatin1Char(c));
    }

    // Valid for 'a' to 'j' only: the letter's distance from 'a' is the command's index, so 'd'
    // gives 3.
    tbCommand* Cmd(char c) const { return category->Items(c - 'a'); }

    // A bar closes the current group and opens the next; the last group is added after the loop.
    // For "ab|cde" this makes groups of 2 and 3. Groups are appended, so a second call would
    // extend the toolbar.
    void Groups(const std::string& spec) {
        auto* group = new tbGroup;
        for (char c : spec) {
            if (c == '|') {
                toolbar.Groups->Add(group);
                group = new tbGroup;
            } else {
                group->Add(Cmd(c));
            }
        }
        toolbar.Groups->Add(group);
    }

    // The inverse of Groups, reading captions back. A bar is written only once there is some text,
    // so an empty group at the front would not show, while one at the end would show as "ab|".
    std::string Spec() const {
        std::string s;
        for (const tbGroup* group : *toolbar.Groups) {
            if (!s.empty())
                s += '|';
            for (const tbCommand* command : *group)
                s += command->Caption.toStdString();
        }
        return s;
    }

    tbGroup* G(int i) const { return toolbar.Groups->Items(i); }

    // Members are destroyed in reverse order, so the toolbar goes before the catalogue whose
    // commands its groups point to.
    tbCategories categories;
    tbCategory* category = nullptr;
    tbToolbar toolbar;
};

// group and index name an existing entry before the insertion, and after picks the side of it.
// landedGroup and landedIndex are counted once the command is in: inserting after index 1 in "cde"
// lands at index 2.
struct InsertCase {
    const char* what;
    int group; // -1: past the end
    int index;
    bool after;
    const char* expected;
    int landedGroup, landedIndex;
};

class InsertCommandTest : public EditsTest, public testing::WithParamInterface<InsertCase> {};

TEST_P(InsertCommandTest, PutsTheCommandWhereTheDropPointed) {
    const InsertCase& c = GetParam();
    Groups("ab|cde");
    // A null group stands for a place past the end. The returned position converts to false when
    // nothing was inserted, so it is tested before its group and index are used.
    const GroupPosition landed = InsertCommand(
        *toolbar.Groups, Cmd('j'), {c.group < 0 ? nullptr : G(c.group), c.index, c.after});
    EXPECT_EQ(Spec(), c.expected) << c.what;
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed.group, G(c.landedGroup));
    EXPECT_EQ(landed.index, c.landedIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Places, InsertCommandTest,
    testing::Values(InsertCase{"before the first item", 0, 0, false, "jab|cde", 0, 0},
                    InsertCase{"before an item in mid-group", 1, 1, false, "ab|cjde", 1, 1},
                    InsertCase{"after an item in mid-group", 1, 1, true, "ab|cdje", 1, 2},
                    InsertCase{"after a group's last item", 0, 1, true, "abj|cde", 0, 2},
                    InsertCase{"after the toolbar's last item", 1, 2, true, "ab|cdej", 1, 3},
                    InsertCase{"past the end starts a new group", -1, 0, false, "ab|cde|j", 2, 0}),
    [](const auto& info) { return std::string("Case") + std::to_string(info.index); });

TEST_F(EditsTest, InsertingIntoAnEmptyToolbarMakesItsFirstGroup) {
    const GroupPosition landed = InsertCommand(*toolbar.Groups, Cmd('a'), {});
    EXPECT_EQ(Spec(), "a");
    EXPECT_EQ(landed.group, G(0));
}

// Each call is refused for one reason: a group that is not in the toolbar, an index equal to the
// group's count of 2, and a negative index, even though -1 with after set would add up to slot 0.
// To append to a group, name its last entry and set after.
TEST_F(EditsTest, InsertingAtAPlaceThatIsNotInTheToolbarChangesNothing) {
    Groups("ab|cde");
    tbGroup stranger;
    stranger.Add(Cmd('f'));
    EXPECT_FALSE(InsertCommand(*toolbar.Groups, Cmd('j'), {&stranger, 0, false}));
    EXPECT_FALSE(InsertCommand(*toolbar.Groups, Cmd('j'), {G(0), 2, false}));
    EXPECT_FALSE(InsertCommand(*toolbar.Groups, Cmd('j'), {G(0), -1, true}));
    EXPECT_EQ(Spec(), "ab|cde");
}

TEST_F(EditsTest, TheSameCommandMayBeInsertedAgain) {
    Groups("ab");
    InsertCommand(*toolbar.Groups, Cmd('a'), {G(0), 1, true});
    InsertCommand(*toolbar.Groups, Cmd('a'), {});
    EXPECT_EQ(Spec(), "aba|a");
    EXPECT_EQ(G(0)->Items(0), G(0)->Items(2));
}

TEST_F(EditsTest, BeginningAGroupAtTheThirdOfFiveLeavesTwoThenThreeInOrder) {
    // 'f' and 'g' are neighbouring groups: the new one goes right after the split one.
    Groups("f|abcde|g");
    // Entries from index 2 on, "cde", move to the new group, and the returned position follows 'c'
    // to its start.
    const GroupPosition at = BeginGroupAt(*toolbar.Groups, G(1), 2);
    EXPECT_EQ(Spec(), "f|ab|cde|g");
    EXPECT_EQ(at.group, G(2));
    EXPECT_EQ(at.index, 0);
}

TEST_F(EditsTest, BeginningAGroupInTheLastGroupAppendsTheNewGroup) {
    Groups("ab|cde");
    BeginGroupAt(*toolbar.Groups, G(1), 1);
    EXPECT_EQ(Spec(), "ab|c|de");
}

// A split needs at least one entry on each side, so 0 and 3 are refused for "cde". The stranger
// has two entries, which makes 1 a valid place in it; it is refused for not being in the toolbar.
TEST_F(EditsTest, BeginningAGroupAtAGroupsEdgeOrOutsideChangesNothing) {
    Groups("ab|cde");
    EXPECT_FALSE(BeginGroupAt(*toolbar.Groups, G(1), 0)) << "would leave an empty group";
    EXPECT_FALSE(BeginGroupAt(*toolbar.Groups, G(1), 3));
    tbGroup stranger;
    stranger.Add(Cmd('a'));
    stranger.Add(Cmd('b'));
    EXPECT_FALSE(BeginGroupAt(*toolbar.Groups, &stranger, 1));
    EXPECT_EQ(Spec(), "ab|cde");
}

// The whole group joins, not just the given entry. That entry's new index is the length of the
// previous group plus its old index: 2 + 1 = 3.
TEST_F(EditsTest, JoiningAppendsToThePreviousGroupAndKeepsTheEntryFindable) {
    Groups("ab|cde|f");
    const GroupPosition at = JoinWithPrevious(*toolbar.Groups, G(1), 1);
    EXPECT_EQ(Spec(), "abcde|f");
    EXPECT_EQ(at.group, G(0));
    EXPECT_EQ(at.index, 3);
    EXPECT_EQ(at.group->Items(at.index), Cmd('d'));
}

TEST_F(EditsTest, TheFirstGroupHasNoneToJoin) {
    Groups("ab|cde");
    EXPECT_FALSE(JoinWithPrevious(*toolbar.Groups, G(0), 0));
    EXPECT_EQ(Spec(), "ab|cde");
}

TEST_F(EditsTest, SplittingAndJoiningAgainGivesTheGroupsBack) {
    Groups("abcde");
    const GroupPosition split = BeginGroupAt(*toolbar.Groups, G(0), 3);
    JoinWithPrevious(*toolbar.Groups, split.group, split.index);
    EXPECT_EQ(Spec(), "abcde");
}

TEST_F(EditsTest, RemovingAnOccurrenceTakesOnlyThatEntry) {
    Groups("aba|c");
    // Index 2 is the second 'a'; removal goes by place, so the first one stays.
    EXPECT_TRUE(RemoveOccurrence(*toolbar.Groups, G(0), 2));
    EXPECT_EQ(Spec(), "ab|c");
    EXPECT_EQ(category->Count(), 10) << "the catalogue keeps the command";
}

TEST_F(EditsTest, RemovingAGroupsLastEntryRemovesTheGroup) {
    Groups("ab|c|de");
    EXPECT_TRUE(RemoveOccurrence(*toolbar.Groups, G(1), 0));
    EXPECT_EQ(Spec(), "ab|de");
}

TEST_F(EditsTest, RemovingOutsideTheToolbarChangesNothing) {
    Groups("ab");
    EXPECT_FALSE(RemoveOccurrence(*toolbar.Groups, G(0), 2));
    tbGroup stranger;
    stranger.Add(Cmd('a'));
    EXPECT_FALSE(RemoveOccurrence(*toolbar.Groups, &stranger, 0));
    EXPECT_EQ(Spec(), "ab");
}

// The three hits are in three groups. The middle group is left empty and goes as well, which must
// not make the walk skip "cad". A further call finds none and returns 0.
TEST_F(EditsTest, RemovingEveryOccurrenceTakesAllAndDropsEmptiedGroups) {
    Groups("ab|a|cad");
    EXPECT_EQ(RemoveEveryOccurrence(*toolbar.Groups, Cmd('a')), 3);
    EXPECT_EQ(Spec(), "b|cd");
    EXPECT_EQ(RemoveEveryOccurrence(*toolbar.Groups, Cmd('a')), 0);
}

TEST(UniqueNameTest, TakesTheFirstFreeSuffixFromNothingOn) {
    QStringList names;
    // Looks at names by reference, so each name added below counts as taken for the next call.
    const auto taken = [&](const QString& n) { return names.contains(n); };
    for (int i = 0; i < 3; ++i)
        names << UniqueName(QStringLiteral("New Toolbar"), taken);
    EXPECT_EQ(names, (QStringList{"New Toolbar", "New Toolbar1", "New Toolbar2"}));
    names.removeAll(QStringLiteral("New Toolbar1"));
    EXPECT_EQ(UniqueName(QStringLiteral("New Toolbar"), taken), "New Toolbar1")
        << "a freed suffix is used again";
}

// Links are compared as whole names, so "File Menux" is left alone. The two counted are 'a' and
// the command in the hidden category.
TEST_F(EditsTest, SubToolbarLinksFollowARenameInEveryCategory) {
    auto* hidden = new tbCategory;
    hidden->Hidden = true;
    categories.Add(hidden);
    Cmd('a')->SubToolbar = QStringLiteral("File Menu");
    Cmd('b')->SubToolbar = QStringLiteral("File Menux");
    hidden->AddCommand()->SubToolbar = QStringLiteral("File Menu");
    EXPECT_EQ(
        RenameSubToolbarLinks(categories, QStringLiteral("File Menu"), QStringLiteral("Files")), 2);
    EXPECT_EQ(Cmd('a')->SubToolbar, "Files");
    EXPECT_EQ(Cmd('b')->SubToolbar, "File Menux");
    EXPECT_EQ(hidden->Items(0)->SubToolbar, "Files");
    // An empty name is no link: the commands without a sub-toolbar stay without.
    EXPECT_EQ(RenameSubToolbarLinks(categories, QString(), QStringLiteral("Files")), 0);
    EXPECT_EQ(Cmd('c')->SubToolbar, "");
}

// Only the given category is searched, so the same caption in another one does not matter. Without
// a category the answer is false.
TEST_F(EditsTest, ACaptionIsFreeWhenNoCommandOfThatCategoryHasItExactly) {
    auto* other = new tbCategory;
    categories.Add(other);
    other->AddCommand()->Caption = QStringLiteral("New Command");
    EXPECT_TRUE(IsCaptionFree(category, QStringLiteral("New Command")));
    EXPECT_FALSE(IsCaptionFree(category, QStringLiteral("a")));
    EXPECT_TRUE(IsCaptionFree(category, QStringLiteral("A"))) << "comparisons keep case";
    EXPECT_FALSE(IsCaptionFree(nullptr, QStringLiteral("x")));
}

} // namespace
