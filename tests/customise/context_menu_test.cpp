// The built-in context menus: the toolbars menu of a right click on a floating toolbar, with
// its ticks and "Customise...", and the command menu of a right click while customising, which
// begins and joins groups.

#include "customise_fixture.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Right-clicks toolbars through the kit's mouse input and inspects the menu that opens, which is
// itself a toolbar with groups and commands, held by a manager of its own. SetUp makes toolbars
// that differ in visibility, caption style and whether the user may close them, since these decide
// what is listed and which toolbars open a menu. The derived fixture further down opens the
// Customise dialog as well, and the same right click then gives the command menu instead. Menus
// are looked up afresh through ContextMenu, which returns null once the menu's window is hidden.
class ContextMenuTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        bar = Toolbar("Menu Bar", {{{"FileMenu", "&File", "File Menu"}}}, false, 2, true, {20, 20});
        bar->IsMainMenu = true;
        bar->UserCannotClose = true;
        // The second group has five commands, so that a split in its middle leaves commands on
        // both sides.
        tools = Toolbar("Tools",
                        {{{"A", "A"}, {"B", "B"}},
                         {{"C", "C"}, {"D", "D"}, {"E", "E"}, {"F", "F"}, {"G", "G"}}},
                        false, 2, true, {100, 100});
        hidden = Toolbar("Hidden", {{{"H", "H"}}}, false, 2, false, {300, 300});
        menu = Toolbar("File Menu", {{{"Exit", "E&xit"}}}, true, 0, false);
        // Built with the same true flag as "File Menu" but with caption style 1. It is listed in
        // the toolbars menu and "File Menu" is not, yet neither of them opens a menu of its own.
        torn = Toolbar("Torn", {{{"T", "T"}}}, true, 1, true, {500, 100});
        CreateWindows();
    }

    tbToolbar* bar = nullptr;
    tbToolbar* tools = nullptr;
    tbToolbar* hidden = nullptr;
    tbToolbar* menu = nullptr;
    tbToolbar* torn = nullptr;
};

TEST_F(ContextMenuTest, ARightClickOnAFloatingToolbarListsTheClosableToolbarsWithTheirState) {
    RightClick(On(tools, "B"));
    tbToolbar* m = ContextMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, "Toolbars");
    EXPECT_TRUE(m->IsContextMenu);
    EXPECT_EQ(m->CaptionStyle, 0);
    EXPECT_EQ(Captions(m), (QStringList{"Tools", "Hidden", "Torn", "Customise..."}))
        << "pop-up menus and toolbars the user may not close are not listed";
    // One group holds the toolbars' items and a second holds "Customise..." by itself.
    ASSERT_EQ(m->Groups->Count(), 2);
    const tbGroup& items = *m->Groups->First();
    // The item's name is "Visible " followed by the toolbar's name; the hint is the toolbar's name
    // alone.
    EXPECT_EQ(items[0]->Name, "Visible Tools");
    EXPECT_EQ(items[0]->Hint, "Tools");
    EXPECT_TRUE(items[0]->Toggle);
    EXPECT_TRUE(items[0]->Down) << "shown";
    EXPECT_FALSE(items[1]->Down) << "hidden";
    EXPECT_FALSE(items[0]->bmap->HasGlyph());
    const tbCommand* customise = m->Groups->Last()->First();
    EXPECT_EQ(customise->Name, "Customise");
    EXPECT_EQ(customise->Hint, "Customise Toolbars...");
    EXPECT_FALSE(customise->Toggle);
    EXPECT_EQ(customise->Category->Name, "All");
    // The menu has the mouse: a click elsewhere closes it.
    EXPECT_EQ(Desktop::Instance().Capture(), m->Window);
    EXPECT_EQ(tools->HotCommand, nullptr) << "the right-clicked toolbar's hot item is cleared";
}

