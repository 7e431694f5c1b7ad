// The dock area's mouse: hot tracking over docked toolbars and the capture it holds meanwhile,
// presses and releases through the mouse engine, the grab handle starting a move, the pop-up
// chain of a docked menu bar, the right release, keys for the hot toolbar, and the edit fields
// and drop-down lists of docked items. All of it through the kit's one mouse and key entry
// points.

#include "dock_fixture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <QLineEdit>
#include <QListWidget>

using namespace orrery;
using namespace orrery::test;

namespace {

// Common ground for the mouse and key tests: one area along the host's top edge, kept in place by
// the align layout, and a small toolbar built on demand. Each test docks its own bars and paints
// the area before it aims at an item.
class DockInput : public DockTest {
protected:
    void SetUp() override {
        DockTest::SetUp();
        // The layout has to exist before the area does: Area() realigns only when a layout is set,
        // and the geometry it gives a top area has height 0.
        UseAlignLayout();
        top = Area(TTBDAAlign::daTop);
    }

    // One group of three: Bold is a toggle, Cut a plain button, Off disabled. The tests rely on
    // this order, for instance Cut having index 1 and Right going from Bold to Cut.
    tbToolbar* Formatting() {
        return Toolbar("Formatting", {{{"Bold", "&Bold", {}, true, true, "Bold text"},
                                       {"Cut", "Cu&t", {}, false, true, "Cut it"},
                                       {"Off", "&Off", {}, false, false}}});
    }

    TToolbarDockArea* top = nullptr;
};

} // namespace

// Follows one pointer path: onto an item, to the next one, to the grab handle, beside the toolbar,
// back, and off the area. Each stop gives up a little more of the hot state, the capture last.
TEST_F(DockInput, HoveringMakesTheItemHotPlacesItsHintAndHoldsTheCaptureAmongOurWindowsOnly) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    // Painting records the toolbar's DockBounds, and DockedItem() and OnDocked() add these to the
    // item's place. Without a paint after docking, the pointer would be aimed by outdated bounds.
    Paint(top);
    // Emptied here so that the check for the repainted slot below sees only what the hover itself
    // invalidates.
    invalidated.clear();
    Move(OnDocked(bar, "&Bold"));
    EXPECT_EQ(top->HotToolbar, bar);
    // Compared by pointer: Command() with the same names has to return the very command that the
    // toolbar holds.
    EXPECT_EQ(bar->HotCommand, Command({"Bold", "&Bold"}));
    const QRect bold = DockedItem(bar, "&Bold");
    // HotX and HotY count from the toolbar's corner, while DockedItem() answers in area
    // coordinates, so the toolbar's origin is taken off first.
    EXPECT_EQ(QPoint(bar->HotX, bar->HotY), bold.topLeft() - bar->DockBounds.topLeft());
    EXPECT_TRUE(bar->MouseInside);
    EXPECT_EQ(Desktop::Instance().Capture(), top);
    EXPECT_EQ(Desktop::Instance().CaptureKind(), Desktop::CaptureGrab::OurWindows)
        << "the pointer is not grabbed from other applications";
    const int w = bold.width();
    // The hint's rectangle starts 1 px left of the item and ends 2 px past it: an item at x 20
    // that is 30 wide gives x 19 and width 33, so it ends at 52 where the item ends at 50.
    EXPECT_EQ(top->HintBox.BoundsRect(), QRect(bold.x() - 1, bold.y(), w + 3, 31));
    EXPECT_EQ(top->HintBox.Hint(), QStringLiteral("Bold text"));
    EXPECT_TRUE(Invalidated(top, QRect(bold.x(), bold.y(), w, 26)));

    Move(OnDocked(bar, "Cu&t"));
    EXPECT_EQ(bar->HotCommand, Command({"Cut", "Cu&t"}));
    EXPECT_EQ(top->HintBox.Hint(), QStringLiteral("Cut it"));
    // The default grab point lies 6 px along the toolbar and 12 px across it. The toolbar stays
    // hot there, but its item and the hint are dropped.
    Move(GrabHandle(bar));
    EXPECT_EQ(top->HotToolbar, bar);
    EXPECT_EQ(bar->HotCommand, nullptr) << "the grab handle holds no item";
    EXPECT_TRUE(top->HintBox.Hint().isEmpty());

    // Beside the toolbar in the area: no hot toolbar, but the area still tracks.
    Move(top->mapToGlobal(QPoint(RightOf(bar->DockBounds) + 50, 10)));
    EXPECT_EQ(top->HotToolbar, nullptr);
    EXPECT_FALSE(bar->MouseInside);
    EXPECT_EQ(Desktop::Instance().Capture(), top);
    // Off the area: it lets go of the capture.
    Move(OnDocked(bar, "&Bold"));
    // The move before this one made Bold hot again, so this single step has an item, a toolbar and
    // the capture to let go of.
    Move(host.mapToGlobal(QPoint(300, 400)));
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_EQ(top->HotToolbar, nullptr);
    EXPECT_EQ(bar->HotCommand, nullptr);
}

