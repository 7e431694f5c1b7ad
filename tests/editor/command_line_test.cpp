// The program's command line: what it asks for, and the document named on it.

#include "command_line.h"
#include "editor_fixture.h"

#include <QFile>
#include <QTextCursor>

#include <string>

namespace orrery::editor::test {
namespace {

// Two groups of tests follow the document name from the arguments into the form. The table runs
// ParseCommandLine alone and compares action, file and error, so it needs no form. The NamedFile
// tests then call OpenFile directly with a path in a temporary folder and check the text, the file
// name and what Save writes to disk. The two halves meet only in the file string: nothing here
// passes a parsed line on to the form.
struct LineCase {
    const char* name;
    QStringList args; // after the program's name
    CommandLine::Action action;
    QString file;
};

class CommandLineCases : public ::testing::TestWithParam<LineCase> {};

// An error text must be present exactly when the action is Error, so a caller can rely on either
// one. The file is compared in every case: it stays empty for help and for two files, even though
// names were given.
TEST_P(CommandLineCases, AreReadAsTheUserMeantThem) {
    const LineCase& c = GetParam();
    // The parser expects the full argument list with the program's name in front. Without it, the
    // first real argument would stand in that place.
    const CommandLine line =
        ParseCommandLine(QStringList{QStringLiteral("orrery-editor")} + c.args);
    EXPECT_EQ(line.action, c.action) << c.args.join(u' ').toStdString();
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.error.isEmpty(), c.action != CommandLine::Action::Error);
}

// The last argument makes each case's name part of the test's name, so names must be unique and
// consist of letters and digits. The case after the dashes shows that a name starting with a dash
// is a file once "--" has ended the options.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineCases,
    ::testing::Values(
        LineCase{"Nothing", {}, CommandLine::Action::Run, {}},
        LineCase{"AFile",
                 {QStringLiteral("notes.txt")},
                 CommandLine::Action::Run,
                 QStringLiteral("notes.txt")},
        LineCase{"AFileAfterDashes",
                 {QStringLiteral("--"), QStringLiteral("-odd.rtf")},
                 CommandLine::Action::Run,
                 QStringLiteral("-odd.rtf")},
        LineCase{"Help", {QStringLiteral("--help")}, CommandLine::Action::Help, {}},
        LineCase{"HelpWinsOverAFile",
                 {QStringLiteral("-h"), QStringLiteral("a.rtf")},
                 CommandLine::Action::Help,
                 {}},
        LineCase{"Version", {QStringLiteral("--version")}, CommandLine::Action::Version, {}},
        LineCase{"ShortVersion", {QStringLiteral("-v")}, CommandLine::Action::Version, {}},
        LineCase{"TwoFiles",
                 {QStringLiteral("a.rtf"), QStringLiteral("b.rtf")},
                 CommandLine::Action::Error,
                 {}},
        LineCase{
            "AnUnknownOption", {QStringLiteral("--frobnicate")}, CommandLine::Action::Error, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CommandLineText, TheHelpNamesEveryOptionAndTheVersionIsTheKits) {
    const QString usage = UsageText();
    for (const char* option : {"--help", "--version", "[FILE]", "ORRERY_PALETTE"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    // Only the start of the version is compared, so the last number may change without touching
    // this test.
    EXPECT_TRUE(VersionText().startsWith(u"orrery-editor 0.2.")) << VersionText().toStdString();
}

// The document named on the command line, opened by the form the program shows.
using NamedFile = EditorTest;

// A text cursor's charFormat describes the character before the cursor, so the cursor goes one
// past the character asked about. For position 6 it stands at 7 and reads the character at 6. The
// position must be that of an existing character.
bool BoldAt(QTextDocument* document, int position) {
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

TEST_F(NamedFile, RichTextOpensWithItsFormatting) {
    const QString path = TempPath(QStringLiteral("letter.rtf"));
    // The space after a control word only ends that word and is not text. So "\f0 plain " gives
    // "plain " with one trailing space, six characters, and the bold part starts at position 6.
    WriteAll(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold}\\par}");
    ASSERT_TRUE(form->OpenFile(path));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"plain bold");
    EXPECT_FALSE(BoldAt(form->RichEdit1->document(), 0));
    EXPECT_TRUE(BoldAt(form->RichEdit1->document(), 6));
    EXPECT_EQ(form->FileName(), path);
    EXPECT_FALSE(form->RichEdit1->document()->isModified());
    // The toolbars show the formatting under the caret, as after File | Open.
    EXPECT_FALSE(Down(QStringLiteral("Bold")));
}

// The content looks like rich text inside the braces, but it must stay literal in both directions:
// a round trip that interpreted it would lose the braces and the "\b". The final line break is not
// part of the shown text, yet the saved file ends with it.
TEST_F(NamedFile, PlainTextOpensAsItsCharactersAndSavesBackPlain) {
    const QString path = TempPath(QStringLiteral("notes.txt"));
    WriteAll(path, "one {\\b two}\n");
    ASSERT_TRUE(form->OpenFile(path));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"one {\\b two}");
    // textCursor returns a copy, but an insertion through it still changes the document. The caret
    // is at the start after opening, so the word lands before "one".
    form->RichEdit1->textCursor().insertText(QStringLiteral("zero "));
    Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
    EXPECT_EQ(ReadAll(path), QByteArray("zero one {\\b two}\n"));
}

// Opening a missing file counts as success: the form takes the name and an empty text but leaves
// the disk alone. Save then writes straight to that path.
TEST_F(NamedFile, ANameWithoutAFileStartsThatDocumentAndTheFirstSaveMakesIt) {
    const QString path = TempPath(QStringLiteral("new.txt"));
    ASSERT_TRUE(form->OpenFile(path));
    EXPECT_EQ(form->FileName(), path);
    EXPECT_TRUE(form->RichEdit1->toPlainText().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    form->RichEdit1->textCursor().insertText(QStringLiteral("first"));
    Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
    EXPECT_EQ(ReadAll(path), QByteArray("first\n"));
}

TEST_F(NamedFile, AFileThatCannotBeReadIsReportedAndTheDocumentStaysUntitled) {
    // A folder is there but is no document.
    ASSERT_FALSE(form->OpenFile(temp.path()));
    const QStringList shown = warnings.Take();
    // This has to stop the test on failure, because first() below may not be called on an empty
    // list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(u"The file was not opened: "))
        << shown.first().toStdString();
    EXPECT_EQ(form->FileName(), u"Untitled");
}

} // namespace
} // namespace orrery::editor::test
