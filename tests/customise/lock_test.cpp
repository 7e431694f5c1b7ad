// Locked toolbars: the toolbars menu's last item locks them when the host offers it; while they
// are locked no press on a caption, grab handle, edge or tear-off strip moves, docks, undocks or
// resizes anything, and the items still work.

#include "customise_fixture.h"

#include "dock/dock_area.h"
#include "paint/primitives.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Provides one toolbar of each kind a gesture can act on: floating, docked and tear-off menu.
// Locking is offered but not yet switched on.
class LockTest : public CustomiseTest {
protected:
    void SetUp() override {
        CustomiseTest::SetUp();
        host.show();
        QCoreApplication::processEvents();
        top = new TToolbarDockArea(&host);
        // The area starts without height; docking a toolbar into it is what gives it thickness.
        top->setGeometry(0, 0, 700, 0);
        top->show();
        tools = Toolbar("Tools", {{{"A", "A"}, {"B", "B"}}, {{"C", "C"}, {"D", "D"}}, {{"E", "E"}}},
                        false, 2, true, {100, 300});
        docked = Toolbar("Docked", {{{"X", "X"}, {"Y", "Y"}}}, false, 2, true, {400, 300});
        menu = Toolbar("Tear", {{{"T", "T"}, {"U", "U"}}}, true, 1, false, {500, 500});
        manager->AllowLock = true;
        CreateWindows();
        manager->DockToolbar("Docked", top);
        top->Repaint();
    }

    // Presses at from, moves in steps to to and releases there.
    void Drag(QPoint from, QPoint to) {
        Move(from);
        Move(from);
        Press(from);
        // Moves in quarters, multiplying before dividing: a drag by (100, 200) passes (25, 50),
        // (50, 100) and (75, 150) and ends exactly on the target. The steps let a gesture start
        // and then follow the pointer.
        for (int i = 1; i <= 4; ++i)
            Move(from + (to - from) * i / 4);
        Release(to);
    }
    // Locks through the menu as a user would. A failed ASSERT here only leaves this helper, and
    // the calling test runs on.
    void Lock() {
        RightClick(On(tools, "A"));
        ASSERT_TRUE(ContextMenu());
        Click(On(ContextMenu(), "Lock the toolbars"));
        ASSERT_TRUE(manager->ToolbarsLocked());
        // An open menu or a held capture would receive the next press in place of the toolbar
        // under test.
        Desktop::Instance().ReleaseCapture();
        if (ContextMenu())
            ContextMenu()->Window->hide();
    }
    // A docked item's slot in the area's coordinates.
    QRect DockedItemRect(const QString& caption) const {
        // PlaceItems counts from the toolbar's own corner, so the toolbar's place in the area is
        // added: an item at (10, 2) in a toolbar docked at (40, 0) is at (50, 2).
        for (const PlacedItem& item :
             PlaceItems(*docked, top->AreaCanvas(), QRect(), ItemSizeFor(*docked)))
            if (item.command->Caption == caption)
                return item.rect.translated(docked->DockBounds.topLeft());
        // Records the failure without stopping, as a fatal assertion cannot be used in a function
        // that returns a value. The caller goes on with a null rectangle.
        ADD_FAILURE() << "no docked item " << caption.toStdString();
        return {};
    }
    QPoint GrabHandle() const {
        return top->mapToGlobal(docked->DockBounds.topLeft() + QPoint(6, 12));
    }

    TToolbarDockArea* top = nullptr;
    tbToolbar* tools = nullptr;
    tbToolbar* docked = nullptr;
    tbToolbar* menu = nullptr;
};

} // namespace

TEST_F(LockTest, TheToolbarsMenuEndsWithTheLockOnlyWhenTheHostOffersIt) {
    manager->AllowLock = false;
    RightClick(On(tools, "A"));
    ASSERT_TRUE(ContextMenu());
    EXPECT_FALSE(Captions(ContextMenu()).contains("Lock the toolbars"));
    ContextMenu()->Window->hide();
    Desktop::Instance().ReleaseCapture();
    // Asking for the lock in code must have no effect either while the host does not offer it.
    manager->SetToolbarsLocked(true);
    EXPECT_FALSE(manager->ToolbarsLocked()) << "without the offer there is no lock";

    manager->AllowLock = true;
    // Withdraws the request made above, so the menu item starts unticked once the offer is on.
    manager->SetToolbarsLocked(false);
    RightClick(On(tools, "A"));
    ASSERT_TRUE(ContextMenu());
    EXPECT_EQ(Captions(ContextMenu()).last(), "Lock the toolbars");
    const tbCommand* lock = ContextMenu()->Groups->Last()->First();
    EXPECT_TRUE(lock->Toggle);
    EXPECT_FALSE(lock->Down);
    Click(On(ContextMenu(), "Lock the toolbars"));
    EXPECT_TRUE(manager->ToolbarsLocked());
    ContextMenu()->Window->hide();
    Desktop::Instance().ReleaseCapture();
    RightClick(On(tools, "A"));
    EXPECT_TRUE(ContextMenu()->Groups->Last()->First()->Down) << "shown ticked while locked";
    Click(On(ContextMenu(), "Lock the toolbars"));
    EXPECT_FALSE(manager->ToolbarsLocked()) << "and unlocked again";
}