TEST_F(DockInput, TheMouseLeavingForAWidgetThatIsNotOursEndsTheHotStateAtOnce) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    Move(OnDocked(bar, "&Bold"));
    ASSERT_EQ(Desktop::Instance().Capture(), top);
    // A real display reports only the leave: the next move goes to the other widget.
    Desktop::Instance().SetCursorPos(host.mapToGlobal(QPoint(300, 400)));
    // A plain Leave event carries no position, so the cursor is put over the host before it is
    // sent. No move follows: the leave alone has to end the hot state and the capture.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(top, &leave);
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_EQ(bar->HotCommand, nullptr);
    EXPECT_EQ(top->HotToolbar, nullptr);
}

TEST_F(DockInput, RealMovesAreIgnoredWhileTheKeyboardDrivesTheMouse) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    // Starts the spell in which real moves are dropped. Firing its timer by hand further down ends
    // the spell without any waiting, and the same move then counts.
    WindowShared::Mouse().IgnoreMouseForAMoment();
    Move(OnDocked(bar, "&Bold"));
    EXPECT_EQ(top->HotToolbar, nullptr);
    WindowShared::Mouse().timerIgnoreMouse.Fire();
    Move(OnDocked(bar, "&Bold"));
    EXPECT_EQ(top->HotToolbar, bar);
}

// Three rounds on one bar: a plain button released elsewhere and then over itself, a toggle, and a
// disabled item. The chosen list grows to 1, then 2, and stays at 2.
TEST_F(DockInput, APlainButtonIsChosenOnTheReleaseOverItAndAToggleOnThePress) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    Move(OnDocked(bar, "Cu&t"));
    Press(OnDocked(bar, "Cu&t"));
    EXPECT_EQ(top->PressedToolbar, bar);
    EXPECT_EQ(bar->PressedCommand, Command({"Cut", "Cu&t"}));
    // Moving while the button is held does not pass the hot state on to Bold, so the release below
    // ends the press on Cut without choosing either item.
    Move(OnDocked(bar, "&Bold"));
    EXPECT_EQ(bar->HotCommand, Command({"Cut", "Cu&t"})) << "the pressed item keeps the mouse";
    Release(OnDocked(bar, "&Bold"));
    EXPECT_TRUE(chosen.empty()) << "released elsewhere: nothing";
    EXPECT_EQ(top->PressedToolbar, nullptr);

    Move(OnDocked(bar, "Cu&t"));
    Press(OnDocked(bar, "Cu&t"));
    Release(OnDocked(bar, "Cu&t"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false}}));

    Move(OnDocked(bar, "&Bold"));
    Press(OnDocked(bar, "&Bold"));
    // The last field is the toggle's new state. It is already true before the release, and the
    // unchanged count after the release shows that the toggle is not chosen twice.
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Bold", "&Bold", true}));
    Release(OnDocked(bar, "&Bold"));
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(Command({"Bold", "&Bold"})->Down);

    Move(OnDocked(bar, "&Off"));
    Press(OnDocked(bar, "&Off"));
    Release(OnDocked(bar, "&Off"));
    EXPECT_EQ(chosen.size(), 2u) << "a disabled item";
}

