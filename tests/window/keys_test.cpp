// Keyboard navigation of floating toolbars and menus, driven through the key entry point: the
// menu bar taking the keyboard, moving and wrapping, opening and choosing, the remapped arrows
// of menus, Escape back through a cascade, and accelerator letters.

#include "kit_fixture.h"

#include "engine/mouse_engine.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Sends keys to a menu bar, its cascade of menus and a plain toolbar, then checks which item is
// hot, which window holds the keyboard and what was chosen. SetUp links the toolbars by name: File
// on the bar opens File Menu, Recent there opens Recent Menu, and One there opens Deep Menu. A key
// that opens a sub-menu only starts a timer, so a test must call Fire on the window holding the
// item before it expects the menu to be visible. Choices pile up in the fixture's chosen list
// until a test clears it.
class KeysTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // Clear of the menu bar placed at (100, 100), so that no item lies under the pointer when
        // a test starts.
        Desktop::Instance().SetCursorPos({5, 5});
        main = Toolbar(
            "Main Menu",
            {{{"File", "&File", "File Menu"}, {"Edit", "&Edit", "Edit Menu"}, {"Help", "&Help"}}},
            false, 2, true, {100, 100});
        // The Toolbar helper has no parameter for this, so it is set by hand before CreateWindows.
        main->IsMainMenu = true;
        // The name has to match the sub-toolbar string of the bar's File item, or the item would
        // have no menu to open. The menus are built with visible off, so they show only when
        // opened or popped up.
        file = Toolbar("File Menu",
                       {{{"New", "&New"}, {"Open", "&Open"}},
                        {{"Recent", "&Recent", "Recent Menu"}, {"Exit", "E&xit"}}},
                       true, 0, false);
        edit = Toolbar("Edit Menu", {{{"Cut", "Cu&t"}, {"Copy", "&Copy"}}}, true, 0, false);
        recent = Toolbar("Recent Menu", {{{"One", "&One", "Deep Menu"}, {"Two", "&Two"}}}, true, 0,
                         false);
        deep = Toolbar("Deep Menu", {{{"Deeper", "&Deeper"}}}, true, 0, false);
        // The marked characters b, u, o and 2 all differ, so each picks out one item. The command
        // named Two here is not the one in Recent Menu: the fixture reuses a command only when
        // both name and caption match.
        tools = Toolbar("Tools",
                        {{{"Bold", "&Bold", {}, true}, {"Cut2", "C&ut"}, {"Copy2", "C&opy"}},
                         {{"Two", "Item &2"}}},
                        false, 2, false);
        CreateWindows();
    }

    // Returns the caption with its ampersand, as the tests spell it, and a readable word when
    // nothing is hot, so a failed comparison prints both sides clearly.
    static QString Hot(const tbToolbar* t) {
        return t->HotCommand ? t->HotCommand->Caption : QStringLiteral("(none)");
    }
    // The pop-up timer of a window, which the keyboard switched on, runs out.
    static void Fire(const tbToolbar* t) { ASSERT_TRUE(t->Window->timMouseNoMove.Fire()); }

    // F10, then Down: the menu bar's first menu is open with its first item hot.
    void OpenFileMenu() {
        Key(Qt::Key_F10);
        ASSERT_EQ(Hot(main), "&File");
        Key(Qt::Key_Down);
        // Timers are in manual mode, so Down has only switched the timer on and the menu stays
        // hidden until this call.
        Fire(main);
        ASSERT_TRUE(Win(file)->isVisible());
    }

    // A toolbar popped up at a point takes the keyboard.
    void PopUp(tbToolbar* t) {
        // PopupToolbar takes no position, so the place is set through the cursor beforehand.
        Desktop::Instance().SetCursorPos({300, 300});
        ASSERT_TRUE(manager->PopupToolbar(t->Name, false));
        ASSERT_EQ(KeyboardHolder(), Win(t));
    }

    tbToolbar* main = nullptr;
    tbToolbar* file = nullptr;
    tbToolbar* edit = nullptr;
    tbToolbar* recent = nullptr;
    tbToolbar* deep = nullptr;
    tbToolbar* tools = nullptr;
};

} // namespace

