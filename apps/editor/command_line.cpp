/*
 * Reads the arguments in two passes with the same set of options. AnswerInformationOptions looks
 * at the raw line for help and version and ignores whatever else it holds; ParseCommandLine judges
 * a line strictly and turns faults into an Error action. Neither ends the program: the caller acts
 * on what they return.
 */
#include "command_line.h"

#include "platform/version.h"

#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace orrery::editor {
namespace {

// The options carry no descriptions, as the help comes from UsageText; a new option has to be
// added in both places.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};

    Options() {
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    }
};

} // namespace

CommandLine ParseCommandLine(const QStringList& args) {
    Options options;
    CommandLine line;
    // parse, unlike process, neither prints nor exits. Errors come first: "--help --bogus" is an
    // Error, while --help with two files is still Help.
    if (!options.parser.parse(args)) {
        line.action = CommandLine::Action::Error;
        line.error = options.parser.errorText();
        return line;
    }
    if (options.parser.isSet(options.help)) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (options.parser.isSet(options.version)) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    const QStringList files = options.parser.positionalArguments();
    if (files.size() > 1) {
        line.action = CommandLine::Action::Error;
        line.error = QStringLiteral("one FILE at most, not %1").arg(files.size());
        return line;
    }
    // No FILE is allowed: value(0) then gives an empty string.
    line.file = files.value(0);
    return line;
}

QString UsageText() {
    return QStringLiteral(
        "Usage: orrery-editor [OPTION]... [FILE]\n"
        "A small rich-text editor whose menus and toolbars are all Orrery's.\n"
        "\n"
        "FILE is read as File | Open reads it (rich text, HTML or plain text); a FILE that\n"
        "does not exist yet is made by the first save.\n"
        "\n"
        "  -h, --help       show this help and exit\n"
        "  -v, --version    show the version and exit\n"
        "\n"
        "Qt's own options are taken as well, such as -style NAME and -platform NAME.\n"
        "\n"
        "Environment:\n"
        "  ORRERY_PALETTE=classic   the toolbars and menus in the classic grey colours\n"
        "                           instead of the desktop's\n"
        "  ORRERY_LOG=FILE|off      where the diagnostic log goes, or no log\n"
        "\n"
        "Exit status: 0, or 2 when the arguments are wrong.\n");
}

QString VersionText() {
    // Both %1 take the same version text.
    return QStringLiteral("orrery-editor %1 (Orrery %1, Qt %2)\n")
        .arg(QStringLiteral(ORRERY_VERSION_STR), QString::fromLatin1(qVersion()));
}

int AnswerInformationOptions(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QFile::decodeName(argv[i]));
    // Qt's options are not known yet: only a line that asks for help or the version counts.
    Options options;
    // By default "-reverse" would be read as single letters, and its v would ask for the version.
    options.parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The result is ignored, since Qt's own options count as unknown here; help and version are
    // still found.
    options.parser.parse(args);
    const QString text = options.parser.isSet(options.help)      ? UsageText()
                         : options.parser.isSet(options.version) ? VersionText()
                                                                 : QString();
    // Neither text is empty, so an empty one means nothing was asked for.
    if (text.isEmpty())
        return -1;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

} // namespace orrery::editor
