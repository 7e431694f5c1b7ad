#pragma once

// The program's command line: orrery-editor [OPTION]... [FILE]. --help and --version are
// answered before any window is made, so that they work without a display; the rest is read
// once Qt has taken its own options (-style, -platform, ...).

#include <QString>
#include <QStringList>

namespace orrery::editor {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;  // the document to open; empty for a new one
    QString error; // what is wrong, for Action::Error
};

// args as the program got them, its name first.
CommandLine ParseCommandLine(const QStringList& args);

QString UsageText();
QString VersionText();

// Answers --help and --version (and nothing else) on standard output from the raw arguments;
// returns the exit status when it did, -1 when the program is to go on.
int AnswerInformationOptions(int argc, char** argv);

} // namespace orrery::editor