TEST_F(DockInput, PressesBesideTheToolbarsOrOnTheHiddenPartOfACutOffToolbarDoNothing) {
    tbToolbar* bar = Formatting();
    tbToolbar* longer = Bar("Long", 12);
    CreateWindows();
    // Leaves room for all of the first bar and half of the second: with lengths 100 and 300 the
    // area is 250 wide, so the long bar shows 150 of its 300 px.
    top->setFixedWidth(DockedLength(bar) + DockedLength(longer) / 2);
    Dock(bar, top);
    Dock(longer, top);
    // Puts the long bar right behind the first one, so that it is the bar the area's edge cuts
    // off.
    top->MoveToolbar(longer, QPoint(DockedLength(bar), 20));
    Paint(top);
    Paint(top);
    // The press rectangle has to end before the bounds do, or there would be no point that is over
    // the toolbar and yet outside the part that takes presses.
    ASSERT_LT(RightOf(longer->PressRect), RightOf(longer->DockBounds));
    // The last item the area shows in part: hot, but outside the press rectangle.
    const QPoint hiddenPart =
        top->mapToGlobal(QPoint(RightOf(longer->PressRect) + 3, longer->DockBounds.top() + 10));
    Move(hiddenPart);
    // Hovering goes by the whole bounds and pressing by the smaller press rectangle. Without this
    // check the test could pass merely because the point missed the toolbar.
    ASSERT_EQ(top->HotToolbar, longer);
    Press(hiddenPart);
    Release(hiddenPart);
    EXPECT_EQ(top->PressedToolbar, nullptr);
    EXPECT_EQ(longer->PressedCommand, nullptr);
    EXPECT_TRUE(chosen.empty());
    // MouseForm holds the capture while a toolbar is being moved, so its not having it shows that
    // the press started no move.
    EXPECT_NE(Desktop::Instance().Capture(), WindowShared::MouseForm) << "no drag either";
    // The arrow.
    const QPoint arrow = top->mapToGlobal(QPoint(top->width() - 8, 8));
    Move(arrow);
    Press(arrow);
    Release(arrow);
    EXPECT_TRUE(chosen.empty());
    EXPECT_NE(Desktop::Instance().Capture(), WindowShared::MouseForm);
}

// The toolbar stays docked during the press. Its hidden window is only placed so that a move would
// carry on from the cursor, and a release without any movement leaves everything docked.
TEST_F(DockInput, APressOnTheGrabHandleMovesTheHiddenWindowUnderTheCursorAndStartsAMove) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    TfrmTB* w = Win(bar);
    const QPoint grab = GrabHandle(bar, {6, 12});
    Move(grab);
    Press(grab);
    EXPECT_EQ(Desktop::Instance().Capture(), WindowShared::MouseForm);
    EXPECT_EQ(WindowShared::MouseForm->MovingWindow, w);
    EXPECT_TRUE(bar->DragMoving);
    EXPECT_EQ(top->PressedToolbar, nullptr);
    // The grab point keeps its share of the window's width; the cursor is 6 px into the
    // caption.
    const int gx = int(6.0 / bar->DockBounds.width() * w->width());
    // The offset along the bar is scaled to the window's width and cut to whole pixels: for a bar
    // 120 wide and a window 90 wide, 6.0 / 120 * 90 is 4.5, so the window starts 4 px left of the
    // cursor. Downwards the 6 px are fixed.
    EXPECT_EQ(w->pos(), QPoint(grab.x() - gx, grab.y() - 6));
    EXPECT_FALSE(w->isVisible()) << "still docked";
    Release(grab);
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_TRUE(bar->Docked);
}

// The upright counterpart of the test before: GrabHandle() swaps the point's coordinates for a
// vertical bar, so {6, 12} is 12 px to the right and 6 px down.
TEST_F(DockInput, AVerticalToolbarsGrabHandleStartsAMoveWithTheCursorSixPixelsIn) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    Dock(bar, left);
    Paint(left);
    TfrmTB* w = Win(bar);
    const QPoint grab = GrabHandle(bar, {6, 12}); // 6 along (down), 12 across
    Move(grab);
    Press(grab);
    ASSERT_EQ(WindowShared::MouseForm->MovingWindow, w);
    const int gy = int(6.0 / bar->DockBounds.height() * w->height());
    // The axes change roles: the fixed 6 px are now horizontal and the scaled share vertical. A
    // bar 120 high with a window 50 high gives 6.0 / 120 * 50 = 2.5, cut to 2.
    EXPECT_EQ(w->pos(), QPoint(grab.x() - 6, grab.y() - gy));
    Release(grab);
}

// A docked main menu bar whose File and Edit items each open another toolbar as a pop-up, named by
// the item's third string. About opens nothing and marks the end of the bar.
class DockedMenuBar : public DockInput {
protected:
    void SetUp() override {
        DockInput::SetUp();
        bar = Toolbar(
            "Menu Bar",
            {{{"", "&File", "File Menu"}, {"", "&Edit", "Edit Menu"}, {"About", "&About"}}});
        bar->IsMainMenu = true;
        fileMenu = Toolbar("File Menu", {{{"New", "&New"}, {"Open", "&Open"}}}, true, 0, false);
        editMenu = Toolbar("Edit Menu", {{{"Undo", "&Undo"}}}, true, 0, false);
        // Windows are made once all three toolbars exist. Only the bar is docked afterwards; the
        // two menus show up as windows of their own.
        CreateWindows();
        Dock(bar, top);
        Paint(top);
    }
    // The bar's menus open when this timer fires, so a press or a move on the bar only prepares
    // the opening. Tests call this where a user would wait.
    void FireTimer() { Win(bar)->timMouseNoMove.Fire(); }

