// The pop-up chain: sub-toolbars opening from items by timer and by click, cascades closing,
// handing the mouse along the chain, placement at the screen's edges, tearing off, and
// clicks outside a pop-up.

#include "kit_fixture.h"

#include "platform/application.h"
#include "platform/colours.h"

#include <QDialog>

using namespace orrery;
using namespace orrery::test;

namespace {

class PopupTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        main =
            Toolbar("Main Menu", {{{"File", "&File", "File Menu"}, {"Edit", "&Edit", "Edit Menu"}}},
                    false, 2, true, {100, 100});
        main->IsMainMenu = true;
        file = Toolbar("File Menu",
                       {{{"Open", "&Open"}, {"Recent", "&Recent", "Recent Menu"}},
                        {{"Other", "O&ther", "Other Menu"}, {"Exit", "E&xit"}}},
                       true, 0, false);
        edit = Toolbar("Edit Menu", {{{"Cut", "Cu&t"}}}, true, 0, false);
        recent = Toolbar("Recent Menu", {{{"One", "One"}, {"Two", "Two"}}}, true, 0, false);
        other = Toolbar("Other Menu", {{{"Three", "Three"}}}, true, 0, false);
        CreateWindows();
    }

    // Opens "File Menu" from the main menu by a click on "&File".
    void OpenFile() {
        Click(On(main, "&File"));
        ASSERT_TRUE(Win(main)->timMouseNoMove.Enabled());
        ASSERT_EQ(Win(main)->timMouseNoMove.Interval(), 1) << "a click opens at once";
        Win(main)->timMouseNoMove.Fire();
        ASSERT_TRUE(Win(file)->isVisible());
    }

    // Rests on an item of a menu and lets its timer open the sub-menu.
    void OpenFrom(tbToolbar* menu, const QString& caption, tbToolbar* sub) {
        Move(On(menu, caption));
        Move(On(menu, caption));
        ASSERT_TRUE(Win(menu)->timMouseNoMove.Enabled());
        Win(menu)->timMouseNoMove.Fire();
        ASSERT_TRUE(Win(sub)->isVisible());
    }

    tbToolbar* main = nullptr;
    tbToolbar* file = nullptr;
    tbToolbar* edit = nullptr;
    tbToolbar* recent = nullptr;
    tbToolbar* other = nullptr;
};

std::string Hint() {
    return Application::Instance().Hint().toStdString();
}

} // namespace

TEST_F(PopupTest, AClickOnAMenuBarItemShowsItsPopupBelowItAndKeepsTheItemHot) {
    Move(On(main, "&File"));
    const QPoint item = At(main, QPoint(main->HotX, main->HotY));
    OpenFile();
    EXPECT_EQ(Win(file)->pos(), item + QPoint(0, 19));
    EXPECT_EQ(Win(main)->ChildPopup, Win(file));
    EXPECT_EQ(Win(file)->ParentPopup, Win(main));
    EXPECT_TRUE(Win(main)->ChildActive);
    // Into the pop-up: the menu bar keeps "File" hot, the pop-up takes over the mouse.
    Move(On(file, "&Open"));
    EXPECT_EQ(main->HotCommand, Command({"File", "&File"}));
    EXPECT_EQ(Desktop::Instance().Capture(), Win(file));
    Move(On(file, "&Open"));
    EXPECT_EQ(file->HotCommand, Command({"Open", "&Open"}));
    // A second click on the item closes it again.
    Click(On(main, "&File"));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_FALSE(Win(main)->ChildActive);
}

TEST_F(PopupTest, ChoosingAMenuItemRaisesTheEventOnceAndClosesTheCascade) {
    OpenFile();
    Move(On(file, "&Open"));
    Move(On(file, "&Open"));
    Press(On(file, "&Open"));
    EXPECT_TRUE(chosen.empty()) << "menu items are chosen on the release";
    Release(On(file, "&Open"));
    ASSERT_EQ(chosen, (std::vector<Chosen>{{"Test", "Open", "&Open", false}}));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_TRUE(Win(main)->isVisible());
    EXPECT_EQ(Win(main)->ChildPopup, nullptr);
    EXPECT_EQ(main->HotCommand, nullptr);
}

