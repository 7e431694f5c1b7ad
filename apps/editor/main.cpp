// orrery-editor: the demo rich-text editor, whose menus and toolbars are all the kit's.

#include "about_box.h"
#include "command_line.h"
#include "main_form.h"
#include "prompts.h"
#include "startup.h"

#include "platform/log.h"
#include "platform/messagebox.h"
#include "platform/version.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

using namespace orrery;
using namespace orrery::editor;

int main(int argc, char** argv) {
    // --help and --version need no display.
    if (const int status = AnswerInformationOptions(argc, argv); status >= 0)
        return status;
    ChooseDisplayPlatform();
    // Every run starts a fresh diagnostic log.
    ClearLog();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orrery-editor"));
    QApplication::setApplicationVersion(QStringLiteral(ORRERY_VERSION_STR));
    QApplication::setDesktopFileName(QStringLiteral("orrery-editor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orrery-editor/orrery-editor.png")));
    const CommandLine line = ParseCommandLine(QApplication::arguments());
    switch (line.action) {
    case CommandLine::Action::Error:
        std::fprintf(stderr, "orrery-editor: %s\n%s", qPrintable(line.error),
                     qPrintable(UsageText()));
        return 2;
    case CommandLine::Action::Help:
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(VersionText()), stdout);
        return 0;
    case CommandLine::Action::Run:
        break;
    }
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
    if (!line.file.isEmpty())
        form.OpenFile(line.file);
    return app.exec();
}
