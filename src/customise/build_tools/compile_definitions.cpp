// Compiles a definitions file in its JSON form into the binary stream, at build time, for the
// stored definitions the kit itself carries (the Customise dialog's property toolbars). It is
// orrery-defs' builder on the definitions layers alone: the kit cannot wait for orrery-defs,
// which links the kit.
//
//   compile_definitions FILE.json OUT

#include "definitions_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: compile_definitions FILE.json OUT\n", stderr);
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", qPrintable(args[1]));
        return 2;
    }
    const auto built = orrery::defs::BuildStream(in.readAll(), QFileInfo(args[1]).absolutePath());
    for (const QString& error : built.errors)
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(error));
    if (!built.errors.isEmpty())
        return 1;
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(built.stream) != built.stream.size() ||
        !out.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", qPrintable(args[2]));
        return 2;
    }
    return 0;
}
