// Toolbar windows: sizing to layouts, the position handling, painting and the hover tip.

#include "kit_fixture.h"

#include "dock/dock_area.h"
#include "paint/primitives.h"
#include "platform/colours.h"

#include <QBackingStore>
#include <QHelpEvent>
#include <QToolTip>

#include <random>

using namespace orrery;
using namespace orrery::test;

namespace {

// Tests describe their toolbars first, then call CreateWindows, and only then use Win, ItemRect or
// Layouts, because the windows and their layouts are made from the toolbars as they stand at that
// call.
class WindowTest : public KitTest {
protected:
    // A toolbar with several candidate layouts.
    tbToolbar* Wide(QPoint at = {100, 100}) {
        // Eight items in groups of three, three and two can break into rows in several ways, which
        // gives the three or more layouts some tests insist on.
        return Toolbar("Formatting",
                       {{{"Bold", "&Bold"}, {"Italic", "&Italic"}, {"Under", "&Underline"}},
                        {{"Left", "&Left"}, {"Centre", "&Centre"}, {"Right", "&Right"}},
                        {{"Font", "&Font"}, {"Size", "&Size"}}},
                       false, 2, true, at);
    }
};

// Renders the whole window again on each call, so two calls around a mouse move show the state
// before and after it. Coordinates are logical pixels.
QRgb PixelAt(TfrmTB* w, int x, int y) {
    return LogicalPixel(w->grab().toImage(), x, y);
}

} // namespace

TEST_F(WindowTest, ANewWindowPicksItsFirstLayoutForTheDesignWidthAndFitsItExactly) {
    tbToolbar* t = Wide();
    CreateWindows();
    TfrmTB* w = Win(t);
    // This has to stop the test, since the lines below dereference First().
    ASSERT_GE(t->Layouts->Count(), 3);
    const tbLayout* first = t->Layouts->First();
    ASSERT_LE(first->Width, 372) << "the fixture's one-row layout must fit the design width";
    EXPECT_EQ(t->Layout, first);
    // The window adds 14 px to the layout's width and 24 to its height, with nothing to spare: a
    // 300 x 22 layout gives a 314 x 46 window.
    EXPECT_EQ(w->width(), 14 + first->Width);
    EXPECT_EQ(w->height(), 19 + 5 + first->Height);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Formatting"));
}

TEST_F(WindowTest, PickLayoutByWidthTakesTheNarrowestWiderThanAskedAndByHeightTheMirror) {
    tbToolbar* t = Wide();
    CreateWindows();
    TfrmTB* w = Win(t);
    const tbLayouts& c = *t->Layouts;
    const int n = c.Count();
    ASSERT_GE(n, 3);
    // Layouts run from the widest and lowest to the narrowest and tallest. The comparison is
    // strict: with widths 300, 200 and 120, asking for 200 gives the 300 layout and asking for 199
    // gives the 200 one. When nothing is wider than asked, the first is the fallback; by height
    // the search runs from the other end, so there the fallback is the last.
    struct Case {
        int size;
        LayoutAxis axis;
        const tbLayout* expected;
    } cases[] = {
        {c[0]->Width + 50, LayoutAxis::ByWidth, c[0]}, // the first fits: taken
        {c[0]->Width, LayoutAxis::ByWidth, c[0]},
        {c[1]->Width, LayoutAxis::ByWidth, c[0]}, // the one before the first that fits
        {c[1]->Width - 1, LayoutAxis::ByWidth, c[1]},
        {0, LayoutAxis::ByWidth, c[n - 1]}, // nothing that narrow: the last
        {c[n - 1]->Height + 50, LayoutAxis::ByHeight, c[n - 1]},
        {c[n - 2]->Height, LayoutAxis::ByHeight, c[n - 1]},
        {c[1]->Height - 1, LayoutAxis::ByHeight, c[1]},
        {0, LayoutAxis::ByHeight, c[0]},
    };
    // EXPECT lets the remaining cases run after a failure, and the printed size tells which one it
    // was.
    for (const Case& k : cases)
        EXPECT_EQ(w->PickLayout(k.size, k.axis), k.expected) << "size " << k.size;
}

