// What assistive tools see through QAccessible: a docked menu bar and a floating toolbar with
// their items, the roles, names, descriptions and states of the items, and the press action,
// which acts as a click on the item does.

#include "dock_fixture.h"

#include "window/accessibility.h"

#include <QAccessible>

#include <functional>

using namespace orrery;
using namespace orrery::test;

namespace {

// Sets up one toolbar of each sort: a docked menu bar, two hidden menus opened from it, and a
// floating toolbar. The tests reach items by their index, so the order of the items below is part
// of what they check.
class Accessibility : public DockTest {
protected:
    void SetUp() override {
        DockTest::SetUp();
        UseAlignLayout();
        top = Area(TTBDAAlign::daTop);
        // An item gives its name, caption and the menu it opens, then whether it is checkable,
        // whether it is enabled, and its description. "About" is thus not checkable, enabled, and
        // described as "About the program".
        bar = Toolbar("Menu Bar", {{{"", "&File", "File Menu"},
                                    {"", "&Edit", "Edit Menu"},
                                    {"About", "&About", {}, false, true, "About the program"}}});
        bar->IsMainMenu = true;
        fileMenu = Toolbar("File Menu", {{{"New", "&New"}, {"Open", "&Open"}}}, true, 0, false);
        Toolbar("Edit Menu", {{{"Undo", "&Undo"}}}, true, 0, false);
        // Two groups, but one run of children for assistive tools: Bold 0, SaveClose 1, Off 2,
        // Size 3, Find 4.
        formatting = Toolbar("Formatting",
                             {{{"Bold", "&Bold", {}, true, true, "Bold text"},
                               {"SaveClose", "Save && &Close"},
                               {"Off", "&Off", {}, false, false, "Not now"}},
                              {{"Size", "Size"}, {"Find", "Find"}}},
                             false, 2, true, {100, 300});
        // The role follows from these settings: an edit with a drop-down arrow is reported as a
        // combo box, an edit without one as editable text. They are set before the windows are
        // created.
        tbCommand* size = Command({"Size", "Size"});
        size->IsEdit = true;
        size->DropDownArrow = true;
        size->EditText = QStringLiteral("12");
        tbCommand* find = Command({"Find", "Find"});
        find->IsEdit = true;
        find->ReadOnly = true;
        CreateWindows();
        Dock(bar, top);
        // Both toolbars are laid out before a test starts, because the tests compare item
        // rectangles with points on the screen.
        Paint(top);
        Win(formatting)->Relayout();
    }

    // The first interface under root, depth first, for which match holds.
    static QAccessibleInterface* Find(QAccessibleInterface* root,
                                      const std::function<bool(QAccessibleInterface*)>& match) {
        // A child may come back null. It counts as a dead end, so the search goes on with the next
        // one.
        if (!root)
            return nullptr;
        if (match(root))
            return root;
        // Children are taken in index order, and the first match ends the search at all levels.
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* found = Find(root->child(i), match))
                return found;
        return nullptr;
    }
    // Name and role are both required, since the same text may stand for things of different
    // kinds.
    static QAccessibleInterface* Named(QAccessibleInterface* root, const QString& name,
                                       QAccessible::Role role) {
        return Find(root, [&](QAccessibleInterface* i) {
            return i->role() == role && i->text(QAccessible::Name) == name;
        });
    }
    // Qt creates the interface at the first query and keeps it, so the tests never delete what
    // they get here.
    static QAccessibleInterface* Of(QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget);
    }
    static QStringList Names(QAccessibleInterface* parent) {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i)
            names.append(parent->child(i)->text(QAccessible::Name));
        return names;
    }
    // A failed ASSERT leaves only this function, not the test that called it. The item has to
    // offer the press action, so disabled items cannot go through here.
    static void Press(QAccessibleInterface* item) {
        ASSERT_TRUE(item);
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_TRUE(actions);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
    }

    TToolbarDockArea* top = nullptr;
    tbToolbar* bar = nullptr;
    tbToolbar* fileMenu = nullptr;
    tbToolbar* formatting = nullptr;
};

