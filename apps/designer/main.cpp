// orrery-designer: the design-time host of the kit. Opens a definitions file (a toolbar
// manager's stored stream, or its JSON form as orrery-defs reads and writes it), shows its
// toolbars and the Customise dialog in designer mode, and saves the file back.
//
//   orrery-designer FILE
//
// Exit status: 0 after a normal close; 1 when FILE holds damaged or wrong definitions; 2 when
// FILE cannot be read or the arguments are wrong.

#include "designer.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

using namespace orrery;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orrery-designer"));
    const QStringList args = QApplication::arguments();
    constexpr char kUsage[] =
        "usage: orrery-designer FILE\n"
        "Opens a definitions file (a stream, or its JSON form: FILE.json) for\n"
        "editing in the Customise dialog; a FILE that does not exist starts empty.\n";
    if (args.size() == 2 &&
        (args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help"))) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    SetMessageHandler([](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("orrery-designer"),
                                 text);
    });
    SetQuestionHandler([](const QString& text, const QString& caption) {
        return QMessageBox::question(QApplication::activeWindow(), caption, text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    });

    designer::TDesigner designer;
    QString error;
    if (!designer.Open(args[1], &error)) {
        std::fprintf(stderr, "orrery-designer: %s\n", qPrintable(error));
        return error.contains(QLatin1String("cannot open")) ? 2 : 1;
    }
    for (const QString& warning : designer.Warnings())
        std::fprintf(stderr, "orrery-designer: %s: warning: %s\n", qPrintable(args[1]),
                     qPrintable(warning));
    QObject::connect(&designer, &designer::TDesigner::Closed, &app,
                     [] { QCoreApplication::exit(0); });
    designer.show();
    designer.Customise();
    return app.exec();
}