TEST_F(PopupTest, ASubMenuOpensAfterTheFirstIntervalThenAtOnceAndClosesForASibling) {
    OpenFile();
    TfrmTB* w = Win(file);
    Move(On(file, "&Recent"));
    Move(On(file, "&Recent"));
    EXPECT_TRUE(w->timMouseNoMove.Enabled());
    EXPECT_EQ(w->timMouseNoMove.Interval(), 200) << "the first sub-menu of a window waits";
    w->timMouseNoMove.Fire();
    ASSERT_TRUE(Win(recent)->isVisible());
    EXPECT_EQ(w->ChildPopup, Win(recent));
    // Placed beside the item: its left edge 7 px inside the menu's right edge, 2 px higher.
    const QPoint item = At(file, QPoint(file->HotX, file->HotY));
    EXPECT_EQ(Win(recent)->pos(), item + QPoint(w->width() - 7, -2));

    // A sibling with another sub-menu: the first closes, the second opens without delay.
    Move(On(file, "O&ther"));
    EXPECT_FALSE(Win(recent)->isVisible());
    EXPECT_TRUE(w->timMouseNoMove.Enabled());
    EXPECT_EQ(w->timMouseNoMove.Interval(), 1);
    w->timMouseNoMove.Fire();
    EXPECT_TRUE(Win(other)->isVisible());
    // An item without one closes it and stops the timer; back to one, at once again.
    Move(On(file, "&Open"));
    EXPECT_FALSE(Win(other)->isVisible());
    EXPECT_FALSE(w->timMouseNoMove.Enabled());
    Move(On(file, "&Recent"));
    EXPECT_EQ(w->timMouseNoMove.Interval(), 1);
    EXPECT_TRUE(w->timMouseNoMove.Enabled());
}

TEST_F(PopupTest, MovingIntoTheSubMenuKeepsTheParentItemHotAndBackToAnotherItemClosesIt) {
    OpenFile();
    OpenFrom(file, "&Recent", recent);
    Move(On(recent, "One"));
    EXPECT_EQ(file->HotCommand, Command({"Recent", "&Recent", "Recent Menu"}));
    EXPECT_EQ(Desktop::Instance().Capture(), Win(recent));
    Move(On(recent, "One"));
    EXPECT_EQ(recent->HotCommand, Command({"One", "One"}));
    // Back over the parent: the sub-menu hands the mouse to it, which closes the sub-menu.
    Move(On(file, "E&xit"));
    EXPECT_EQ(Desktop::Instance().Capture(), Win(file));
    EXPECT_FALSE(Win(recent)->isVisible());
    EXPECT_EQ(file->HotCommand, Command({"Exit", "E&xit"}));
    // And over the menu bar: "Edit" takes over and its menu opens at once.
    Move(On(main, "&Edit"));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_EQ(main->HotCommand, Command({"Edit", "&Edit", "Edit Menu"}));
    EXPECT_TRUE(Win(main)->timMouseNoMove.Enabled());
    EXPECT_EQ(Win(main)->timMouseNoMove.Interval(), 1);
    Win(main)->timMouseNoMove.Fire();
    EXPECT_TRUE(Win(edit)->isVisible());
}

