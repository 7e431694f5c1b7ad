// orrery-rtf IN OUT: converts a document between RTF, HTML and plain text, each file's format
// chosen by its extension. Meant for scripts and tests: silent on success, one line on stderr
// per warning or error.

#include "rtf/document_file.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: orrery-rtf IN OUT\n"
    "Converts IN to OUT; each file's extension gives its format:\n"
    "  .rtf  rich text    .html, .htm  HTML    .txt  plain text (UTF-8; Windows-1252 is\n"
    "  also read)\n"
    "A file name that begins with '-' goes after \"--\": orrery-rtf -- -in.rtf out.txt\n";

// Qt's own chatter (a missing runtime folder, font fallbacks) is no concern of a script that
// converts a file; only our messages reach stderr.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orrery-rtf: %s\n", qPrintable(message));
}

void fail(const QString& message) {
    std::fprintf(stderr, "orrery-rtf: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // Options first: -h or --help, and "--" before a file name that begins with '-'. Anything
    // else that begins with '-' is a wrong argument, not a file of an unknown type.
    std::vector<int> files;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnd && qstrcmp(argv[i], "--") == 0) {
            optionsEnd = true;
        } else if (!optionsEnd &&
                   (qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help") == 0)) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 2;
        } else if (!optionsEnd && argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "orrery-rtf: unknown option %s\n", argv[i]);
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            files.push_back(i);
        }
    }
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Fonts need a GUI application, but a converter must not need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString in = args.value(files[0]);
    const QString out = args.value(files[1]);

    using orrery::rtf::FileFormat;
    const std::optional<FileFormat> inFormat = orrery::rtf::formatForPath(in);
    const std::optional<FileFormat> outFormat = orrery::rtf::formatForPath(out);
    for (const auto& [path, format] : {std::pair{in, inFormat}, std::pair{out, outFormat}}) {
        if (!format) {
            fail(QStringLiteral("%1: unknown file type (use .rtf, .html, .htm or .txt)").arg(path));
            return 1;
        }
    }

    // The program ends right after the conversion: taking a large document apart piece by
    // piece would only cost time, so it is left to the end of the process.
    static QTextDocument* const kept = new QTextDocument;
    QTextDocument& document = *kept;
    // Only a regular file is read: a device such as /dev/zero never ends, and a FIFO would wait
    // for a writer.
    orrery::rtf::LoadOptions options;
    options.regularFileOnly = true;
    const orrery::rtf::LoadResult loaded =
        orrery::rtf::loadDocument(in, *inFormat, &document, options);
    if (loaded.outcome != orrery::rtf::Outcome::Done) {
        fail(loaded.error);
        return loaded.unreadable ? 2 : 1;
    }
    for (const QString& warning : loaded.warnings)
        fail(QStringLiteral("warning: ") + warning);
    // Plain text is written as UTF-8 with line feeds, whatever it was read as.
    const orrery::rtf::SaveResult saved = orrery::rtf::saveDocument(out, *outFormat, document);
    if (saved.outcome != orrery::rtf::Outcome::Done) {
        // Nothing was written: the old file, if any, is whole.
        fail(saved.error);
        return 2;
    }
    return 0;
}
