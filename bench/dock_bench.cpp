// Docked toolbars beside QToolBars in a QMainWindow, both driven by mouse events through the
// window system's event path and painted into the window's backing store:
//   dragstep   with n toolbars of two captions docked five to a row along the top (5, 20, 100), the
//   last one,
//              alone in the last row, is dragged by its grab handle into the first row and
//              back to a row of its own after the others: each step moves it (MoveToolbar),
//              arranges the rows, aligns the form and paints the area; against a QToolBar
//              dragged by its handle the same way between the rows of a QMainWindow's top
//              toolbar area (Qt takes it off the layout and shows a gap where it would go);
//   dockhover  a move that takes the hot item from one item to the next on a docked toolbar
//              of 50, 500 and 5,000 items, against the same move over a QToolBar in a
//              QMainWindow (both cut off at the window's edge).

#include "bench_support.h"

#include "dock/dock_area.h"
#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/desktop/align_layout.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/timer.h"
#include "window/mouse_form.h"
#include "window/toolbar_window.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTextEdit>
#include <QToolBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orrery;

constexpr int kWidth = 1000;
constexpr int kHeight = 760;
constexpr int kPerRow = 5; // toolbars of two captions in a row; one more still fits

QString CaptionOf(int toolbar, int i) {
    return QStringLiteral("Item %1.%2").arg(toolbar).arg(i);
}

// Through the window the widget lies in, as the window system delivers it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QWidget* window = widget->window();
    const QPoint local = window->mapFromGlobal(global);
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
    QCoreApplication::processEvents();
}

// A form with the kit's top dock area and a text control below it, aligned by the form's rule,
// and a manager whose toolbars are the given counts of captions.
struct OurForm {
    QWidget host;
    AlignLayout* layout = nullptr;
    TToolbarDockArea* area = nullptr;
    std::unique_ptr<TToolbarManager> manager;
    std::vector<tbToolbar*> toolbars;

    explicit OurForm(const std::vector<int>& captions) {
        Timer::SetManual(true);
        Desktop::Instance().ReleaseCapture();
        host.setGeometry(0, 0, kWidth, kHeight);
        layout = new AlignLayout(&host);
        area = new TToolbarDockArea(&host);
        area->SetAlign(TTBDAAlign::daTop);
        auto* text = new QTextEdit(&host);
        SetControlAlign(text, ControlAlign::Client);
        manager = std::make_unique<TToolbarManager>(&host);
        auto* category = new tbCategory;
        category->Name = QStringLiteral("Bench");
        manager->Categories->Add(category);
        for (int k = 0; k < int(captions.size()); ++k) {
            auto* t = new tbToolbar;
            t->Name = QStringLiteral("Bar %1").arg(k);
            t->Visible = true;
            tbGroup* group = nullptr;
            for (int i = 0; i < captions[size_t(k)]; ++i) {
                if (i % 5 == 0) {
                    group = new tbGroup;
                    t->Groups->Add(group);
                }
                tbCommand* c = category->AddCommand();
                c->Name = CaptionOf(k, i);
                c->Caption = CaptionOf(k, i);
                group->Add(c);
            }
            manager->Toolbars->Add(t);
            toolbars.push_back(t);
        }
        manager->CreateToolbarWindows();
        for (tbToolbar* t : toolbars)
            manager->DockToolbar(t->Name, area);
        host.show();
        layout->Realign();
        QCoreApplication::processEvents();
    }
    ~OurForm() {
        Desktop::Instance().ReleaseCapture();
        manager.reset();
    }
};

struct QtForm {
    QMainWindow window;
    std::vector<QToolBar*> toolbars;

    explicit QtForm(const std::vector<int>& captions) {
        window.setAnimated(false);
        window.setCentralWidget(new QTextEdit);
        window.setGeometry(0, 0, kWidth, kHeight);
        for (int k = 0; k < int(captions.size()); ++k) {
            auto* bar = new QToolBar(QStringLiteral("Bar %1").arg(k));
            for (int i = 0; i < captions[size_t(k)]; ++i) {
                if (i % 5 == 0 && i > 0)
                    bar->addSeparator();
                bar->addAction(CaptionOf(k, i));
            }
            window.addToolBar(Qt::TopToolBarArea, bar);
            toolbars.push_back(bar);
        }
        window.show();
        QCoreApplication::processEvents();
    }
};

// --- Dragging between rows

// Rows of kPerRow toolbars, the last toolbar alone in the last row.
void RowsForOurs(OurForm& ours) {
    const int n = int(ours.toolbars.size());
    int offset = 0;
    for (int k = 0; k < n; ++k) {
        tbToolbar* t = ours.toolbars[size_t(k)];
        const bool last = k == n - 1;
        t->DockRow = last ? (n - 1 + kPerRow - 1) / kPerRow : k / kPerRow;
        if (k % kPerRow == 0 || last)
            offset = 0;
        t->DockOffset = offset;
        offset += t->Layouts->DockedWidth;
    }
    ours.area->ArrangeRows();
    ours.layout->Realign();
    ours.area->Repaint();
    QCoreApplication::processEvents();
}