    tbToolbar* bar = nullptr;
    tbToolbar* fileMenu = nullptr;
    tbToolbar* editMenu = nullptr;
};

TEST_F(DockedMenuBar, MovingOffTheBarAnywhereButIntoTheMenuClosesIt) {
    Move(OnDocked(bar, "&File"));
    Press(OnDocked(bar, "&File"));
    FireTimer();
    Release(OnDocked(bar, "&File"));
    ASSERT_TRUE(Win(fileMenu)->isVisible());
    // The pointer goes from the bar straight to the host without ever entering the menu. Once it
    // has been inside, the pop-up holds the capture and leaving it closes nothing, as the test of
    // a click elsewhere shows.
    Move(host.mapToGlobal(QPoint(300, 400)));
    EXPECT_FALSE(Win(fileMenu)->isVisible());
    EXPECT_FALSE(Win(bar)->ChildActive);
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
}

TEST_F(DockedMenuBar, AClickOpensTheItemsMenuBelowItAndMovingToAnotherItemSwapsItAtOnce) {
    Move(OnDocked(bar, "&File"));
    Press(OnDocked(bar, "&File"));
    // The press alone makes the bar active for child menus; the menu's window comes with the
    // timer. No toolbar counts as pressed, so the later release has nothing to choose.
    EXPECT_TRUE(Win(bar)->ChildActive);
    EXPECT_EQ(top->PressedToolbar, nullptr);
    FireTimer();
    ASSERT_TRUE(Win(fileMenu)->isVisible());
    const QRect file = DockedItem(bar, "&File");
    // The menu's corner lies at the item's left edge and 19 px below its top: an item at (20, 4)
    // in the area puts the menu at (20, 23).
    EXPECT_EQ(Win(fileMenu)->pos(), top->mapToGlobal(file.topLeft() + QPoint(0, 19)));
    // Bar and menu point at each other while the menu is open. Moving to another item has to clear
    // the closed menu's ParentPopup, which is checked further down.
    EXPECT_EQ(Win(bar)->ChildPopup, Win(fileMenu));
    EXPECT_EQ(Win(fileMenu)->ParentPopup, Win(bar));
    Release(OnDocked(bar, "&File"));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(Win(fileMenu)->isVisible());

    Move(OnDocked(bar, "&Edit"));
    EXPECT_FALSE(Win(fileMenu)->isVisible());
    EXPECT_EQ(Win(fileMenu)->ParentPopup, nullptr);
    EXPECT_TRUE(Win(bar)->timMouseNoMove.Enabled());
    // The old menu goes during the move itself, the new one at the next firing. With the chain
    // already active the interval is just 1, so the swap looks immediate.
    EXPECT_EQ(Win(bar)->timMouseNoMove.Interval(), 1);
    FireTimer();
    EXPECT_TRUE(Win(editMenu)->isVisible());

    // A part of the bar without an item closes it and leaves nothing open.
    Move(top->mapToGlobal(QPoint(RightOf(DockedItem(bar, "&About")) + 40, 10)));
    EXPECT_FALSE(Win(editMenu)->isVisible());
    // Unlike the move to Edit, this one leaves no timer running, so no menu can open after the
    // pointer has left the items.
    EXPECT_FALSE(Win(bar)->timMouseNoMove.Enabled());
}

