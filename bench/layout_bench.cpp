// The candidate layouts of toolbars and menus of 50, 500 and 5,000 commands, built from scratch
// and rebuilt after one caption change, beside a QToolBar and a QMenu holding the same
// captions in the same font.

#include "bench_support.h"

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/canvas.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace orrery;

// Times building and rebuilding toolbar layouts against Qt widgets that hold the same captions.
// Definitions supplies the model side, and MakeToolBar and a local QMenu the Qt side. The rebuild
// benchmarks finish one full layout before timing, then change the caption of the same middle
// command on each pass. Static registration pairs the benchmarks by name, so that main can print
// their time ratios after the run.
const QFont& BenchFont() {
    static const QFont font(QStringLiteral("Sans"), 9);
    return font;
}

// Built on first call, which happens inside a benchmark, so after main has created the
// QApplication.
const Canvas& BenchCanvas() {
    static const Canvas canvas(BenchFont());
    return canvas;
}

// Captions of varied lengths, as real toolbars have them.
QString Caption(int i) {
    static const char* const words[] = {"&Open", "Save", "Print",        "Find", "Replace all",
                                        "Bold",  "Zoom", "Insert table", "Go",   "Align left"};
    // The index makes each caption distinct: 13 gives "Find 13".
    return QStringLiteral("%1 %2").arg(QLatin1String(words[i % 10])).arg(i);
}

// A toolbar (or menu) of n captioned commands in groups of eight.
struct Definitions {
    tbCategories catalogue;
    tbToolbar toolbar;
    tbCommand* changed = nullptr;

    Definitions(int n, bool isMenu) {
        auto* category = new tbCategory;
        catalogue.Add(category);
        tbGroup* group = nullptr;
        for (int i = 0; i < n; ++i) {
            // Opens a group at 0, 8, 16 and so on, so group is set before the first Add. With 50
            // commands there are seven groups, the last holding two.
            if (i % 8 == 0) {
                group = new tbGroup;
                toolbar.Groups->Add(group);
            }
            tbCommand* c = category->AddCommand();
            c->Caption = Caption(i);
            group->Add(c);
        }
        toolbar.IsMenu = isMenu;
        // Needs n of at least 1. For 50 this is command 25, the one the Qt benchmarks rename too.
        changed = category->Items(n / 2);
    }
};

// Shared by all the rebuild benchmarks and never reset, so each rename brings a new text;
// QAction::setText does nothing when the text is unchanged.
int g_rename = 0;
QString NextCaption() {
    return QStringLiteral("Renamed %1").arg(++g_rename);
}

void BM_LayoutBuild(benchmark::State& state) {
    // Made outside the loop, so only the layouts' construction and destruction are timed.
    Definitions d(int(state.range(0)), false);
    for (auto _ : state) {
        const tbLayouts layouts(BenchCanvas(), *d.toolbar.Groups, false, false);
        benchmark::DoNotOptimize(layouts.Count());
    }
}

// One caption changes, and the toolbar's candidates are computed again, as the kit does
// when a command is renamed.
void Relayout(benchmark::State& state, bool isMenu) {
    const int n = int(state.range(0));
    Definitions d(n, isMenu);
    // The first computation happens before the counter is read, so its measurements stay out of
    // the per-change figure.
    d.toolbar.ComputeLayouts(BenchCanvas());
    const auto measuredBefore = Canvas::MeasureCount();
    for (auto _ : state) {
        d.changed->Caption = NextCaption();
        d.toolbar.ComputeLayouts(BenchCanvas());
        benchmark::DoNotOptimize(d.toolbar.Layouts->Count());
    }
    const double perChange =
        double(Canvas::MeasureCount() - measuredBefore) / double(state.iterations());
    // The library may run this function several times while it settles the iteration count;
    // RecordFigure overwrites the entry with the same name and n, so the last run's figure is
    // printed.
    bench::RecordFigure(isMenu ? "menu-measurements-per-change" : "measurements-per-change", n,
                        perChange);
    state.counters["candidates"] = d.toolbar.Layouts->Count();
}