TEST_F(ContextMenuTest, WithoutAllowEditThereIsNoCustomiseItem) {
    // Switched off after the windows were created, so the menu has to go by the setting at the
    // time of the right click.
    manager->AllowEdit = false;
    RightClick(On(tools, "A"));
    ASSERT_TRUE(ContextMenu());
    EXPECT_EQ(Captions(ContextMenu()), (QStringList{"Tools", "Hidden", "Torn"}));
    // The second group goes together with its only item.
    EXPECT_EQ(ContextMenu()->Groups->Count(), 1);
}

TEST_F(ContextMenuTest, PopupMenusAndTheToolbarsOfTheCustomiseDialogOpenNoMenu) {
    // "File Menu" is created hidden, so it has to be popped up before it can be clicked.
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    RightClick(On(menu, "E&xit"));
    EXPECT_EQ(ContextMenu(), nullptr) << "caption style 0";
    // Taken away first, so that the next right click tests "Torn" alone.
    Win(menu)->hide();
    RightClick(On(torn, "T"));
    EXPECT_EQ(ContextMenu(), nullptr) << "caption style 1";

    TfrmTBEdit* d = Open();
    // The closed dialog still exists, and with it its manager and toolbars, while the host's
    // toolbars are no longer being customised.
    d->close();
    tbToolbar* properties = d->tbman->Toolbars->FindByName("Command Properties");
    ASSERT_TRUE(properties && properties->Window);
    // Shown with caption style 2, so the missing menu cannot be put down to the styles 0 and 1
    // tried above.
    d->tbman->ShowToolbarAt("Command Properties", 600, 400, 2, nullptr);
    RightClick(On(properties, "&New command"));
    EXPECT_EQ(ContextMenu(), nullptr) << "the dialog's own toolbars";
}

TEST_F(ContextMenuTest, ChoosingAToolbarsItemHidesAShownToolbarAndShowsAHiddenOneWhereItWas) {
    RightClick(On(tools, "A"));
    Click(On(ContextMenu(), "Hidden"));
    EXPECT_TRUE(Win(hidden)->isVisible());
    EXPECT_TRUE(hidden->Visible);
    EXPECT_EQ(Win(hidden)->pos(), QPoint(300, 300)) << "at its stored position";
    // The item is a toggle: the menu stays and shows it ticked.
    ASSERT_TRUE(ContextMenu());
    EXPECT_TRUE(ContextMenu()->Groups->First()->Items(1)->Down);

    // The same menu is still open, so the second choice needs no new right click.
    Click(On(ContextMenu(), "Tools"));
    EXPECT_FALSE(Win(tools)->isVisible());
    EXPECT_FALSE(tools->Visible);
}

TEST_F(ContextMenuTest, CustomiseOpensTheDialogForTheRightClickedToolbarsManager) {
    RightClick(On(tools, "A"));
    // Kept in a variable because ContextMenu returns null as soon as the menu is hidden, and the
    // hidden window is checked below.
    tbToolbar* m = ContextMenu();
    Move(On(m, "Customise..."));
    Move(On(m, "Customise..."));
    Press(On(m, "Customise..."));
    Release(On(m, "Customise..."));
    EXPECT_FALSE(m->Window->isVisible()) << "a plain item closes the menu";
    TfrmTBEdit* d = Dialog();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Manager, manager.get());
    EXPECT_TRUE(tools->Customising);
}

TEST_F(ContextMenuTest, AMenuThatWouldLeaveTheScreenOpensAboveAndLeftOfTheCursor) {
    const QSize screen = Desktop::Instance().ScreenSize();
    for (const bool corner : {false, true}) {
        const QPoint to = corner ? QPoint(screen.width() - 5, screen.height() - 5) : QPoint(0, 0);
        // MoveTo takes the top left corner, so the window's size is subtracted to bring its bottom
        // right corner to 5 px from the screen's corner.
        tools->Window->MoveTo(to.x() - (corner ? Win(tools)->width() : 0),
                              to.y() - (corner ? Win(tools)->height() : 0));
        const QPoint at = corner ? On(tools, "G") : On(tools, "A");
        RightClick(at);
        TfrmTB* w = ContextMenu() ? ContextMenu()->Window : nullptr;
        ASSERT_TRUE(w);
        // In the corner the menu turns over on both axes and its bottom right meets the cursor: a
        // 100 by 80 menu opened at (790, 590) would stand at (690, 510). With room enough, its top
        // left is at the cursor.
        if (corner)
            EXPECT_EQ(w->pos(), at - QPoint(w->width(), w->height()));
        else
            EXPECT_EQ(w->pos(), at);
        w->hide();
    }
}