// Watches the capture pass from the area to the menu's window and back, with File hot on the bar
// and its menu open throughout, until a choice takes down the whole chain.
TEST_F(DockedMenuBar, TheMouseGoesIntoTheOpenMenuWhoseItemStaysHotAndAChoiceClosesTheChain) {
    Move(OnDocked(bar, "&File"));
    Press(OnDocked(bar, "&File"));
    FireTimer();
    Release(OnDocked(bar, "&File"));
    ASSERT_TRUE(Win(fileMenu)->isVisible());
    Move(On(fileMenu, "&Open"));
    EXPECT_EQ(fileMenu->HotCommand, Command({"Open", "&Open"}));
    EXPECT_EQ(bar->HotCommand, Command({"", "&File", "File Menu"})) << "the bar's item stays";
    EXPECT_EQ(Desktop::Instance().Capture(), Win(fileMenu));
    // Back over the bar's item: the bar takes the mouse again, the menu stays.
    Move(OnDocked(bar, "&File"));
    EXPECT_EQ(Desktop::Instance().Capture(), top);
    EXPECT_TRUE(Win(fileMenu)->isVisible());
    Move(On(fileMenu, "&Open"));
    Press(On(fileMenu, "&Open"));
    Release(On(fileMenu, "&Open"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Open", "&Open", false}}));
    EXPECT_FALSE(Win(fileMenu)->isVisible());
    EXPECT_FALSE(Win(bar)->ChildActive);
    EXPECT_EQ(bar->HotCommand, nullptr);
}

TEST_F(DockedMenuBar, AClickElsewhereClosesTheMenuAndReachesTheWidgetUnderTheCursor) {
    auto* text = new Bystander(&host);
    text->setGeometry(0, 300, 400, 300);
    text->show();
    Move(OnDocked(bar, "&File"));
    Press(OnDocked(bar, "&File"));
    FireTimer();
    Release(OnDocked(bar, "&File"));
    ASSERT_TRUE(Win(fileMenu)->isVisible());
    const QPoint inText = text->mapToGlobal(QPoint(50, 60));
    // Entering the menu first gives its window the capture. Only then does the pointer stay with
    // the menu on its way to the other widget, and the press arrive at the menu.
    Move(On(fileMenu, "&New"));
    Move(inText);
    EXPECT_TRUE(Win(fileMenu)->isVisible()) << "the pop-up keeps the capture";
    Press(inText);
    EXPECT_FALSE(Win(fileMenu)->isVisible());
    EXPECT_FALSE(Win(bar)->ChildActive);
    EXPECT_EQ(top->HotToolbar, nullptr);
    // The press that closed the menu is not delivered at once but queued for the widget below.
    // Exactly one input is waiting, and flushing it stands for the end of the current message.
    EXPECT_EQ(Desktop::Instance().FlushPostedInput(), 1);
    ASSERT_EQ(text->events.size(), 1u);
    EXPECT_EQ(text->events[0].first, QEvent::MouseButtonPress);
    // The repeated press arrives in the widget's own coordinates, the same (50, 60) that was
    // mapped to the screen above.
    EXPECT_EQ(text->events[0].second, QPoint(50, 60));
    EXPECT_TRUE(chosen.empty());
}

// The click that closes the menu is repeated for the widget under the cursor once the current
// message is done; by then a quick click has ended and its release has gone to that widget
// first. The repeated press comes with its release, so that a button is clicked, not left
// pressed (and a scroll arrow does not scroll on and on).
TEST_F(DockedMenuBar, AQuickClickThatClosedTheMenuClicksTheButtonUnderTheCursorOnce) {
    auto* button = new QPushButton(QStringLiteral("Close"), &host);
    button->setGeometry(0, 300, 120, 40);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint onButton = button->mapToGlobal(QPoint(60, 20));
    // Held over the repeat, the button comes up over the widget (offscreen) or, as on a real
    // display, on the window of the menu that took the press, hidden since.
    enum class Up { BeforeTheRepeat, OverTheWidget, OnTheClosedMenu };
    // All three rounds share one button and one menu, and differ only in when and where the left
    // button comes up. Each must end with one click and the button up.
    for (const Up up : {Up::BeforeTheRepeat, Up::OverTheWidget, Up::OnTheClosedMenu}) {
        SCOPED_TRACE(int(up));
        const bool released = up == Up::BeforeTheRepeat;
        clicks = 0;
        Move(OnDocked(bar, "&File"));
        Press(OnDocked(bar, "&File"));
        FireTimer();
        Release(OnDocked(bar, "&File"));
        ASSERT_TRUE(Win(fileMenu)->isVisible());
        Move(On(fileMenu, "&New"));
        // The pointer reaches the button by way of the menu, so the menu still has the capture and
        // the press closes it instead of going directly to the button.
        Move(onButton);
        Press(onButton);
        ASSERT_FALSE(Win(fileMenu)->isVisible());
        // In this round the release comes before the queued press is flushed. The repeat then has
        // to bring its own release, or the button would stay down.
        if (released)
            Release(onButton);
        EXPECT_EQ(Desktop::Instance().FlushPostedInput(), 1);
        EXPECT_EQ(button->isDown(), !released) << "held, the button stays down until released";
        if (up == Up::OverTheWidget)
            Release(onButton);
        if (up == Up::OnTheClosedMenu) {
            // The menu is hidden by now, but its native window still exists and can be sent
            // events. The check keeps a null window from being used below.
            QWindow* menuWindow = Win(fileMenu)->windowHandle();
            ASSERT_TRUE(menuWindow);
            // The release has the button's screen position, with the local position worked out for
            // the menu's window. It names the left button as the one that changed and no button as
            // still held.
            QMouseEvent release(QEvent::MouseButtonRelease,
                                QPointF(menuWindow->mapFromGlobal(onButton)), QPointF(onButton),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(menuWindow, &release);
        }
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(DockInput, TheRightReleaseRecordsTheHotStateForTheContextMenus) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    // A point 5 px from the area's right end, past the short toolbar. With nothing hot there, no
    // context may be recorded.
    RightRelease(top->mapToGlobal(QPoint(top->width() - 5, 5)));
    EXPECT_EQ(Win(bar)->ContextToolbar, nullptr) << "no hot toolbar: nothing";
    Move(OnDocked(bar, "Cu&t"));
    // Copied before the release, because the release lets go of the hot item while the window must
    // keep the position the item had.
    const QPoint hot(bar->HotX, bar->HotY);
    RightRelease(OnDocked(bar, "Cu&t"));
    TfrmTB* w = Win(bar);
    EXPECT_EQ(w->ContextToolbar, bar);
    EXPECT_EQ(w->ContextCommand, Command({"Cut", "Cu&t"}));
    EXPECT_EQ(QPoint(w->ContextX, w->ContextY), hot);
    EXPECT_EQ(w->ContextGroup, bar->Groups->Items(0));
    // Indexes count from 0 within the group: Bold is 0, Cut is 1.
    EXPECT_EQ(w->ContextIndex, 1);
    EXPECT_EQ(bar->HotCommand, nullptr) << "the hot item is let go of";
    EXPECT_EQ(top->HotToolbar, nullptr);
}

TEST_F(DockInput, WhileTheAreaHasTheKeyboardKeysDriveItsHotToolbar) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    // The keyboard is given to the area, not to a toolbar. Keys then go to whichever toolbar is
    // hot, so the first Right below has no target and is dropped.
    Desktop::Instance().SetKeyboardFocus(top);
    KeyDown(Qt::Key_Right);
    EXPECT_EQ(bar->HotCommand, nullptr) << "no hot toolbar: the key is dropped";
    Move(OnDocked(bar, "&Bold"));
    ASSERT_EQ(top->HotToolbar, bar);
    KeyDown(Qt::Key_Right);
    ASSERT_TRUE(bar->HotCommand);
    EXPECT_EQ(bar->HotCommand->Caption.toStdString(), "Cu&t");
    KeyUp(Qt::Key_Right);
    EXPECT_EQ(bar->HotCommand, Command({"Cut", "Cu&t"})) << "a release moves nothing";
}

TEST_F(DockInput, DownAndUpMoveAlongAToolbarDockedOnTheLeftAndWrapRound) {
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    // Two groups, so that stepping has to cross from Two to Three over the group boundary as well
    // as wrap at both ends.
    tbToolbar* bar = Toolbar("Side", {{{"One", "&One"}, {"Two", "&Two"}}, {{"Three", "T&hree"}}});
    CreateWindows();
    Dock(bar, left);
    Paint(left);
    ASSERT_TRUE(bar->Vertical);
    Desktop::Instance().SetKeyboardFocus(left);
    Move(OnDocked(bar, "&One"));
    ASSERT_EQ(left->HotToolbar, bar);
    const auto hot = [&] { return bar->HotCommand ? bar->HotCommand->Caption : QString(); };
    // Starting at One, the steps go down to Two, Three and round to One, then up and round to
    // Three and on to Two. Tab finally goes back to One, which the Return below presses.
    const std::pair<int, const char*> steps[] = {{Qt::Key_Down, "&Two"}, {Qt::Key_Down, "T&hree"},
                                                 {Qt::Key_Down, "&One"}, {Qt::Key_Up, "T&hree"},
                                                 {Qt::Key_Up, "&Two"},   {Qt::Key_Tab, "&One"}};
    for (const auto& [key, expected] : steps) {
        KeyDown(key);
        EXPECT_EQ(hot(), QString::fromUtf8(expected)) << "after key " << std::hex << key;
        KeyUp(key);
    }
    // Tab goes back in a vertical arrangement. Return presses the hot item, and so does
    // Right, across the toolbar.
    Key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "One", "&One", false}}));
    // Keys make real mouse moves be ignored for a while. Without this the following Move would not
    // make Two hot, and Right would press something else or nothing.
    LetTheMouseBack();
    Desktop::Instance().SetKeyboardFocus(left);
    Move(OnDocked(bar, "&Two"));
    Key(Qt::Key_Right);
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Two", "&Two", false}));
}