TEST_F(KeysTest, F10MakesTheFirstMenuBarItemHotAndDownOpensItsMenuWithTheFirstItemHot) {
    Key(Qt::Key_F10);
    EXPECT_EQ(Hot(main), "&File");
    EXPECT_EQ(KeyboardHolder(), Win(main)) << "the menu bar takes the keyboard, not Qt's focus";
    EXPECT_TRUE(WindowShared::IgnoringMouse()) << "real moves do not undo the keyboard's choice";
    Key(Qt::Key_Down);
    // Even an immediate opening goes through the timer, with its interval cut to 1, which is why
    // the menu is checked only after Fire.
    EXPECT_EQ(Win(main)->timMouseNoMove.Interval(), 1) << "the menu opens at once";
    Fire(main);
    ASSERT_TRUE(Win(file)->isVisible());
    EXPECT_EQ(Win(file)->ParentPopup, Win(main));
    EXPECT_EQ(Hot(file), "&New");
    EXPECT_EQ(KeyboardHolder(), Win(file)) << "the menu that opened takes the keys";
    EXPECT_EQ(Hot(main), "&File") << "the bar's item stays hot while its menu is open";
}

TEST_F(KeysTest, EscapeClosesAMenuBackToTheBarsItemAndAgainLeavesKeyboardMode) {
    OpenFileMenu();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(main), "&File");
    // Hiding the menu is not enough: the bar must also drop its own record of an open child.
    EXPECT_EQ(Win(main)->ChildPopup, nullptr);
    EXPECT_FALSE(Win(main)->ChildActive);
    EXPECT_EQ(KeyboardHolder(), Win(main));
    Key(Qt::Key_Escape);
    EXPECT_EQ(Hot(main), "(none)");
    EXPECT_EQ(KeyboardHolder(), nullptr) << "the keys go back to the host";
    EXPECT_TRUE(chosen.empty());
}

TEST_F(KeysTest, EscapeInTheThirdLevelOfACascadeClosesOnlyThatLevel) {
    OpenFileMenu();
    Key(Qt::Key_Up); // from the first item up to the last
    EXPECT_EQ(Hot(file), "E&xit");
    Key(Qt::Key_Up);
    EXPECT_EQ(Hot(file), "&Recent");
    Key(Qt::Key_Right); // an item with a sub-menu: Right opens it
    // The timer belongs to the window that holds the item, not to the menu being opened: file's
    // timer opens recent, and recent's opens deep.
    Fire(file);
    ASSERT_TRUE(Win(recent)->isVisible());
    EXPECT_EQ(Hot(recent), "&One");
    Key(Qt::Key_Return); // Return opens a sub-menu too
    Fire(recent);
    ASSERT_TRUE(Win(deep)->isVisible());
    EXPECT_EQ(Hot(deep), "&Deeper");

    Key(Qt::Key_Escape);
    EXPECT_FALSE(Win(deep)->isVisible());
    EXPECT_TRUE(Win(recent)->isVisible());
    EXPECT_TRUE(Win(file)->isVisible());
    EXPECT_EQ(Hot(recent), "&One");
    EXPECT_EQ(KeyboardHolder(), Win(recent));
    EXPECT_FALSE(Win(recent)->timMouseNoMove.Enabled()) << "the closed menu does not reopen";
    // Left in a sub-menu beside its parent menu closes it like Escape.
    Key(Qt::Key_Left);
    EXPECT_FALSE(Win(recent)->isVisible());
    EXPECT_TRUE(Win(file)->isVisible());
    EXPECT_EQ(Hot(file), "&Recent");
    EXPECT_EQ(KeyboardHolder(), Win(file));
}

