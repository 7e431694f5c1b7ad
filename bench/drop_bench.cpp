// Dropping a command from the Customise dialog's command list into a floating toolbar of 50,
// 500 and 5,000 items (insertion at the middle item, relayout, repaint of the window) beside
// QToolBar::insertAction at the same place in a QToolBar with the same items, laid out and
// repainted. After each drop the toolbar is put back outside the timing.

#include "bench_support.h"

#include "customise/customise_dialog.h"
#include "customise/lists.h"
#include "engine/mouse_engine.h"
#include "layout/layouts.h"
#include "manager/toolbar_manager.h"
#include "model/edits.h"
#include "paint/painter.h"
#include "platform/desktop/timer.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QToolBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace orrery;

// Both benchmarks take their captions from here, so item i shows the same text on either side.
QString CaptionOf(int i) {
    return QStringLiteral("Item %1").arg(i);
}

// A host whose manager has one floating toolbar of n captions in groups of five, and the
// Customise dialog open with the command "Dropped" selected in its command list.
struct Customising {
    QWidget host;
    // Built on host, so it has to go first; the destructor resets it by hand while host is still
    // alive.
    std::unique_ptr<TToolbarManager> manager;
    tbToolbar* toolbar = nullptr;
    // Borrowed from WindowShared::EditForm once the dialog is open, and not deleted through this
    // pointer.
    TfrmTBEdit* dialog = nullptr;

    explicit Customising(int n) {
        Timer::SetManual(true);
        manager = std::make_unique<TToolbarManager>(&host);
        auto* items = new tbCategory;
        items->Name = QStringLiteral("Items");
        manager->Categories->Add(items);
        auto* dropping = new tbCategory;
        dropping->Name = QStringLiteral("Dropping");
        manager->Categories->Add(dropping);
        dropping->AddCommand()->Caption = QStringLiteral("Dropped");
        toolbar = new tbToolbar;
        toolbar->Name = QStringLiteral("Bench");
        toolbar->Visible = true;
        tbGroup* group = nullptr;
        for (int i = 0; i < n; ++i) {
            // A new group starts at i = 0, 5, 10 and so on, so 50 items make ten groups. Because i
            // = 0 already makes one, group is set before the first Add below.
            if (i % 5 == 0) {
                group = new tbGroup;
                toolbar->Groups->Add(group);
            }
            tbCommand* c = items->AddCommand();
            c->Caption = CaptionOf(i);
            group->Add(c);
        }
        manager->Toolbars->Add(toolbar);
        manager->CreateToolbarWindows();
        TfrmTB* w = toolbar->Window;
        w->ResizeTo(toolbar->Layouts->First()->Width + 100, w->height());
        manager->Customise();
        // Relies on Customise having left a TfrmTBEdit in the shared pointer.
        dialog = dynamic_cast<TfrmTBEdit*>(WindowShared::EditForm);
        // Row 1 is "Dropping", the second category added above. It holds a single command, so the
        // order of the two Add calls matters here.
        dialog->lbTBECats->setCurrentRow(1);
        QCoreApplication::processEvents();
    }
    ~Customising() {
        // The dialog goes before the manager it was opened by. The deferred deletions are then
        // delivered by hand, so no widget waiting for deleteLater lives on into the next run.
        ManagerShared::FreeEditForm();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The middle item's place in the window.
    QPoint Middle() const {
        // Places the items afresh and takes index size / 2. The point lies 3 pixels in from that
        // item's left edge, in its leading part.
        TfrmTB* w = toolbar->Window;
        const auto items = PlaceItems(*toolbar, w->WindowCanvas(), w->ItemsRect(), w->ItemSize());
        const QRect r = items[items.size() / 2].rect;
        return r.topLeft() + QPoint(3, 8);
    }
};

void BM_DropOurs(benchmark::State& state) {
    Customising ours(int(state.range(0)));
    TfrmTB* w = ours.toolbar->Window;
    // Worked out once: every round ends with the toolbar as it began, so the point stays good.
    const QPoint at = ours.Middle();
    TCBListbox& list = *ours.dialog->lbTBECommands;
    for (auto _ : state) {
        w->FormDragDrop(list, at.x(), at.y());
        state.PauseTiming();
        // After the drop the new item should lie under the same point. The hit test leaves its
        // group and index in HotGroup and HotIndex, which name the occurrence to remove.
        QPoint p = at;
        CommandAtPoint(ours.toolbar, w->WindowCanvas(), p, true);
        RemoveOccurrence(*ours.toolbar->Groups, ours.toolbar->HotGroup, ours.toolbar->HotIndex);
        // Still untimed, so the next drop starts from a finished layout.
        w->Relayout();
        state.ResumeTiming();
    }
    // Each round goes from n to n + 1 and back. Had a drop added nothing, the removal would still
    // take an item, and 50 would end as 49.
    if (ours.toolbar->Groups->CommandCount() != state.range(0))
        state.SkipWithError("the drop did not insert");
}

void BM_DropQToolBar(benchmark::State& state) {
    const int n = int(state.range(0));
    QToolBar bar;
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QList<QAction*> items;
    for (int i = 0; i < n; ++i) {
        // Separators stand only between groups, so 50 items get nine of them.
        if (i % 5 == 0 && i > 0)
            bar.addSeparator();
        // Only the commands are kept, not the separators, so items[n / 2] is command 25 of 50, the
        // first after a separator.
        items.append(bar.addAction(CaptionOf(i)));
    }
    bar.setGeometry(0, 300, 100, 30);
    bar.resize(bar.sizeHint());
    bar.show();
    bar.layout()->activate();
    QCoreApplication::processEvents();
    QAction* before = items[n / 2];
    // One action serves all rounds, since removeAction takes it off the bar without deleting it.
    QAction dropped(QStringLiteral("Dropped"));
    for (auto _ : state) {
        bar.insertAction(before, &dropped);
        // insertAction alone leaves the layout and painting for later. activate and repaint do
        // both at once, inside the timing.
        bar.layout()->activate();
        bar.resize(bar.sizeHint());
        bar.repaint();
        state.PauseTiming();
        bar.removeAction(&dropped);
        bar.layout()->activate();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_DropOurs)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DropQToolBar)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool registered = [] {
    // Rebuilds the name Google Benchmark gives a run with one argument, such as BM_DropOurs/500.
    // The sizes below must match the Arg calls above.
    const auto name = [](const char* base, long n) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s/%ld", base, n);
        return std::string(buffer);
    };
    for (long n : {50L, 500L, 5000L})
        orrery::bench::RegisterRatio("drop-vs-qtoolbar", n, name("BM_DropOurs", n),
                                     name("BM_DropQToolBar", n));
    return true;
}();

} // namespace
