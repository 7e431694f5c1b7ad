// Dragging toolbars: the capture form moves the window, and the window's position handling
// docks it where the cursor lies in an area's catch rectangle, places it there, and floats it
// again where the cursor lies in none.

#include "dock_fixture.h"

#include "layout/layouts.h"

using namespace orrery;
using namespace orrery::test;

namespace {

class Drag : public DockTest {
protected:
    void SetUp() override {
        DockTest::SetUp();
        UseAlignLayout();
        top = Area(TTBDAAlign::daTop);
        left = Area(TTBDAAlign::daLeft);
        a = Bar("A");
        b = Bar("B");
        b->Left = 450; // apart from a's window
        CreateWindows();
    }
    // A point of the host form, on the screen.
    QPoint InHost(int x, int y) const { return host.mapToGlobal(QPoint(x, y)); }
    // Drags the floating toolbar by its caption from its point (40, 10) to each of the points.
    void DragByCaption(tbToolbar* t, std::initializer_list<QPoint> to) {
        const QPoint grab = At(t, QPoint(40, 10));
        Move(grab);
        Press(grab);
        ASSERT_EQ(WindowShared::MouseForm->MovingWindow, Win(t));
        for (const QPoint& p : to)
            Move(p);
    }

    TToolbarDockArea* top = nullptr;
    TToolbarDockArea* left = nullptr;
    tbToolbar* a = nullptr;
    tbToolbar* b = nullptr;
};

} // namespace

TEST_F(Drag, AFloatingToolbarDraggedByItsCaptionDocksBelowTheAreaWithinItsMarginAndFloatsOutside) {
    TfrmTB* w = Win(a);
    DragByCaption(a, {InHost(200, 40)});
    EXPECT_FALSE(a->Docked) << "40 px below an empty top area: outside its margin";
    Move(InHost(200, 15));
    EXPECT_TRUE(a->Docked);
    EXPECT_EQ(a->DockArea, top);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(top->height(), 26);
    EXPECT_EQ(left->geometry().top(), 26) << "the area below moves down";
    // The grab point keeps its share of the length.
    const int offset =
        int(double(InHost(200, 15).x() - w->x()) / a->Layout->Width * a->Layouts->DockedWidth);
    EXPECT_EQ(a->DockOffset, 200 - offset);
    Move(InHost(230, 20));
    EXPECT_EQ(a->DockOffset, 230 - offset) << "moving on moves it along";
    // Out beyond the margin: it floats where the window has been moved meanwhile.
    Move(InHost(230, 26 + 25));
    EXPECT_FALSE(a->Docked);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(top->height(), 0);
    EXPECT_EQ(w->mapFromGlobal(InHost(230, 51)), QPoint(40, 10)) << "the grab point is kept";
    Release(InHost(230, 51));
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
}

TEST_F(Drag, ADockedToolbarsGrabHandleMovesItBetweenRowsAndOutOfTheAreaToFloat) {
    Dock(a, top);
    Dock(b, top);
    Paint(top);
    ASSERT_EQ(Rows(top), (QList<int>{0, 1}));
    TfrmTB* w = Win(b);
    const QPoint grab = GrabHandle(b, {7, 12});
    Move(grab);
    Press(grab);
    ASSERT_EQ(WindowShared::MouseForm->MovingWindow, w);
    // Into the join zone of a's row, right of a.
    Move(InHost(DockedLength(a) + 60, 20));
    EXPECT_TRUE(b->Docked);
    EXPECT_EQ(top->DockedToolbars, Order({a, b}));
    EXPECT_EQ(Rows(top), (QList<int>{0, 0}));
    EXPECT_EQ(top->height(), 26);
    // Onto the outer half of the row: a row of its own before a's.
    Move(InHost(100, 4));
    EXPECT_EQ(top->DockedToolbars, Order({b, a}));
    EXPECT_EQ(Rows(top), (QList<int>{0, 1}));
    // Below the rows and the margin, away from the left area: it floats at the cursor, which
    // lies on the same relative point along its caption, 6 px into it.
    const QPoint out = InHost(300, 52 + 30);
    Move(out);
    EXPECT_FALSE(b->Docked);
    EXPECT_TRUE(w->isVisible());
    const int gx = int(7.0 / b->DockBounds.width() * w->width());
    EXPECT_EQ(w->pos(), out - QPoint(gx, 6));
    EXPECT_EQ(top->DockedToolbars, Order({a}));
    Release(out);
    EXPECT_FALSE(b->Docked);
    EXPECT_EQ(WindowShared::MouseForm->MovingWindow, nullptr);
}

TEST_F(Drag, FromATopAreaStraightIntoALeftAreaItFloatsForOneMoveThenLiesTopToBottom) {
    Dock(a, top);
    Paint(top);
    layout->Realign();
    const QPoint grab = GrabHandle(a, {6, 12});
    Move(grab);
    Press(grab);
    ASSERT_EQ(top->height(), 26);
    const QPoint inLeft = InHost(5, 200);
    ASSERT_TRUE(left->CatchRect().contains(left->mapFromGlobal(inLeft)));
    Move(inLeft);
    EXPECT_FALSE(a->Docked) << "another area's hit undocks first";
    EXPECT_TRUE(Win(a)->isVisible());
    EXPECT_EQ(top->height(), 0);
    Move(inLeft + QPoint(1, 0));
    EXPECT_TRUE(a->Docked);
    EXPECT_EQ(a->DockArea, left);
    EXPECT_TRUE(a->Vertical);
    EXPECT_EQ(left->width(), 27);
    EXPECT_FALSE(Win(a)->isVisible());
    Release(inLeft + QPoint(1, 0));
    Paint(left);
    EXPECT_EQ(a->DockBounds.size(), QSize(27, a->Layouts->DockedHeight));
}