TEST_F(KeysTest, InAPopupMenuTheArrowsMoveAndWrapAndTabGoesBack) {
    PopUp(file);
    Key(Qt::Key_Down);
    EXPECT_EQ(Hot(file), "&New") << "Down with no hot item: the first";
    Key(Qt::Key_Down);
    EXPECT_EQ(Hot(file), "&Open");
    Key(Qt::Key_Down);
    EXPECT_EQ(Hot(file), "&Recent") << "into the next group";
    EXPECT_FALSE(Win(file)->timMouseNoMove.Enabled())
        << "moving onto an item with a sub-menu does not open it";
    Key(Qt::Key_Down);
    EXPECT_EQ(Hot(file), "E&xit");
    Key(Qt::Key_Down);
    EXPECT_EQ(Hot(file), "&New") << "Down on the last wraps to the first";
    Key(Qt::Key_Up);
    EXPECT_EQ(Hot(file), "E&xit") << "Up on the first wraps to the last";
    Key(Qt::Key_Tab);
    EXPECT_EQ(Hot(file), "&Recent") << "Tab in a menu goes to the previous item";
    // In a menu both forms of Tab step backwards: Tab went from E&xit to &Recent, and Shift+Tab
    // goes on to &Open.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Hot(file), "&Open");
    EXPECT_TRUE(chosen.empty());
}

// A popped-up menu starts with nothing hot, unlike one opened from the bar, whose first item is
// hot at once. Up then starts from the end, as Down starts from the beginning.
TEST_F(KeysTest, InAPopupMenuUpWithNoHotItemMakesTheLastItemHot) {
    PopUp(file);
    Key(Qt::Key_Up);
    EXPECT_EQ(Hot(file), "E&xit");
}

TEST_F(KeysTest, InAHorizontalToolbarRightAndLeftWrapAndTabGoesBothWays) {
    PopUp(tools);
    Key(Qt::Key_Right);
    EXPECT_EQ(Hot(tools), "(none)") << "with no hot item nothing lies at the start point";
    // The menu bar has the same arrangement and shows the moves from its first item.
    Key(Qt::Key_Escape);
    // Escape has closed the pop-up, so F10 starts afresh on the bar with &File hot, the item the
    // steps below count from.
    Key(Qt::Key_F10);
    // Each step goes on from the one before. Over the three items the third Right wraps from &Help
    // to &File and Left wraps back to &Help; Tab then moves forwards to &File, and Shift+Tab
    // backwards to &Help.
    const std::vector<std::pair<int, QString>> steps = {
        {Qt::Key_Right, "&Edit"}, {Qt::Key_Right, "&Help"}, {Qt::Key_Right, "&File"},
        {Qt::Key_Left, "&Help"},  {Qt::Key_Tab, "&File"},   {Qt::Key_Backtab, "&Help"},
    };
    for (const auto& [key, expected] : steps) {
        Key(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(Hot(main), expected) << "after key " << std::hex << key;
    }
    EXPECT_FALSE(Win(file)->isVisible()) << "moving along the bar opens nothing";
}

TEST_F(KeysTest, ReturnInAToolbarPressesTheHotItemAndALetterPressesTheItemItMarks) {
    PopUp(tools);
    Type("b");
    // The last field is the down state: the toggle reports true after its first press, while the
    // plain commands below report false.
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}})) << "a toggle";
    Type("O");
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Copy2", "C&opy", false})) << "case does not count";
    Type("2");
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Two", "Item &2", false})) << "digits too";
    // A toolbar stays open and keeps the keyboard after a press, so one letter can follow another
    // without a new pop-up; a menu closes on a choice.
    EXPECT_EQ(KeyboardHolder(), Win(tools));
    chosen.clear();
    // The mouse makes an item hot, the keys move on from it; Return presses and releases it.
    LetTheMouseBack();
    // The letters typed above make real mouse moves count for nothing until the ignore timer runs
    // out. Without LetTheMouseBack this move would not make the item hot.
    Move(On(tools, "C&opy"));
    ASSERT_EQ(Hot(tools), "C&opy");
    Key(Qt::Key_Left);
    ASSERT_EQ(Hot(tools), "C&ut");
    Key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut2", "C&ut", false}}));
    Type("z");
    EXPECT_EQ(chosen.size(), 1u) << "a letter that marks nothing does nothing";
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Win(tools)->isVisible()) << "Escape closes a pop-up without a parent";
    EXPECT_EQ(KeyboardHolder(), nullptr);
}