TEST_F(PopupTest, ACascadeOfThreeMenusClosesFromTheInside) {
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    OpenFrom(file, "&Recent", recent);
    Move(On(recent, "One"));
    Move(On(recent, "Two"));
    Press(On(recent, "Two"));
    Release(On(recent, "Two"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Two", "Two", false}}));
    EXPECT_FALSE(Win(recent)->isVisible());
    EXPECT_FALSE(Win(file)->isVisible());
}

TEST_F(PopupTest, HidingTheMiddleOfThreeHidesBothNeighboursButNotATitledAncestor) {
    // Three pop-up menus: File, Recent from it, and a third from Recent.
    Command({"One", "One"})->SubToolbar = "Other Menu";
    recent->Window->Relayout();
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    OpenFrom(file, "&Recent", recent);
    OpenFrom(recent, "One", other);
    Win(recent)->hide();
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_FALSE(Win(other)->isVisible());
    EXPECT_EQ(Win(file)->ChildPopup, nullptr);
    EXPECT_EQ(Win(other)->ParentPopup, nullptr);

    // Under a titled window (the menu bar) the cascade stops below it.
    OpenFile();
    OpenFrom(file, "&Recent", recent);
    OpenFrom(recent, "One", other);
    Win(recent)->hide();
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_FALSE(Win(other)->isVisible());
    EXPECT_TRUE(Win(main)->isVisible());
    EXPECT_FALSE(Win(main)->ChildActive);
    EXPECT_EQ(main->HotCommand, nullptr);
}

TEST_F(PopupTest, AtTheScreensEdgesSubMenusOpenUpwardsAndToTheLeft) {
    const QSize screen = Desktop::Instance().ScreenSize();
    // A long sub-menu, from a menu in the screen's bottom right-hand corner.
    auto* more = new tbGroup;
    for (const char* name : {"Three", "Four", "Five", "Six", "Seven", "Eight"})
        more->Add(Command({name, name}));
    recent->Groups->Add(more);
    Win(recent)->Relayout();
    ASSERT_TRUE(manager->ShowToolbarAt("File Menu", screen.width(), screen.height(), 0, nullptr));
    ASSERT_EQ(Win(file)->geometry().bottomRight(), QPoint(screen.width() - 1, screen.height() - 1));
    Move(On(file, "&Recent"));
    Move(On(file, "&Recent"));
    const QPoint item = At(file, QPoint(file->HotX, file->HotY));
    TfrmTB* sub = Win(recent);
    ASSERT_GT(item.y() - 2 + sub->height(), screen.height()) << "the fixture must run off";
    ASSERT_GT(item.x() + Win(file)->width() - 7 + sub->width(), screen.width());
    Win(file)->timMouseNoMove.Fire();
    ASSERT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->y() + sub->height(), item.y() + 19) << "its bottom 19 px below the item's top";
    EXPECT_EQ(sub->x() + sub->width(), item.x()) << "its right edge at the item's left";
}

// A hidden menu keeps the window of its last showing until it shows again: the taller one of
// its titled look when it was torn off and closed (or kept so in a definitions file), or one too
// small for the commands that came since. It must turn at the screen's edges by the size it
// shows at; by the kept size it lay over the bar's caption, or ran off and was pushed back.
namespace {
struct StaleMenu {
    const char* what;
    bool keys;       // opened by the keyboard, else by the mouse
    bool keptTitled; // else commands came since its window was laid out
};
} // namespace

TEST_F(PopupTest, NearTheBottomAMenuBarsMenuOpensRightAboveItsItemTheFirstTime) {
    const QSize screen = Desktop::Instance().ScreenSize();
    for (const StaleMenu& c : {StaleMenu{"kept titled, by the mouse", false, true},
                               StaleMenu{"kept titled, by the keys", true, true},
                               StaleMenu{"grown since, by the mouse", false, false},
                               StaleMenu{"grown since, by the keys", true, false}}) {
        file->CaptionStyle = c.keptTitled ? 2 : 0;
        file->Visible = false;
        manager->ResetToolbars();
        if (!c.keptTitled) {
            auto* more = new tbGroup;
            for (const char* name : {"Three", "Four", "Five", "A much longer caption"})
                more->Add(Command({name, name}));
            file->Groups->Add(more);
        }
        Win(main)->MoveTo(100, screen.height() - Win(main)->height());
        const QSize kept = Win(file)->size();
        if (c.keys) {
            Key(Qt::Key_F10);
            Key(Qt::Key_Down);
        } else {
            Click(On(main, "&File"));
        }
        ASSERT_TRUE(Win(main)->timMouseNoMove.Fire()) << c.what;
        ASSERT_TRUE(Win(file)->isVisible()) << c.what;
        const QPoint item = At(main, QPoint(main->HotX, main->HotY));
        const QRect shown = Win(file)->geometry();
        ASSERT_NE(shown.size(), kept) << c.what << ": the fixture must show at another size";
        EXPECT_EQ(shown.bottom() + 1, item.y()) << c.what << ": its bottom at the item's top";
        EXPECT_EQ(shown.x(), item.x()) << c.what;
        if (c.keys) {
            EXPECT_EQ(file->HotCommand, Command({"Open", "&Open"})) << c.what;
            Key(Qt::Key_Escape);
            Key(Qt::Key_Escape);
        } else {
            Click(On(main, "&File"));
        }
        ASSERT_FALSE(Win(file)->isVisible()) << c.what;
        // The user goes elsewhere before the next case.
        LetTheMouseBack();
        Move({5, 5});
    }
}

// The same beside a menu's item in the screen's bottom right-hand corner: upwards by the height
// it shows at, and to the left by the width.
TEST_F(PopupTest, InTheBottomRightCornerASubMenuOpensUpAndLeftByTheSizeItShowsAt) {
    const QSize screen = Desktop::Instance().ScreenSize();
    // Long enough to run off below.
    auto* more = new tbGroup;
    for (const char* name : {"Three", "Four", "Five", "Six", "Seven", "Eight"})
        more->Add(Command({name, name}));
    recent->Groups->Add(more);
    for (const StaleMenu& c :
         {StaleMenu{"kept titled", false, true}, StaleMenu{"grown since", false, false},
          StaleMenu{"grown since, by the keys", true, false}}) {
        recent->CaptionStyle = c.keptTitled ? 2 : 0;
        recent->Visible = false;
        file->Visible = false;
        manager->ResetToolbars();
        if (!c.keptTitled) {
            auto* added = new tbGroup;
            for (const char* name : {"Nine", "A much longer caption"})
                added->Add(Command({name, name}));
            recent->Groups->Add(added);
        }
        const QSize kept = Win(recent)->size();
        ASSERT_TRUE(
            manager->ShowToolbarAt("File Menu", screen.width(), screen.height(), 0, nullptr));
        if (c.keys) {
            // Down to "&Recent", the second item, and Right opens its menu.
            Key(Qt::Key_Down);
            Key(Qt::Key_Down);
            ASSERT_EQ(file->HotCommand, Command({"Recent", "&Recent", "Recent Menu"})) << c.what;
            Key(Qt::Key_Right);
        } else {
            Move(On(file, "&Recent"));
            Move(On(file, "&Recent"));
        }
        const QPoint item = At(file, QPoint(file->HotX, file->HotY));
        ASSERT_TRUE(Win(file)->timMouseNoMove.Fire()) << c.what;
        TfrmTB* sub = Win(recent);
        ASSERT_TRUE(sub->isVisible()) << c.what;
        ASSERT_NE(sub->size(), kept) << c.what << ": the fixture must show at another size";
        ASSERT_GT(item.y() - 2 + sub->height(), screen.height()) << c.what << ": must run off";
        EXPECT_EQ(sub->geometry().bottom() + 1, item.y() + 19)
            << c.what << ": its bottom 19 px below the item's top";
        EXPECT_EQ(sub->geometry().right() + 1, item.x())
            << c.what << ": its right edge at the item's left";
        Win(file)->hide();
        ASSERT_FALSE(sub->isVisible()) << c.what;
    }
}

// Below a toolbar's button a drop-down moves left only as far as it takes to fit the screen.
TEST_F(PopupTest, AToolbarsDropDownOpensAboveTheButtonNearTheBottomAndMovesLeftOnlyToFit) {
    const QSize screen = Desktop::Instance().ScreenSize();
    tbToolbar* t = Toolbar("Tools", {{{"Pick", "&Pick", "Recent Menu"}}}, false, 2, true,
                           {screen.width(), screen.height()});
    // Windows anew for all, the new toolbar's too: none of the first ones is left behind.
    manager->ResetToolbars();
    Move(On(t, "&Pick"));
    const QPoint item = At(t, QPoint(t->HotX, t->HotY));
    Press(On(t, "&Pick"));
    Win(t)->timMouseNoMove.Fire();
    TfrmTB* sub = Win(recent);
    ASSERT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->y() + sub->height(), item.y());
    ASSERT_GT(item.x() + sub->width(), screen.width()) << "the fixture must run off";
    EXPECT_EQ(sub->x() + sub->width(), screen.width());
}