// The parameter is the number of a gesture, which Where turns into a start and an end point.
class LockedGesture : public LockTest, public ::testing::WithParamInterface<int> {
protected:
    // Works from the current windows and dock bounds, so it has to be called again after anything
    // may have moved.
    std::pair<QPoint, QPoint> Where(int which) {
        TfrmTB* w = Win(tools);
        const QPoint centre = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
        switch (which) {
        case 0: // the caption of a floating toolbar, into the dock area
            return {At(tools, QPoint(40, 6)), top->mapToGlobal(QPoint(300, 10))};
        case 1: // its right edge, inwards
            // The last column inside the window: at width 120 the press is at x 119, on the edge
            // itself.
            return {w->mapToGlobal(QPoint(w->width() - 1, w->height() / 2)), centre};
        case 2: // its left edge
            return {w->mapToGlobal(QPoint(1, w->height() / 2)), centre};
        case 3: // its bottom edge
            // Pulls the edge down: in a window 50 high the drag runs from y 49 to 85.
            return {w->mapToGlobal(QPoint(w->width() / 2, w->height() - 1)),
                    centre + QPoint(0, 60)};
        case 4: // the grab handle of a docked toolbar, out of the area
            return {GrabHandle(), GrabHandle() + QPoint(100, 200)};
        case 5: // the grab handle, along its row
            // No vertical movement, so the toolbar stays in its row and only its DockOffset can
            // change.
            return {GrabHandle(), GrabHandle() + QPoint(200, 0)};
        default: // the strip of a tear-off menu
            return {At(menu, QPoint(20, 5)), At(menu, QPoint(120, 105))};
        }
    }
};

TEST_P(LockedGesture, DoesNothingWhileLockedAndWorksUnlocked) {
    // Gathers what the gestures can alter, so one comparison covers them all. Tearing off the menu
    // shows up in its CaptionStyle.
    auto state = [this] {
        return std::make_tuple(Win(tools)->geometry(), tools->Docked, docked->Docked,
                               docked->DockOffset, top->Thickness(), menu->CaptionStyle);
    };
    const bool onMenu = GetParam() == 6;
    if (onMenu && !Win(menu)->isVisible()) {
        ASSERT_TRUE(manager->ShowToolbarAt("Tear", 500, 500, 1, nullptr));
    }
    const auto before = state();
    // Locking comes after the snapshot, so the comparison also shows that locking itself moves
    // nothing.
    Lock();
    if (onMenu && !Win(menu)->isVisible()) {
        // Opening the context menu in Lock may have closed the tear-off menu, whose strip has to
        // be on screen for the drag.
        ASSERT_TRUE(manager->ShowToolbarAt("Tear", 500, 500, 1, nullptr));
    }
    const auto [from, to] = Where(GetParam());
    Drag(from, to);
    EXPECT_EQ(state(), before);
    // Nor may the press leave a move or a resize pending that a later mouse move would carry on.
    EXPECT_EQ(WindowShared::MouseForm->MovingWindow, nullptr);
    EXPECT_EQ(WindowShared::MouseForm->SizingWindow, nullptr);

    // Unlocked, the same gesture does what it always did: the check above can fail.
    manager->SetToolbarsLocked(false);
    Desktop::Instance().ReleaseCapture();
    if (onMenu && !Win(menu)->isVisible()) {
        ASSERT_TRUE(manager->ShowToolbarAt("Tear", 500, 500, 1, nullptr));
    }
    const auto [from2, to2] = Where(GetParam());
    Drag(from2, to2);
    // One differing field is enough, since each gesture changes only part of the state.
    EXPECT_NE(state(), before);
}

namespace {

std::string GestureName(const ::testing::TestParamInfo<int>& info) {
    // Indexed by the parameter, so the order must follow the cases in Where. Test names may hold
    // only letters, digits and underscores.
    static const char* const names[] = {"Caption",     "RightEdge",     "LeftEdge",
                                        "BottomEdge",  "GrabHandleOut", "GrabHandleAlong",
                                        "TearOffStrip"};
    return names[info.param];
}

} // namespace

// Range leaves out its end, so the parameters are 0 to 6, one for each name.
INSTANTIATE_TEST_SUITE_P(Cases, LockedGesture, ::testing::Range(0, 7), GestureName);

TEST_F(LockTest, ItemsStillWorkWhileLocked) {
    Lock();
    // Drops whatever the clicks in Lock may have recorded, leaving just the two choices made
    // below.
    chosen.clear();
    Click(On(tools, "C"));
    const QRect item = DockedItemRect("Y");
    Click(top->mapToGlobal(item.topLeft() + QPoint(5, 8)));
    // Must be fatal, because the lines below index both entries.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].command, "C");
    EXPECT_EQ(chosen[1].command, "Y");
}
