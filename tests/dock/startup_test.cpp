// The manager's dock operations and docking at start-up: areas found by their number in the
// host's component order, toolbars stored with a dock number docked into new innermost rows,
// and the number written back from where a toolbar lies. With the host's alignment layout, an
// area that grows pushes the controls after it.

#include "dock_fixture.h"

#include "platform/desktop/align_layout.h"
#include "platform/stream.h"

using namespace orrery;
using namespace orrery::test;

namespace {

// Tests put their own areas and toolbars on the host, drive the manager, and read the outcome from
// the area's ordered list, the toolbar's docking state and its window's visibility. A dock number
// links the stored form to the live one: FindDockArea turns it into an area, creating the windows
// uses up DockIndex, and DockNumberOf works the number out again from where the toolbar lies. So
// where a test relies on stored numbers, the areas must exist before CreateWindows or Loaded runs.
class DockStartup : public DockTest {};

} // namespace

// The panel is made before the first area, so a depth-first walk of the host's children would meet
// the nested area first. The expected numbers 1, 2, 3 follow the order in which the areas were
// made instead. Numbers start at 1, which leaves 0 to mean no area, and a number past the last
// area gives null.
TEST_F(DockStartup, FindDockAreaCountsTheHostsAreasInComponentOrder) {
    auto* panel = new QWidget(&host);
    TToolbarDockArea* first = Area(TTBDAAlign::daTop);
    auto* nested = new TToolbarDockArea(panel);
    TToolbarDockArea* last = Area(TTBDAAlign::daRight);
    EXPECT_EQ(manager->FindDockArea(0), nullptr);
    EXPECT_EQ(manager->FindDockArea(1), first);
    EXPECT_EQ(manager->FindDockArea(2), nested) << "areas inside other controls count too";
    EXPECT_EQ(manager->FindDockArea(3), last);
    EXPECT_EQ(manager->FindDockArea(4), nullptr);
}

TEST_F(DockStartup, DockToolbarHidesTheWindowAndPutsTheToolbarInANewInnermostRow) {
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    CreateWindows();
    // Areas from earlier rounds stay on the host, but both toolbars are undocked at the end of
    // each round, so the next one starts with them free.
    for (TTBDAAlign align :
         {TTBDAAlign::daTop, TTBDAAlign::daBottom, TTBDAAlign::daLeft, TTBDAAlign::daRight}) {
        TToolbarDockArea* area = Area(align);
        manager->DockToolbar("A", area);
        manager->DockToolbar("B", area);
        EXPECT_TRUE(a->Docked);
        EXPECT_EQ(a->DockArea, area);
        EXPECT_FALSE(Win(a)->isVisible());
        EXPECT_EQ(area->DockedToolbars, Order({a, b})) << int(align);
        EXPECT_EQ(Rows(area), (QList<int>{0, 1})) << "b goes inside a's row";
        EXPECT_EQ(b->DockOffset, 0);
        // The orientation comes from the area: left and right areas turn the toolbar vertical, and
        // undocking must turn it back.
        EXPECT_EQ(b->Vertical, !area->IsHorizontal());
        manager->UndockToolbar("A");
        manager->UndockToolbar("B");
        EXPECT_FALSE(a->Docked);
        EXPECT_EQ(a->DockArea, nullptr);
        EXPECT_FALSE(a->Vertical);
        EXPECT_FALSE(Win(a)->isVisible()) << "undocked, the toolbar is hidden";
        EXPECT_EQ(area->Thickness(), 0);
    }
    // An unknown toolbar name and a null area are both accepted and change nothing. Area 1 is the
    // top area from the first round, so only the name is at fault in the first call.
    manager->DockToolbar("Nothing", manager->FindDockArea(1));
    manager->DockToolbar("A", nullptr);
    EXPECT_FALSE(a->Docked);
}

