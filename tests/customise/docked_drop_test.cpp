// Docked toolbars while customising and their context menus. Commands dragged from the
// Customise dialog onto docked toolbars: the dock area hands the drag to the toolbar under the
// point at its own coordinates, the caret shows in the area, and the empty part of the area
// refuses. Commands dragged off a docked toolbar go. A right click on a docked toolbar opens
// the toolbars menu, and while customising the command menu.

#include "customise_fixture.h"

#include "dock/dock_area.h"
#include "engine/mouse_engine.h"
#include "paint/painter.h"
#include "paint/primitives.h"

using namespace orrery;
using namespace orrery::test;

namespace {

class DockedTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        host.show();
        QCoreApplication::processEvents();
        // Clear of the dialog, which opens at (10, 10).
        bottom = MakeArea(TTBDAAlign::daBottom, QRect(0, 700, 600, 0));
        right = MakeArea(TTBDAAlign::daRight, QRect(700, 0, 0, 600));
        tools = Toolbar("Tools", {{{"A", "A"}, {"B", "B"}}, {{"C", "C"}}});
        side = Toolbar("Side", {{{"X", "X"}, {"Y", "Y"}}});
        auto* extra = new tbCategory;
        extra->Name = QStringLiteral("Extra");
        manager->Categories->Add(extra);
        dropped = extra->AddCommand();
        dropped->Name = QStringLiteral("New");
        dropped->Caption = QStringLiteral("&New");
        CreateWindows();
        manager->DockToolbar(tools->Name, bottom);
        manager->DockToolbar(side->Name, right);
        bottom->Repaint();
        right->Repaint();
    }

    void TearDown() override {
        // The areas go before the manager frees the toolbars they hold.
        delete bottom;
        delete right;
        CustomiseTest::TearDown();
    }

    TToolbarDockArea* MakeArea(TTBDAAlign align, const QRect& geometry) {
        auto* area = new TToolbarDockArea(&host);
        area->SetAlign(align);
        area->setGeometry(geometry);
        area->show();
        return area;
    }

    // A docked item's slot in its area's coordinates (a vertical toolbar's items stand one
    // below the other).
    static QRect Slot(tbToolbar* t, const QString& caption) {
        for (const PlacedItem& item :
             PlaceItems(*t, t->DockArea->AreaCanvas(), QRect(), ItemSizeFor(*t)))
            if (item.command->Caption == caption)
                return item.rect.translated(t->DockBounds.topLeft());
        ADD_FAILURE() << "no docked item " << caption.toStdString();
        return {};
    }
    static QPoint OnDocked(tbToolbar* t, const QString& caption) {
        return t->DockArea->mapToGlobal(Slot(t, caption).topLeft() + QPoint(3, 8));
    }

    TToolbarDockArea* bottom = nullptr;
    TToolbarDockArea* right = nullptr;
    tbToolbar* tools = nullptr;
    tbToolbar* side = nullptr;
    tbCommand* dropped = nullptr;
};

class DockedDropTest : public DockedTest {
protected:
    void SetUp() override {
        DockedTest::SetUp();
        Open();
        SelectCategory("Extra");
    }
};

TEST_F(DockedDropTest, ADropOnADockedItemGoesBeforeItAndTheAreaMakesRoom) {
    ASSERT_TRUE(tools->Docked);
    ASSERT_TRUE(side->Docked && side->Vertical);
    const int length = tools->DockBounds.width();
    StartDragFromList("&New");
    Move(OnDocked(tools, "B"));
    EXPECT_TRUE(DragSession::Accepted());
    Release(OnDocked(tools, "B"));
    EXPECT_EQ(GroupsOf(tools), "A &New B | C");
    EXPECT_GT(tools->DockBounds.width(), length) << "the area arranged the longer toolbar";
    EXPECT_FALSE(Caret::Instance().Exists());

    StartDragFromList("&New");
    Move(OnDocked(side, "Y"));
    Release(OnDocked(side, "Y"));
    EXPECT_EQ(GroupsOf(side), "X &New Y") << "a vertical toolbar's point is turned";
}

