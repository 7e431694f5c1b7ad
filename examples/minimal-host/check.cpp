// minimal-host-check: the kit's own tests run this against a fresh install. It builds the
// example's form, and clicks through the kit's mouse entry point the way a user would: a
// toggle on a floating toolbar, then a menu item from the docked menu bar. Exit status 0 when
// everything checked out, 1 otherwise.

#include "host_form.h"

#include <orrery/dock/dock_area.h>
#include <orrery/manager/toolbar_manager.h>
#include <orrery/model/toolbars.h>
#include <orrery/paint/painter.h>
#include <orrery/platform/desktop/desktop.h>
#include <orrery/window/toolbar_window.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

orrery::TfrmTB* windowOf(HostForm& form, const char* toolbar) {
    orrery::tbToolbar* t = form.manager()->Toolbars->FindByName(QString::fromLatin1(toolbar));
    return t ? t->Window : nullptr;
}

// The screen point a little inside the item with that caption, floating or docked, or
// (-1, -1).
QPoint itemPoint(orrery::TfrmTB* window, const char* caption) {
    if (!window)
        return {-1, -1};
    const orrery::tbToolbar& t = *window->Toolbar;
    orrery::TToolbarDockArea* area = t.Docked ? t.DockArea : nullptr;
    const auto items =
        area ? orrery::PlaceItems(t, area->AreaCanvas(), QRect(), orrery::ItemSizeFor(t))
             : orrery::PlaceItems(t, window->WindowCanvas(), window->ItemsRect(),
                                  window->ItemSize());
    for (const orrery::PlacedItem& item : items) {
        if (item.command->Caption != QLatin1String(caption))
            continue;
        const QPoint inside = item.rect.topLeft() + QPoint(5, 8);
        return area ? area->mapToGlobal(inside + t.DockBounds.topLeft())
                    : window->mapToGlobal(inside);
    }
    return {-1, -1};
}

// Lets the event loop run until done() holds, for at most the time given.
template <class F>
bool waitFor(F done, int milliseconds = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A move onto the item (the first one into a pop-up hands it the mouse), a press, and a
// release a moment later, as a hand would.
void click(QPoint at) {
    auto& desktop = orrery::Desktop::Instance();
    desktop.Input(orrery::MouseMsg::MouseMove, at, 0);
    desktop.Input(orrery::MouseMsg::MouseMove, at, 0);
    desktop.Input(orrery::MouseMsg::LButtonDown, at, orrery::MK_LBUTTON);
    waitFor([] { return false; }, 50);
    desktop.Input(orrery::MouseMsg::LButtonUp, at, 0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    HostForm form;
    form.show();

    check(form.manager()->Toolbars->Count() == 5, "the five toolbars of host.json are loaded");
    for (const char* name : {"Menu Bar", "File"}) {
        orrery::tbToolbar* t = form.manager()->Toolbars->FindByName(QString::fromLatin1(name));
        check(t && t->Docked && form.dockArea()->Holds(t), name);
    }
    check(form.dockArea()->height() > 40, "the dock area holds two rows");
    check(windowOf(form, "Format") && windowOf(form, "Format")->isVisible(), "Format floats");

    click(itemPoint(windowOf(form, "Format"), "Bold"));
    check(form.status() == QLatin1String("Format: Bold"), "Bold reaches the connected slot");
    check(form.manager()->Categories->FindByName(QStringLiteral("Bold"))->Down,
          "Bold shows checked");

    click(itemPoint(windowOf(form, "Menu Bar"), "&File"));
    orrery::TfrmTB* fileMenu = windowOf(form, "File Menu");
    check(waitFor([&] { return fileMenu && fileMenu->isVisible(); }), "File opens File Menu");
    click(itemPoint(fileMenu, "&New"));
    check(form.status() == QLatin1String("File: New"), "New reaches the connected slot");
    check(!fileMenu->isVisible(), "choosing New closes the menu");

    std::printf("%s\n", failures == 0 ? "minimal-host: all checks passed"
                                      : "minimal-host: some checks FAILED");
    return failures == 0 ? 0 : 1;
}
