// The mouse engine on floating windows: what presses and releases choose, the close button,
// the sizing edges and resizing, accelerators, drop arrows, and handlers that pull the
// windows away under the engine's feet.

#include "kit_fixture.h"

#include "engine/mouse_engine.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// SetUp builds a toolbar and a titled menu, each with one disabled item, and creates their windows
// at once. The tests then move, press and release at screen points taken from the items' captions,
// and read the outcome from chosen and from the state of toolbar and window. A toolbar added later
// in a test has no window yet and must be given one by hand, as SizeFieldToolbar does.
class EngineTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        bar = Toolbar("Formatting",
                      {{{"Bold", "&Bold", {}, true}, {"Cut", "Cu&t"}, {"Copy", "&Copy"}},
                       {{"Left", "&Left"}, {"Centre", "C&entre"}, {"Right", "&Right"}},
                       {{"Off", "&Disabled", {}, false, false}}},
                      false, 2, true, {100, 100});
        menu = Toolbar(
            "Menu", {{{"Open", "&Open"}, {"Save", "&Save"}, {"Gone", "&Gone", {}, false, false}}},
            true, 2, true, {100, 400});
        CreateWindows();
    }
    // A toolbar "Edits" with its window, holding one edit field "Size" 40 px wide with a
    // drop-down arrow.
    tbToolbar* SizeFieldToolbar() {
        tbToolbar* t = Toolbar("Edits", {{{"Size", "Size"}}}, false, 2, false);
        tbCommand* size = Command({"Size", "Size"});
        size->IsEdit = true;
        size->DropDownArrow = true;
        size->EditWidth = 40;
        // The window's constructor is passed only the manager and learns its toolbar from this
        // shared pointer. It has to be set before the window is made and cleared right after, so
        // that no later window is tied to the same toolbar.
        ManagerShared::CreatingToolbar = t;
        t->Window = new TfrmTB(manager.get());
        ManagerShared::CreatingToolbar = nullptr;
        return t;
    }
    tbToolbar* bar = nullptr;
    tbToolbar* menu = nullptr;
};

} // namespace

TEST_F(EngineTest, APlainButtonIsChosenOnTheReleaseOverTheItemItWasPressedOn) {
    Move(On(bar, "Cu&t"));
    Press(On(bar, "Cu&t"));
    EXPECT_EQ(bar->PressedCommand, Command({"Cut", "Cu&t"}));
    EXPECT_TRUE(chosen.empty());
    Move(On(bar, "&Copy"));
    EXPECT_EQ(bar->HotCommand, Command({"Cut", "Cu&t"})) << "the pressed item keeps the mouse";
    Release(On(bar, "&Copy"));
    EXPECT_TRUE(chosen.empty()) << "released elsewhere: nothing";
    EXPECT_EQ(bar->PressedCommand, nullptr);

    // Leaving the pressed item does not cancel the press. Coming back before the release still
    // chooses it, and exactly once.
    Move(On(bar, "Cu&t"));
    Press(On(bar, "Cu&t"));
    Move(On(bar, "&Copy"));
    Move(On(bar, "Cu&t"));
    Release(On(bar, "Cu&t"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false}}));
}

// A toggle changes Down before it raises the event, so the handler is passed the state after the
// press: true the first time, false the second.
TEST_F(EngineTest, AToggleActsOnThePressWithItsNewState) {
    tbCommand* bold = Command({"Bold", "&Bold"});
    Move(On(bar, "&Bold"));
    Press(On(bar, "&Bold"));
    EXPECT_TRUE(bold->Down);
    ASSERT_EQ(chosen, (std::vector<Chosen>{{"Test", "Bold", "&Bold", true}}));
    Release(On(bar, "&Bold"));
    EXPECT_EQ(chosen.size(), 1u) << "the release does nothing more";
    Move(On(bar, "&Bold"));
    Press(On(bar, "&Bold"));
    EXPECT_FALSE(bold->Down);
    EXPECT_EQ(chosen.back(), (Chosen{"Test", "Bold", "&Bold", false}));
}

