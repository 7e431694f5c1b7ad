// Dropping commands from the Customise dialog's command list onto toolbars, with the insertion
// caret, and dragging commands off toolbars while customising.

#include "customise_fixture.h"

#include "engine/mouse_engine.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// A source that is not the dialog's command list.
class OtherSource final : public DragSource {
public:
    // Held by value, so the pointer SourceWidget returns lives exactly as long as the source
    // object. A test must therefore end its drag before the source goes out of scope.
    QWidget widget;
    QWidget* SourceWidget() override { return &widget; }
    int Tag() const override { return 7; }
    QString DraggedText() const override { return QStringLiteral("New"); }
};

// Sets up floating toolbars and opens the dialog with the dropped command's category selected, so
// each test can start a drag from the command list straight away.
class DropTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        tools =
            Toolbar("Tools", {{{"A", "A"}, {"B", "B"}}, {{"C", "C"}}}, false, 2, true, {100, 100});
        other = Toolbar("Other", {{{"X", "X"}}}, false, 2, true, {100, 300});
        menu = Toolbar("Menu", {{{"M", "Menu item"}, {"N", "Next item"}}, {{"O", "Other item"}}},
                       true, 2, true, {400, 300});
        auto* extra = new tbCategory;
        extra->Name = QStringLiteral("Extra");
        manager->Categories->Add(extra);
        // Sits in a category of its own and on no toolbar, so a "&New" in a toolbar's groups can
        // only have come from a drop.
        dropped = extra->AddCommand();
        dropped->Name = QStringLiteral("New");
        dropped->Caption = QStringLiteral("&New");
        CreateWindows();
        Open();
        SelectCategory("Extra");
    }

    // The insertion place the drop would take at the screen point, as the caret shows it.
    QRect CaretAt(QPoint screen) {
        // Reads the caret while the drag still runs, because ending the drag removes it. Cancel
        // drops nothing, so the toolbars stay as they were and the helper can be called
        // repeatedly. With no caret shown the result is a null QRect.
        StartDragFromList("&New");
        Move(screen);
        const QRect caret = Caret::Instance().IsShown() ? Caret::Instance().Rect() : QRect();
        DragSession::Cancel();
        return caret;
    }
    void Drop(QPoint screen) {
        StartDragFromList("&New");
        Move(screen);
        Release(screen);
    }
    // Points in the toolbar's window, on the screen.
    QPoint Gap(tbToolbar* t) {
        // QRect::right() is the last column inside the item, so an item at x 30 and 22 wide ends
        // at 51 and the point lies at 54, in the space before the next group.
        const QRect b = ItemRect(t, "B");
        return At(t, QPoint(b.right() + 3, b.center().y()));
    }
    QPoint PastTheRow(tbToolbar* t) {
        // One past right() is the first column outside the item, the nearest point that no longer
        // hits C itself.
        const QRect c = ItemRect(t, "C");
        return At(t, QPoint(c.right() + 1, c.center().y()));
    }

    tbToolbar* tools = nullptr;
    tbToolbar* other = nullptr;
    tbToolbar* menu = nullptr;
    tbCommand* dropped = nullptr;
};

struct DropCase {
    const char* what;
    int where; // 0 on B, 1 in the gap after B, 2 right of the row's last item
    // Expected result as GroupsOf writes it: captions parted by spaces, groups by " | ".
    const char* groups;
};

class DropPlaces : public DropTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropPlaces, InsertTheDroppedCommandWhereThePointerIs) {
    const DropCase& c = GetParam();
    QPoint at;
    switch (c.where) {
    case 0:
        at = On(tools, "B");
        break;
    case 1:
        at = Gap(tools);
        break;
    case 2:
        at = PastTheRow(tools);
        break;
    }
    // Taken before the drop, since the check below needs the old width to show that the window was
    // laid out again for the longer row.
    const int width = Win(tools)->width();
    Drop(at);
    EXPECT_EQ(GroupsOf(tools), c.groups) << c.what;
    EXPECT_FALSE(DragSession::Active());
    EXPECT_FALSE(Caret::Instance().Exists());
    EXPECT_NE(Win(tools)->width(), width) << "re-laid out";
    // Compares pointers: the command on the toolbar must still be found in its category, so a drop
    // adds a reference and does not move the command out.
    EXPECT_EQ(manager->Categories->FindByCaption("&New"), dropped) << "the catalogue keeps it";
}

