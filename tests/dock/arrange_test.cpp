// Arranging a dock area's rows: adding, the drop zones across the rows and who may share a
// row, moving and removing toolbars, wrapping full rows, pushing overlapping toolbars back,
// and the area's own thickness.

#include "dock_fixture.h"

#include "layout/layouts.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Builds small dock areas from fixture toolbars and checks three things against each other: the
// order of DockedToolbars, each toolbar's DockRow, and its DockOffset along the row. Toolbars
// enter through Dock or AddToolbar and are then moved to a point, whose distance across the area
// FindDropRow turns into a row and an answer. Wrapping and pushing read lengths that painting
// records, so those tests paint before they check. Expected sizes follow from a plain row being 26
// px thick and a menu row 23, each a pixel more in a vertical area.
class Arrange : public DockTest {};

} // namespace

// Thickness is the sum over the rows, each as thick as its leading toolbar makes it, and the
// widget's own height or width follows it on docking and undocking without a paint in between.
TEST_F(Arrange, AnAreaIsAsThickAsItsRowsAndZeroWhenEmpty) {
    for (TTBDAAlign align :
         {TTBDAAlign::daTop, TTBDAAlign::daBottom, TTBDAAlign::daLeft, TTBDAAlign::daRight}) {
        TToolbarDockArea* area = Area(align);
        EXPECT_EQ(area->Thickness(), 0);
        EXPECT_EQ(area->DockMargin, 20);
    }
    tbToolbar* plain = Bar("Plain");
    tbToolbar* menu = Bar("Menu", 2, true);
    CreateWindows();
    TToolbarDockArea* top = Area(TTBDAAlign::daTop);
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    Dock(plain, top);
    EXPECT_EQ(top->height(), 26);
    Dock(menu, top);
    EXPECT_EQ(top->height(), 26 + 23) << "a row led by a menu is 23 thick";
    manager->UndockToolbar("Plain");
    manager->UndockToolbar("Menu");
    // Undocking the last toolbar has to bring the area back to nothing, or an empty strip would
    // stay along the form's edge.
    EXPECT_EQ(top->height(), 0);
    Dock(plain, left);
    Dock(menu, left);
    // The same two toolbars that took 49 px in the top area take 51 here, because the extra pixel
    // is counted once for each row.
    EXPECT_EQ(left->width(), 27 + 24) << "rows of a vertical area are a pixel thicker";
}

TEST_F(Arrange, AnAddedToolbarSitsInARowOfItsOwnAfterAllOthersUntilItIsMoved) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daLeft);
    Dock(a, area);
    // Called directly rather than through Dock, to show the state before any placing: an offset of
    // -1 marks a toolbar not yet given a position along its row, whereas one that has gone through
    // Dock starts at 0.
    area->AddToolbar(b);
    EXPECT_EQ(area->DockedToolbars, Order({a, b}));
    EXPECT_EQ(b->DockRow, 1);
    EXPECT_EQ(b->DockOffset, -1);
    EXPECT_TRUE(b->Vertical) << "a left area turns its toolbars";
    area->AddToolbar(b);
    EXPECT_EQ(area->DockedToolbars.size(), 2) << "adding it again changes nothing";
}

// One row whose first toolbar is a plain toolbar or a menu, in a horizontal or a vertical
// area: the distances across it that open a new row before it, join it, or open one after it.
struct ZoneCase {
    const char* what;
    bool menu;
    bool horizontal;
    // Equals the area's whole thickness here, since the tested toolbar is the only one docked.
    int thickness;
    int lastBefore; // 0 .. lastBefore: new row before
    int lastJoin;   // .. lastJoin: join; then new row after up to thickness − 1
};

// Reuses the Arrange fixture, so every case starts with fresh areas and toolbars.
class DropZones : public Arrange, public ::testing::WithParamInterface<ZoneCase> {};