TEST_F(DockedDropTest, TheCaretShowsInTheAreaAcrossARowOrAColumn) {
    StartDragFromList("&New");
    Move(OnDocked(tools, "B"));
    ASSERT_TRUE(Caret::Instance().IsShown());
    EXPECT_EQ(Caret::Instance().Owner(), bottom);
    const QPoint b = Slot(tools, "B").topLeft();
    EXPECT_EQ(Caret::Instance().Rect(), QRect(b - QPoint(1, 1), QSize(2, 22 + 3)))
        << "a bar the height of an item at the item's left edge";

    Move(OnDocked(side, "Y"));
    EXPECT_EQ(Caret::Instance().Owner(), right) << "the caret moved to the other area";
    const QPoint y = Slot(side, "Y").topLeft();
    const QRect line = Caret::Instance().Rect();
    EXPECT_EQ(line.size(), QSize(22 + 2, 2)) << "a line across the column";
    EXPECT_EQ(line.top(), y.y() - 1) << "on the item's top edge";
    EXPECT_NEAR(line.left(), y.x() - 1, 1);
}

TEST_F(DockedDropTest, TheEmptyPartOfTheAreaRefusesAndTakesTheCaretAway) {
    StartDragFromList("&New");
    Move(OnDocked(tools, "B"));
    ASSERT_TRUE(Caret::Instance().IsShown());
    const QPoint empty = bottom->mapToGlobal(QPoint(RightOf(tools->DockBounds) + 40, 5));
    Move(empty);
    EXPECT_EQ(DragSession::Target(), bottom);
    EXPECT_FALSE(DragSession::Accepted());
    EXPECT_FALSE(Caret::Instance().Exists());
    Release(empty);
    EXPECT_EQ(GroupsOf(tools), "A B | C");
    EXPECT_EQ(GroupsOf(side), "X Y");
}

TEST_F(DockedDropTest, LeavingTheAreaTakesTheCaretAway) {
    StartDragFromList("&New");
    Move(OnDocked(side, "X"));
    ASSERT_TRUE(Caret::Instance().IsShown());
    Move(QPoint(400, 400));
    EXPECT_FALSE(Caret::Instance().Exists());
    EXPECT_FALSE(DragSession::Accepted());
}

TEST_F(DockedDropTest, ACommandDraggedOffADockedToolbarMovesToAnother) {
    const QPoint a = OnDocked(tools, "A");
    Move(a);
    Press(a);
    Move(a + QPoint(8, -8));
    EXPECT_EQ(GroupsOf(tools), "B | C") << "gone from the toolbar at once";
    ASSERT_TRUE(DragSession::Active());
    Move(OnDocked(side, "X"));
    Release(OnDocked(side, "X"));
    EXPECT_EQ(GroupsOf(side), "A X Y");
}

// A toolbar docked down a side lies turned: the press picks the item under the mouse there too.
TEST_F(DockedDropTest, ACommandDraggedOffAToolbarDownTheSideIsTheOneUnderTheMouse) {
    const QPoint y = OnDocked(side, "Y");
    Move(y);
    Press(y);
    Move(y + QPoint(-8, 8));
    EXPECT_EQ(GroupsOf(side), "X") << "gone from the toolbar at once";
    ASSERT_TRUE(DragSession::Active());
    Move(OnDocked(tools, "B"));
    Release(OnDocked(tools, "B"));
    EXPECT_EQ(GroupsOf(tools), "A Y B | C");
}

// --- Context menus of docked toolbars

TEST_F(DockedTest, ARightClickOnADockedToolbarListsTheToolbarsDockedOnesTicked) {
    RightClick(OnDocked(tools, "B"));
    tbToolbar* m = ContextMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, "Toolbars");
    EXPECT_EQ(Captions(m), (QStringList{"Tools", "Side", "Customise..."}));
    EXPECT_TRUE(m->Groups->First()->Items(0)->Down) << "a docked toolbar counts as shown";
    EXPECT_EQ(tools->HotCommand, nullptr) << "the hot item is let go of";
    // Choosing a docked toolbar's item undocks and hides it.
    Click(On(m, "Tools"));
    EXPECT_FALSE(tools->Docked);
    EXPECT_FALSE(tools->Visible);
    EXPECT_FALSE(bottom->Holds(tools));
    EXPECT_FALSE(Win(tools)->isVisible());
}

TEST_F(DockedTest, WhileCustomisingARightClickOnALaterItemBeginsAGroupButNotOnTheFirst) {
    Open();
    RightClick(OnDocked(tools, "A"));
    EXPECT_EQ(ContextMenu(), nullptr) << "the toolbar's very first item has no menu";
    RightClick(OnDocked(side, "Y"));
    tbToolbar* m = ContextMenu();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, "Command");
    EXPECT_FALSE(m->Groups->First()->First()->Down);
    Click(On(m, "Begin new group"));
    EXPECT_EQ(GroupsOf(side), "X | Y");
    EXPECT_TRUE(side->Docked) << "re-laid out where it is docked";
}

} // namespace