TEST_F(ContextMenuTest, AnotherMenuFreesThePreviousMenusManagerAndWindows) {
    RightClick(On(tools, "A"));
    // A QPointer becomes null when its object is destroyed, which makes the freeing visible below.
    QPointer<TToolbarManager> first(ContextMenus::Instance().Current());
    QPointer<TfrmTB> firstWindow(ContextMenu()->Window);
    Click(At(tools, QPoint(-50, -50))); // closes it
    RightClick(On(tools, "B"));
    // The old menu is freed by a deferred delete, and no event loop runs here to carry it out, so
    // it is flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstWindow);
    EXPECT_TRUE(ContextMenu());
}

// --- While customising: the command menu.

class CommandMenuTest : public ContextMenuTest {
protected:
    void SetUp() override {
        // The toolbars and their windows must exist before the dialog opens and puts them into
        // customising.
        ContextMenuTest::SetUp();
        Open();
    }
    // The "Begin new group" item of the menu on caption, and whether it is ticked.
    tbCommand* NewGroupItem(const QString& caption) {
        RightClick(On(tools, caption));
        tbToolbar* m = ContextMenu();
        // Null tells the caller that no menu opened, which some tests expect.
        if (!m)
            return nullptr;
        EXPECT_EQ(m->Name, "Command");
        EXPECT_EQ(Captions(m), QStringList{"Begin new group"});
        // The item belongs to the menu now open; a later right click replaces that menu, so use
        // the pointer before then.
        return m->Groups->First()->First();
    }
};

TEST_F(CommandMenuTest, TheFirstCommandOfTheFirstGroupHasNoMenu) {
    // "A" has no group before it that it could be joined to.
    EXPECT_EQ(NewGroupItem("A"), nullptr);
}

TEST_F(CommandMenuTest, OnTheFirstCommandOfALaterGroupTheItemIsTickedAndUntickingJoins) {
    tbCommand* item = NewGroupItem("C");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->Down);
    EXPECT_EQ(item->Hint, "Begin a new group at this command...");
    Click(On(ContextMenu(), "Begin new group"));
    EXPECT_EQ(GroupsOf(tools), "A B C D E F G");
    // "C" was at index 0 of the second group; behind "A" and "B" it is at index 2 of the first.
    // The window's context follows it there, so the menu still refers to the same command.
    EXPECT_EQ(Win(tools)->ContextGroup, tools->Groups->First());
    EXPECT_EQ(Win(tools)->ContextIndex, 2);
}

TEST_F(CommandMenuTest, BeginningANewGroupAtTheThirdOfFiveSplitsItInOrder) {
    tbCommand* item = NewGroupItem("E");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->Down);
    const int widthBefore = Win(tools)->width();
    Click(On(ContextMenu(), "Begin new group"));
    // "E" is at index 2 of "C D E F G": the two before it keep their group, while it and those
    // after it form the next.
    EXPECT_EQ(GroupsOf(tools), "A B | C D | E F G");
    EXPECT_GT(Win(tools)->width(), widthBefore) << "re-laid out with the new separator";
    // Ticked again, on the command that now starts its group: it joins back.
    tbCommand* again = NewGroupItem("E");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Down);
    Click(On(ContextMenu(), "Begin new group"));
    EXPECT_EQ(GroupsOf(tools), "A B | C D E F G");
}

TEST_F(CommandMenuTest, OnAPlaceWithoutACommandThereIsNoMenu) {
    // A point 6 px from the right edge and 4 px from the bottom, where no command lies.
    RightClick(At(tools, QPoint(Win(tools)->width() - 6, Win(tools)->height() - 4)));
    EXPECT_EQ(ContextMenu(), nullptr);
}

} // namespace