void BM_LayoutRelayout(benchmark::State& state) {
    Relayout(state, false);
}

void BM_MenuLayoutRelayout(benchmark::State& state) {
    Relayout(state, true);
}

std::unique_ptr<QToolBar> MakeToolBar(int n) {
    auto bar = std::make_unique<QToolBar>();
    bar->setFont(BenchFont());
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int i = 0; i < n; ++i) {
        bar->addAction(Caption(i));
        if (i % 8 == 7)
            bar->addSeparator();
    }
    bar->resize(1200, 40);
    bar->show();
    // Forces the layout now instead of leaving it to a later event.
    bar->layout()->activate();
    return bar;
}

void BM_QToolBarBuild(benchmark::State& state) {
    for (auto _ : state) {
        // The bar is destroyed at the end of each pass, so its teardown is timed as well.
        auto bar = MakeToolBar(int(state.range(0)));
        benchmark::DoNotOptimize(bar.get());
    }
}

void BM_QToolBarRelayout(benchmark::State& state) {
    const int n = int(state.range(0));
    auto bar = MakeToolBar(n);
    // actions() also lists the separators, one after every eight commands. For n = 50 the index is
    // 25 + 3 = 28: command 25 with three separators before it.
    QAction* changed = bar->actions().at(n / 2 + n / 16);
    for (auto _ : state) {
        changed->setText(NextCaption());
        bar->layout()->activate();
    }
}

void BM_QMenuRelayout(benchmark::State& state) {
    const int n = int(state.range(0));
    QMenu menu;
    menu.setFont(BenchFont());
    for (int i = 0; i < n; ++i) {
        menu.addAction(Caption(i));
        if (i % 8 == 7)
            menu.addSeparator();
    }
    // Has the menu's first size calculation done before timing starts.
    benchmark::DoNotOptimize(menu.sizeHint());
    QAction* changed = menu.actions().at(n / 2 + n / 16);
    for (auto _ : state) {
        changed->setText(NextCaption());
        benchmark::DoNotOptimize(menu.sizeHint());
    }
}

// Each Arg is appended to the name, as in "BM_LayoutBuild/50", which the ratios look up. Paired
// benchmarks need the same unit, because their times are divided as reported.
BENCHMARK(BM_LayoutBuild)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QToolBarBuild)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutRelayout)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QToolBarRelayout)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuLayoutRelayout)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QMenuRelayout)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// How many widths the rule as written would ask for per change: every candidate it tries
// measures every caption twice (the total and the rows), and it tries a candidate per factor.
double RuleWidthCalls(int n) {
    int factors = 0;
    // Truncation lets a factor of 50.9 still count for n = 50. Each factor counted there adds 2 *
    // 50 = 100 calls.
    for (float f = 1.0f; std::trunc(f) <= float(n); f = AdvanceFactor(f))
        ++factors;
    return 2.0 * n * factors;
}

// Runs during static initialisation, before main. The rule's figure is recorded here without any
// benchmark running, so it is printed even when a filter leaves them all out.
[[maybe_unused]] const bool registered = [] {
    for (long n : {50, 500, 5000}) {
        std::string arg = "/";
        arg += std::to_string(n);
        bench::RegisterRatio("build-vs-qtoolbar", n, "BM_LayoutBuild" + arg,
                             "BM_QToolBarBuild" + arg);
        bench::RegisterRatio("relayout-vs-qtoolbar", n, "BM_LayoutRelayout" + arg,
                             "BM_QToolBarRelayout" + arg);
        bench::RegisterRatio("relayout-vs-qmenu", n, "BM_MenuLayoutRelayout" + arg,
                             "BM_QMenuRelayout" + arg);
        bench::RecordFigure("rule-width-calls-per-change", n, RuleWidthCalls(int(n)));
    }
    return true;
}();

} // namespace
