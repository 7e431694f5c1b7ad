// orrery-defs: definition streams (the "Commands" data of a toolbar manager, toolbar files and
// catalogue streams) as readable JSON, and back.
//
//   orrery-defs dump FILE [--section both|catalogue|toolbars]
//   orrery-defs build FILE.json -o OUT
//   orrery-defs render FILE --toolbar NAME --look docked|docked-vertical|floating|menu
//                      [--hot CAPTION] [--down CAPTION] [--scale N] -o OUT.png
//
// Exit status: 0 done; 1 the stream or the JSON is damaged or wrong (dump still prints what was
// read); 2 a file cannot be opened or written, or the arguments are wrong.

#include "definitions_json.h"
#include "render.h"

#include "platform/canvas.h"
#include "platform/colours.h"
#include "platform/error.h"
#include "platform/stream.h"
#include "window/toolbar_window.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// Inputs past this are refused: definitions of an application are a few megabytes, and a
// JSON file takes about fifteen times its size in memory while it is built.
constexpr qint64 kMaxInputBytes = qint64(256) << 20;

constexpr char kUsage[] =
    "usage: orrery-defs dump FILE [--section both|catalogue|toolbars]\n"
    "       orrery-defs build FILE.json -o OUT\n"
    "       orrery-defs render FILE --toolbar NAME --look docked|docked-vertical|floating|menu\n"
    "                          [--hot CAPTION] [--down CAPTION] [--scale N] -o OUT.png\n"
    "\n"
    "dump   prints the definitions of a stream as JSON: a toolbar manager's stored\n"
    "       definitions (--section both, the default), a catalogue stream (catalogue)\n"
    "       or a toolbar file (toolbars).\n"
    "build  writes the stream that a JSON file describes; glyph files are found\n"
    "       relative to the JSON file. A stream dumped and built again is the same\n"
    "       to the byte.\n"
    "render draws a toolbar of FILE (a stream or its JSON form) as the painter draws\n"
    "       it, into a PNG; --hot and --down name items by caption.\n"
    "\n"
    "Sizes: the tool is meant for an application's definitions, up to tens of\n"
    "thousands of commands and toolbars in a few megabytes. Larger inputs work, in\n"
    "time and memory in proportion to their size: build takes about 15 times the\n"
    "size of its JSON (a million toolbars, 85 MB of JSON: 1.2 GB), dump about 10\n"
    "times the stream (the same toolbars, 150 MB: 1.6 GB). Inputs of more than\n"
    "256 MB are refused.\n"
    "\n"
    "Exit status: 0 done; 1 the input is damaged or wrong, or a stream ends before\n"
    "its end tag or is not a definitions stream (dump prints what was read before\n"
    "the damage); 2 a file (or standard output) cannot be opened, read or written,\n"
    "or the arguments are wrong (an output that is the input, say). Files are\n"
    "written whole or not at all, and only a regular file is replaced.\n";

void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orrery-defs: %s\n", qPrintable(message));
}

void say(const QString& message) {
    std::fprintf(stderr, "orrery-defs: %s\n", qPrintable(message));
}

// Standard output once the work is done: what could not be written there (a full disk behind
// "> out.json", /dev/full) is a failed write, status 2, not a success with the JSON cut off.
int finishOutput(int status, int writeError) {
    if (std::fflush(stdout) != 0 && writeError == 0)
        writeError = errno;
    if (writeError == 0 && std::ferror(stdout))
        writeError = EIO;
    if (writeError == 0)
        return status;
    say(QStringLiteral("standard output: cannot write: %1")
            .arg(orrery::SystemErrorText(writeError)));
    return 2;
}

