// The manager's operations: command state by name, repaint batching, showing and popping up
// toolbars, the dock operations without dock areas, and creating and freeing the windows.

#include "../window/kit_fixture.h"

#include "platform/stream.h"
#include "test_support.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Counts repaints from the fixture's invalidated list, which pairs a window with the rectangle to
// repaint. The list also grows outside the call under test, so a test that counts clears it after
// CreateWindows.
class ManagerOps : public KitTest {
protected:
    // Whole-window invalidations of a toolbar's window.
    int WholeRepaints(tbToolbar* t) const {
        int n = 0;
        for (const auto& [w, r] : invalidated)
            if (w == t->Window && r == t->Window->rect())
                ++n;
        return n;
    }
    // Counts partial and whole repaints alike, so one item repainted in two places gives 2.
    int RepaintsOf(tbToolbar* t) const {
        int n = 0;
        for (const auto& [w, r] : invalidated)
            n += w == t->Window;
        return n;
    }
};

} // namespace

TEST_F(ManagerOps, SetCommandDownSetsEveryCommandSoNamedAndRepaintsOnlyChangedOnes) {
    // A second command named Bold in another category. Toolbar B gets both, with different
    // captions because ItemRect is given the caption to find an item.
    auto* second = new tbCategory;
    second->Name = "Second";
    manager->Categories->Add(second);
    tbCommand* other = second->AddCommand();
    other->Name = "Bold";
    other->Caption = "Bold too";
    tbToolbar* a = Toolbar("A", {{{"Bold", "&Bold"}}});
    tbToolbar* b = Toolbar("B", {{{"Bold", "&Bold"}}}, false, 2, true, {100, 300});
    b->Groups->Items(0)->Add(other);
    CreateWindows();
    invalidated.clear();
    manager->SetCommandDown("Bold", true);
    EXPECT_TRUE(Command({"Bold", "&Bold"})->Down);
    EXPECT_TRUE(other->Down);
    EXPECT_TRUE(Invalidated(Win(a), ItemRect(a, "&Bold")));
    EXPECT_TRUE(Invalidated(Win(b), ItemRect(b, "&Bold")));
    EXPECT_TRUE(Invalidated(Win(b), ItemRect(b, "Bold too")));
    invalidated.clear();
    manager->SetCommandDown("Bold", true);
    EXPECT_TRUE(invalidated.empty()) << "nothing changed, nothing repainted";
    // A name that no command has is passed over without an error.
    manager->SetCommandDown("Nothing", true);
    EXPECT_TRUE(invalidated.empty());
}

TEST_F(ManagerOps, SetCommandEnabledAndSetCommandTextChangeOnlyWhatDiffers) {
    tbToolbar* t = Toolbar("A", {{{"Font", "Font"}, {"Cut", "Cu&t"}}});
    CreateWindows();
    invalidated.clear();
    // The text is still empty and Cut is still enabled, so setting either to the value it has asks
    // for no repaint; only the calls with a new value do.
    manager->SetCommandText("Font", "");
    EXPECT_TRUE(invalidated.empty());
    manager->SetCommandText("Font", "Arial");
    EXPECT_EQ(Command({"Font", "Font"})->EditText, "Arial");
    EXPECT_TRUE(Invalidated(Win(t), ItemRect(t, "Font")));
    invalidated.clear();
    manager->SetCommandText("Font", "Arial");
    manager->SetCommandEnabled("Cut", true);
    EXPECT_TRUE(invalidated.empty());
    manager->SetCommandEnabled("Cut", false);
    EXPECT_FALSE(Command({"Cut", "Cu&t"})->Enabled);
    EXPECT_TRUE(Invalidated(Win(t), ItemRect(t, "Cu&t")));
}

TEST_F(ManagerOps, RefreshCommandRepaintsTheLastOccurrenceOnAToolbarOrLaysItOutAgain) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}, {"Copy", "&Copy"}}, {{"Cut", "Cu&t"}}});
    CreateWindows();
    // Worked out with the window's own canvas, area and item size, so that the rectangles match
    // those the window repaints. Their order is Cut, Copy, Cut.
    const std::vector<PlacedItem> items =
        PlaceItems(*t, Win(t)->WindowCanvas(), Win(t)->ItemsRect(), Win(t)->ItemSize());
    ASSERT_EQ(items.size(), 3u);
    invalidated.clear();
    // The toolbar is handled once (at the command's last place in it); the item repaint covers
    // the command wherever it shows there, each place once.
    manager->RefreshCommand(Command({"Cut", "Cu&t"}), false);
    // One pass over the toolbar with two places for Cut gives 2; a pass for each occurrence would
    // give 4.
    EXPECT_EQ(RepaintsOf(t), 2);
    EXPECT_TRUE(Invalidated(Win(t), items[0].rect));
    EXPECT_TRUE(Invalidated(Win(t), items[2].rect));
    EXPECT_FALSE(Invalidated(Win(t), items[1].rect));

    // The first layout's width is noted before the caption grows. Passing true asks for a new
    // layout instead of a mere repaint, and the window then follows at 14 more than the width of
    // the layout in use.
    const int before = t->Layouts->First()->Width;
    Command({"Cut", "Cu&t"})->Caption = "Cut to the clipboard";
    manager->RefreshCommand(Command({"Cut", "Cut to the clipboard"}), true);
    EXPECT_GT(t->Layouts->First()->Width, before) << "measured again with the longer caption";
    EXPECT_EQ(Win(t)->width(), 14 + t->Layout->Width);
}