// The letters find their items row after row where the painter draws them: in a menu whose
// groups end on every row, and in a toolbar laid out one item a row.
TEST_F(KeysTest, ALetterPressesItsItemOnEveryRowWhereThePainterDrawsIt) {
    tbToolbar* menu =
        Toolbar("Groups",
                {{{"G1", "&Alpha"}}, {{"G2", "&Bravo"}}, {{"G3", "&Charlie"}}, {{"G4", "&Delta"}}},
                true, 0, false);
    // Eight groups of one command each, so that the narrowest layout can give every item its own
    // row.
    tbToolbar* column = Toolbar("Column",
                                {{{"R1", "&a1"}},
                                 {{"R2", "&b2"}},
                                 {{"R3", "&c3"}},
                                 {{"R4", "&d4"}},
                                 {{"R5", "&e5"}},
                                 {{"R6", "&f6"}},
                                 {{"R7", "&g7"}},
                                 {{"R8", "&h8"}}},
                                false, 2, false);
    // SetUp has already called CreateWindows, so these two later toolbars get their windows here
    // by hand.
    for (tbToolbar* t : {menu, column}) {
        ManagerShared::CreatingToolbar = t;
        t->Window = new TfrmTB(manager.get());
        ManagerShared::CreatingToolbar = nullptr;
    }
    // The letters follow the items from top to bottom, one for each item, so a lookup that is a
    // row out would choose the wrong caption.
    struct Case {
        tbToolbar* toolbar;
        const char* letters;
        bool oneItemARow;
    };
    for (const Case& c : {Case{menu, "abcd", false}, Case{column, "abcdefgh", true}}) {
        for (const char* letter = c.letters; *letter; ++letter) {
            PopUp(c.toolbar);
            if (c.oneItemARow) {
                // A size smaller than any layout needs makes the window settle on the last
                // candidate, the one with eight rows.
                Win(c.toolbar)->ResizeTo(1, 1);
                ASSERT_EQ(c.toolbar->Layout, c.toolbar->Layouts->Last());
                ASSERT_EQ(c.toolbar->Layout->Count(), 8) << "one item a row";
            }
            chosen.clear();
            Type(QString(QLatin1Char(*letter)));
            ASSERT_EQ(chosen.size(), 1u) << c.toolbar->Name.toStdString() << " '" << *letter << "'";
            const QString caption = chosen.front().caption;
            // The captions start with the ampersand, so the character at position 1 is the marked
            // one: "&Alpha" gives "A", lowered to "a" to match the typed letter.
            EXPECT_EQ(caption.mid(1, 1).toLower(), QString(QLatin1Char(*letter)))
                << c.toolbar->Name.toStdString() << " '" << *letter << "' chose "
                << caption.toStdString();
            // Choosing from the menu has already closed it, while the toolbar stays open. Closing
            // it here lets the next letter start from a fresh pop-up in both cases.
            if (Win(c.toolbar)->isVisible())
                Key(Qt::Key_Escape);
            LetTheMouseBack();
        }
    }
    // Shown with its title, where the accelerators of a toolbar window reach it.
    ASSERT_TRUE(manager->ShowToolbarAt("Column", 300, 100, 2, nullptr));
    Win(column)->ResizeTo(1, 1);
    ASSERT_EQ(column->Layout->Count(), 8);
    for (const char* letter = "abcdefgh"; *letter; ++letter) {
        chosen.clear();
        // Calls the engine's letter lookup directly instead of sending a key through the host, so
        // its return value can be checked as well.
        EXPECT_TRUE(
            PressByMnemonic(column, Win(column)->WindowCanvas(), 22, QChar(*letter), nullptr));
        ASSERT_EQ(chosen.size(), 1u) << "'" << *letter << "'";
        EXPECT_EQ(chosen.front().caption.mid(1, 1), QString(QLatin1Char(*letter)));
        LetTheMouseBack();
    }
}

TEST_F(KeysTest, ALetterInAMenuChoosesItsItemAndClosesTheCascade) {
    OpenFileMenu();
    // The marked letter counts, not the first one: Exit is written "E&xit", so x chooses it.
    // Unlike Escape, which goes back one level, a choice ends the whole cascade and clears the
    // bar's hot item.
    Type("x");
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Exit", "E&xit", false}}));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(main), "(none)");
    EXPECT_EQ(KeyboardHolder(), nullptr) << "a chosen command gives the keys back to the host";
}