TEST_F(EngineTest, InAMenuTheItemUnderTheReleaseIsChosenWhereverThePressWas) {
    // The press on Open binds nothing in a menu. In a toolbar the same movement would choose
    // nothing, since there the pressed item keeps the mouse.
    Move(On(menu, "&Open"));
    Press(On(menu, "&Open"));
    Move(On(menu, "&Save"));
    Release(On(menu, "&Save"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Save", "&Save", false}}));
    EXPECT_TRUE(Win(menu)->isVisible()) << "a titled menu stays open";
}

TEST_F(EngineTest, DisabledItemsAreNeverChosen) {
    // Both kinds are tried because they choose by different rules, the toolbar by the pressed item
    // and the menu by the item under the release.
    for (auto [t, caption] : {std::pair{bar, "&Disabled"}, std::pair{menu, "&Gone"}}) {
        Move(On(t, caption));
        Press(On(t, caption));
        Release(On(t, caption));
    }
    EXPECT_TRUE(chosen.empty());
}

TEST_F(EngineTest, TheCloseButtonHidesTheWindowOnlyWhenReleasedOnIt) {
    TfrmTB* w = Win(bar);
    const QPoint close = At(bar, QPoint(w->width() - 10, 10));
    Move(close);
    Press(close);
    // Two flags work together: ClosePressed says that the press began on the button and lasts
    // until the release, CloseDown says whether the mouse is over the button at the moment. The
    // window closes only if both hold at the release.
    EXPECT_TRUE(w->ClosePressed);
    EXPECT_TRUE(w->CloseDown);
    Move(At(bar, QPoint(w->width() - 30, 10)));
    EXPECT_FALSE(w->CloseDown) << "drawn up while the mouse is off it";
    Release(At(bar, QPoint(w->width() - 30, 10)));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->ClosePressed);

    Move(close);
    Press(close);
    Move(At(bar, QPoint(w->width() - 30, 10)));
    Move(close);
    EXPECT_TRUE(w->CloseDown);
    Release(close);
    EXPECT_FALSE(w->isVisible());
    // The window that took the press is gone from the screen now, so it must not go on holding the
    // capture.
    EXPECT_EQ(Desktop::Instance().Capture(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(EngineTest, PressesOnTheTwoPixelEdgesHandTheResizeToTheCaptureForm) {
    TfrmTB* w = Win(bar);
    const int width = w->width();
    const int height = w->height();
    // The points are in window coordinates. On the near side pixels 1 and 2 size the window and
    // the outermost pixel 0 does not; on the far side the last two pixels, width - 1 and width -
    // 2, do.
    struct Case {
        QPoint client;
        bool sizing;
        bool horizontally;
        bool farEdge;
    } cases[] = {
        {{width - 1, 30}, true, true, true},   {{width - 2, 30}, true, true, true},
        {{1, 30}, true, true, false},          {{2, 30}, true, true, false},
        {{40, height - 1}, true, false, true}, {{40, 1}, true, false, false},
        {{0, 30}, false, false, false},        {{40, 0}, false, false, false},
    };
    TfrmMouse& mouse = WindowShared::Mouse();
    for (const Case& c : cases) {
        Move(At(bar, c.client));
        Press(At(bar, c.client));
        const bool sizing = mouse.SizingWindow == w;
        EXPECT_EQ(sizing, c.sizing) << c.client.x() << "," << c.client.y();
        if (sizing) {
            EXPECT_EQ(Desktop::Instance().Capture(), &mouse);
            EXPECT_EQ(mouse.SizeHorizontally, c.horizontally);
            EXPECT_EQ(mouse.SizeAtFarEdge, c.farEdge);
        }
        // The mouse does not move between press and release, so the window keeps its size, and the
        // width and height read at the start stay right for the following cases.
        Release(At(bar, c.client));
        EXPECT_EQ(mouse.SizingWindow, nullptr);
    }
}

TEST_F(EngineTest, DraggingTheRightEdgeSnapsToLayoutsWithTheLeftEdgeStaying) {
    TfrmTB* w = Win(bar);
    const tbLayouts& layouts = *bar->Layouts;
    // The drag below reads layouts[1], and the list needs enough different widths to snap between.
    ASSERT_GE(layouts.Count(), 3);
    const int left = w->x();
    const int rows = bar->Layout->Count();
    const QPoint edge = At(bar, QPoint(w->width() - 1, 20));
    Move(edge);
    Press(edge);
    // Less than the way to the next layout: nothing changes.
    Move(edge - QPoint(3, 0));
    EXPECT_EQ(bar->Layout, layouts.First());
    // Narrower than the second layout: the window shows more rows, left edge in place.
    const int target = left + 14 + layouts[1]->Width - 1;
    // The window's frame adds 14 px to a layout's width and 24 px to its height. The target is one
    // pixel less than the second layout needs: if that were 100 px wide, its window would take 114
    // and the mouse stops at 113, so a narrower layout with more rows has to be taken.
    Move(QPoint(target, edge.y()));
    EXPECT_GT(bar->Layout->Count(), rows);
    EXPECT_EQ(w->x(), left);
    EXPECT_EQ(w->width(), 14 + bar->Layout->Width);
    EXPECT_EQ(w->height(), 24 + bar->Layout->Height);
    Release(QPoint(target, edge.y()));
    // The width reached is stored in the toolbar as its floating width once the button is
    // released.
    EXPECT_EQ(bar->FloatWidth, w->width());
}

TEST_F(EngineTest, DraggingTheLeftEdgeRightKeepsTheRightEdge) {
    TfrmTB* w = Win(bar);
    const tbLayouts& layouts = *bar->Layouts;
    const int right = w->x() + w->width();
    const QPoint edge = At(bar, QPoint(1, 20));
    Move(edge);
    Press(edge);
    // The same sum as for the right edge, measured from the other side. The window has to move
    // right by just the width it loses, or the right edge would wander during the drag.
    Move(QPoint(right - (14 + layouts[1]->Width - 1), edge.y()));
    EXPECT_NE(bar->Layout, layouts.First());
    EXPECT_EQ(w->x() + w->width(), right);
    Release(QPoint(right - 100, edge.y()));
}

TEST_F(EngineTest, PressByMnemonicPressesTheFirstItemWhoseAcceleratorMatches) {
    // Both "&Centre"-like captions mark different letters; "e" is marked by "C&entre" only,
    // "c" by "&Copy" first (the 't' of "Cu&t" does not count for "c").
    Desktop::Instance().SetCursorPos({5, 5});
    // The capital "C" finds "&Copy", so the letter's case doesn't matter.
    EXPECT_TRUE(PressByMnemonic(bar, Win(bar)->WindowCanvas(), 22, QChar('C'), nullptr));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Copy", "&Copy", false}}));
    EXPECT_TRUE(WindowShared::IgnoringMouse());
    // A matched accelerator makes the kit ignore the mouse until this timer runs. The test fires
    // it by hand instead of waiting.
    WindowShared::Mouse().timerIgnoreMouse.Fire();
    EXPECT_FALSE(WindowShared::IgnoringMouse());
    EXPECT_FALSE(PressByMnemonic(bar, Win(bar)->WindowCanvas(), 22, QChar('z'), nullptr));
    EXPECT_FALSE(WindowShared::IgnoringMouse()) << "no match generates no input";

    // "&&" shows as a plain ampersand, and the character "&" itself works as the accelerator of
    // such a caption.
    tbToolbar* amp = Toolbar("Amp", {{{"Amp", "A&&B"}, {"Bee", "&Bee"}}}, false, 2, false);
    // The fixture created its windows before this toolbar existed, so its window is made here,
    // with CreatingToolbar set around the constructor.
    ManagerShared::CreatingToolbar = amp;
    amp->Window = new TfrmTB(manager.get());
    ManagerShared::CreatingToolbar = nullptr;
    ASSERT_TRUE(manager->ShowToolbarAt("Amp", 300, 500, 2, nullptr));
    chosen.clear();
    EXPECT_TRUE(PressByMnemonic(amp, amp->Window->WindowCanvas(), 22, QChar('&'), nullptr));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Amp", "A&&B", false}}));
}

TEST_F(EngineTest, APressOnADropArrowOpensTheListAtTheArrowAndAReadOnlyBoxToo) {
    tbToolbar* t = SizeFieldToolbar();
    tbCommand* size = Command({"Size", "Size"});
    // Room below and to the right for the list also at QT_SCALE_FACTOR=2 (400 × 400).
    manager->ShowToolbarAt("Edits", 200, 180, 2, nullptr);
    int dropDowns = 0;
    manager->OnDropdown = [&](TToolbarManager*, QString, QString, QStringList& values) {
        ++dropDowns;
        values << "10"
               << "12";
    };
    TfrmDD& list = WindowShared::DropDown();
    const QRect item = ItemRect(t, "Size");
    const int itemWidth = size->Width(Win(t)->WindowCanvas(), false, false);
    // The arrow: 11 wide, its left edge 16 px before the item's far end, 3 px on with a caption.
    const QPoint arrow(item.x() + itemWidth - 16 + 3 + 5, item.y() + 10);
    Move(At(t, arrow));
    ASSERT_EQ(t->HotCommand, size);
    Press(At(t, arrow));
    ASSERT_EQ(dropDowns, 1);
    ASSERT_TRUE(list.isVisible());
    const int arrowRight = Win(t)->mapToGlobal(QPoint(item.x() + itemWidth - 16 + 3 + 11, 0)).x();
    const int arrowBottom = Win(t)->mapToGlobal(QPoint(0, item.y() + 20)).y();
    // The list starts one pixel left of the box: 40 for the box, 11 for the arrow and 1 more make
    // the 52 px before the arrow's right end.
    EXPECT_EQ(list.x(), arrowRight - (40 + 12));
    EXPECT_EQ(list.y(), arrowBottom - 1);
    EXPECT_GT(list.width(), 40 + 11);
    EXPECT_EQ(t->HotCommand, size) << "the item stays hot while its list is open";
    Release(At(t, arrow));
    list.hide();

    // The box of a writable field opens the field, of a read-only one the list.
    const QPoint box(item.x() + itemWidth - 30, item.y() + 8);
    // The box covers the 40 px left of the arrow, from 53 to 13 px before the item's end, so a
    // point 30 px before the end is well inside it.
    Move(At(t, box));
    Press(At(t, box));
    EXPECT_TRUE(Win(t)->ed->isVisible());
    EXPECT_EQ(t->EditCommand, size);
    Release(At(t, box));
    // Closes the field, so that the next press meets an idle toolbar and only ReadOnly makes the
    // difference.
    Win(t)->CommitEdit();
    size->ReadOnly = true;
    Move(At(t, box));
    Press(At(t, box));
    // The count goes up from 1 to 2: a read-only box asks the handler for its lines just as the
    // arrow does.
    EXPECT_EQ(dropDowns, 2);
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(Win(t)->ed->isVisible());
}

// Near the screen's bottom edge the list opens above its field, and near its right edge it
// moves left, so that every line of it can be seen and chosen.
TEST_F(EngineTest, ADropDownListNearTheScreensEdgesOpensAboveItsFieldAndStaysOnTheScreen) {
    tbToolbar* t = SizeFieldToolbar();
    tbCommand* size = Command({"Size", "Size"});
    manager->OnDropdown = [](TToolbarManager*, QString, QString, QStringList& values) {
        values << "10"
               << "12";
    };
    // The edges come from the screen the test runs on, so the positions near the bottom and the
    // right hold at any resolution.
    const QRect screen = Desktop::AvailableArea(QRect(0, 0, 1, 1));
    TfrmDD& list = WindowShared::DropDown();
    struct Case {
        const char* where;
        int x, y;
        bool above;
    };
    for (const Case& c :
         {Case{"with room below", 300, 150, false},
          Case{"at the bottom", 300, screen.bottom() - 40, true},
          Case{"at the bottom right", screen.right() - 60, screen.bottom() - 40, true}}) {
        SCOPED_TRACE(c.where);
        // The toolbar is shown in the first round only. After that it stays visible and MoveTo
        // takes it to each new place.
        if (!Win(t)->isVisible())
            manager->ShowToolbarAt("Edits", c.x, c.y, 2, nullptr);
        Win(t)->MoveTo(c.x, c.y);
        const QRect item = ItemRect(t, "Size");
        const int itemWidth = size->Width(Win(t)->WindowCanvas(), false, false);
        const QPoint arrow(item.x() + itemWidth - 16 + 3 + 5, item.y() + 10);
        Move(At(t, arrow));
        Press(At(t, arrow));
        ASSERT_TRUE(list.isVisible());
        const int fieldTop = Win(t)->mapToGlobal(QPoint(0, item.y())).y();
        const int fieldBottom = Win(t)->mapToGlobal(QPoint(0, item.y() + 20)).y();
        // The list overlaps its field by one pixel on either side, hence + 1 when it opens above
        // and - 1 when it opens below.
        if (c.above)
            EXPECT_EQ(list.y() + list.height(), fieldTop + 1) << "its bottom on the field's top";
        else
            EXPECT_EQ(list.y(), fieldBottom - 1) << "below the field where there is room";
        EXPECT_TRUE(screen.contains(list.geometry()))
            << list.geometry().x() << "," << list.geometry().y() << " " << list.geometry().width()
            << "x" << list.geometry().height();
        Release(At(t, arrow));
        // Each round has to start with the list closed, or the next press would meet the list of
        // the round before.
        list.hide();
    }
}

TEST_F(EngineTest, CommandsSharingNameAndCaptionEachRaiseTheEventInCatalogueOrder) {
    auto* second = new tbCategory;
    second->Name = QStringLiteral("Second");
    manager->Categories->Add(second);
    tbCommand* twin = second->AddCommand();
    twin->Name = "Cut";
    twin->Caption = "Cu&t";
    // The twin has the same name and caption but the opposite Down state, so the two expected
    // events differ in category and in the last value.
    twin->Down = true;
    Move(On(bar, "Cu&t"));
    Press(On(bar, "Cu&t"));
    Release(On(bar, "Cu&t"));
    EXPECT_EQ(chosen, (std::vector<Chosen>{{"Test", "Cut", "Cu&t", false},
                                           {"Second", "Cut", "Cu&t", true}}));
    // The count must be back at zero once the events are out, since a leftover update would keep
    // the manager from working normally.
    EXPECT_EQ(manager->UpdateCount, 0);
}

TEST_F(EngineTest, AHandlerThatResetsTheToolbarsFreesTheOldWindowsOnlyAfterwards) {
    // A QPointer turns null when its object is destroyed, so it can tell a window that is only
    // hidden from one that is already freed.
    QPointer<TfrmTB> old = Win(menu);
    manager->OnCommandSelected = [this](TToolbarManager*, QString, QString, QString, bool) {
        manager->ResetToolbars();
    };
    Move(On(menu, "&Open"));
    Press(On(menu, "&Open"));
    Release(On(menu, "&Open"));
    ASSERT_TRUE(old) << "freed later, not under its own feet";
    EXPECT_FALSE(old->isVisible());
    EXPECT_NE(menu->Window, old.data());
    EXPECT_EQ(manager->UpdateCount, 0);
    // Carries out the pending deletes, which would otherwise wait for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

TEST_F(EngineTest, AHandlerThatFreesTheManagerEndsTheChoiceQuietly) {
    manager->OnCommandSelected = [this](TToolbarManager*, QString, QString, QString, bool) {
        // This destroys the manager that stores the handler, in the middle of its own call. The
        // code that raised the event must notice this and touch neither the manager nor its
        // toolbars afterwards.
        manager.reset();
    };
    Move(On(menu, "&Open"));
    Press(On(menu, "&Open"));
    Release(On(menu, "&Open"));
    EXPECT_FALSE(manager);
    // The windows' deferred deletes run here, inside the test, so that a fault in freeing them
    // after the manager shows up in this test and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