void BM_DragStepOurs(benchmark::State& state) {
    const int n = int(state.range(0));
    OurForm ours(std::vector<int>(size_t(n), 2));
    RowsForOurs(ours);
    tbToolbar* dragged = ours.toolbars.back();
    TToolbarDockArea* area = ours.area;
    const QPoint grab = area->mapToGlobal(dragged->DockBounds.topLeft() + QPoint(6, 12));
    auto& desktop = Desktop::Instance();
    desktop.Input(MouseMsg::MouseMove, grab, 0);
    desktop.Input(MouseMsg::LButtonDown, grab, MK_LBUTTON);
    // Into the first row at its start, and back below the others to a row of its own.
    const int rows = area->height();
    const QPoint into = area->mapToGlobal(QPoint(60, 20));
    const QPoint back = area->mapToGlobal(QPoint(60, rows - 26 + 12));
    size_t i = 0;
    int joined = 0;
    for (auto _ : state) {
        desktop.Input(MouseMsg::MouseMove, (i++ & 1) ? back : into, 0);
        QCoreApplication::processEvents();
        if (area->height() < rows)
            ++joined;
    }
    desktop.Input(MouseMsg::LButtonUp, (i & 1) ? back : into, 0);
    // Every other step (the first, the third ...) put it into the first row.
    if (!dragged->Docked || joined != int((i + 1) / 2))
        state.SkipWithError("the toolbar did not move between the rows");
}

void BM_DragStepQMainWindow(benchmark::State& state) {
    const int n = int(state.range(0));
    QtForm qt(std::vector<int>(size_t(n), 2));
    for (int k = kPerRow; k < n - 1; k += kPerRow)
        qt.window.insertToolBarBreak(qt.toolbars[size_t(k)]);
    if (n > 1)
        qt.window.insertToolBarBreak(qt.toolbars.back());
    QCoreApplication::processEvents();
    QToolBar* dragged = qt.toolbars.back();
    // The handle: the style's rectangle for it, at the toolbar's start.
    QStyleOptionToolBar option;
    option.initFrom(dragged);
    option.features = QStyleOptionToolBar::Movable;
    option.state |= QStyle::State_Horizontal;
    option.toolBarArea = Qt::TopToolBarArea;
    const QRect handle =
        dragged->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, dragged);
    const QPoint grab = dragged->mapToGlobal(handle.center());
    QWidget* central = qt.window.centralWidget();
    const int rows = central->geometry().top();
    const int row = dragged->height();
    const QPoint into = qt.window.mapToGlobal(QPoint(60, row / 2));
    const QPoint back = qt.window.mapToGlobal(QPoint(60, rows - row / 2));
    SendMouse(dragged, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // Out of its own row at once: Qt then takes it off the layout and shows where it would go
    // by a gap among the rows (a first move along its row would only move it along the row).
    SendMouse(dragged, QEvent::MouseMove, grab + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    size_t i = 0;
    int joined = 0;
    for (auto _ : state) {
        SendMouse(dragged, QEvent::MouseMove, (i++ & 1) ? back : into, Qt::NoButton,
                  Qt::LeftButton);
        if (central->geometry().top() < rows)
            ++joined;
    }
    SendMouse(dragged, QEvent::MouseButtonRelease, (i & 1) ? back : into, Qt::LeftButton,
              Qt::NoButton);
    if (joined != int((i + 1) / 2))
        state.SkipWithError("the QToolBar did not move between the rows");
}

// --- Hovering a docked toolbar

void BM_DockHoverOurs(benchmark::State& state) {
    OurForm ours({int(state.range(0))});
    tbToolbar* t = ours.toolbars.front();
    ours.area->Repaint();
    QCoreApplication::processEvents();
    std::vector<QPoint> centres;
    for (const PlacedItem& item :
         PlaceItems(*t, ours.area->AreaCanvas(), QRect(), ItemSizeFor(*t))) {
        centres.push_back(ours.area->mapToGlobal(t->DockBounds.topLeft() + item.rect.topLeft() +
                                                 QPoint(item.rect.width() / 2, 10)));
        if (centres.size() == 4)
            break;
    }
    size_t i = 0;
    for (auto _ : state)
        SendMouse(&ours.host, QEvent::MouseMove, centres[2 + (i++ & 1)], Qt::NoButton,
                  Qt::NoButton);
    if (!t->HotCommand)
        state.SkipWithError("no hot item");
}

void BM_DockHoverQToolBar(benchmark::State& state) {
    QtForm qt({int(state.range(0))});
    QToolBar* bar = qt.toolbars.front();
    std::vector<QPoint> centres;
    for (QAction* a : bar->actions())
        if (QWidget* button = bar->widgetForAction(a); button && !a->isSeparator()) {
            centres.push_back(button->mapToGlobal(button->rect().center()));
            if (centres.size() == 4)
                break;
        }
    size_t i = 0;
    for (auto _ : state)
        SendMouse(&qt.window, QEvent::MouseMove, centres[2 + (i++ & 1)], Qt::NoButton,
                  Qt::NoButton);
}

BENCHMARK(BM_DragStepOurs)->Arg(5)->Arg(20)->Arg(100);
BENCHMARK(BM_DragStepQMainWindow)->Arg(5)->Arg(20)->Arg(100);
BENCHMARK(BM_DockHoverOurs)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_DockHoverQToolBar)->Arg(50)->Arg(500)->Arg(5000);

[[maybe_unused]] const bool registered = [] {
    // Names built with snprintf: GCC 12 warns wrongly (-Wrestrict) on string concatenation.
    const auto name = [](const char* base, long n) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s/%ld", base, n);
        return std::string(buffer);
    };
    for (long n : {5L, 20L, 100L})
        orrery::bench::RegisterRatio("dragstep-vs-qmainwindow", n, name("BM_DragStepOurs", n),
                                     name("BM_DragStepQMainWindow", n));
    for (long n : {50L, 500L, 5000L})
        orrery::bench::RegisterRatio("dockhover-vs-qtoolbar", n, name("BM_DockHoverOurs", n),
                                     name("BM_DockHoverQToolBar", n));
    return true;
}();

} // namespace