INSTANTIATE_TEST_SUITE_P(
    Places, DropPlaces,
    testing::Values(DropCase{"on an item: before it", 0, "A &New B | C"},
                    DropCase{"in the gap after an item: after it", 1, "A B &New | C"},
                    DropCase{"right of a row's last item: after it", 2, "A B | C &New"}),
    NameFromWhat{});

// Both toolbars must hold the same pointer, not copies. The third drop lands on A, now second in
// its group, and inserts before it without looking for duplicates, which gives two "&New" in a
// row.
TEST_F(DropTest, TheDroppedCommandIsTheCatalogueCommandItselfAndMayBeDroppedAgain) {
    Drop(On(tools, "A"));
    Drop(On(other, "X"));
    EXPECT_EQ(tools->Groups->First()->First(), dropped);
    EXPECT_EQ(other->Groups->First()->First(), dropped);
    Drop(On(tools, "A"));
    EXPECT_EQ(GroupsOf(tools), "&New &New A B | C");
}

TEST_F(DropTest, OnAToolbarTheCaretIsABarTheHeightOfAnItem) {
    const QRect b = ItemRect(tools, "B");
    // The bar begins one pixel left of and above the item and is 3 taller than its 22 pixels. For
    // an item at (30, 24) that is QRect(29, 23, 2, 25), straddling the item's left edge.
    EXPECT_EQ(CaretAt(On(tools, "B")), QRect(b.x() - 1, b.y() - 1, 2, 22 + 3))
        << "a 2-pixel bar on the item's left edge";
    EXPECT_FALSE(Caret::Instance().Exists()) << "a drag that ends takes its caret with it";
}

TEST_F(DropTest, AfterAnItemTheCaretStandsAtItsRightEdge) {
    StartDragFromList("&New");
    Move(Gap(tools));
    const QRect b = ItemRect(tools, "B");
    ASSERT_TRUE(Caret::Instance().IsShown());
    EXPECT_EQ(Caret::Instance().Owner(), Win(tools));
    // Since right() is the item's last column, the 2-pixel bar covers that column and the one
    // after it, mirroring the bar on the left edge.
    EXPECT_EQ(Caret::Instance().Rect(), QRect(b.right(), b.y() - 1, 2, 25));
    EXPECT_TRUE(DragSession::Accepted());
    EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::DragMoveCursor);
}

TEST_F(DropTest, OnAFloatingMenuTheCaretIsALineAcrossTheMenu) {
    const QRect n = ItemRect(menu, "Next item");
    // The line keeps 2 pixels clear at either side, hence the width less 4, and straddles the
    // item's top edge.
    EXPECT_EQ(CaretAt(On(menu, "Next item")), QRect(2, n.y() - 1, Win(menu)->width() - 4, 2));
    // In the space under a group's last item: a line below the item.
    const QRect caret = CaretAt(At(menu, QPoint(20, n.bottom() + 5)));
    EXPECT_EQ(caret, QRect(2, n.y() - 1 + 23, Win(menu)->width() - 4, 2));
}

TEST_F(DropTest, BelowTheLastRowTheDropIsAcceptedWithoutACaretAndStartsANewGroup) {
    // Below the rows lies outside a floating window; a dock area passes such points on for
    // its docked toolbars.
    SelectCommand("&New");
    // The handlers are called directly with the list as source, so no drag session runs and the
    // command must be selected in the list beforehand.
    TCBListbox& list = *Dialog()->lbTBECommands;
    const QPoint below(20, Win(tools)->height() + 10);
    // Starts as false so that a true result can only have been set by the handler.
    bool accept = false;
    Win(tools)->FormDragOver(list, below.x(), below.y(), DragState::Move, accept);
    EXPECT_TRUE(accept);
    EXPECT_FALSE(Caret::Instance().Exists());
    Win(tools)->FormDragDrop(list, below.x(), below.y());
    EXPECT_EQ(GroupsOf(tools), "A B | C | &New");
}

