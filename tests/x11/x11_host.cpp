// A small host for the real-display test: a main form with a floating menu bar, two menus and
// a floating toolbar whose "Bold" has the shortcut Ctrl+B. It prints one line per chosen
// command ("chosen <category>/<command>").

#include "manager/toolbar_manager.h"
#include "model/toolbars.h"
#include "platform/colours.h"
#include "platform/log.h"
#include "platform/shortcut.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <initializer_list>

using namespace orrery;

namespace {

// The category creates the command, and the fields are filled in afterwards. A submenu is given by
// its toolbar's name, so that toolbar can be built later, as "File Menu" is.
tbCommand* Add(tbCategory* category, const char* name, const char* caption,
               const char* subToolbar = "") {
    tbCommand* c = category->AddCommand();
    c->Name = QString::fromLatin1(name);
    c->Caption = QString::fromLatin1(caption);
    c->SubToolbar = QString::fromLatin1(subToolbar);
    return c;
}

tbToolbar* Toolbar(TToolbarManager& manager, const char* name,
                   std::initializer_list<std::initializer_list<tbCommand*>> groups, QPoint at,
                   bool visible) {
    auto* t = new tbToolbar;
    t->Name = QString::fromLatin1(name);
    t->Left = at.x();
    t->Top = at.y();
    t->Visible = visible;
    // Each inner list becomes one group, in the order given.
    for (const auto& g : groups) {
        auto* group = new tbGroup;
        for (tbCommand* c : g)
            group->Add(c);
        t->Groups->Add(group);
    }
    // The toolbar joins the manager with its groups filled; callers use the returned pointer to
    // set what the parameters do not cover.
    manager.Toolbars->Add(t);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    // Set before anything else, so code that reads the variable later finds it in place.
    qputenv("ORRERY_LOG", "off");
    QApplication app(argc, argv);
    // Qt and the kit's own system colours get the same palette, so both draw alike.
    QApplication::setPalette(ClassicPalette());
    SetSysColorsFromPalette(ClassicPalette());

    QWidget host;
    host.setWindowTitle(QStringLiteral("Main"));
    host.setGeometry(400, 400, 300, 200);
    host.show();

    // Declared after the host, so it is destroyed before the form it points to.
    TToolbarManager manager(&host);
    auto* category = new tbCategory;
    category->Name = QStringLiteral("Test");
    manager.Categories->Add(category);

    tbCommand* file = Add(category, "File", "&File", "File Menu");
    tbCommand* edit = Add(category, "Edit", "&Edit", "Edit Menu");
    tbCommand* open = Add(category, "Open", "&Open");
    tbCommand* exit = Add(category, "Exit", "E&xit");
    tbCommand* cut = Add(category, "Cut", "Cu&t");
    QList<tbCommand*> buttons;
    for (const char* caption :
         {"Bold", "Italic", "Underline", "Left", "Centre", "Right", "Justify"})
        buttons.append(Add(category, caption, caption));

    // Ctrl+B chooses "Bold", which only the floating "Formatting" shows.
    buttons[0]->ShortCut = TextToShortCut(QStringLiteral("Ctrl+B"));

    tbToolbar* menuBar = Toolbar(manager, "Main Menu", {{file, edit}}, {50, 50}, true);
    // The menu flags and caption styles are set after Toolbar returns but before
    // CreateToolbarWindows builds the windows from them.
    menuBar->IsMainMenu = true;
    tbToolbar* fileMenu = Toolbar(manager, "File Menu", {{open}, {exit}}, {0, 0}, false);
    fileMenu->IsMenu = true;
    fileMenu->CaptionStyle = 0;
    tbToolbar* editMenu = Toolbar(manager, "Edit Menu", {{cut}}, {0, 0}, false);
    editMenu->IsMenu = true;
    editMenu->CaptionStyle = 0;
    Toolbar(
        manager, "Formatting",
        {{buttons[0], buttons[1], buttons[2]}, {buttons[3], buttons[4], buttons[5], buttons[6]}},
        {50, 250}, true);

    manager.OnCommandSelected = [](TToolbarManager*, QString category, QString command, QString,
                                   bool) {
        std::printf("chosen %s/%s\n", qPrintable(category), qPrintable(command));
        // Output to a pipe is buffered, so without the flush a reader would not see the line while
        // the program runs.
        std::fflush(stdout);
    };
    manager.CreateToolbarWindows();
    // Printed once the windows are created, so a reader can wait for this line before sending
    // input.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