// Walks every pixel across a single row, so a boundary that shifts by one fails at the exact
// distance printed. The moving toolbar is of the same kind as the docked one and is not docked
// itself, so the answer depends on distance alone.
TEST_P(DropZones, SplitEachRowIntoNewRowBeforeJoinAndNewRowAfter) {
    const ZoneCase& c = GetParam();
    tbToolbar* first = Bar("First", 2, c.menu);
    tbToolbar* moving = Bar("Moving", 2, c.menu);
    CreateWindows();
    TToolbarDockArea* area = Area(c.horizontal ? TTBDAAlign::daTop : TTBDAAlign::daLeft);
    Dock(first, area);
    ASSERT_EQ(area->Thickness(), c.thickness);
    // Wraps FindDropRow, which returns the row and hands the answer back through its last
    // parameter; the row is passed on only when the caller asks for it.
    const auto answer = [&](int distance, int* row = nullptr) {
        DropAnswer a;
        const int r = area->FindDropRow(distance, moving, c.horizontal, a);
        if (row)
            *row = r;
        return a;
    };
    for (int d = 0; d <= c.lastBefore; ++d)
        EXPECT_EQ(answer(d), DropAnswer::NewRowBefore) << d;
    for (int d = c.lastBefore + 1; d <= c.lastJoin; ++d)
        EXPECT_EQ(answer(d), DropAnswer::JoinRow) << d;
    for (int d = c.lastJoin + 1; d < c.thickness; ++d)
        EXPECT_EQ(answer(d), DropAnswer::NewRowAfter) << d;
    int row = 0;
    EXPECT_EQ(answer(c.thickness, &row), DropAnswer::NewRowAfter) << "beyond all rows";
    // Past the last row there is no row to name, so 99 comes back, a number larger than any real
    // row here, which sorts the toolbar after all the others.
    EXPECT_EQ(row, 99);
}

// The first zone ends at half the thickness rounded down and the join zone three short of the
// thickness. For 26 that gives 0 to 13 before, 14 to 23 join, 24 and 25 after; for 23 it gives 0
// to 11, 12 to 20, then 21 and 22.
INSTANTIATE_TEST_SUITE_P(Rows, DropZones,
                         ::testing::Values(ZoneCase{"toolbar row", false, true, 26, 13, 23},
                                           ZoneCase{"menu row", true, true, 23, 11, 20},
                                           ZoneCase{"vertical toolbar row", false, false, 27, 13,
                                                    24},
                                           ZoneCase{"vertical menu row", true, false, 24, 12, 21}),
                         NameFromWhat());

TEST_F(Arrange, TheZonesOfALaterRowStartWhereTheRowsBeforeItEnd) {
    tbToolbar* a = Bar("A");
    tbToolbar* menu = Bar("M", 2, true);
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(a, area);
    Dock(menu, area);
    DropAnswer answer;
    // The plain row takes up 0 to 25, so distance 37 is 11 px into the menu's row, the last pixel
    // of its first zone; one pixel more is a join.
    EXPECT_EQ(area->FindDropRow(26 + 11, b, true, answer), 1);
    EXPECT_EQ(answer, DropAnswer::NewRowBefore);
    EXPECT_EQ(area->FindDropRow(26 + 12, b, true, answer), 1);
    EXPECT_EQ(answer, DropAnswer::JoinRow) << "the menu's row is the last toolbar's: any joins";
    // A distance outside the area on the form's side gives row -1, which places the toolbar before
    // row 0.
    EXPECT_EQ(area->FindDropRow(-1, b, true, answer), -1);
    EXPECT_EQ(answer, DropAnswer::NewRowBefore);
}

// Who may join whom: a join into a row whose first toolbar is not the list's last is checked.
struct JoinCase {
    const char* what;
    int firstKind;  // 0 plain, 1 menu, 2 main menu: the row's first toolbar
    int movingKind; // the toolbar dropped into the row's join zone
    DropAnswer expected;
};

class Joining : public Arrange, public ::testing::WithParamInterface<JoinCase> {
protected:
    // The two kinds are set separately: a menu is built as one by Bar, while a main menu is built
    // as a plain toolbar and then flagged.
    tbToolbar* Of(const QString& name, int kind) {
        tbToolbar* t = Bar(name, 2, kind == 1);
        t->IsMainMenu = kind == 2;
        return t;
    }
};