// A menu bar for the key tests with just two items, so that a second step to the right already
// wraps. Nothing is hot after SetUp; each test starts from the keyboard.
class DockedMenuBarKeys : public DockInput {
protected:
    void SetUp() override {
        DockInput::SetUp();
        bar =
            Toolbar("Menu Bar", {{{"File", "&File", "File Menu"}, {"Edit", "&Edit", "Edit Menu"}}});
        bar->IsMainMenu = true;
        file = Toolbar("File Menu", {{{"New", "&New"}, {"Open", "&Open"}}}, true, 0, false);
        edit = Toolbar("Edit Menu", {{{"Cut", "Cu&t"}}}, true, 0, false);
        CreateWindows();
        Dock(bar, top);
        Paint(top);
    }

    static QString Hot(const tbToolbar* t) {
        return t->HotCommand ? t->HotCommand->Caption : QStringLiteral("(none)");
    }
    // A menu of the bar opens when the bar's pop-up timer runs out.
    void OpenMenu(tbToolbar* menu) {
        // Fires the timer only if the key has not shown the menu already. A failed ASSERT here
        // returns from this helper alone, and the calling test carries on with its next line.
        if (!Win(menu)->isVisible()) {
            ASSERT_TRUE(Win(bar)->timMouseNoMove.Fire());
        }
        ASSERT_TRUE(Win(menu)->isVisible());
    }