TEST_F(Accessibility, TheHostsDockedMenuBarListsItsItemsByTheirCaptionsWithoutMarks) {
    // The search starts at the host window, so the area is found only if a tool walking down from
    // there would reach it.
    QAccessibleInterface* area =
        Named(Of(&host), QStringLiteral("Top dock area"), QAccessible::Grouping);
    ASSERT_TRUE(area) << "the dock area is among the host's children";
    // Only the menu bar is docked; the formatting toolbar floats and has a window of its own.
    ASSERT_EQ(area->childCount(), 1);
    QAccessibleInterface* menuBar = area->child(0);
    EXPECT_EQ(menuBar->role(), QAccessible::MenuBar);
    EXPECT_EQ(menuBar->text(QAccessible::Name), u"Menu Bar");
    EXPECT_EQ(menuBar->parent(), area);
    EXPECT_EQ(area->indexOfChild(menuBar), 0);
    EXPECT_EQ(Names(menuBar), (QStringList{"File", "Edit", "About"}));
    // DockBounds is relative to the area, while accessible rectangles are in screen coordinates,
    // hence the mapping of the corner.
    EXPECT_EQ(menuBar->rect(),
              QRect(top->mapToGlobal(bar->DockBounds.topLeft()), bar->DockBounds.size()));

    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* item = menuBar->child(i);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        // Parent, index and child have to agree in both directions, or a tool stepping from item
        // to item would lose its place.
        EXPECT_EQ(item->parent(), menuBar);
        EXPECT_EQ(menuBar->indexOfChild(item), i);
        EXPECT_EQ(menuBar->child(i), item) << "asked again, the same interface";
    }
    QAccessibleInterface* file = menuBar->child(0);
    // "&File" names a menu to open and "&About", the third item, does not, so only the first
    // reports a pop-up.
    EXPECT_TRUE(file->state().hasPopup);
    EXPECT_FALSE(menuBar->child(2)->state().hasPopup);
    EXPECT_EQ(menuBar->child(2)->text(QAccessible::Description), u"About the program");
    // Where the item is painted is where assistive tools find it.
    const QPoint onFile = OnDocked(bar, "&File");
    EXPECT_TRUE(file->rect().contains(onFile));
    EXPECT_FALSE(menuBar->child(1)->rect().contains(onFile));
    // The way back from a point to an item: childAt takes screen coordinates, as rect gives them.
    EXPECT_EQ(menuBar->childAt(onFile.x(), onFile.y()), file);
}

TEST_F(Accessibility, ToolbarItemsHaveTheRoleStatesAndTextsOfTheirKind) {
    QAccessibleInterface* window = Of(Win(formatting));
    EXPECT_EQ(window->role(), QAccessible::ToolBar);
    EXPECT_EQ(window->text(QAccessible::Name), u"Formatting");
    ASSERT_EQ(window->childCount(), 5);
    // One row for each child of the window, in child order. The caption with its marks serves to
    // find the item on the screen; the name is what a tool should read out.
    struct Expected {
        const char* caption;
        const char* name;
        QAccessible::Role role;
        const char* description;
        bool disabled, checkable, editable, readOnly;
        const char* value;
    };
    const Expected expected[] = {
        {"&Bold", "Bold", QAccessible::CheckBox, "Bold text", false, true, false, false, ""},
        {"Save && &Close", "Save & Close", QAccessible::Button, "", false, false, false, false, ""},
        {"&Off", "Off", QAccessible::Button, "Not now", true, false, false, false, ""},
        {"Size", "Size", QAccessible::ComboBox, "", false, false, true, false, "12"},
        {"Find", "Find", QAccessible::EditableText, "", false, false, false, true, ""},
    };
    for (int i = 0; i < 5; ++i) {
        const Expected& e = expected[i];
        QAccessibleInterface* item = window->child(i);
        // Adds the item's name to any failure inside the loop.
        SCOPED_TRACE(e.name);
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(e.name));
        EXPECT_EQ(item->role(), e.role);
        EXPECT_EQ(item->text(QAccessible::Description), QString::fromUtf8(e.description));
        EXPECT_EQ(item->text(QAccessible::Value), QString::fromUtf8(e.value));
        const QAccessible::State s = item->state();
        // The states are one-bit fields, turned into bool here to compare with the table.
        EXPECT_EQ(bool(s.disabled), e.disabled);
        EXPECT_EQ(bool(s.checkable), e.checkable);
        // Bold can be checked but is not down yet; the same goes for the items that cannot be
        // checked at all.
        EXPECT_FALSE(s.checked);
        EXPECT_EQ(bool(s.editable), e.editable);
        // Find is an edit that is read only, so it reports readOnly and not editable; Size is the
        // reverse.
        EXPECT_EQ(bool(s.readOnly), e.readOnly);
        EXPECT_EQ(item->actionInterface()->actionNames().isEmpty(), e.disabled)
            << "a disabled item cannot be pressed";
        EXPECT_TRUE(item->rect().contains(On(formatting, QString::fromUtf8(e.caption))));
    }
    // The states follow the commands as the host changes them.
    manager->SetCommandDown(QStringLiteral("Bold"), true);
    manager->SetCommandEnabled(QStringLiteral("Off"), true);
    // The window interface was fetched before the commands changed, so its children must give the
    // current state and not one remembered from then.
    EXPECT_TRUE(window->child(0)->state().checked);
    EXPECT_FALSE(window->child(2)->state().disabled);
    // The hot item is hot-tracked.
    Move(On(formatting, "&Off"));
    EXPECT_TRUE(window->child(2)->state().hotTracked);
    EXPECT_FALSE(window->child(0)->state().hotTracked);
}

