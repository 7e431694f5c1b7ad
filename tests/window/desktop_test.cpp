// The desktop services: who receives input, queued input, the drag check, timers, cursor
// shapes and freeing objects while their handlers run.

#include "kit_fixture.h"

#include <QGuiApplication>

using namespace orrery;
using namespace orrery::test;

namespace {

// Window registers each receiver with the Desktop singleton and keeps it alive in owned. The
// singleton knows only plain pointers and isn't cleared with the fixture, so each test that opens
// windows calls RemoveWindow for them before it ends and owned destroys the widgets.
class DesktopTest : public KitTest {
protected:
    Receiver* Window(QRect geometry) {
        auto* w = new Receiver;
        w->setGeometry(geometry);
        w->show();
        Desktop::Instance().AddWindow(w);
        owned.emplace_back(w);
        return w;
    }
    std::vector<std::unique_ptr<Receiver>> owned;
};

} // namespace

TEST_F(DesktopTest, InputGoesToTheTopmostWindowUnderThePointElseToTheCaptureHolder) {
    Desktop& d = Desktop::Instance();
    Receiver* lower = Window({100, 100, 200, 200});
    Receiver* upper = Window({150, 150, 200, 200});
    // Both windows cover this point. The one added later lies on top and gets the message in its
    // own coordinates: 160 - 150 = 10 and 170 - 150 = 20.
    d.Input(MouseMsg::MouseMove, {160, 170}, 0);
    ASSERT_EQ(upper->messages.size(), 1u);
    EXPECT_EQ(upper->messages[0].Pos(), QPoint(10, 20));
    EXPECT_TRUE(lower->messages.empty());
    d.BringToFront(lower);
    d.Input(MouseMsg::LButtonDown, {160, 170}, MK_LBUTTON);
    ASSERT_EQ(lower->messages.size(), 1u);
    EXPECT_EQ(lower->messages[0].msg, MouseMsg::LButtonDown);
    EXPECT_EQ(lower->messages[0].keys, MK_LBUTTON);
    EXPECT_EQ(lower->messages[0].Pos(), QPoint(60, 70));

    EXPECT_EQ(d.SetCapture(upper), nullptr);
    d.Input(MouseMsg::MouseMove, {10, 20}, 0); // far outside: still the holder's
    // A capture holder's coordinates are not clipped to its window and may be negative: 10 - 150 =
    // -140 and 20 - 150 = -130.
    EXPECT_EQ(upper->messages.back().Pos(), QPoint(-140, -130));
    EXPECT_EQ(d.CursorPos(), QPoint(10, 20));
    // WindowAt looks at geometry only, so it finds nothing here although upper still holds the
    // capture.
    EXPECT_EQ(d.WindowAt({10, 20}), nullptr);
    d.ReleaseCapture();
    for (auto& w : owned)
        d.RemoveWindow(w.get());
}

TEST_F(DesktopTest, PostedInputArrivesOnlyAfterTheCurrentMessage) {
    Desktop& d = Desktop::Instance();
    Receiver* w = Window({100, 100, 50, 50});
    d.PostInput(MouseMsg::LButtonDown, {110, 110}, MK_LBUTTON);
    EXPECT_TRUE(w->messages.empty());
    // The return value is the number of messages delivered, so the second flush, on an empty
    // queue, gives 0.
    EXPECT_EQ(d.FlushPostedInput(), 1);
    ASSERT_EQ(w->messages.size(), 1u);
    EXPECT_EQ(w->messages[0].Pos(), QPoint(10, 10));
    EXPECT_EQ(d.FlushPostedInput(), 0);
    d.RemoveWindow(w);
}

TEST_F(DesktopTest, TheDragCheckTakesTheInputUntilTheMouseMovesFarEnoughOrTheButtonComesUp) {
    Desktop& d = Desktop::Instance();
    Receiver* w = Window({100, 100, 100, 100});
    int drags = 0, clicks = 0;
    d.DetectDrag(
        {120, 120}, [&] { ++drags; }, [&] { ++clicks; });
    // Two pixels each way from the start is still no drag, while the next move, 4 px to the right,
    // is one.
    d.Input(MouseMsg::MouseMove, {122, 118}, MK_LBUTTON);
    EXPECT_EQ(drags, 0);
    EXPECT_TRUE(w->messages.empty()) << "the check holds the input";
    d.Input(MouseMsg::MouseMove, {124, 120}, MK_LBUTTON);
    EXPECT_EQ(drags, 1);
    EXPECT_FALSE(d.DetectingDrag());
    d.DetectDrag(
        {120, 120}, [&] { ++drags; }, [&] { ++clicks; });
    d.Input(MouseMsg::LButtonUp, {121, 120}, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drags, 1);
    d.RemoveWindow(w);
}

TEST_F(DesktopTest, TimersFireOnlyWhenOnAndSwitchingOnTwiceChangesNothing) {
    Timer timer(200);
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    EXPECT_FALSE(timer.Fire());
    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Fire());
    EXPECT_TRUE(timer.Fire());
    EXPECT_EQ(fired, 2);
    timer.SetInterval(1);
    EXPECT_EQ(timer.Interval(), 1);
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(DesktopTest, CursorShapesOverrideTheApplicationCursorUntilTheDefaultReturns) {
    Desktop& d = Desktop::Instance();
    d.SetCursorShape(Qt::SizeHorCursor);
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    d.SetCursorShape(Qt::IBeamCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Two shapes were set before this. One return to the arrow must leave no override at all, so
    // shapes may not pile up on Qt's override stack.
    d.SetCursorShape(Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DesktopTest, AnObjectFreedWhileAHandlerRunsGoesLater) {
    QPointer<QObject> now = new QObject;
    Desktop::Instance().FreeSoon(now);
    EXPECT_FALSE(now);
    QPointer<QObject> later = new QObject;
    {
        Desktop::HandlerScope scope;
        Desktop::Instance().FreeSoon(later);
    }
    EXPECT_TRUE(later);
    // A deferred delete needs an event loop to be carried out. The test has none running and sends
    // the event itself, which shows that leaving the scope alone frees nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(later);
}
