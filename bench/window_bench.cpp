// The toolbar window's mouse handling beside a QToolBar with the same captions, on toolbars of
// 50, 500 and 5,000 items in one row:
//   hittest   CommandAtPoint at random points against QToolBar::actionAt;
//   hover     a real mouse move into the window that moves the hot item to the next item (hit
//             test, state change, repaint of both items), against the same move over a
//             QToolBar (its buttons' hover and repaint), both delivered through the window
//             system's event path and painted into the window's backing store; the items are
//             the middle ones of those on the screen.

#include "bench_support.h"

#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/toolbars.h"
#include "paint/painter.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/timer.h"
#include "window/toolbar_window.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace orrery;

QString CaptionOf(int i) {
    return QStringLiteral("Item %1").arg(i);
}

// A host with a manager and one floating toolbar of n captions in groups of five, showing its
// one-row layout.
struct OurToolbar {
    QWidget host;
    std::unique_ptr<TToolbarManager> manager;
    tbToolbar* toolbar = nullptr;

    explicit OurToolbar(int n) {
        Timer::SetManual(true);
        manager = std::make_unique<TToolbarManager>(&host);
        auto* category = new tbCategory;
        category->Name = QStringLiteral("Bench");
        manager->Categories->Add(category);
        toolbar = new tbToolbar;
        toolbar->Name = QStringLiteral("Bench");
        toolbar->Visible = true;
        toolbar->Left = 0;
        toolbar->Top = 0;
        tbGroup* group = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 5 == 0) {
                group = new tbGroup;
                toolbar->Groups->Add(group);
            }
            tbCommand* c = category->AddCommand();
            c->Name = CaptionOf(i);
            c->Caption = CaptionOf(i);
            group->Add(c);
        }
        manager->Toolbars->Add(toolbar);
        manager->CreateToolbarWindows();
        TfrmTB* w = toolbar->Window;
        w->ResizeTo(toolbar->Layouts->First()->Width + 100, w->height());
        // Exposed, so that repaints reach the backing store.
        QCoreApplication::processEvents();
    }
    ~OurToolbar() { manager.reset(); }
};

struct QtToolbar {
    QToolBar bar;
    explicit QtToolbar(int n) {
        bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        for (int i = 0; i < n; ++i) {
            if (i % 5 == 0 && i > 0)
                bar.addSeparator();
            bar.addAction(CaptionOf(i));
        }
        bar.setGeometry(0, 300, 100, 30);
        bar.resize(bar.sizeHint());
        bar.show();
        bar.layout()->activate();
        QCoreApplication::processEvents();
    }
};

std::vector<QPoint> RandomPoints(int count, QSize size, int seed) {
    std::mt19937 random(seed);
    std::vector<QPoint> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(int(random() % unsigned(size.width())),
                            int(random() % unsigned(size.height())));
    return points;
}

void BM_HitTestOurs(benchmark::State& state) {
    OurToolbar ours(int(state.range(0)));
    TfrmTB* w = ours.toolbar->Window;
    const auto points = RandomPoints(1024, w->size(), 1);
    size_t i = 0;
    for (auto _ : state) {
        QPoint p = points[i++ & 1023];
        benchmark::DoNotOptimize(CommandAtPoint(ours.toolbar, w->WindowCanvas(), p, false));
    }
}

void BM_HitTestQToolBar(benchmark::State& state) {
    QtToolbar qt(int(state.range(0)));
    const auto points = RandomPoints(1024, qt.bar.size(), 1);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(qt.bar.actionAt(points[i++ & 1023]));
}

// The centres of neighbouring items, to move between.
std::vector<QPoint> OurCentres(OurToolbar& ours) {
    std::vector<QPoint> centres;
    TfrmTB* w = ours.toolbar->Window;
    for (const PlacedItem& item :
         PlaceItems(*ours.toolbar, w->WindowCanvas(), w->ItemsRect(), w->ItemSize()))
        centres.push_back(item.rect.topLeft() + QPoint(item.rect.width() / 2, 10));
    return centres;
}

// Of the neighbouring centres (window coordinates) whose pair lies on a screen, the middle
// one: a window paints only what a screen shows, so a hover off every screen would paint
// nothing, and a toolbar of thousands of items in one row reaches far past the screen.
size_t MiddleOnScreen(const QWidget* window, const std::vector<QPoint>& centres) {
    std::vector<size_t> shown;
    for (size_t i = 0; i + 1 < centres.size(); ++i)
        if (QGuiApplication::screenAt(window->mapToGlobal(centres[i])) &&
            QGuiApplication::screenAt(window->mapToGlobal(centres[i + 1])))
            shown.push_back(i);
    return shown.empty() ? centres.size() / 2 : shown[shown.size() / 2];
}

void SendMove(QWidget* widget, QPoint local) {
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(widget->mapToGlobal(local)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->windowHandle(), &move);
    QCoreApplication::processEvents();
}

void BM_HoverOurs(benchmark::State& state) {
    OurToolbar ours(int(state.range(0)));
    const auto centres = OurCentres(ours);
    const size_t middle = MiddleOnScreen(ours.toolbar->Window, centres);
    size_t i = 0;
    for (auto _ : state)
        SendMove(ours.toolbar->Window, centres[middle + (i++ & 1)]);
    if (!ours.toolbar->HotCommand)
        state.SkipWithError("no hot item");
}

void BM_HoverQToolBar(benchmark::State& state) {
    QtToolbar qt(int(state.range(0)));
    const QList<QAction*> actions = qt.bar.actions();
    std::vector<QPoint> centres;
    for (QAction* a : actions)
        if (QWidget* button = qt.bar.widgetForAction(a); button && !a->isSeparator())
            centres.push_back(button->geometry().center());
    const size_t middle = MiddleOnScreen(&qt.bar, centres);
    size_t i = 0;
    for (auto _ : state)
        SendMove(&qt.bar, centres[middle + (i++ & 1)]);
}

BENCHMARK(BM_HitTestOurs)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_HitTestQToolBar)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_HoverOurs)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_HoverQToolBar)->Arg(50)->Arg(500)->Arg(5000);

[[maybe_unused]] const bool registered = [] {
    // Names built with snprintf: GCC 12 warns wrongly (-Wrestrict) on string concatenation.
    const auto name = [](const char* base, long n) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s/%ld", base, n);
        return std::string(buffer);
    };
    for (long n : {50L, 500L, 5000L}) {
        orrery::bench::RegisterRatio("hittest-vs-qtoolbar", n, name("BM_HitTestOurs", n),
                                     name("BM_HitTestQToolBar", n));
        orrery::bench::RegisterRatio("hover-vs-qtoolbar", n, name("BM_HoverOurs", n),
                                     name("BM_HoverQToolBar", n));
    }
    return true;
}();

} // namespace