TEST_F(Drag, AFloatingToolbarDockedByDragGoesIntoTheRowItWasDroppedOn) {
    Dock(a, top);
    Paint(top);
    DragByCaption(b, {InHost(300, 60), InHost(DockedLength(a) + 80, 20)});
    EXPECT_TRUE(b->Docked);
    EXPECT_EQ(Rows(top), (QList<int>{0, 0})) << "joined a's row";
    Move(InHost(DockedLength(a) + 80, 26 + 10));
    EXPECT_EQ(Rows(top), (QList<int>{0, 1})) << "within the margin below: a new inner row";
    EXPECT_EQ(top->height(), 52);
    Release(InHost(DockedLength(a) + 80, 36));
    EXPECT_TRUE(b->Docked);
    EXPECT_EQ(Win(b)->DockNumberOf(), 1);
}

TEST_F(Drag, AMoveByProgramNeverDocksAndTheDragFlagEndsWithTheNextMoveOverTheWindow) {
    TfrmTB* w = Win(a);
    DragByCaption(a, {InHost(300, 200)});
    Release(InHost(300, 200));
    EXPECT_TRUE(a->DragMoving) << "until the next move over a toolbar window or dock area";
    Move(At(a, QPoint(40, 10)));
    EXPECT_FALSE(a->DragMoving);
    Desktop::Instance().SetCursorPos(InHost(100, 10));
    w->MoveTo(InHost(90, 5).x(), InHost(90, 5).y());
    EXPECT_FALSE(a->Docked);
}

// A toolbar dragged into the left area by its caption leaves its window partly off the screen,
// where the drag had moved it. Undocked and hidden later (the toolbars menu), then shown again,
// it shows inside the screen as any floating toolbar does: the drag has long ended.
TEST_F(Drag, AToolbarDockedByADragOffTheScreensEdgeShowsInsideTheScreenLater) {
    DragByCaption(a, {InHost(5, 200)});
    ASSERT_TRUE(a->Docked);
    ASSERT_LT(Win(a)->x(), 0) << "the window went where the drag took it";
    Release(InHost(5, 200));
    manager->UndockToolbar(a->Name);
    a->Visible = false;
    Win(a)->show();
    const QRect shown = Win(a)->geometry();
    EXPECT_TRUE(Desktop::AvailableArea(shown).contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// Dropped at the start of a full row and taken back to a row of its own, again and again: the
// requested offsets overlap and drift (the earlier toolbars are pushed back from bounds painted
// before the drop), but each toolbar is painted where the one before it in its row ends at the
// earliest, and the pointer finds every toolbar where it is painted.
TEST_F(Drag, ToolbarsDroppedIntoAFullRowAreNeverPaintedOverEachOther) {
    QList<tbToolbar*> bars{a, b};
    for (const char* name : {"C", "D", "E", "F", "G"})
        bars.append(Bar(name));
    CreateWindows();
    for (tbToolbar* t : bars)
        Dock(t, top);
    // Four to the first row, which then has less than 30 px left; the rest a row each.
    int offset = 0;
    for (int k = 0; k < bars.size(); ++k) {
        bars[k]->DockRow = k < 4 ? 0 : k - 3;
        bars[k]->DockOffset = k < 4 ? offset : 0;
        offset += DockedLength(bars[k]);
    }
    top->resize(4 * DockedLength(a) + 20, top->height());
    top->ArrangeRows();
    Paint(top);
    layout->Realign();
    tbToolbar* dragged = bars.last();
    const QPoint grab = GrabHandle(dragged);
    Move(grab);
    Press(grab);
    ASSERT_EQ(WindowShared::MouseForm->MovingWindow, Win(dragged));
    const auto painted = [&](const char* step) {
        Paint(top);
        for (int i = 1; i < top->DockedToolbars.size(); ++i) {
            const tbToolbar* before = top->DockedToolbars[i - 1];
            const tbToolbar* t = top->DockedToolbars[i];
            if (before->DockRow == t->DockRow)
                EXPECT_GE(t->DockBounds.left(), RightOf(before->DockBounds))
                    << step << ": " << t->Name.toStdString() << " at " << t->DockOffset << " over "
                    << before->Name.toStdString() << " at " << before->DockOffset;
            else
                EXPECT_GE(t->DockBounds.top(), BottomOf(before->DockBounds)) << step;
        }
    };
    for (int round = 0; round < 3; ++round) {
        Move(top->mapToGlobal(QPoint(60, 20)));
        EXPECT_EQ(dragged->DockRow, 0) << "into the first row";
        painted("into the first row");
        Move(top->mapToGlobal(QPoint(60, top->height() - 26 + 12)));
        painted("back");
    }
    Release(top->mapToGlobal(QPoint(60, top->height() - 14)));
    painted("released");
    for (tbToolbar* t : top->DockedToolbars) {
        if (t->DockBounds.left() + 20 >= top->width())
            continue; // cut off at the area's end before it begins
        Move(top->mapToGlobal(t->DockBounds.topLeft() + QPoint(3, 12)));
        EXPECT_EQ(top->HotToolbar, t) << t->Name.toStdString();
    }
}
