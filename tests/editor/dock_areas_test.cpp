// The editor's five dock areas: numbered in component order, aligned by the form's rule with
// the ruler, the status bar and the text, and toolbars dragged into them by the user.

#include "editor_fixture.h"

#include "dock/dock_area.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/desktop/desktop.h"
#include "ruler.h"
#include "window/mouse_form.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QStatusBar>

namespace orrery::editor::test {
namespace {

// Runs the whole editor form on the simulated desktop. Some tests call the manager's dock
// operations directly, others send mouse messages through Desktop as a user's drag would, and both
// then compare the geometry of the areas, ruler, text and status bar. Desktop is shared by all
// tests, so capture and queued input are cleared around each one. A docked toolbar's bounds are
// known only after its area has painted, so events are processed between docking a toolbar and
// aiming at something on it.
class DockAreas : public EditorTest {
protected:
    // The base builds the form, so it runs first. Capture is released before the form is shown, so
    // that none left over takes the first mouse message. Processing events lets the shown form
    // settle before any geometry is read.
    void SetUp() override {
        EditorTest::SetUp();
        Desktop::Instance().ReleaseCapture();
        form->show();
        QCoreApplication::processEvents();
    }
    // Queued input is delivered while the form and its windows still exist. Objects handed to
    // deleteLater wait for an event loop, so after the base has finished their deletion is forced
    // here and does not leak into the next test.
    void TearDown() override {
        Desktop::Instance().FlushPostedInput();
        Desktop::Instance().ReleaseCapture();
        EditorTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    tbToolbar* Toolbar(const QString& name) const { return form->tbm->Toolbars->FindByName(name); }
    // The move without a button comes first, so the press lands where the cursor already is. Every
    // later move carries the button flag, and the release happens at the last point, or at the
    // start if the list is empty.
    void Drag(const QPoint& from, std::initializer_list<QPoint> to) {
        auto& desktop = Desktop::Instance();
        desktop.Input(MouseMsg::MouseMove, from, 0);
        desktop.Input(MouseMsg::LButtonDown, from, MK_LBUTTON);
        QPoint last = from;
        for (const QPoint& p : to) {
            desktop.Input(MouseMsg::MouseMove, p, MK_LBUTTON);
            last = p;
        }
        desktop.Input(MouseMsg::LButtonUp, last, 0);
    }
    QPoint InForm(int x, int y) const { return form->mapToGlobal(QPoint(x, y)); }
    // A point on a docked toolbar's item, on the screen.
    static QPoint OnDocked(tbToolbar* t, const QString& caption) {
        TToolbarDockArea* area = t->DockArea;
        // Items are placed relative to the toolbar, so the toolbar's position in the area is added
        // before mapping to the screen. The area must have painted by then. The small offset puts
        // the point inside the item, off its edge.
        for (const PlacedItem& item : PlaceItems(*t, area->AreaCanvas(), QRect(), ItemSizeFor(*t)))
            if (item.command->Caption == caption)
                return area->mapToGlobal(item.rect.topLeft() + t->DockBounds.topLeft() +
                                         QPoint(5, 8));
        // This marks the test as failed but does not stop it: the caller goes on with the point
        // (0, 0).
        ADD_FAILURE() << "no docked item " << caption.toStdString();
        return {};
    }
};

} // namespace

TEST_F(DockAreas, TheFormHasFiveAreasNumberedInComponentOrder) {
    const struct {
        int number;
        TToolbarDockArea* area;
        const char* name;
        TTBDAAlign align;
    } expected[] = {
        {1, form->daTop, "daTop", TTBDAAlign::daTop},
        {2, form->ToolbarDockArea1, "ToolbarDockArea1", TTBDAAlign::daBottom},
        {3, form->ToolbarDockArea2, "ToolbarDockArea2", TTBDAAlign::daLeft},
        {4, form->ToolbarDockArea3, "ToolbarDockArea3", TTBDAAlign::daRight},
        {5, form->ToolbarDockArea4, "ToolbarDockArea4", TTBDAAlign::daTop},
    };
    for (const auto& e : expected) {
        TToolbarDockArea* area = form->tbm->FindDockArea(e.number);
        EXPECT_EQ(area, e.area) << e.number;
        // Stops before the pointer is used below, should the number find no area.
        ASSERT_TRUE(area);
        EXPECT_EQ(area->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(area->Align(), e.align);
        EXPECT_EQ(area->Thickness(), 0) << "every toolbar is stored floating";
    }
    EXPECT_EQ(form->tbm->FindDockArea(6), nullptr);
    // The status bar runs along the bottom edge, the ruler below the top areas, the text in
    // between.
    const int h = form->height();
    // A rectangle's bottom() is its last row inside, top + height - 1. That is why h - 1 is
    // expected here and why neighbours elsewhere are compared with bottom() + 1.
    EXPECT_EQ(form->StatusBar->geometry().bottom(), h - 1);
    EXPECT_EQ(form->Ruler->geometry().top(), 0);
    EXPECT_EQ(form->RichEdit1->geometry().top(), 29);
    EXPECT_EQ(form->RichEdit1->geometry().bottom(), form->StatusBar->geometry().top() - 1);
}

// The thicknesses add up from the top: 26 for Formatting, 23 for the menu bar, then the ruler's
// 29, so the ruler starts at 49 and the text at 78. Taking Formatting off shrinks its area to
// nothing, and the ruler moves up to 23.
TEST_F(DockAreas, DockedToolbarsPushTheTextAndTheRulerAndComeOffAgain) {
    form->tbm->DockToolbar(QStringLiteral("Formatting"), form->daTop);
    form->tbm->DockToolbar(QStringLiteral("Menu Bar"), form->ToolbarDockArea4);
    form->tbm->DockToolbar(QStringLiteral("File"), form->ToolbarDockArea2);
    form->tbm->DockToolbar(QStringLiteral("Test 2"), form->ToolbarDockArea1);
    EXPECT_EQ(form->daTop->geometry().top(), 0);
    EXPECT_EQ(form->ToolbarDockArea4->geometry().top(), 26) << "the second top area below";
    EXPECT_EQ(form->Ruler->geometry().top(), 26 + 23);
    const QRect text = form->RichEdit1->geometry();
    EXPECT_EQ(text.top(), 26 + 23 + 29);
    EXPECT_EQ(text.left(), 27) << "the left area";
    EXPECT_EQ(text.bottom() + 1, form->ToolbarDockArea1->geometry().top());
    EXPECT_EQ(form->ToolbarDockArea1->geometry().bottom() + 1, form->StatusBar->geometry().top());
    EXPECT_TRUE(Toolbar("File")->Vertical);
    form->tbm->UndockToolbar(QStringLiteral("Formatting"));
    EXPECT_EQ(form->Ruler->geometry().top(), 23);
}

TEST_F(DockAreas, FormattingDraggedByItsCaptionIntoTheTopAreaAndOutByItsGripper) {
    tbToolbar* formatting = Toolbar("Formatting");
    TfrmTB* w = formatting->Window;
    ASSERT_TRUE(w->isVisible());
    const QPoint caption = w->mapToGlobal(QPoint(60, 10));
    // The first point is too far below the empty top areas to dock, the second is within reach.
    // Both top areas are empty at the same height, and daTop is the one expected to take the
    // toolbar.
    Drag(caption, {InForm(200, 60), InForm(200, 10)});
    EXPECT_TRUE(formatting->Docked);
    EXPECT_EQ(formatting->DockArea, form->daTop);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(form->RichEdit1->geometry().top(), 26 + 29) << "the text moves down";

    QCoreApplication::processEvents(); // the area paints: its toolbar's bounds are known
    const QPoint gripper =
        form->daTop->mapToGlobal(formatting->DockBounds.topLeft() + QPoint(6, 12));
    // The first step already leaves the area, the second moves the floating window on. The caption
    // follows the cursor, so the window's top ends 6 px above the final point, at the start plus
    // 200 - 6.
    Drag(gripper, {gripper + QPoint(3, 40), gripper + QPoint(10, 200)});
    EXPECT_FALSE(formatting->Docked);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->y(), gripper.y() + 200 - 6) << "the cursor 6 px into its caption";
    EXPECT_EQ(form->RichEdit1->geometry().top(), 29);
}

TEST_F(DockAreas, TheMenuBarDocksByItsCaptionAndOpensItsMenusFromTheArea) {
    tbToolbar* bar = Toolbar("Menu Bar");
    TfrmTB* w = bar->Window;
    ASSERT_TRUE(w->isVisible());
    Drag(w->mapToGlobal(QPoint(w->width() / 2, 5)), {InForm(200, 60), InForm(200, 10)});
    ASSERT_TRUE(bar->Docked);
    EXPECT_EQ(bar->DockArea, form->daTop);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::processEvents();

    tbToolbar* fileMenu = Toolbar("File Menu");
    // Relies on the paint just processed, since the item's place is worked out from the docked
    // toolbar's bounds.
    const QPoint file = OnDocked(bar, QStringLiteral("&File"));
    auto& desktop = Desktop::Instance();
    desktop.Input(MouseMsg::MouseMove, file, 0);
    desktop.Input(MouseMsg::LButtonDown, file, MK_LBUTTON);
    // The timer is fired by hand between press and release, so the test does not wait for real
    // time. It belongs to the bar's own window, which still serves the toolbar while hidden.
    w->timMouseNoMove.Fire();
    desktop.Input(MouseMsg::LButtonUp, file, 0);
    // The menu's window pointer is tested first, and a failure ends the test before the lines
    // below use it.
    ASSERT_TRUE(fileMenu->Window && fileMenu->Window->isVisible()) << "File opens below the bar";
    EXPECT_EQ(fileMenu->Window->y(), form->daTop->mapToGlobal(QPoint(0, 0)).y() + 2 + 19);

    // Into the menu and a choice: the command runs and the menu closes.
    const QPoint into = fileMenu->Window->mapToGlobal(QPoint(30, 12));
    // The move comes before the press so that the menu has a hot command to choose.
    desktop.Input(MouseMsg::MouseMove, into, 0);
    EXPECT_NE(fileMenu->HotCommand, nullptr);
    desktop.Input(MouseMsg::LButtonDown, into, MK_LBUTTON);
    desktop.Input(MouseMsg::LButtonUp, into, 0);
    EXPECT_FALSE(fileMenu->Window->isVisible());
}

} // namespace orrery::editor::test