TEST_F(ManagerOps, RepaintsAskedForDuringAnUpdateHappenOnceAtTheOutermostEnd) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}}});
    tbToolbar* u = Toolbar("B", {{{"Copy", "&Copy"}}}, false, 2, true, {100, 300});
    CreateWindows();
    invalidated.clear();
    // Updates nest: the count goes to 2, and the waiting repaints are carried out when it is back
    // at 0.
    manager->BeginUpdate();
    manager->BeginUpdate();
    for (int i = 0; i < 3; ++i)
        manager->RefreshToolbar("A");
    manager->RefreshToolbar("B");
    manager->RefreshToolbar("Nothing");
    // Three requests for A leave one entry and the unknown name leaves none. Names wait in the
    // order they were first asked for.
    EXPECT_EQ(manager->PendingRefresh, (QStringList{"A", "B"}));
    // From 2 to 1: an inner end repaints nothing.
    manager->EndUpdate();
    EXPECT_EQ(WholeRepaints(t), 0);
    manager->EndUpdate();
    EXPECT_EQ(WholeRepaints(t), 1);
    EXPECT_EQ(WholeRepaints(u), 1);
    EXPECT_TRUE(manager->PendingRefresh.isEmpty());

    // Unpaired: the count goes below zero and repaints are immediate.
    manager->EndUpdate();
    EXPECT_EQ(manager->UpdateCount, -1);
    manager->RefreshToolbar("A");
    // Two in all, since the list was not cleared: one from the batch and one made at once.
    EXPECT_EQ(WholeRepaints(t), 2);
    // From -1 this only gets back to 0, the count of a manager with no update open.
    manager->BeginUpdate();
    EXPECT_EQ(manager->UpdateCount, 0);
}

TEST_F(ManagerOps, ShowToolbarAtChangesTheCaptionStyleOfAllButPlainPopups) {
    tbToolbar* titled = Toolbar("Titled", {{{"Open", "&Open"}}}, true, 2, false);
    tbToolbar* plain = Toolbar("Plain", {{{"Save", "&Save"}}}, true, 0, false);
    CreateWindows();
    // Both heights are taken before showing. The titled window loses its caption and becomes 15
    // lower; the plain one is at style 0 already and keeps its height.
    const int titledHeight = Win(titled)->height();
    const int plainHeight = Win(plain)->height();
    TfrmTB* w = manager->ShowToolbarAt("Titled", 200, 210, 0, nullptr);
    ASSERT_EQ(w, Win(titled));
    EXPECT_EQ(titled->CaptionStyle, 0);
    EXPECT_EQ(w->height(), titledHeight - 15);
    EXPECT_EQ(w->pos(), QPoint(200, 210));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(titled->Visible);
    // The toolbar's own position and visibility are brought in line too, not only the window.
    EXPECT_EQ(QPoint(titled->Left, titled->Top), QPoint(200, 210));
    ASSERT_TRUE(manager->ShowToolbarAt("Plain", 300, 310, 1, nullptr));
    EXPECT_EQ(plain->CaptionStyle, 0);
    EXPECT_EQ(Win(plain)->height(), plainHeight);
    EXPECT_EQ(manager->ShowToolbarAt("Nothing", 0, 0, 0, nullptr), nullptr);
}

TEST_F(ManagerOps, PopupToolbarOpensAtTheCursorAndFlashesAToolbarAlreadyShowing) {
    tbToolbar* t = Toolbar("Test 1", {{{"Open", "&Open"}}}, true, 1, false);
    CreateWindows();
    Desktop::Instance().SetCursorPos({250, 260});
    TfrmTB* w = manager->PopupToolbar("Test 1", false);
    ASSERT_EQ(w, Win(t));
    EXPECT_EQ(w->pos(), QPoint(250, 260));
    EXPECT_EQ(t->CaptionStyle, 0);
    EXPECT_EQ(w->ParentPopup, nullptr);
    // The cursor is moved so that a second opening would show as a move. Instead the call returns
    // null and the window flashes where it is, so null does not mean that the toolbar is unknown.
    Desktop::Instance().SetCursorPos({400, 400});
    EXPECT_EQ(manager->PopupToolbar("Test 1", true), nullptr);
    EXPECT_TRUE(w->Flashing);
    EXPECT_EQ(w->pos(), QPoint(250, 260));
}