TEST_P(Joining, KeepsMenusAndToolbarsApartAndTheMainMenuAlone) {
    const JoinCase& c = GetParam();
    tbToolbar* first = Of("First", c.firstKind);
    // Takes the end of the list so that the first row is not the last toolbar's row; otherwise
    // every join would be accepted and the kinds would not be compared.
    tbToolbar* last = Bar("Last");
    tbToolbar* moving = Of("Moving", c.movingKind);
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(first, area);
    Dock(last, area);
    const int th = TToolbarDockArea::RowThickness(*first, true);
    DropAnswer answer;
    // Nine tenths of the thickness falls in the join zone: 26 gives 23 and 23 gives 20, each the
    // zone's last pixel. Any answer other than JoinRow therefore comes from comparing the kinds,
    // not from the distance.
    EXPECT_EQ(area->FindDropRow(int(th * 0.9), moving, true, answer), 0);
    EXPECT_EQ(answer, c.expected);
}

// A refused join becomes a new row beside the one aimed at. A menu goes after a toolbar row and a
// toolbar before a menu row, so both orders of dropping leave the toolbar nearer the form's edge.
// Once a main menu is involved on either side, the answer is a new row after.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Joining,
    ::testing::Values(JoinCase{"toolbar joins toolbar", 0, 0, DropAnswer::JoinRow},
                      JoinCase{"menu joins menu", 1, 1, DropAnswer::JoinRow},
                      JoinCase{"menu after toolbar row", 0, 1, DropAnswer::NewRowAfter},
                      JoinCase{"toolbar before menu row", 1, 0, DropAnswer::NewRowBefore},
                      JoinCase{"main menu after toolbar row", 0, 2, DropAnswer::NewRowAfter},
                      JoinCase{"toolbar after main menu row", 2, 0, DropAnswer::NewRowAfter},
                      JoinCase{"main menu after main menu", 2, 2, DropAnswer::NewRowAfter}),
    NameFromWhat());

TEST_F(Arrange, AToolbarAlreadyInTheListComparesItselfWithTheToolbarAfterTheRowsFirst) {
    tbToolbar* a = Bar("A");
    tbToolbar* menu = Bar("M", 2, true);
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(a, area);
    Dock(menu, area);
    Dock(b, area);
    DropAnswer answer;
    // a leads row 0; the toolbar after it in the list is the menu.
    area->FindDropRow(20, a, true, answer);
    // Distance 20 lies in row 0's join zone (14 to 23), but a plain toolbar set against a menu is
    // refused and sent before it, as for any toolbar meeting a menu row.
    EXPECT_EQ(answer, DropAnswer::NewRowBefore);
    // b comes later in the list: it compares itself with the row's first toolbar.
    area->FindDropRow(20, b, true, answer);
    EXPECT_EQ(answer, DropAnswer::JoinRow);
}

TEST_F(Arrange, AJoinIntoTheRowOfTheListsLastToolbarIsAlwaysAccepted) {
    tbToolbar* bar = Bar("Bar");
    tbToolbar* last = Bar("Last");
    tbToolbar* main = MainMenu();
    tbToolbar* after = Bar("After");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(bar, area);
    Dock(last, area);
    DropAnswer answer;
    // Distance 46 is 20 px into row 1, within its join zone, and row 1 holds the list's last
    // toolbar, so the kinds are not compared.
    EXPECT_EQ(area->FindDropRow(26 + 20, main, true, answer), 1);
    EXPECT_EQ(answer, DropAnswer::JoinRow) << "even the main menu";
    Dock(after, area);
    // Brings a second toolbar into row 1. The row's first toolbar is then no longer the list's
    // last, and the same drop of the main menu is now checked and refused.
    area->MoveToolbar(after, QPoint(300, 26 + 20));
    ASSERT_EQ(Rows(area), (QList<int>{0, 1, 1}));
    EXPECT_EQ(area->FindDropRow(26 + 20, main, true, answer), 1);
    EXPECT_EQ(answer, DropAnswer::NewRowAfter) << "no longer the last toolbar's row";
}

