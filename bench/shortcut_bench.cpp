// A command shortcut from the key press to the host's handler, with 50, 500 and 5,000
// commands that have shortcuts:
//   ours   the commands on toolbars of 50 (groups of five), the pressed key belonging to the
//          command the search reaches last, on the one toolbar that shows; the press goes
//          through Qt's key path (the shortcut override, then the key) to the host, and ends in
//          OnCommandSelected and the repaint of the item;
//   Qt     as many QActions with the same keys on a QMainWindow, the pressed key belonging to
//          the last one; the press ends in QAction::triggered.
// Both sides carry the same keys, many of them on several commands; the pressed key is on one.

#include "bench_support.h"

#include "manager/toolbar_manager.h"
#include "model/toolbars.h"
#include "platform/desktop/timer.h"
#include "platform/shortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace orrery;

// The pressed key, on one command only.
constexpr TShortCut kPressed = TShortCut(scCtrl | scShift | scAlt | 0x7B); // F12

// The i-th key of the others: letters, digits and F1 to F9 with four sets of modifiers.
TShortCut KeyOf(int i) {
    static const std::vector<TShortCut> keys = [] {
        std::vector<TShortCut> all;
        std::vector<int> codes;
        for (int c = 'A'; c <= 'Z'; ++c)
            codes.push_back(c);
        for (int c = '0'; c <= '9'; ++c)
            codes.push_back(c);
        for (int c = 0x70; c <= 0x78; ++c)
            codes.push_back(c);
        for (TShortCut modifiers : {scCtrl, TShortCut(scCtrl | scShift), TShortCut(scCtrl | scAlt),
                                    TShortCut(scShift | scAlt)})
            for (int c : codes)
                all.push_back(TShortCut(modifiers | c));
        return all;
    }();
    return keys[size_t(i) % keys.size()];
}

struct OurHost {
    QWidget host;
    std::unique_ptr<TToolbarManager> manager;
    long selected = 0;

    explicit OurHost(int n) {
        Timer::SetManual(true);
        host.setGeometry(0, 0, 400, 300);
        host.show();
        manager = std::make_unique<TToolbarManager>(&host);
        manager->OnCommandSelected = [this](TToolbarManager*, QString, QString, QString, bool) {
            ++selected;
        };
        auto* category = new tbCategory;
        category->Name = QStringLiteral("Bench");
        manager->Categories->Add(category);
        tbToolbar* toolbar = nullptr;
        tbGroup* group = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 50 == 0) {
                toolbar = new tbToolbar;
                toolbar->Name = QStringLiteral("Bench %1").arg(i / 50);
                // The pressed command's toolbar shows (its item is repainted); the rest are
                // hidden, as menus are.
                toolbar->Visible = i / 50 == (n - 1) / 50;
                manager->Toolbars->Add(toolbar);
            }
            if (i % 5 == 0) {
                group = new tbGroup;
                toolbar->Groups->Add(group);
            }
            tbCommand* c = category->AddCommand();
            c->Name = QStringLiteral("Command %1").arg(i);
            c->Caption = c->Name;
            c->ShortCut = KeyOf(i);
            group->Add(c);
        }
        // The search goes along the toolbars, on each from the last group and command back:
        // the last toolbar's first command comes last.
        manager->Toolbars->Last()->Groups->First()->First()->ShortCut = kPressed;
        manager->CreateToolbarWindows();
        host.activateWindow();
        QCoreApplication::processEvents();
    }
    ~OurHost() { manager.reset(); }
};

struct QtHost {
    QMainWindow window;
    long triggered = 0;

    explicit QtHost(int n) {
        window.setGeometry(0, 0, 400, 300);
        for (int i = 0; i < n; ++i) {
            auto* action = new QAction(QStringLiteral("Command %1").arg(i), &window);
            const TShortCut key = i == n - 1 ? kPressed : KeyOf(i);
            action->setShortcut(QKeySequence(ShortCutToText(key)));
            QObject::connect(action, &QAction::triggered, [this] { ++triggered; });
            window.addAction(action);
        }
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
    }
};

constexpr Qt::KeyboardModifiers kPressedModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

void BM_ShortcutOurs(benchmark::State& state) {
    OurHost ours(int(state.range(0)));
    for (auto _ : state)
        QTest::keyPress(&ours.host, Qt::Key_F12, kPressedModifiers);
    if (ours.selected != long(state.iterations()))
        state.SkipWithError("the command did not fire once per press");
}

void BM_ShortcutQAction(benchmark::State& state) {
    QtHost qt(int(state.range(0)));
    for (auto _ : state)
        QTest::keyPress(&qt.window, Qt::Key_F12, kPressedModifiers);
    if (qt.triggered != long(state.iterations()))
        state.SkipWithError("the action did not trigger once per press");
}

BENCHMARK(BM_ShortcutOurs)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_ShortcutQAction)->Arg(50)->Arg(500)->Arg(5000);

[[maybe_unused]] const bool registered = [] {
    const auto name = [](const char* base, long n) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s/%ld", base, n);
        return std::string(buffer);
    };
    for (long n : {50L, 500L, 5000L})
        orrery::bench::RegisterRatio("shortcut-vs-qaction", n, name("BM_ShortcutOurs", n),
                                     name("BM_ShortcutQAction", n));
    return true;
}();

} // namespace