TEST_F(ManagerOps, WithoutDockAreasNumberedToolbarsFloatAndTheirNumberIsReset) {
    tbToolbar* shown = Toolbar("Shown", {{{"A", "A"}}}, false, 2, true, {120, 130});
    tbToolbar* hidden = Toolbar("Hidden", {{{"B", "B"}}}, false, 2, false);
    // There is no area 2, so CreateWindows has nothing to dock to: it shows the window at its
    // stored place and sets the number back to 0.
    shown->DockIndex = 2;
    CreateWindows();
    EXPECT_EQ(manager->FindDockArea(1), nullptr);
    EXPECT_TRUE(Win(shown)->isVisible());
    EXPECT_EQ(Win(shown)->pos(), QPoint(120, 130));
    EXPECT_FALSE(shown->Docked);
    EXPECT_EQ(shown->DockIndex, 0);
    // A hidden toolbar gets a window with its title as well; it just stays unshown.
    EXPECT_FALSE(Win(hidden)->isVisible());
    EXPECT_EQ(Win(hidden)->windowTitle(), "Hidden");
    manager->UndockToolbar("Shown"); // not docked: nothing
    EXPECT_TRUE(Win(shown)->isVisible());
}

TEST_F(ManagerOps, FreeingAndResettingTheWindowsLeavesEveryToolbarWithAFreshOne) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}}});
    CreateWindows();
    // A QPointer turns null when its object is destroyed, which a raw pointer could not show.
    QPointer<TfrmTB> old = Win(t);
    manager->FreeToolbarWindows();
    EXPECT_FALSE(old) << "outside any handler a window goes at once";
    // The toolbar must not be left pointing at the destroyed window.
    EXPECT_EQ(t->Window, nullptr);
    manager->ResetToolbars();
    ASSERT_TRUE(t->Window);
    EXPECT_TRUE(t->Window->isVisible());
}

// A toolbar added after the windows were made gets its window from a second call; the others
// keep theirs, and no window is left behind showing a toolbar that the manager frees.
TEST_F(ManagerOps, CreatingTheWindowsAgainKeepsEveryToolbarsWindow) {
    tbToolbar* a = Toolbar("A", {{{"Cut", "Cu&t"}}});
    CreateWindows();
    QPointer<TfrmTB> first = Win(a);
    tbToolbar* b = Toolbar("B", {{{"Copy", "&Copy"}}});
    CreateWindows();
    // Compared with the pointer noted before the second call: that call may only fill in what is
    // missing, here B's window.
    EXPECT_EQ(Win(a), first.data());
    ASSERT_TRUE(Win(b));
    QPointer<TfrmTB> second = Win(b);
    // A window released with deleteLater lives until deferred deletions are delivered. The next
    // line delivers them, as no event loop runs here; without it the QPointers could still be set.
    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "every window goes with its manager";
    EXPECT_FALSE(second);
}

TEST_F(ManagerOps, TheToolbarWriterStoresWhatTheWindowsShow) {
    tbToolbar* t = Toolbar("A", {{{"Cut", "Cu&t"}}}, false, 2, true, {100, 100});
    tbToolbar* popup = Toolbar("Menu", {{{"Open", "&Open"}}}, true, 0, false);
    CreateWindows();
    manager->AppActive = true;
    // Changes the window directly. By the time WriteCommands is done, the toolbar's Left, Top and
    // Visible have to agree with it.
    Win(t)->MoveTo(150, 160);
    Win(t)->hide();
    // Still open during the write: being on screen must not turn a pop-up into a toolbar stored as
    // visible.
    manager->PopupToolbar("Menu", false);
    MemoryStream stream;
    manager->WriteCommands(stream);
    EXPECT_FALSE(t->Visible);
    EXPECT_EQ(QPoint(t->Left, t->Top), QPoint(150, 160));
    EXPECT_FALSE(popup->Visible) << "pop-up menus are never stored as shown";
}

TEST_F(ManagerOps, LoadingCreatesAWindowForEveryToolbarAndShowsThoseStoredAsVisible) {
    // The fixture's manager serves only as the writer. It makes no windows here, so the stream
    // holds the values given in these two calls.
    Toolbar("Shown", {{{"Cut", "Cu&t"}}}, false, 2, true, {210, 220});
    Toolbar("Hidden", {{{"Copy", "&Copy"}}}, false, 2, false, {10, 10});
    MemoryStream stream;
    manager->WriteCommands(stream);

    QWidget form;
    form.setWindowTitle("Loaded");
    // Declared after its form, so that it is destroyed first. It reads from a new stream over the
    // same bytes, which starts at the beginning.
    TToolbarManager loaded(&form);
    MemoryStream in(stream.Data());
    loaded.ReadCommands(in);
    loaded.Loaded();
    ASSERT_EQ(loaded.Toolbars->Count(), 2);
    tbToolbar* shown = loaded.Toolbars->FindByName("Shown");
    tbToolbar* hidden = loaded.Toolbars->FindByName("Hidden");
    // Having a window and showing it are separate: both toolbars need one, and only the first may
    // be visible.
    ASSERT_TRUE(shown->Window && hidden->Window);
    EXPECT_TRUE(shown->Window->isVisible());
    EXPECT_EQ(shown->Window->pos(), QPoint(210, 220));
    EXPECT_EQ(shown->Window->windowTitle(), "Shown");
    EXPECT_FALSE(hidden->Window->isVisible());
    EXPECT_EQ(shown->Window->Manager(), &loaded);
}