TEST_F(DropTest, AnEmptyToolbarTakesItsFirstCommandAnywhereBelowItsCaption) {
    Dialog()->btnTBETNew->click();
    tbToolbar* fresh = manager->Toolbars->FindByName("New Toolbar");
    ASSERT_TRUE(fresh && fresh->Window);
    // Chosen again after the click on the New button, so that "&New" is in the command list
    // whatever the dialog shows by then.
    SelectCategory("Extra");
    Drop(At(fresh, QPoint(10, Win(fresh)->height() - 6)));
    EXPECT_EQ(GroupsOf(fresh), "&New");
}

TEST_F(DropTest, TheCaptionStripAndTheMarginAreRefused) {
    // Client coordinates: the first point lies in the caption strip, the second in the left margin
    // beside the items.
    for (const QPoint client : {QPoint(20, 8), QPoint(3, 30)}) {
        StartDragFromList("&New");
        Move(At(tools, client));
        EXPECT_FALSE(DragSession::Accepted()) << client.x() << "," << client.y();
        EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::ForbiddenCursor);
        Release(At(tools, client));
        EXPECT_EQ(GroupsOf(tools), "A B | C");
    }
}

TEST_F(DropTest, ThePropertyToolbarsOfTheDialogRefuse) {
    TfrmTBEdit* d = Dialog();
    // The property toolbars belong to the dialog's own manager, tbman, and not to the manager
    // whose toolbars are being customised.
    ASSERT_TRUE(d->tbman->ShowToolbarAt("Category Properties", 500, 100, 2, nullptr));
    tbToolbar* properties = d->tbman->Toolbars->FindByName("Category Properties");
    StartDragFromList("&New");
    Move(On(properties, "Copy"));
    EXPECT_FALSE(DragSession::Accepted());
    Release(On(properties, "Copy"));
    // A drop that got through would have made this seven.
    EXPECT_EQ(Captions(properties).size(), 6);
}

TEST_F(DropTest, OtherSourcesAreRefusedAndDropNothing) {
    OtherSource source;
    // The cursor is placed first so that the session begins with the pointer already over an item
    // that would accept the dialog's list.
    Desktop::Instance().SetCursorPos(On(tools, "B"));
    DragSession::Begin(&source);
    EXPECT_FALSE(DragSession::Accepted());
    // Calls the drop handler even though the hover was refused: it has to turn the foreign source
    // away by itself.
    Win(tools)->FormDragDrop(source, 30, 30);
    Release(On(tools, "B"));
    EXPECT_EQ(GroupsOf(tools), "A B | C");
}

TEST_F(DropTest, ACaptionThatNamesNoCommandOfTheListDropsNothing) {
    StartDragFromList("&New");
    // The drag began under the old caption. Renaming the command now leaves that text matching
    // nothing in the category when the drop looks it up.
    dropped->Caption = QStringLiteral("Renamed meanwhile");
    Move(On(tools, "B"));
    Release(On(tools, "B"));
    EXPECT_EQ(GroupsOf(tools), "A B | C");
}

TEST_F(DropTest, LeavingTheToolbarTakesTheCaretAway) {
    StartDragFromList("&New");
    Move(On(tools, "B"));
    ASSERT_TRUE(Caret::Instance().IsShown());
    Move(At(tools, QPoint(-40, -40)));
    EXPECT_FALSE(Caret::Instance().Exists());
    EXPECT_FALSE(DragSession::Accepted());
}