TEST_F(Arrange, MovingPlacesAlongByThePointAndKeepsTheToolbarInsideTheArea) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, 600);
    Dock(a, area);
    EXPECT_EQ(a->DockOffset, 0);
    area->MoveToolbar(a, QPoint(-40, 20));
    EXPECT_EQ(a->DockOffset, 0);
    area->MoveToolbar(a, QPoint(590, 20));
    // The offset is held to the area's length less the toolbar's, so the far end stays visible
    // although the point asked for 590.
    EXPECT_EQ(a->DockOffset, 600 - DockedLength(a));
    // Joining: placed in the row by its offset.
    Dock(b, area);
    // Depth 20 joins row 0, and offset 10 is less than a's, so b goes before a in the list: within
    // a row the list runs in order of offset. The row b leaves is empty and closes, which brings
    // the height back to 26.
    area->MoveToolbar(b, QPoint(10, 20));
    EXPECT_EQ(area->DockedToolbars, Order({b, a}));
    EXPECT_EQ(Rows(area), (QList<int>{0, 0}));
    EXPECT_EQ(area->height(), 26);
    // Onto the row's outer half: a new row next to the form's edge.
    area->MoveToolbar(a, QPoint(10, 5));
    EXPECT_EQ(area->DockedToolbars, Order({a, b}));
    EXPECT_EQ(Rows(area), (QList<int>{0, 1}));
    area->MoveToolbar(a, QPoint(10, 9999));
    EXPECT_EQ(area->DockedToolbars, Order({b, a}));
    EXPECT_EQ(Rows(area), (QList<int>{0, 1})) << "beyond all rows: a new innermost row";
}

TEST_F(Arrange, AToolbarLongerThanTheAreaGetsANegativeOffset) {
    tbToolbar* a = Bar("A", 12);
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, 100);
    ASSERT_GT(DockedLength(a), 100);
    Dock(a, area);
    // The limit of area length less toolbar length applies even when it falls below zero: a
    // toolbar 300 px long in this area would get -200.
    EXPECT_EQ(a->DockOffset, 100 - DockedLength(a));
}

TEST_F(Arrange, BottomAndRightAreasMeasureAcrossFromTheFormsEdge) {
    for (TTBDAAlign align : {TTBDAAlign::daBottom, TTBDAAlign::daRight}) {
        tbToolbar* a = Bar(align == TTBDAAlign::daBottom ? "BottomA" : "RightA");
        tbToolbar* b = Bar(align == TTBDAAlign::daBottom ? "BottomB" : "RightB");
        CreateWindows();
        TToolbarDockArea* area = Area(align);
        Dock(a, area);
        Dock(b, area);
        ASSERT_EQ(Rows(area), (QList<int>{0, 1}));
        // 5 px from the form's edge: the outer half of row 0.
        const QPoint nearEdge = align == TTBDAAlign::daBottom ? QPoint(10, area->height() - 5)
                                                              : QPoint(area->width() - 5, 10);
        // With two rows the bottom area is 52 high, so the point lies at y 47, yet it counts as
        // about 5 px deep because depth is measured from the far side. Measured from the top it
        // would fall into the inner row and b would not come first.
        area->MoveToolbar(b, nearEdge);
        EXPECT_EQ(area->DockedToolbars, Order({b, a})) << int(align);
        EXPECT_EQ(Rows(area), (QList<int>{0, 1}));
        manager->FreeToolbarWindows();
    }
}

TEST_F(Arrange, AToolbarAloneInItsRowLandsAfterTheRowWhoseJoinZoneItWasMovedTo) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(a, area);
    Dock(b, area);
    // Row 1 spans 26 .. 52; its join zone begins 14 px in. The row number is taken before a
    // leaves row 0, so a ends up in a row of its own after b's.
    area->MoveToolbar(a, QPoint(30, 26 + 18));
    EXPECT_EQ(area->DockedToolbars, Order({b, a}));
    EXPECT_EQ(Rows(area), (QList<int>{0, 1}));
    // Moved onto b's row where it is now, it joins.
    area->MoveToolbar(a, QPoint(300, 18));
    EXPECT_EQ(area->DockedToolbars, Order({b, a}));
    EXPECT_EQ(Rows(area), (QList<int>{0, 0}));
    EXPECT_EQ(area->height(), 26);
}