TEST_F(WindowTest, AMenuAlwaysShowsItsSecondLayoutAndAnEmptyToolbarIsThirtyWide) {
    tbToolbar* menu =
        Toolbar("File Menu", {{{"Open", "&Open"}, {"Save", "&Save"}}}, true, 0, false);
    tbToolbar* empty = Toolbar("Empty", {}, false, 2, false);
    CreateWindows();
    ASSERT_EQ(menu->Layouts->Count(), 2);
    // The widths go from far too narrow to far too wide, so a choice made by width would differ
    // somewhere among them. It is checked both as PickLayout's result and as the Layout in force
    // after ComputeSize.
    for (int width : {10, 100, 1000}) {
        EXPECT_EQ(Win(menu)->PickLayout(width, LayoutAxis::ByWidth), menu->Layouts->Items(1));
        Win(menu)->ComputeSize(width);
        EXPECT_EQ(menu->Layout, menu->Layouts->Items(1));
    }
    // With no items there is nothing to measure, so the width comes from a fixed minimum even when
    // 0 is asked for.
    EXPECT_EQ(Win(empty)->ComputeSize(0).width(), 30);
}

TEST_F(WindowTest, ResizingByOnePixelSnapsBackToTheLayout) {
    tbToolbar* t = Wide();
    CreateWindows();
    TfrmTB* w = Win(t);
    const QSize before = w->size();
    // One pixel more than the widest layout finds nothing wider, so the first layout is taken
    // again and the window shrinks back to fit it.
    w->ResizeTo(before.width() + 1, before.height() + 1);
    EXPECT_EQ(w->size(), before);
    // FloatWidth keeps the fitted width, not the width asked for.
    EXPECT_EQ(t->FloatWidth, before.width());
    w->ResizeTo(before.width() - 1, before.height());
    EXPECT_EQ(w->size(), before) << "one pixel narrower still picks the same layout";
}

TEST_F(WindowTest, AWindowNeverShownDoesNotRecordItsPositionAShownOneDoes) {
    // The two toolbars start from the same stored position and differ in the visible flag, so that
    // flag accounts for the different outcome.
    tbToolbar* hidden = Toolbar("Hidden", {{{"A", "A"}}}, false, 2, false, {10, 10});
    tbToolbar* shown = Toolbar("Shown", {{{"B", "B"}}}, false, 2, true, {10, 10});
    CreateWindows();
    // The window itself does move; what stays at (10, 10) is the position stored in the toolbar.
    Win(hidden)->MoveTo(300, 310);
    EXPECT_EQ(QPoint(hidden->Left, hidden->Top), QPoint(10, 10));
    EXPECT_EQ(Win(hidden)->pos(), QPoint(300, 310));
    Win(shown)->MoveTo(300, 310);
    EXPECT_EQ(QPoint(shown->Left, shown->Top), QPoint(300, 310));
    EXPECT_EQ(Win(shown)->pos(), QPoint(300, 310));
}