    tbToolbar* bar = nullptr;
    tbToolbar* file = nullptr;
    tbToolbar* edit = nullptr;
};

// Walks the keyboard through its holders: F10 gives it to the area, Down hands it to the menu's
// window, the first Escape returns it to the area and the second gives it up.
TEST_F(DockedMenuBarKeys, F10MakesTheFirstItemHotRightMovesAndWrapsDownOpensEscapeGoesBack) {
    Key(Qt::Key_F10);
    EXPECT_EQ(Hot(bar), "&File");
    EXPECT_EQ(top->HotToolbar, bar);
    EXPECT_EQ(KeyboardHolder(), top) << "the area takes the keys for its hot toolbar";
    Key(Qt::Key_Right);
    EXPECT_EQ(Hot(bar), "&Edit");
    Key(Qt::Key_Right);
    EXPECT_EQ(Hot(bar), "&File") << "past the last item back to the first";
    Key(Qt::Key_Left);
    EXPECT_EQ(Hot(bar), "&Edit") << "and before the first to the last";
    Key(Qt::Key_Down);
    OpenMenu(edit);
    // A menu opened by key has its first item hot at once, so Return or an arrow works without a
    // further step.
    EXPECT_EQ(Hot(edit), "Cu&t");
    EXPECT_EQ(KeyboardHolder(), Win(edit));
    // Left in the bar's menu moves along the bar and opens the neighbour.
    Key(Qt::Key_Left);
    OpenMenu(file);
    EXPECT_FALSE(Win(edit)->isVisible());
    EXPECT_EQ(Hot(bar), "&File");
    // Each Escape goes back one level. The first closes the menu and leaves File hot on the bar,
    // the second clears the bar.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(bar), "&File");
    EXPECT_EQ(KeyboardHolder(), top);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Hot(bar), "(none)");
    EXPECT_EQ(top->HotToolbar, nullptr);
    EXPECT_EQ(KeyboardHolder(), nullptr) << "the keys go back to the host";
    EXPECT_TRUE(chosen.empty());
}

// Down the left edge the bar lies turned: Right in its menu still goes on to the next item.
TEST_F(DockedMenuBarKeys, RightInTheMenuOfABarDownTheSideOpensTheNextItemsMenu) {
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    // SetUp has docked the bar at the top, so it is taken out there before it goes into the left
    // area.
    manager->UndockToolbar(bar->Name);
    Dock(bar, left);
    Paint(left);
    ASSERT_TRUE(bar->Vertical);
    Key(Qt::Key_F10);
    EXPECT_EQ(Hot(bar), "&File");
    // On an upright bar Right runs across the items, so it opens the hot item's menu instead of
    // moving along the bar.
    Key(Qt::Key_Right);
    OpenMenu(file);
    EXPECT_EQ(Hot(file), "&New");
    Key(Qt::Key_Right);
    OpenMenu(edit);
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(Hot(bar), "&Edit");
    EXPECT_EQ(Hot(edit), "Cu&t");
    EXPECT_TRUE(chosen.empty());
}