TEST_F(Arrange, RemovingCloseTheRowsOnlyWhenARowEmpties) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* c = Bar("C");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(a, area);
    Dock(b, area);
    Dock(c, area);
    ASSERT_EQ(Rows(area), (QList<int>{0, 1, 2}));
    manager->UndockToolbar("B");
    EXPECT_EQ(area->DockedToolbars, Order({a, c}));
    // Row 1 held b alone, so it closes and c moves from row 2 to row 1; row numbers stay without
    // gaps.
    EXPECT_EQ(Rows(area), (QList<int>{0, 1}));
    // Leaving an area lays the toolbar horizontally again, whatever edge it was docked at.
    EXPECT_FALSE(b->Vertical);
    EXPECT_EQ(area->height(), 52);

    area->AddToolbar(b);
    area->MoveToolbar(b, QPoint(400, 20)); // joins row 0 after a
    ASSERT_EQ(area->DockedToolbars, Order({a, b, c}));
    ASSERT_EQ(Rows(area), (QList<int>{0, 0, 1}));
    area->RemoveToolbar(b);
    EXPECT_EQ(Rows(area), (QList<int>{0, 1})) << "a row that keeps a toolbar keeps its number";
    area->RemoveToolbar(a);
    area->RemoveToolbar(c);
    EXPECT_EQ(area->height(), 0);
    area->RemoveToolbar(c); // not in the area: nothing
    area->MoveToolbar(c, QPoint(0, 0));
    EXPECT_TRUE(area->DockedToolbars.isEmpty());
}

TEST_F(Arrange, AFullRowWrapsOnTheNextArrangementTakingTheRowsAfterItAlong) {
    tbToolbar* a = Bar("A", 4);
    tbToolbar* b = Bar("B", 4);
    tbToolbar* c = Bar("C", 2);
    tbToolbar* d = Bar("D", 2);
    CreateWindows();
    const int la = DockedLength(a), lb = DockedLength(b), lc = DockedLength(c);
    // a alone leaves more than 30 px, a and b together less: c must wrap.
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, la + lb + 29);
    Dock(a, area);
    Dock(b, area);
    area->MoveToolbar(b, QPoint(la, 20));
    Dock(c, area);
    // This offset ends c exactly where b ends, and since b is longer than c it still lies past b's
    // offset, so c is listed third in the row.
    area->MoveToolbar(c, QPoint(la + lb - lc, 20));
    Dock(d, area);
    ASSERT_EQ(area->DockedToolbars, Order({a, b, c, d}));
    ASSERT_EQ(Rows(area), (QList<int>{0, 0, 0, 1}));
    Paint(area); // the painted lengths are what the next arrangement reads
    area->ArrangeRows();
    // c opens row 1 and d, which had that number, steps on to row 2; without that shift the two
    // would share a row.
    EXPECT_EQ(Rows(area), (QList<int>{0, 0, 1, 2}));
    EXPECT_EQ(area->height(), 3 * 26);
}

TEST_F(Arrange, AnOverlappingToolbarPushesTheOneBeforeItBackUnlessThatOneIsDragged) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    const int la = DockedLength(a);
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, 600);
    Dock(a, area);
    area->MoveToolbar(a, QPoint(100, 20));
    Paint(area);
    ASSERT_EQ(a->DockBounds.left(), 100);
    Dock(b, area);
    area->MoveToolbar(b, QPoint(100 + la - 30, 20)); // 30 px into a
    ASSERT_EQ(Rows(area), (QList<int>{0, 0}));
    // Set before painting, since it is the paint after the move that resolves the overlap. With a
    // held in place, b is only drawn further along and its stored offset stays 30 px short of
    // where it appears.
    a->DragMoving = true;
    Paint(area);
    EXPECT_EQ(a->DockOffset, 100) << "a dragged toolbar is never pushed";
    EXPECT_EQ(b->DockBounds.left(), 100 + la) << "b is painted after it";
    EXPECT_EQ(b->DockOffset, 100 + la - 30);
    a->DragMoving = false;
    Paint(area);
    // The overlap of 30 is taken off a's offset, 100 - 30 = 70, so a now ends exactly at b's
    // stored offset and b is drawn where it asked to be.
    EXPECT_EQ(a->DockOffset, 70) << "the earlier toolbar goes back";
    EXPECT_EQ(b->DockOffset, 100 + la - 30) << "the later keeps its offset";
    EXPECT_EQ(a->DockBounds.left(), 70);
    EXPECT_EQ(b->DockBounds.left(), 70 + la);
}