TEST_F(Accessibility, PressingAnItemActsAsAClickOnIt) {
    QAccessibleInterface* window = Of(Win(formatting));
    Press(window->child(1));
    // The record carries the caption with its marks, unlike the accessible name "Save & Close".
    // The last value is the state of the command after the click, false for one that is not
    // checkable.
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "SaveClose", "Save && &Close", false}}));
    chosen.clear();
    Press(window->child(0));
    // Pressing a checkable item switches it: Bold was up, so it is reported as down.
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}}));
    EXPECT_TRUE(window->child(0)->state().checked);
    chosen.clear();
    // A disabled item does nothing.
    window->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(Accessibility, PressingAMenuBarItemOpensItsMenuWhoseItemsArePressedInTurn) {
    QAccessibleInterface* menuBar =
        Named(Of(top), QStringLiteral("Menu Bar"), QAccessible::MenuBar);
    ASSERT_TRUE(menuBar);
    Press(menuBar->child(0));
    // The menu opens from this timer and not within the press, so it is fired by hand.
    Win(bar)->timMouseNoMove.Fire();
    ASSERT_TRUE(Win(fileMenu)->isVisible());
    // Opening a menu is not choosing a command, so the host hears of nothing yet.
    EXPECT_TRUE(chosen.empty());

    QAccessibleInterface* menu = Of(Win(fileMenu));
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->text(QAccessible::Name), u"File Menu");
    EXPECT_EQ(Names(menu), (QStringList{"New", "Open"}));
    EXPECT_EQ(menu->child(1)->role(), QAccessible::MenuItem);
    EXPECT_FALSE(menu->child(1)->state().invisible);
    // Choosing from the menu reports the command and also closes the menu, as a click would.
    Press(menu->child(1));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Open", "&Open", false}}));
    EXPECT_FALSE(Win(fileMenu)->isVisible());
}

TEST_F(Accessibility, ItemsOfAToolbarThatMovedElsewhereAreNoLongerValid) {
    QAccessibleInterface* window = Of(Win(formatting));
    // Fetched while the toolbar floats and kept across the docking, as a tool would keep it.
    QAccessibleInterface* bold = window->child(0);
    ASSERT_TRUE(bold->isValid());
    Dock(formatting, top);
    Paint(top);
    // The old interface must still answer this question after the move, so that whoever holds it
    // can find out.
    EXPECT_FALSE(bold->isValid()) << "docked, its items are the area's";
    // The window's interface lives on but lists nothing, so no item appears in two places at once.
    EXPECT_EQ(window->childCount(), 0);
    // The docked toolbar is found below the area with the role it had as a window, and with its
    // five items in the same order.
    QAccessibleInterface* docked =
        Named(Of(top), QStringLiteral("Formatting"), QAccessible::ToolBar);
    ASSERT_TRUE(docked);
    EXPECT_EQ(Names(docked), (QStringList{"Bold", "Save & Close", "Off", "Size", "Find"}));
    Press(docked->child(1));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "SaveClose", "Save && &Close", false}}));
}

// A single mark is dropped and a pair becomes one ampersand, read from left to right: in "Save &&
// &Close" the pair gives "&" and the mark before C goes. A mark at the end has nothing to
// underline and is dropped; "&&&&" is two pairs and gives two ampersands.
TEST(AccessibleCaption, DropsTheMarksAndKeepsADoubledAmpersand) {
    EXPECT_EQ(AccessibleCaption(QStringLiteral("&File")), u"File");
    EXPECT_EQ(AccessibleCaption(QStringLiteral("Save && &Close")), u"Save & Close");
    EXPECT_EQ(AccessibleCaption(QStringLiteral("Tail&")), u"Tail");
    EXPECT_EQ(AccessibleCaption(QStringLiteral("&&&&")), u"&&");
}

} // namespace