// The letter arrives while Alt is down and both keys are released before the menu is opened. The
// choice then goes by arrow and Return, with no mouse involved.
TEST_F(DockedMenuBarKeys, AltWithALetterOpensTheDockedBarsMenuAndReturnChooses) {
    KeyDown(Qt::Key_Alt, Qt::AltModifier);
    KeyDown(Qt::Key_F, Qt::AltModifier, "f");
    KeyUp(Qt::Key_F, Qt::AltModifier, "f");
    KeyUp(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(Hot(bar), "&File");
    OpenMenu(file);
    EXPECT_EQ(Hot(file), "&New");
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Open", "&Open", false}}));
    EXPECT_FALSE(Win(file)->isVisible());
}

// Adds an edit field with a drop-down arrow, holding "10", to the Formatting bar. The handlers
// supply the list's lines and note each reported change as "command=text".
class DockedEditing : public DockInput {
protected:
    void SetUp() override {
        DockInput::SetUp();
        bar = Formatting();
        size = Command({"Size", "Size"});
        size->IsEdit = true;
        size->DropDownArrow = true;
        size->EditWidth = 40;
        size->EditText = "10";
        // Becomes the fourth item of the existing group. It is added before the bar is docked and
        // painted, so its slot is there when the tests look it up.
        bar->Groups->Items(0)->Add(size);
        manager->OnDropdown = [this](TToolbarManager*, QString, QString, QStringList& values) {
            values = sizes;
        };
        manager->OnEditChanged = [this](TToolbarManager*, QString, QString command, QString,
                                        QString text) { edited << command + "=" + text; };
        CreateWindows();
        Dock(bar, top);
        Paint(top);
    }

    tbToolbar* bar = nullptr;
    tbCommand* size = nullptr;
    QStringList sizes{"8", "10", "12"};
    QStringList edited;
};

TEST_F(DockedEditing, APressOnTheArrowOpensTheListUnderTheArrow) {
    const QRect item = DockedItem(bar, "Size");
    // The arrow: 11 px wide, its left edge 16 px before the item's end and 3 px further on
    // when the item shows its caption.
    const QPoint onArrow = top->mapToGlobal(QPoint(RightOf(item) - 8, item.top() + 8));
    // With the item ending at 200 the arrow runs from 200 - 16 + 3 = 187 to 198, and the pointer
    // at 192 is inside it.
    Move(onArrow);
    Press(onArrow);
    Release(onArrow);
    TfrmDD& list = WindowShared::DropDown();
    ASSERT_TRUE(list.isVisible()) << "the list opens";
    const QPoint arrowRight = top->mapToGlobal(QPoint(RightOf(item) - 16 + 3 + 11, 0));
    // The list ends where the arrow does and is as wide as the 40 px box plus the 11 px arrow,
    // then shifted by 1 px: with the arrow ending at 198 it starts at 198 - 51 - 1 = 146.
    EXPECT_EQ(list.x(), arrowRight.x() - (40 + 11) - 1);
    EXPECT_EQ(list.y(), top->mapToGlobal(item.topLeft()).y() + 20 - 1);
    EXPECT_EQ(list.lb->currentRow(), 1) << "the current text's line";
    EXPECT_EQ(KeyboardHolder(), &list);
    KeyDown(Qt::Key_Down);
    KeyDown(Qt::Key_Return);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(size->EditText, "12");
    EXPECT_EQ(edited, QStringList{"Size=12"});
}

TEST_F(DockedEditing, TheFieldOpensInTheAreaOverTheBoxAndAPressElsewhereInTheAreaClosesIt) {
    const QRect item = DockedItem(bar, "Size");
    // 26 px before the item's end is left of the arrow and within the 40 px box, so the press
    // opens the field and not the list.
    const QPoint onBox = top->mapToGlobal(QPoint(RightOf(item) - 16 - 10, item.top() + 8));
    Move(onBox);
    Press(onBox);
    Release(onBox);
    QLineEdit* ed = Win(bar)->ed;
    ASSERT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->parentWidget(), top) << "a docked item's field lies in the area";
    EXPECT_TRUE(ed->geometry().contains(top->mapFromGlobal(onBox)));
    EXPECT_EQ(KeyboardHolder(), ed);
    Type("14");
    // Typing changes only the field. The command's text and the report wait until the field
    // closes.
    EXPECT_TRUE(edited.isEmpty());
    // A press on another docked item closes the field with its text first.
    const QPoint onBold = OnDocked(bar, "&Bold");
    Move(onBold);
    Press(onBold);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(size->EditText, "14");
    EXPECT_EQ(edited, QStringList{"Size=14"});
    EXPECT_EQ(bar->EditCommand, nullptr);
    Release(onBold);
}

// 'T' finds the item captioned "Cu&t", so the case of the letter does not matter. The press goes
// through the area without any pointer over the item, and real moves are ignored afterwards. A
// letter that no item has, 'z', presses nothing and returns false.
TEST_F(DockInput, AnAcceleratorPressesTheDockedItemThroughTheAreaWhileRealMovesAreIgnored) {
    tbToolbar* bar = Formatting();
    CreateWindows();
    Dock(bar, top);
    Paint(top);
    EXPECT_TRUE(PressByMnemonic(bar, top->AreaCanvas(), 22, QChar('T'), top));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false}}));
    EXPECT_TRUE(WindowShared::IgnoringMouse());
    EXPECT_FALSE(PressByMnemonic(bar, top->AreaCanvas(), 22, QChar('z'), top));
}