TEST_F(KeysTest, ReturnOnAPlainMenuItemChoosesIt) {
    OpenFileMenu();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Open", "&Open", false}}));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(main), "(none)");
    // On the menu bar, Return on a plain item chooses it too.
    Key(Qt::Key_F10);
    // Left from &File wraps to &Help, the one item on the bar without a menu, so Return has a
    // command to choose rather than a menu to open.
    Key(Qt::Key_Left);
    ASSERT_EQ(Hot(main), "&Help");
    Key(Qt::Key_Return);
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Help", "&Help", false}));
}

TEST_F(KeysTest, RightAndLeftInASubMenuOfTheMenuBarMoveAlongTheBarAndOpenTheNeighbour) {
    OpenFileMenu();
    // The hot item is &New, which has no sub-menu, so Right is passed on to the bar. On &Recent
    // the same key would open Recent Menu instead.
    Key(Qt::Key_Right);
    EXPECT_FALSE(Win(file)->isVisible()) << "the old menu closes";
    EXPECT_EQ(Hot(main), "&Edit");
    // The neighbour is an item of the bar, so its menu opens on the bar's timer.
    Fire(main);
    ASSERT_TRUE(Win(edit)->isVisible()) << "the neighbour's menu opens";
    EXPECT_EQ(Hot(edit), "Cu&t");
    EXPECT_EQ(KeyboardHolder(), Win(edit));
    Key(Qt::Key_Left);
    EXPECT_FALSE(Win(edit)->isVisible());
    EXPECT_EQ(Hot(main), "&File");
    Fire(main);
    ASSERT_TRUE(Win(file)->isVisible());
    EXPECT_EQ(Hot(file), "&New");
    Key(Qt::Key_Left);
    EXPECT_EQ(Hot(main), "&Help") << "Left wraps along the bar";
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_FALSE(Win(main)->timMouseNoMove.Enabled()) << "an item without a menu opens nothing";
}

TEST_F(KeysTest, LeftOnAnItemWithASubMenuGoesBackAlongTheBarAndOpensNothingBelowIt) {
    OpenFileMenu();
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    ASSERT_EQ(Hot(file), "&Recent");
    // The item decides what Right does but not what Left does: with &Recent hot, Left still leaves
    // the menu, and from &File the bar wraps to &Help.
    Key(Qt::Key_Left);
    EXPECT_FALSE(Win(recent)->isVisible()) << "Left does not open the item's sub-menu";
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(main), "&Help") << "Left goes to the bar's previous item";
    EXPECT_EQ(KeyboardHolder(), Win(main));
}

TEST_F(KeysTest, KeysInKeyboardModeNeverReachTheHostsFocusWidget) {
    // Counts the key presses that reach it. Overriding keyPressEvent without calling the base
    // class keeps each press from going on to the parent.
    struct Keys : QWidget {
        using QWidget::QWidget;
        int presses = 0;
        void keyPressEvent(QKeyEvent*) override { ++presses; }
    };
    // The host is the Qt parent and deletes this widget with itself, so the test does not.
    Keys* focus = new Keys(&host);
    focus->setFocusPolicy(Qt::StrongFocus);
    focus->setFocus();
    // focusWidget names the child last given the focus even while the host is not the active
    // window, so the host need not be shown for this check.
    ASSERT_EQ(host.focusWidget(), focus);
    Key(Qt::Key_A);
    EXPECT_EQ(focus->presses, 1) << "with the host's own focus, a key is the focus widget's";
    Key(Qt::Key_F10);
    // None of the bar's marked letters is a, so this key opens no menu and the single Escape below
    // is enough to leave keyboard mode.
    Key(Qt::Key_A);
    Key(Qt::Key_Right);
    Key(Qt::Key_Escape);
    EXPECT_EQ(focus->presses, 1);
    Key(Qt::Key_A);
    EXPECT_EQ(focus->presses, 2);
}