// A pop-up that would run off the screen moves left and up until it fits, wherever it opens;
// one that fits stays where it was asked to open.
TEST_F(PopupTest, APopupThatWouldRunOffTheScreenMovesLeftAndUpUntilItFits) {
    const QSize screen = Desktop::Instance().ScreenSize();
    main->Window->MoveTo(screen.width() - Win(main)->width(), screen.height() - 200);
    Click(On(main, "&Edit"));
    Win(main)->timMouseNoMove.Fire();
    const QPoint item = At(main, QPoint(main->HotX, main->HotY));
    ASSERT_TRUE(Win(edit)->isVisible());
    ASSERT_GT(item.x() + Win(edit)->width(), screen.width()) << "the fixture must run off";
    EXPECT_EQ(Win(edit)->pos(), QPoint(screen.width() - Win(edit)->width(), item.y() + 19));
    Click(On(main, "&Edit"));

    struct Case {
        QPoint at, expected;
    };
    const QSize size = Win(file)->size();
    const int right = screen.width() - size.width();
    const int bottom = screen.height() - size.height();
    for (const Case& c :
         {Case{{300, 200}, {300, 200}}, Case{{screen.width() - 5, 200}, {right, 200}},
          Case{{300, screen.height() - 5}, {300, bottom}},
          Case{{screen.width() + 50, screen.height() + 50}, {right, bottom}}}) {
        ASSERT_TRUE(manager->ShowToolbarAt("File Menu", c.at.x(), c.at.y(), 0, nullptr));
        EXPECT_EQ(Win(file)->pos(), c.expected) << "asked for " << c.at.x() << "," << c.at.y();
        EXPECT_EQ(QPoint(file->Left, file->Top), c.expected);
        Win(file)->hide();
    }
}