int usage(const QString& problem) {
    say(problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// The whole of an input file, pipes included, up to kMaxInputBytes; false with the message in
// error otherwise (a device such as /dev/zero is refused, not read until memory runs out).
bool readInput(const QString& path, QByteArray& data, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot open: %2").arg(path, file.errorString());
        return false;
    }
    data.clear();
    for (;;) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        data += chunk;
        if (data.size() > kMaxInputBytes) {
            data.clear();
            *error = QStringLiteral("%1: cannot read: larger than %2 MB, more than the tool "
                                    "reads (see --help)")
                         .arg(path)
                         .arg(kMaxInputBytes >> 20);
            return false;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool readFile(const QString& path, QByteArray& data) {
    QString error;
    if (readInput(path, data, &error))
        return true;
    say(error);
    return false;
}

int dump(const QStringList& args) {
    QString path;
    auto section = orrery::defs::Section::Both;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString value;
        if (a == QLatin1String("--section")) {
            if (++i >= args.size())
                return usage(QStringLiteral("--section needs a value"));
            value = args[i];
        } else if (a.startsWith(QLatin1String("--section="))) {
            value = a.mid(10);
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (path.isEmpty()) {
            path = a;
            continue;
        } else {
            return usage(QStringLiteral("one file at a time"));
        }
        if (value == QLatin1String("both"))
            section = orrery::defs::Section::Both;
        else if (value == QLatin1String("catalogue"))
            section = orrery::defs::Section::Catalogue;
        else if (value == QLatin1String("toolbars"))
            section = orrery::defs::Section::Toolbars;
        else
            return usage(
                QStringLiteral("--section is both, catalogue or toolbars, not %1").arg(value));
    }
    if (path.isEmpty())
        return usage(QStringLiteral("dump needs a FILE"));
    QByteArray data;
    if (!readFile(path, data))
        return 2;
    // The layouts are computed as the kit reads toolbars; the font does not change the dump.
    const orrery::Canvas canvas;
    const auto definitions = orrery::defs::ReadDefinitions(data, section, canvas);
    int writeError = 0;
    orrery::defs::DumpJson(definitions, [&writeError](const QByteArray& piece) {
        if (writeError == 0 &&
            std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout) != size_t(piece.size()))
            writeError = errno ? errno : EIO;
    });
    for (const QString& warning : definitions.warnings)
        say(QStringLiteral("%1: warning: %2").arg(path, warning));
    const int status = finishOutput(0, writeError);
    if (status != 0)
        return status;
    if (!definitions.error.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(path, definitions.error));
        return 1;
    }
    return 0;
}

int build(const QStringList& args) {
    QString in, out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (++i >= args.size())
                return usage(QStringLiteral("%1 needs a file name").arg(a));
            out = args[i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (in.isEmpty()) {
            in = a;
        } else {
            return usage(QStringLiteral("one JSON file at a time"));
        }
    }
    if (in.isEmpty() || out.isEmpty())
        return usage(QStringLiteral("build needs FILE.json and -o OUT"));
    if (orrery::defs::IsSameFile(in, out))
        return usage(QStringLiteral("%1 is the input: the stream would overwrite it").arg(out));
    QByteArray json;
    if (!readFile(in, json))
        return 2;
    const auto built = orrery::defs::BuildStream(json, QFileInfo(in).absolutePath());
    for (const QString& warning : built.warnings)
        say(QStringLiteral("%1: warning: %2").arg(in, warning));
    for (const QString& error : built.errors)
        say(QStringLiteral("%1: %2").arg(in, error));
    if (!built.errors.isEmpty())
        return 1;
    // Written whole or not at all: a failed build leaves no half stream behind.
    try {
        orrery::WriteFileAtomically(out, built.stream);
    } catch (const orrery::FileError& e) {
        say(QStringLiteral("%1: cannot write: %2").arg(out, QString::fromStdString(e.Reason())));
        return 2;
    }
    return 0;
}

// What render draws from: a definition stream, or its JSON form (built first, with its glyph
// files), read the way the kit reads it.
orrery::defs::ReadStatus readForRender(const QString& path, orrery::tbCategories& catalogue,
                                       orrery::tbToolbars& toolbars, QString* error) {
    using orrery::defs::ReadStatus;
    QByteArray data;
    if (!readInput(path, data, error))
        return ReadStatus::CannotOpen;
    auto section = orrery::defs::Section::Both;
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        const auto built = orrery::defs::BuildStream(data, QFileInfo(path).absolutePath());
        if (!built.errors.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(path, built.errors.join(QStringLiteral("; ")));
            return ReadStatus::Damaged;
        }
        data = built.stream;
        section = built.section;
    }
    const orrery::Canvas canvas;
    auto read = orrery::defs::ReadDefinitions(data, section, canvas);
    if (!read.error.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, read.error);
        return ReadStatus::Damaged;
    }
    // Hand the read objects over: the lists given take them, the read ones only let go.
    for (orrery::tbCategory* category : *read.categories)
        catalogue.Add(category);
    read.categories->Clear();
    for (orrery::tbToolbar* toolbar : *read.toolbars)
        toolbars.Add(toolbar);
    read.toolbars->Clear();
    return ReadStatus::Read;
}

// The floating and menu looks: the whole window, painted by the toolbar window's own painting
// at the canvas's scale, as the window shows the toolbar when nothing is hot in its chrome.
void paintWindow(orrery::tbToolbar& toolbar, orrery::Canvas& canvas, const QSize& size) {
    orrery::PaintToolbarWindow(toolbar, canvas, size, QRect(QPoint(0, 0), size),
                               orrery::ToolbarWindowItemsRect(toolbar, size), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (qstrcmp(argv[1], "-h") == 0 || qstrcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return finishOutput(0, 0);
    }
    if (argc < 2)
        return usage(QStringLiteral("dump, build or render?"));
    // Measuring text needs a GUI application (a widgets one: the toolbar windows' font is that
    // of the widgets), but a tool must not need a display; and the reader's progress lines
    // belong in the kit's log only when asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORRERY_LOG"))
        qputenv("ORRERY_LOG", "off");
    qInstallMessageHandler(quietQt);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.takeFirst();
    if (command == QLatin1String("dump"))
        return dump(args);
    if (command == QLatin1String("build"))
        return build(args);
    if (command == QLatin1String("render")) {
        // Pictures come in the classic colours, the same on every desktop, unless
        // ORRERY_PALETTE=desktop asks for the desktop's.
        orrery::SetColourScheme(orrery::ColourScheme::Classic);
        return orrery::defs::RunRender(args, readForRender, paintWindow);
    }
    return usage(QStringLiteral("unknown command %1").arg(command));
}