TEST_F(DropTest, TheCaretTimerRemovesACaretOnceTheMouseIsElsewhere) {
    SelectCommand("&New");
    TCBListbox& list = *Dialog()->lbTBECommands;
    // Setting the cursor and calling FormDragOver by hand leaves no session to notice the pointer
    // going away, so the timer alone has to remove the caret.
    Desktop::Instance().SetCursorPos(On(tools, "B"));
    bool accept = false;
    const QRect b = ItemRect(tools, "B");
    Win(tools)->FormDragOver(list, b.x() + 3, b.y() + 3, DragState::Move, accept);
    ASSERT_TRUE(Caret::Instance().IsShown());
    TfrmTB& w = *Win(tools);
    ASSERT_TRUE(w.timCaretKill.Enabled());
    EXPECT_EQ(w.timCaretKill.Interval(), 50);
    // Fired by hand instead of waiting for the interval. Each firing compares the cursor position
    // with the toolbar, and the caret stays while the two still meet.
    w.timCaretKill.Fire();
    EXPECT_TRUE(Caret::Instance().IsShown()) << "the mouse is still over the toolbar";
    Desktop::Instance().SetCursorPos(At(tools, QPoint(-40, -40)));
    w.timCaretKill.Fire();
    EXPECT_FALSE(Caret::Instance().Exists());
    // The timer stops itself once the caret is gone.
    EXPECT_FALSE(w.timCaretKill.Enabled());
}

TEST_F(DropTest, MovingOnMovesTheCaretAndEscapeEndsTheDragWithoutADrop) {
    StartDragFromList("&New");
    Move(On(tools, "A"));
    const QRect first = Caret::Instance().Rect();
    Move(On(tools, "C"));
    EXPECT_NE(Caret::Instance().Rect(), first);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Dialog(), &escape);
    EXPECT_FALSE(DragSession::Active());
    // The button is still down after Escape. Letting go over an item must find no session and
    // insert nothing.
    Release(On(tools, "C"));
    EXPECT_EQ(GroupsOf(tools), "A B | C");
    EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::ArrowCursor);
}

// --- Dragging a command off a toolbar

TEST_F(DropTest, APressAndDragTakesTheCommandOffAndADropPutsItOnAnotherToolbar) {
    Move(On(tools, "B"));
    Press(On(tools, "B"));
    EXPECT_EQ(GroupsOf(tools), "A B | C") << "a press alone changes nothing";
    // A press only becomes a drag once the pointer has travelled, and 8 pixels each way is enough
    // for that.
    Move(On(tools, "B") + QPoint(8, 8));
    EXPECT_EQ(GroupsOf(tools), "A | C") << "gone from the toolbar at once";
    ASSERT_TRUE(DragSession::Active());
    TfrmTBEdit* d = Dialog();
    // SetUp selected "Extra", so the dialog must have switched category because of the drag.
    EXPECT_EQ(d->SelCategory->Name, "Test") << "the dialog's lists follow the command";
    EXPECT_EQ(d->lbTBECommands->SelectedText(), "B");
    EXPECT_EQ(d->SelCommand, Command({"B", "B"}));
    Move(On(other, "X"));
    Release(On(other, "X"));
    EXPECT_EQ(GroupsOf(other), "B X");
}

TEST_F(DropTest, ACommandDraggedOffIntoEmptySpaceIsGoneFromTheToolbar) {
    const QPoint c = On(tools, "C");
    Move(c);
    Press(c);
    Move(c + QPoint(0, 200));
    Release(c + QPoint(0, 200));
    // C was alone in its group, so removing it must also remove the group; an empty one left
    // behind would still count as a group.
    EXPECT_EQ(GroupsOf(tools), "A B") << "its group went with its last command";
    EXPECT_EQ(Command({"C", "C"})->Category, category) << "the catalogue keeps it";
}

TEST_F(DropTest, APressWithoutADragWhileCustomisingNeitherPressesNorChooses) {
    Move(On(tools, "A"));
    Press(On(tools, "A"));
    Release(On(tools, "A"));
    EXPECT_EQ(GroupsOf(tools), "A B | C");
    EXPECT_TRUE(chosen.empty());
    // Outside customising a press marks the item as pressed; here nothing may stay marked after
    // the release.
    EXPECT_EQ(tools->PressedCommand, nullptr);
}

} // namespace