// The strip is hot, and its hint is the application's, only while the pointer is on it: what
// the screen shows after the pointer moves off it, once pending repaints are done.
TEST_F(PopupTest, ATearOffStripIsHotWithItsHintOnlyWhileThePointerIsOnIt) {
    file->CaptionStyle = 1;
    Command({"Open", "&Open"})->Hint = QStringLiteral("Open a file");
    OpenFile();
    TfrmTB* w = Win(file);
    const QPoint strip = At(file, QPoint(20, 6));
    const auto shown = [&] {
        QCoreApplication::processEvents();
        return QColor(LogicalPixel(w->PaintBitmap, 20, 6));
    };
    const std::string drag = "Drag here to make this menu float";
    struct Case {
        const char* where;
        QPoint to;
        std::string hint;
    };
    for (const Case& c : {Case{"onto an item with a hint", On(file, "&Open"), "Open a file"},
                          Case{"onto an item without one", On(file, "E&xit"), ""},
                          Case{"out of the menu", At(file, QPoint(w->width() + 40, 6)), ""},
                          Case{"onto the menu bar", On(main, "&File"), ""}}) {
        Move(strip);
        Move(strip);
        ASSERT_TRUE(w->isVisible()) << c.where;
        ASSERT_TRUE(w->CaptionHot) << c.where;
        ASSERT_EQ(shown(), SysColor(SysColour::ActiveCaption)) << c.where;
        ASSERT_EQ(Hint(), drag) << c.where;
        Move(c.to);
        Move(c.to);
        EXPECT_FALSE(w->CaptionHot) << c.where;
        EXPECT_EQ(shown(), SysColor(SysColour::InactiveCaption)) << c.where;
        EXPECT_EQ(Hint(), c.hint) << c.where;
    }
    // Closed under a resting pointer (by a key, say), the menu takes its hint along.
    Move(strip);
    Move(strip);
    ASSERT_EQ(Hint(), drag);
    w->hide();
    EXPECT_EQ(Hint(), "");
}

// A hint leaves the status bar with what it belongs to: the strip's when a drag tears the menu
// off (the pointer may leave the new window without moving in it), an item's when choosing it
// closes its menu.
TEST_F(PopupTest, TheStripsHintGoesWithTheStripAndAnItemsWithItsMenu) {
    file->CaptionStyle = 1;
    OpenFile();
    TfrmTB* w = Win(file);
    const QPoint strip = At(file, QPoint(20, 6));
    Move(strip);
    Move(strip);
    ASSERT_EQ(Hint(), "Drag here to make this menu float");
    Press(strip);
    Move(strip + QPoint(30, 40));
    ASSERT_EQ(file->CaptionStyle, 2) << "torn off";
    EXPECT_EQ(Hint(), "");
    Release(strip + QPoint(30, 40));
    EXPECT_EQ(Hint(), "");
    Move(At(file, QPoint(w->width() + 60, w->height() + 60)));
    EXPECT_EQ(Hint(), "");

    Command({"Cut", "Cu&t"})->Hint = QStringLiteral("Cut the selection");
    Click(On(main, "&Edit"));
    Win(main)->timMouseNoMove.Fire();
    ASSERT_TRUE(Win(edit)->isVisible());
    Move(On(edit, "Cu&t"));
    Move(On(edit, "Cu&t"));
    ASSERT_EQ(Hint(), "Cut the selection");
    Click(On(edit, "Cu&t"));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_FALSE(Win(edit)->isVisible());
    EXPECT_EQ(Hint(), "");
}