// Positions stored for a larger screen (or a smaller scale) still show the window, inside the
// screen's usable area; a user's drag may take it partly off again.
TEST_F(WindowTest, AFloatingWindowStoredOffTheScreenShowsInsideIt) {
    // Positions are worked out from the real usable area, so the test does not depend on one
    // screen size.
    const QRect area = Desktop::AvailableArea(QRect(0, 0, 1, 1));
    // Both coordinates lie past the area, so the window has to be brought back along both axes at
    // once.
    tbToolbar* far =
        Toolbar("Far", {{{"A", "A"}}}, false, 2, true, {area.right() + 400, area.bottom() + 300});
    // QRect::right() is the last column inside, so this window starts with 11 columns showing and
    // needs a shift in x alone.
    tbToolbar* across = Toolbar("Across", {{{"B", "B"}}}, false, 2, true, {area.right() - 10, 50});
    tbToolbar* inside = Toolbar("Inside", {{{"C", "C"}}}, false, 2, true, {100, 120});
    CreateWindows();
    EXPECT_EQ(Win(far)->geometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(QPoint(far->Left, far->Top), Win(far)->pos()) << "stored where it shows";
    // The 1 turns the inclusive right() into the edge just past it. For an area of columns 0 to
    // 799 and a window 100 wide, the left edge becomes 800 - 100 = 700.
    EXPECT_EQ(Win(across)->pos(), QPoint(area.right() + 1 - Win(across)->width(), 50));
    EXPECT_EQ(Win(inside)->pos(), QPoint(100, 120));

    const QPoint grab = At(inside, QPoint(8, 10)); // on the title, left of the close button
    Move(grab);
    Press(grab);
    Move(grab - QPoint(150, 0));
    Release(grab - QPoint(150, 0));
    // The drag leaves the window at x = -50 and nothing pulls it back, so the correction belongs
    // to showing a stored position and not to moving by hand.
    EXPECT_EQ(Win(inside)->pos(), QPoint(100 - 150, 120));
}

TEST_F(WindowTest, OnlyAUserDragDocksIntoTheCatchRectangleAndOutOfItUndocks) {
    host.show();
    // An empty top area along the host's top edge: it catches 20 px below itself.
    auto* area = new TToolbarDockArea(&host);
    area->setGeometry(0, 0, 700, 0);
    tbToolbar* t = Wide({300, 300});
    CreateWindows();
    TfrmTB* w = Win(t);
    // An area is found by its number even while it holds no toolbar; a number without an area
    // gives null.
    EXPECT_EQ(manager->FindDockArea(1), area);
    EXPECT_EQ(manager->FindDockArea(2), nullptr);

    // A move by program never docks, even with the cursor in the area.
    Desktop::Instance().SetCursorPos(host.mapToGlobal(QPoint(50, 10)));
    // The cursor is put inside the catch rectangle first, so this shows that the cursor's place
    // alone does not dock a toolbar.
    w->MoveTo(40, 20);
    EXPECT_FALSE(t->Docked);
    EXPECT_TRUE(area->DockedToolbars.isEmpty());

    // The user drags by the caption: the cursor 15 px below the area (inside the margin).
    const QPoint grab = At(t, QPoint(60, 10));
    Press(grab);
    // The shared MouseForm holds the mouse instead of the dragged window, because docking hides
    // that window and the drag must go on after it.
    ASSERT_EQ(Desktop::Instance().Capture(), WindowShared::MouseForm);
    const QPoint target = host.mapToGlobal(QPoint(80, 15));
    Move(target);
    EXPECT_TRUE(t->Docked);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(t->DockArea, area);
    EXPECT_EQ(area->DockedToolbars, QList<tbToolbar*>{t});
    // The grab point keeps its share of the length: 60 of the floating width maps onto the
    // docked width.
    const int offset =
        int(double(target.x() - w->x()) / t->Layout->Width * t->Layouts->DockedWidth);
    EXPECT_EQ(t->DockOffset, 80 - offset);
    EXPECT_EQ(area->height(), 26) << "one row of a toolbar";
    EXPECT_EQ(w->DockNumberOf(), 1);

    // The button is still down, so this is the same drag going on. At y = 200 the cursor is well
    // past the 26 px row and the 20 px margin below it.
    Move(host.mapToGlobal(QPoint(80, 200)));
    EXPECT_FALSE(t->Docked);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(t->DockArea, nullptr);
    EXPECT_TRUE(area->DockedToolbars.isEmpty());
    EXPECT_EQ(area->height(), 0);
    Release(host.mapToGlobal(QPoint(80, 200)));
    // The capture lasts through docking and undocking and ends with the release.
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_EQ(w->DockNumberOf(), 0);
}

TEST_F(WindowTest, PaintsFrameCaptionTitleAndCloseButton) {
    tbToolbar* t = Wide();
    tbToolbar* locked = Toolbar("Locked", {{{"L", "Locked"}}}, false, 2, true, {100, 300});
    // Set before CreateWindows, so the window has no close button from its first painting on.
    locked->UserCannotClose = true;
    tbToolbar* tearOff = Toolbar("Tear", {{{"T", "Tear"}}}, true, 1, true, {400, 300});
    CreateWindows();
    TfrmTB* w = Win(t);
    // One picture serves the checks on this window, as nothing changes its state between them.
    const QImage image = w->grab().toImage();
    // The caption strip, left of where the title begins (6).
    EXPECT_EQ(QColor(LogicalPixel(image, 5, 10)), SysColor(SysColour::ActiveCaption));
    EXPECT_EQ(QColor(LogicalPixel(image, w->width() - 1, w->height() - 1)), QColor(Qt::black))
        << "the frame's dark outer line";
    // Two pixels in from the left and bottom edges the dark outer line has ended and the plain
    // face colour shows.
    EXPECT_EQ(QColor(LogicalPixel(image, 2, w->height() - 3)), SysColor(SysColour::BtnFace));
    // The close button is a face-coloured push button in the caption.
    EXPECT_NE(QColor(LogicalPixel(image, w->width() - 12, 8)), SysColor(SysColour::ActiveCaption));
    // No close button: the caption colour runs on.
    EXPECT_EQ(QColor(PixelAt(Win(locked), Win(locked)->width() - 12, 8)),
              SysColor(SysColour::ActiveCaption));
    // A tear-off strip is inactive-caption coloured until the mouse is on it.
    EXPECT_EQ(QColor(PixelAt(Win(tearOff), 20, 6)), SysColor(SysColour::InactiveCaption));
    Move(At(tearOff, QPoint(20, 6)));
    EXPECT_TRUE(Win(tearOff)->CaptionHot);
    // The same pixel is read before and after the move, so the hot state is what changes its
    // colour.
    EXPECT_EQ(QColor(PixelAt(Win(tearOff), 20, 6)), SysColor(SysColour::ActiveCaption));
    EXPECT_EQ(Win(tearOff)->pbTooltip.Hint(), QStringLiteral("Drag here to make this menu float"));
}

TEST_F(WindowTest, APopupMenuHasNoCaptionItsItemsStartBelowAFourPixelStrip) {
    tbToolbar* menu = Toolbar("Menu", {{{"Open", "&Open"}}}, true, 0, true, {100, 100});
    CreateWindows();
    // The items area starts at (3, 4) and the first item one pixel further in on both axes, hence
    // (4, 5). Row 3 is the last row of the strip and must have the face colour, not a caption
    // colour.
    EXPECT_EQ(Win(menu)->ItemsRect().topLeft(), QPoint(3, 4));
    EXPECT_EQ(ItemRect(menu, "&Open").topLeft(), QPoint(4, 5));
    EXPECT_EQ(QColor(PixelAt(Win(menu), 10, 3)), SysColor(SysColour::BtnFace));
}

TEST_F(WindowTest, HoveringMovesTheHotItemRepaintsBothItemsAndShowsTheHint) {
    tbToolbar* t = Toolbar("Formatting", {{{"Bold", "&Bold", {}, false, true, "Bold text"},
                                           {"Italic", "&Italic", {}, false, true, "Italic text"}}});
    CreateWindows();
    TfrmTB* w = Win(t);
    Move(On(t, "&Bold"));
    // Later checks build on Bold being hot, so the test stops here if it is not.
    ASSERT_EQ(t->HotCommand, Command({"Bold", "&Bold"}));
    EXPECT_EQ(Desktop::Instance().Capture(), w) << "the window tracks the mouse";
    const QRect bold = ItemRect(t, "&Bold");
    EXPECT_EQ(QPoint(t->HotX, t->HotY), bold.topLeft());
    // The hint area starts one pixel left of the item and keeps the same right edge: an item at x
    // = 10 and 30 wide gives x = 9 and a width of 31. Its height is a fixed 22.
    EXPECT_EQ(w->pbTooltip.BoundsRect(), QRect(bold.x() - 1, bold.y(), bold.width() + 1, 22));
    EXPECT_EQ(w->pbTooltip.Hint(), QStringLiteral("Bold text"));
    EXPECT_EQ(Application::Instance().Hint(), QStringLiteral("Bold text"));

    // Earlier repaints are dropped, so the two checks below see just those caused by moving from
    // one item to the other.
    invalidated.clear();
    Move(On(t, "&Italic"));
    const QRect italic = ItemRect(t, "&Italic");
    ASSERT_EQ(t->HotCommand, Command({"Italic", "&Italic"}));
    // The item left behind needs a repaint as much as the new one, or it would stay drawn as
    // raised.
    EXPECT_TRUE(Invalidated(w, QRect(bold.x(), bold.y(), bold.width(), 19)));
    EXPECT_TRUE(Invalidated(w, QRect(italic.x(), italic.y(), italic.width(), 19)));
    EXPECT_EQ(Application::Instance().Hint(), QStringLiteral("Italic text"));

    // The hot item is drawn raised: its top-left edge is the 3-D highlight.
    const QImage image = w->grab().toImage();
    // A logical pixel can cover several device pixels on a scaled display. One of them in the
    // highlight colour is enough for the raised edge, while the item no longer hot must have the
    // face colour in all of them.
    EXPECT_THAT(DevicePixels(image, italic.x() + 3, italic.y()),
                ::testing::Contains(SysColor(SysColour::BtnHighlight).rgb()));
    EXPECT_THAT(DevicePixels(image, bold.x() + 3, bold.y()),
                ::testing::Each(SysColor(SysColour::BtnFace).rgb()));

    // Sending the event directly avoids waiting for Qt's tooltip delay. It carries the point
    // twice, in window and in global coordinates.
    QHelpEvent help(QEvent::ToolTip, QPoint(italic.x() + 4, italic.y() + 4),
                    w->mapToGlobal(QPoint(italic.x() + 4, italic.y() + 4)));
    QCoreApplication::sendEvent(w, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Italic text"));
    // The tooltip belongs to the whole application, so it is hidden here to keep it out of later
    // tests.
    QToolTip::hideText();

    // Leaving: nothing hot, the capture let go, the area parked.
    Move({700, 700});
    // The point is far outside the window, and the window notices it because it still holds the
    // capture from the hovering.
    EXPECT_EQ(t->HotCommand, nullptr);
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_EQ(Application::Instance().Hint(), QString());
}

TEST_F(WindowTest, TheSizingEdgesWinOverItemsAndTheCursorFollowsTheZone) {
    tbToolbar* t = Wide();
    CreateWindows();
    TfrmTB* w = Win(t);
    const QRect first = ItemRect(t, "&Bold");
    // On the right, column width - 2 still sizes and width - 3 no longer does. The last case is
    // over neither an edge nor an item, so it gets the arrow with nothing hot.
    struct Case {
        QPoint client;
        Qt::CursorShape cursor;
        bool hot;
    } cases[] = {
        {{first.x() + 5, first.y() + 8}, Qt::ArrowCursor, true},
        {{w->width() - 2, first.y() + 8}, Qt::SizeHorCursor, false},
        {{1, 30}, Qt::SizeHorCursor, false},
        {{40, w->height() - 1}, Qt::SizeVerCursor, false},
        {{40, 2}, Qt::SizeVerCursor, false},
        {{w->width() - 3, first.y() + 8}, Qt::ArrowCursor, false}, // just inside the frame
    };
    // The mouse goes from case to case without a reset, so each step must also undo the last one:
    // the second point has to clear the item made hot by the first.
    for (const Case& c : cases) {
        Move(At(t, c.client));
        EXPECT_EQ(Desktop::Instance().CursorShape(), c.cursor)
            << c.client.x() << "," << c.client.y();
        EXPECT_EQ(t->HotCommand != nullptr, c.hot) << c.client.x() << "," << c.client.y();
    }
}

TEST_F(WindowTest, TheIBeamShowsOverTheBoxOfAWritableEditItemOnly) {
    tbToolbar* t = Toolbar("Edits", {{{"Font", "Font"}}});
    tbCommand* edit = Command({"Font", "Font"});
    edit->IsEdit = true;
    edit->EditWidth = 80;
    CreateWindows();
    // The box widens the item, so the layout is worked out again before ItemRect is read.
    Win(t)->Relayout();
    const QRect item = ItemRect(t, "Font");
    // The caption part, then the box.
    Move(At(t, QPoint(item.x() + 4, item.y() + 8)));
    EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::ArrowCursor);
    Move(At(t, QPoint(item.right() - 20, item.y() + 8)));
    EXPECT_EQ(t->HotCommand, edit);
    EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::IBeamCursor);
    edit->ReadOnly = true;
    // One pixel beside the previous point, so this is a real move and still over the box; the
    // read-only flag is what changes the cursor.
    Move(At(t, QPoint(item.right() - 21, item.y() + 8)));
    EXPECT_EQ(Desktop::Instance().CursorShape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, IsInEditBoxFollowsTheCaptionAndArrowOffsets) {
    tbToolbar* t = Toolbar("Edits", {{{"E", "E"}}});
    CreateWindows();
    tbCommand* c = Command({"E", "E"});
    // IsInEditBox gets the rectangle as an argument, so the command can be changed after the
    // windows exist without a new layout.
    c->EditWidth = 50;
    c->ShowCaption = false;
    const QRect item = RectLTRB(10, 20, 110, 39);
    // Box: right = 110 - 5 = 105, left = 55, top 23, bottom 41.
    EXPECT_TRUE(Win(t)->IsInEditBox(item, *c, {55, 23}));
    EXPECT_FALSE(Win(t)->IsInEditBox(item, *c, {54, 23}));
    // Left and top belong to the box, right and bottom do not: x = 55 is in, x = 105 and y = 41
    // are out.
    EXPECT_FALSE(Win(t)->IsInEditBox(item, *c, {105, 30}));
    EXPECT_FALSE(Win(t)->IsInEditBox(item, *c, {60, 41}));
    c->DropDownArrow = true; // 11 px less on the right
    // The right edge is now 105 - 11 = 94, which is just outside, so 93 is the last column in the
    // box.
    EXPECT_FALSE(Win(t)->IsInEditBox(item, *c, {94, 30}));
    EXPECT_TRUE(Win(t)->IsInEditBox(item, *c, {93, 30}));
    c->ShowCaption = true; // 3 px on
    // The caption moves the box to 47 up to 97, so 96 is inside and 46 outside.
    EXPECT_TRUE(Win(t)->IsInEditBox(item, *c, {96, 30}));
    EXPECT_FALSE(Win(t)->IsInEditBox(item, *c, {46, 30}));
}

TEST_F(WindowTest, ACloseRequestClosesTheHostFormUnlessCustomising) {
    host.show();
    tbToolbar* t = Wide();
    CreateWindows();
    // The window passes the close request on to the host form and stays visible itself.
    Win(t)->close();
    EXPECT_FALSE(host.isVisible());
    EXPECT_TRUE(Win(t)->isVisible());
    // The first half closed the host, so it is shown again to prove that the second close leaves
    // it alone.
    host.show();
    t->Customising = true;
    Win(t)->close();
    EXPECT_TRUE(host.isVisible());
    EXPECT_FALSE(Win(t)->isVisible());
}

TEST_F(WindowTest, WindowsAreTopLevelToolsThatNeverTakeTheFocusAndPopupsBypassTheManager) {
    tbToolbar* t = Wide();
    tbToolbar* menu = Toolbar("Menu", {{{"Open", "&Open"}}}, true, 0, false);
    CreateWindows();
    for (TfrmTB* w : {Win(t), Win(menu)}) {
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(w->testAttribute(Qt::WA_AlwaysShowToolTips))
            << "hints of a window never active";
    }
    EXPECT_FALSE(Win(t)->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    // The popup's flag and position are read after this call, which shows the menu at the given
    // point.
    manager->ShowToolbarAt("Menu", 50, 60, 0, nullptr);
    EXPECT_TRUE(Win(menu)->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_EQ(Win(menu)->pos(), QPoint(50, 60));
}

// Painting only the touched part of a row gives the very pixels painting the whole layout
// gives, for any rectangle, on toolbars and menu bars of several rows and groups.
TEST_F(WindowTest, PaintingPartOfARowGivesTheSamePixelsAsPaintingTheWholeLayout) {
    // A fixed seed repeats the same toolbars and rectangles on every run, so a failure can be
    // reproduced from the round, layout and rectangle it prints.
    std::mt19937 random(7);
    const QString captions[] = {"&Bold", "It", "A longer one", "x", "Cu&t", "&Paste"};
    for (int round = 0; round < 8; ++round) {
        auto* t = new tbToolbar;
        t->Name = QStringLiteral("P%1").arg(round);
        // Rounds 2 and 5 become menu bars, the other six toolbars.
        t->IsMainMenu = round % 3 == 2;
        t->Visible = true;
        t->Left = 50;
        t->Top = 50 + round * 5;
        // The remainder is taken before the sum, so the rounds give 2, 3, 4 and 5 groups and then
        // start over.
        for (int g = 0; g < 2 + round % 4; ++g) {
            auto* group = new tbGroup;
            // The bound is drawn anew on each pass and lies between 1 and 4, so a group gets at
            // least one command and at most four.
            for (int i = 0; i < 1 + int(random() % 4); ++i) {
                tbCommand* c = category->AddCommand();
                c->Name = QStringLiteral("N%1").arg(category->Count());
                c->Caption = captions[random() % std::size(captions)];
                c->Toggle = random() % 4 == 0;
                // Only a toggle command can be down, and the second number is drawn only for
                // those.
                c->Down = c->Toggle && random() % 2;
                group->Add(c);
            }
            t->Groups->Add(group);
        }
        manager->Toolbars->Add(t);
        // The constructor is given just the manager, so the toolbar it works for is passed through
        // this shared pointer, set right before the call and cleared right after.
        ManagerShared::CreatingToolbar = t;
        t->Window = new TfrmTB(manager.get());
        ManagerShared::CreatingToolbar = nullptr;
        TfrmTB* w = t->Window;
        for (int l = 0; l < t->Layouts->Count(); ++l) {
            const tbLayout* layout = t->Layouts->Items(l);
            w->ResizeTo(14 + layout->Width + 2, 100);
            w->show();
            // Something hot, so that states show too.
            Move(w->mapToGlobal(QPoint(10 + int(random() % unsigned(std::max(1, w->width() - 20))),
                                       CaptionHeight(*t) + 8)));
            for (int k = 0; k < 25; ++k) {
                const int x = int(random() % unsigned(w->width()));
                const int y = int(random() % unsigned(w->height()));
                // The corner lies in the window but the rectangle may reach past its edges, as an
                // update of up to 60 x 30 px can.
                const QRect update(x, y, 1 + int(random() % 60), 1 + int(random() % 30));
                TfrmTB::SetSlicedPainting(false);
                w->PaintWindow(update);
                // Both ways of painting write to PaintBitmap, so the reference must be a deep copy
                // taken before the second one.
                const QImage whole = w->PaintBitmap.copy();
                TfrmTB::SetSlicedPainting(true);
                // Magenta wipes out the reference pixels; otherwise a pixel the sliced painting
                // skipped would still hold the right colour and pass.
                w->PaintBitmap.fill(Qt::magenta);
                w->PaintWindow(update);
                // Just the part of the update inside the window is compared, converted to device
                // pixels. QRect's bottom and right are inclusive, hence the <= in the loops.
                const QRect inside = DeviceRect(w->PaintBitmap, update & w->rect());
                for (int py = inside.top(); py <= inside.bottom(); ++py)
                    for (int px = inside.left(); px <= inside.right(); ++px)
                        ASSERT_EQ(w->PaintBitmap.pixel(px, py), whole.pixel(px, py))
                            << "round " << round << " layout " << l << " rect " << update.x() << ","
                            << update.y() << " " << update.width() << "x" << update.height()
                            << " at " << px << "," << py;
            }
            w->hide();
        }
    }
}

// A window much wider than the screen paints into its backing store only what lies on the
// screen; wherever a move brings the rest, the screen shows exactly what painting the whole
// window shows, and so does the part that was on the screen all along.
TEST_F(WindowTest, AWindowWiderThanTheScreenShowsTheSamePixelsWhereverItIsMoved) {
    auto* t = Toolbar("Long", {}, false, 2, true, {100, 100});
    // Twelve groups of five make 60 items numbered 0 to 59, enough for a row longer than two
    // screens.
    for (int g = 0; g < 12; ++g) {
        auto* group = new tbGroup;
        for (int i = 0; i < 5; ++i)
            group->Add(Command({QStringLiteral("N%1").arg(g * 5 + i),
                                QStringLiteral("Item %1").arg(g * 5 + i),
                                {},
                                i == 2}));
        t->Groups->Add(group);
    }
    CreateWindows();
    TfrmTB* w = Win(t);
    // Asking for more than the widest layout gives that first layout, with the window at its
    // greatest width.
    w->ResizeTo(t->Layouts->First()->Width + 100, w->height());
    const QRect screen = w->screen()->geometry();
    ASSERT_GT(w->width(), 2 * screen.width()) << "the fixture must reach far past the screen";
    // One item pressed far to the right, where the window starts out off the screen.
    t->Groups->Items(10)->Items(2)->Down = true;
    w->Repaint();
    // The painting is delivered by the event loop, and the backing store is compared next, so
    // pending events must be handled first.
    QCoreApplication::processEvents();

    // A failed ASSERT leaves just this lambda, so the later positions are still tried.
    const auto onScreenMatchesWholePaint = [&](const char* when) {
        QBackingStore* store = w->backingStore();
        ASSERT_TRUE(store);
        // The cast below is valid only for a store that paints into a QImage, so the device type
        // is checked first.
        ASSERT_EQ(store->paintDevice()->devType(), int(QInternal::Image));
        const QImage& shown = *static_cast<QImage*>(store->paintDevice());
        const QImage whole = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The screen is moved into window coordinates: with the window at x = -660 and a screen
        // 800 wide at 0, columns 660 to 1459 are compared.
        const QRect seen = DeviceRect(whole, screen.translated(-w->pos()) & w->rect());
        // An empty rectangle would let the loops pass without comparing a pixel.
        ASSERT_FALSE(seen.isEmpty());
        for (int y = seen.top(); y <= seen.bottom(); ++y)
            for (int x = seen.left(); x <= seen.right(); ++x)
                ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, whole.pixel(x, y) | 0xFF000000u)
                    << when << ": at " << x << "," << y;
    };
    onScreenMatchesWholePaint("first shown");
    // On a screen 800 wide the moves go to x = -660 and x = -1500. The window is over 1600 wide,
    // so more than 100 columns remain on the screen after the second.
    const struct {
        int x;
        const char* when;
    } moves[] = {{100 - screen.width() + 40, "moved left"},
                 {100 - 2 * screen.width(), "moved further"}};
    for (const auto& move : moves) {
        w->MoveTo(move.x, 100);
        // The comparison takes the visible part from pos(), so the window must have stayed where
        // it was put and not been pulled back onto the screen.
        ASSERT_EQ(w->pos(), QPoint(move.x, 100));
        QCoreApplication::processEvents();
        onScreenMatchesWholePaint(move.when);
    }
}
