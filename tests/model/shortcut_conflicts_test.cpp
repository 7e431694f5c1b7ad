// Shortcut keys that two commands on toolbars share: the holder the shortcut search meets
// first, and every pair of a catalogue.

#include "model/shortcut_conflicts.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

// Commands "a" .. "f"; a shortcut for some; two toolbars; "f" on none.
class ShortcutConflictsTest : public testing::Test {
protected:
    void SetUp() override {
        category = new tbCategory;
        category->Name = QStringLiteral("All");
        categories.Add(category);
        for (char c = 'a'; c <= 'f'; ++c)
            category->AddCommand()->Caption = QString(QLatin1Char(c));
        // Three holders of Ctrl+S on two toolbars let the tests tell a pair with the first holder
        // from a pair of neighbours; "b" has no shortcut.
        Cmd('a')->ShortCut = kCtrlS;
        Cmd('c')->ShortCut = kCtrlS;
        Cmd('d')->ShortCut = kCtrlO;
        Cmd('e')->ShortCut = kCtrlS;
        Cmd('f')->ShortCut = kCtrlO; // on no toolbar: no conflict
        Bar("one", {{'a', 'b'}, {'c'}});
        Bar("two", {{'d', 'e'}});
    }

    // SetUp adds the commands in alphabetical order, so the letter gives the index: 'c' - 'a' is
    // 2. Only 'a' to 'f' are valid.
    tbCommand* Cmd(char c) const { return category->Items(c - 'a'); }
    void Bar(const char* name, std::initializer_list<std::initializer_list<char>> groups) {
        auto* t = new tbToolbar;
        t->Name = QString::fromLatin1(name);
        for (const auto& g : groups) {
            auto* group = new tbGroup;
            for (char c : g)
                group->Add(Cmd(c));
            t->Groups->Add(group);
        }
        toolbars.Add(t);
    }

    static constexpr TShortCut kCtrlS = TShortCut(scCtrl | 'S');
    static constexpr TShortCut kCtrlO = TShortCut(scCtrl | 'O');
    tbCategories categories;
    tbCategory* category = nullptr;
    // Takes the address of categories, so it is declared after it: members are constructed in this
    // order and destroyed in reverse.
    tbToolbars toolbars{&categories};
};

} // namespace

TEST_F(ShortcutConflictsTest, TheHolderIsTheCommandTheShortcutSearchMeetsFirst) {
    // The first toolbar, its last group first: "c" before "a".
    EXPECT_EQ(ShortcutHolder(toolbars, kCtrlS, nullptr), Cmd('c'));
    // The last argument is left out of the search. Without "c" the next holder met is "a", still
    // on the first toolbar, ahead of "e" on the second.
    EXPECT_EQ(ShortcutHolder(toolbars, kCtrlS, Cmd('c')), Cmd('a'));
    EXPECT_EQ(ShortcutHolder(toolbars, kCtrlO, Cmd('b')), Cmd('d'));
    EXPECT_EQ(ShortcutHolder(toolbars, kCtrlO, Cmd('d')), nullptr)
        << "\"f\" has it too, but stands on no toolbar";
    EXPECT_EQ(ShortcutHolder(toolbars, 0, nullptr), nullptr) << "no shortcut is no conflict";
    EXPECT_TRUE(IsPlacedOnToolbar(toolbars, Cmd('e')));
    EXPECT_FALSE(IsPlacedOnToolbar(toolbars, Cmd('f')));
}

TEST_F(ShortcutConflictsTest, EveryPairIsListedWithTheFirstHolderInCatalogueOrder) {
    const QList<ShortcutConflict> pairs = ShortcutConflicts(categories, toolbars);
    // Three holders give (a, c) and (a, e) but not (c, e). The Ctrl+O of "d" and "f" adds no pair,
    // because "f" is on no toolbar.
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].first, Cmd('a'));
    EXPECT_EQ(pairs[0].second, Cmd('c'));
    EXPECT_EQ(pairs[1].first, Cmd('a'));
    EXPECT_EQ(pairs[1].second, Cmd('e'));
    Cmd('c')->ShortCut = 0;
    // Now "a" alone has plain Ctrl+S, so both earlier pairs must go.
    Cmd('e')->ShortCut = TShortCut(scShift | scCtrl | 'S');
    EXPECT_TRUE(ShortcutConflicts(categories, toolbars).isEmpty())
        << "other modifiers make another key";
}
