#pragma once

// A shown host form with a manager, dock areas placed by the test (no alignment layout unless
// a test installs one) and toolbars built in code, docked through the manager.

#include "../window/kit_fixture.h"

#include "dock/dock_area.h"
#include "engine/mouse_engine.h"
#include "paint/primitives.h"
#include "platform/desktop/align_layout.h"
#include "test_support.h"

#include <QImage>
#include <QPainter>

namespace orrery::test {

class DockTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        host.show();
        // Exposed, so that repaints paint at once.
        QCoreApplication::processEvents();
    }

    // An area along the host's top (bottom, left, right) edge, length pixels long.
    TToolbarDockArea* Area(TTBDAAlign align, int length = 600) {
        auto* area = new TToolbarDockArea(&host);
        area->SetAlign(align);
        switch (align) {
        case TTBDAAlign::daTop:
            area->setGeometry(0, 0, length, 0);
            break;
        case TTBDAAlign::daBottom:
            area->setGeometry(0, 700, length, 0);
            break;
        case TTBDAAlign::daLeft:
            area->setGeometry(0, 0, 0, length);
            break;
        case TTBDAAlign::daRight:
            area->setGeometry(700, 0, 0, length);
            break;
        }
        area->show();
        if (layout)
            layout->Realign();
        return area;
    }

    // Lays the host's aligned children out by the framework's rule from now on.
    void UseAlignLayout() {
        layout = new AlignLayout(&host);
        layout->Realign();
    }

    // A toolbar of plain buttons "<name> 1" ... "<name> n" in one group.
    tbToolbar* Bar(const QString& name, int buttons = 3, bool isMenu = false) {
        auto* t = new tbToolbar;
        t->Name = name;
        t->IsMenu = isMenu;
        t->Visible = true;
        t->Left = 100;
        t->Top = 400;
        auto* group = new tbGroup;
        for (int i = 1; i <= buttons; ++i) {
            const QString caption = QStringLiteral("%1 %2").arg(name).arg(i);
            group->Add(Command({caption, caption}));
        }
        t->Groups->Add(group);
        manager->Toolbars->Add(t);
        return t;
    }
    tbToolbar* MainMenu(const QString& name = QStringLiteral("Menu Bar")) {
        tbToolbar* t = Bar(name, 3);
        t->IsMainMenu = true;
        return t;
    }

    void Dock(tbToolbar* t, TToolbarDockArea* area) { manager->DockToolbar(t->Name, area); }
    // Paints the area and so records every toolbar's painted bounds.
    static void Paint(TToolbarDockArea* area) { area->Repaint(); }

    static QList<int> Rows(const TToolbarDockArea* area) {
        QList<int> rows;
        for (const tbToolbar* t : area->DockedToolbars)
            rows.append(t->DockRow);
        return rows;
    }
    static QList<tbToolbar*> Order(std::initializer_list<tbToolbar*> toolbars) {
        return QList<tbToolbar*>(toolbars);
    }
    // The length a toolbar is painted with in a horizontal (vertical) area.
    static int DockedLength(const tbToolbar* t, bool horizontal = true) {
        return horizontal ? t->Layouts->DockedWidth : t->Layouts->DockedHeight;
    }

    // The area's pixels as they reached the screen.
    static QImage Shot(TToolbarDockArea* area) { return area->grab().toImage(); }

    // A docked item's slot in its area's coordinates, and a point well inside it on the screen.
    static QRect DockedItem(tbToolbar* t, const QString& caption) {
        TToolbarDockArea* area = t->DockArea;
        for (const PlacedItem& item : PlaceItems(*t, area->AreaCanvas(), QRect(), ItemSizeFor(*t)))
            if (item.command->Caption == caption)
                return item.rect.translated(t->DockBounds.topLeft());
        ADD_FAILURE() << "no docked item " << caption.toStdString();
        return {};
    }
    static QPoint OnDocked(tbToolbar* t, const QString& caption) {
        return t->DockArea->mapToGlobal(DockedItem(t, caption).topLeft() + QPoint(5, 8));
    }
    // A point on the grab handle of a docked toolbar, on the screen.
    static QPoint GrabHandle(tbToolbar* t, QPoint within = {6, 12}) {
        const QPoint p = t->Vertical ? QPoint(within.y(), within.x()) : within;
        return t->DockArea->mapToGlobal(t->DockBounds.topLeft() + p);
    }
    void RightRelease(QPoint screen) { Desktop::Instance().Input(MouseMsg::RButtonUp, screen, 0); }

    AlignLayout* layout = nullptr;
};

} // namespace orrery::test