// The host has areas 1 and 2, and the toolbars ask for 1, 2, 1 and 3. A and C therefore share the
// top area in toolbar order, each in its own row, B goes left, and 3 finds nothing. DockIndex is
// cleared even for the toolbar that could not be docked, so afterwards DockNumberOf is what tells
// the position.
TEST_F(DockStartup, CreatingTheWindowsDocksNumberedToolbarsInOrderAndResetsEveryNumber) {
    TToolbarDockArea* top = Area(TTBDAAlign::daTop);
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* c = Bar("C");
    tbToolbar* lost = Bar("Lost");
    a->DockIndex = 1;
    b->DockIndex = 2;
    c->DockIndex = 1;
    lost->DockIndex = 3; // the host has two areas
    CreateWindows();
    EXPECT_EQ(top->DockedToolbars, Order({a, c}));
    EXPECT_EQ(Rows(top), (QList<int>{0, 1}));
    EXPECT_EQ(left->DockedToolbars, Order({b}));
    EXPECT_TRUE(b->Vertical);
    for (tbToolbar* t : {a, b, c, lost})
        EXPECT_EQ(t->DockIndex, 0) << t->Name.toStdString();
    EXPECT_FALSE(Win(a)->isVisible());
    EXPECT_FALSE(lost->Docked);
    EXPECT_TRUE(Win(lost)->isVisible()) << "no such area: it floats as stored";
    EXPECT_EQ(Win(a)->DockNumberOf(), 1);
    EXPECT_EQ(Win(b)->DockNumberOf(), 2);
    EXPECT_EQ(Win(lost)->DockNumberOf(), 0);
}

TEST_F(DockStartup, TheStoredDockNumberIsWhereTheToolbarLiesAndDocksItAgainOnLoading) {
    Area(TTBDAAlign::daTop);
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    Bar("A");
    Bar("B");
    CreateWindows();
    manager->DockToolbar("B", left);
    MemoryStream stream;
    manager->WriteCommands(stream);

    QWidget form;
    form.setWindowTitle("Again");
    // The second form makes its areas in the same order as the host, top then left. B is written
    // with number 2, which finds the left area here only because that order matches.
    auto* formTop = new TToolbarDockArea(&form);
    auto* formLeft = new TToolbarDockArea(&form);
    formLeft->SetAlign(TTBDAAlign::daLeft);
    TToolbarManager loaded(&form);
    MemoryStream in(stream.Data());
    loaded.ReadCommands(in);
    loaded.Loaded();
    tbToolbar* b = loaded.Toolbars->FindByName("B");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->Docked);
    EXPECT_EQ(b->DockArea, formLeft);
    EXPECT_TRUE(formTop->DockedToolbars.isEmpty());
    EXPECT_FALSE(loaded.Toolbars->FindByName("A")->Docked);
}

// Top and bottom areas span the full width, and the left area gets the height that remains,
// although it is made before the bottom one. With all three docked, the left area starts at 26 +
// 29 = 55 and is h - 55 - 26 high, and the text loses 27 px of width to it.
TEST_F(DockStartup, AnAreaThatGrowsPushesTheControlsAlignedAfterIt) {
    auto* layout = new AlignLayout(&host);
    TToolbarDockArea* top = Area(TTBDAAlign::daTop);
    auto* ruler = new QWidget(&host);
    ruler->setFixedHeight(29);
    ruler->show();
    SetControlAlign(ruler, ControlAlign::Top);
    TToolbarDockArea* left = Area(TTBDAAlign::daLeft);
    auto* text = new QWidget(&host);
    text->show();
    SetControlAlign(text, ControlAlign::Client);
    TToolbarDockArea* bottom = Area(TTBDAAlign::daBottom);
    // The starting geometry needs this explicit pass. The test itself does not ask for another one
    // after docking or undocking.
    layout->Realign();
    const int w = host.width(), h = host.height();
    EXPECT_EQ(top->geometry(), QRect(0, 0, w, 0));
    EXPECT_EQ(ruler->geometry(), QRect(0, 0, w, 29));
    EXPECT_EQ(text->geometry(), QRect(0, 29, w, h - 29));

    tbToolbar* a = Bar("A");
    tbToolbar* b = Bar("B");
    tbToolbar* c = Bar("C");
    CreateWindows();
    Dock(a, top);
    EXPECT_EQ(top->geometry(), QRect(0, 0, w, 26));
    EXPECT_EQ(ruler->geometry(), QRect(0, 26, w, 29)) << "the ruler moves down";
    Dock(b, left);
    Dock(c, bottom);
    EXPECT_EQ(bottom->geometry(), QRect(0, h - 26, w, 26));
    EXPECT_EQ(left->geometry(), QRect(0, 55, 27, h - 55 - 26));
    EXPECT_EQ(text->geometry(), QRect(27, 55, w - 27, h - 55 - 26));
    manager->UndockToolbar("A");
    EXPECT_EQ(text->geometry().top(), 29);
}
