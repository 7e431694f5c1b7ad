// orrery-editor: the demo rich-text editor, whose menus and toolbars are all the kit's.

#include "about_box.h"
#include "main_form.h"
#include "prompts.h"
#include "startup.h"

#include "platform/log.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

using namespace orrery;
using namespace orrery::editor;

int main(int argc, char** argv) {
    ChooseDisplayPlatform();
    // Every run starts a fresh diagnostic log.
    ClearLog();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orrery-editor"));
    // The kit's message boxes carry the application's title.
    SetMessageHandler([](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(),
                                 QString::fromLatin1(kApplicationTitle), text);
    });

    SetQuestionHandler([](const QString& text, const QString& caption) {
        return QMessageBox::question(QApplication::activeWindow(), caption, text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    });

    RegisterBundledFont(BundledFontFolders());

    TMainForm form;
    // Ends the run outright: a quit request would first ask every window, and the floating
    // toolbars that cannot be closed would refuse it.
    QObject::connect(&form, &TMainForm::Closed, &app, [] { QCoreApplication::exit(0); });
    form.CreateAboutBox();
    form.show();
    return app.exec();
}