TEST_F(PopupTest, ASubToolbarAlreadyFloatingFlashesInsteadOfOpeningAgain) {
    // Inside the screen also at QT_SCALE_FACTOR=2 (400 × 400).
    manager->ShowToolbarAt("File Menu", 250, 250, 0, nullptr);
    Click(On(main, "&File"));
    Win(main)->timMouseNoMove.Fire();
    EXPECT_EQ(Win(main)->ChildPopup, nullptr);
    EXPECT_EQ(Win(file)->pos(), QPoint(250, 250));
    EXPECT_TRUE(Win(file)->Flashing);
    EXPECT_TRUE(Win(file)->timerFlash.Enabled());
    EXPECT_EQ(Win(file)->timerFlash.Interval(), 200);
    Win(file)->timerFlash.Fire();
    EXPECT_FALSE(Win(file)->Flashing);
    EXPECT_FALSE(Win(file)->timerFlash.Enabled());
}

TEST_F(PopupTest, ATearOffMenuStaysAPopupWithoutADragAndBecomesATitledWindowWithOne) {
    file->CaptionStyle = 1;
    OpenFile();
    TfrmTB* w = Win(file);
    EXPECT_EQ(file->CaptionStyle, 1);
    const QPoint strip = At(file, QPoint(20, 5));
    Move(strip);
    Move(strip);
    ASSERT_TRUE(w->CaptionHot);
    Press(strip);
    Release(strip);
    EXPECT_EQ(file->CaptionStyle, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ParentPopup, Win(main));

    const int height = w->height();
    Move(strip);
    Press(strip);
    Move(strip + QPoint(1, 1)); // not yet a drag
    EXPECT_EQ(file->CaptionStyle, 1);
    Move(strip + QPoint(30, 40));
    EXPECT_EQ(file->CaptionStyle, 2);
    EXPECT_EQ(w->height(), height + 9);
    EXPECT_EQ(w->ParentPopup, nullptr);
    EXPECT_EQ(Win(main)->ChildPopup, nullptr);
    EXPECT_TRUE(Win(main)->isVisible()) << "a titled parent stays";
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_EQ(Desktop::Instance().Capture(), WindowShared::MouseForm);
    const QPoint before = w->pos();
    Move(strip + QPoint(50, 70));
    EXPECT_EQ(w->pos(), before + QPoint(20, 30)) << "it moves with the mouse";
    Release(strip + QPoint(50, 70));
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(PopupTest, TearingOffFromAMenuClosesThatMenu) {
    recent->CaptionStyle = 1;
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    OpenFrom(file, "&Recent", recent);
    const QPoint strip = At(recent, QPoint(20, 5));
    Move(strip);
    Move(strip);
    Press(strip);
    Move(strip + QPoint(10, 10));
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_TRUE(Win(recent)->isVisible());
    EXPECT_EQ(recent->CaptionStyle, 2);
    Release(strip + QPoint(10, 10));
}

TEST_F(PopupTest, AClickOutsideAPopupClosesItAndReachesTheWindowUnderTheCursor) {
    Bystander below;
    below.setGeometry(500, 400, 200, 200);
    below.show();
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    Move(On(file, "&Open"));
    Move({550, 450});
    EXPECT_EQ(Desktop::Instance().Capture(), Win(file)) << "a pop-up keeps the capture";
    Press({550, 450});
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_TRUE(below.events.empty()) << "the repeated click is queued";
    Desktop::Instance().FlushPostedInput();
    ASSERT_EQ(below.events.size(), 1u);
    EXPECT_EQ(below.events[0].first, QEvent::MouseButtonPress);
    EXPECT_EQ(below.events[0].second, QPoint(50, 50));
    EXPECT_TRUE(chosen.empty());
}

TEST_F(PopupTest, AClickOutsideACascadeFromTheMenuBarClosesItThroughTheParent) {
    Bystander below;
    below.setGeometry(500, 400, 200, 200);
    below.show();
    OpenFile();
    Move(On(file, "&Open"));
    Move(On(file, "&Open"));
    Move({560, 460});
    Press({560, 460});
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_TRUE(Win(main)->isVisible());
    EXPECT_FALSE(Win(main)->ChildActive);
    Desktop::Instance().FlushPostedInput();
    ASSERT_EQ(below.events.size(), 1u);
    EXPECT_EQ(below.events[0].second, QPoint(60, 60));
}

TEST_F(PopupTest, ARightClickOutsideAPopupClosesItAndArrivesAsARightClick) {
    Receiver below;
    below.setGeometry(500, 400, 200, 200);
    below.show();
    Desktop::Instance().AddWindow(&below);
    ASSERT_TRUE(manager->PopupToolbar("File Menu", false));
    Move(On(file, "&Open"));
    Move({520, 430});
    below.messages.clear();
    RightPress({520, 430});
    EXPECT_FALSE(Win(file)->isVisible());
    ASSERT_EQ(below.messages.size(), 2u);
    EXPECT_EQ(below.messages[0].msg, MouseMsg::MouseMove);
    EXPECT_EQ(below.messages[1].msg, MouseMsg::RButtonDown);
    EXPECT_EQ(below.messages[1].Pos(), QPoint(20, 30));
    EXPECT_EQ(below.messages[1].keys, MK_RBUTTON);
    Desktop::Instance().RemoveWindow(&below);
}

TEST_F(PopupTest, AModalDialogTakesTheCaptureAndClosesTheCascade) {
    OpenFile();
    OpenFrom(file, "&Recent", recent);
    Move(On(recent, "One"));
    ASSERT_EQ(Desktop::Instance().Capture(), Win(recent));
    QDialog dialog(&host);
    dialog.setModal(true);
    dialog.show();
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_FALSE(Win(recent)->isVisible());
    EXPECT_FALSE(Win(file)->isVisible());
    EXPECT_TRUE(Win(main)->isVisible());
    EXPECT_FALSE(Win(main)->ChildActive);
    EXPECT_EQ(main->HotCommand, nullptr);
    EXPECT_FALSE(Win(main)->timMouseNoMove.Enabled());
    // While it is open, no window of the kit takes the mouse from it.
    Move(On(main, "&Edit"));
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    dialog.hide();
    Move(On(main, "&Edit"));
    EXPECT_EQ(Desktop::Instance().Capture(), Win(main));
}

// The handler of a command opens a modal dialog, as an About button does.
TEST_F(PopupTest, ADialogOpenedFromAPoppedUpToolbarOrAFloatingOneGetsTheMouse) {
    tbToolbar* tools = Toolbar("Tools", {{{"About", "&About"}}}, false, 2, false);
    tbToolbar* test = Toolbar("Test Menu", {{{"Tools", "T&ools", "Tools"}}}, true, 0, false);
    manager->ResetToolbars();
    QDialog dialog(&host);
    dialog.setModal(true);
    manager->OnCommandSelected = [&](TToolbarManager*, QString, QString, QString, bool) {
        dialog.show();
    };
    ASSERT_TRUE(manager->ShowToolbarAt("Test Menu", 300, 300, 0, nullptr));
    OpenFrom(test, "T&ools", tools);
    EXPECT_EQ(tools->CaptionStyle, 1) << "popped up with a tear-off strip";
    Move(On(tools, "&About"));
    Move(On(tools, "&About"));
    Press(On(tools, "&About"));
    Release(On(tools, "&About"));
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_FALSE(Win(tools)->isVisible());
    EXPECT_FALSE(Win(test)->isVisible());
    dialog.hide();

    // Floating, the window chooses the command and would take the mouse back at once.
    tools->CaptionStyle = 2;
    ASSERT_TRUE(manager->ShowToolbarAt("Tools", 300, 300, 2, nullptr));
    Move(On(tools, "&About"));
    Move(On(tools, "&About"));
    ASSERT_EQ(Desktop::Instance().Capture(), Win(tools));
    Press(On(tools, "&About"));
    Release(On(tools, "&About"));
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_TRUE(Win(tools)->isVisible());
    EXPECT_EQ(tools->HotCommand, nullptr);
    dialog.hide();
}