TEST_F(Arrange, APushedToolbarPushesTheOneBeforeItForTheRestOfTheWay) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* c = Bar("C");
    CreateWindows();
    const int la = DockedLength(a), lb = DockedLength(b);
    TToolbarDockArea* area = Area(TTBDAAlign::daTop, 900);
    Dock(a, area);
    area->MoveToolbar(a, QPoint(50, 20));
    Dock(b, area);
    area->MoveToolbar(b, QPoint(50 + la + 10, 20)); // 10 px gap after a
    // Records the painted lengths of a and b before c arrives, as the pushing works from them.
    Paint(area);
    Dock(c, area);
    area->MoveToolbar(c, QPoint(50 + la + 10 + lb - 25, 20)); // 25 px into b
    ASSERT_EQ(area->DockedToolbars, Order({a, b, c}));
    Paint(area);
    // b may move only the 10 px of its gap now; a is pushed back the other 15.
    EXPECT_EQ(b->DockOffset, 50 + la);
    EXPECT_EQ(a->DockOffset, 35);
}

TEST_F(Arrange, ATopAreaMovesToMinusOneAndABottomAreaGrowsUpwards) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    TToolbarDockArea* top = Area(TTBDAAlign::daTop);
    top->move(0, 40);
    Dock(a, top);
    // The y of 40 set above is dropped as soon as the area is arranged, while the x and the width
    // are kept.
    EXPECT_EQ(top->geometry(), QRect(0, -1, 600, 26));
    manager->UndockToolbar("A");
    TToolbarDockArea* bottom = Area(TTBDAAlign::daBottom);
    ASSERT_EQ(bottom->geometry(), QRect(0, 700, 600, 0));
    Dock(a, bottom);
    // Growing upwards means the top is the fixed bottom edge less the thickness: 700 - 26 = 674
    // for one row and 700 - 52 = 648 for two.
    EXPECT_EQ(bottom->geometry(), QRect(0, 674, 600, 26));
    Dock(b, bottom);
    EXPECT_EQ(bottom->geometry(), QRect(0, 648, 600, 52));
    manager->UndockToolbar("A");
    manager->UndockToolbar("B");
    EXPECT_EQ(bottom->geometry(), QRect(0, 700, 600, 0)) << "its bottom edge stays put";
}

TEST_F(Arrange, TheMainMenuAlwaysAsksForTheStartOfItsRow) {
    tbToolbar* main = MainMenu();
    tbToolbar* bar = Bar("Bar");
    CreateWindows();
    TToolbarDockArea* area = Area(TTBDAAlign::daTop);
    Dock(main, area);
    area->MoveToolbar(main, QPoint(250, 5));
    // The point's x of 250 is ignored for a main menu, where a plain toolbar would have taken it
    // as its offset.
    EXPECT_EQ(main->DockOffset, 0);
    Dock(bar, area);
    area->MoveToolbar(bar, QPoint(0, 40));
    Paint(area);
    EXPECT_EQ(main->DockBounds.left(), 0);
    EXPECT_EQ(main->DockBounds.width(), 600) << "a docked main menu spans its area";
}

// The catch rectangle reaches 20 px, the area's DockMargin, towards the inside of the form. Top
// and bottom areas also reach 20 px past both ends, while left and right areas keep their own top
// and bottom. No area is widened on the side of the form's edge. Right and bottom are exclusive
// here, so 120 is the width of 100 plus 20.
TEST_F(Arrange, TheCatchRectangleWidensTheAreaOnItsOpenSides) {
    const struct {
        TTBDAAlign align;
        QRect expected; // for a 100 x 30 area
    } cases[] = {
        {TTBDAAlign::daTop, RectLTRB(-20, 0, 120, 50)},
        {TTBDAAlign::daBottom, RectLTRB(-20, -20, 120, 30)},
        {TTBDAAlign::daLeft, RectLTRB(0, 0, 120, 30)},
        {TTBDAAlign::daRight, RectLTRB(-20, 0, 100, 30)},
    };
    for (const auto& c : cases) {
        TToolbarDockArea* area = Area(c.align);
        area->setGeometry(0, 0, 100, 30);
        EXPECT_EQ(area->CatchRect(), c.expected) << int(c.align);
    }
}
