// The design-time host: a definitions file opened in its stream or JSON form, changed in the
// Customise dialog in designer mode, and written back in the same form, whole, where
// orrery-defs reads it; unsaved changes are offered for saving on closing.

#include "designer.h"

#include "customise/lists.h"
#include "manager/toolbar_manager.h"
#include "platform/desktop/desktop.h"
#include "platform/messagebox.h"
#include "test_support.h"
#include "window/shared_state.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::designer;

namespace {

// Two categories and two toolbars, one glyph given inline.
const char* const kDefinitions = R"({
  "categories": [
    { "name": "File", "commands": [
        {"Name": "New", "Caption": "&New", "ShortCut": "Ctrl+N"},
        {"Name": "Open", "Caption": "&Open..."} ] },
    { "name": "Secret", "hidden": true, "commands": [ {"Name": "Debug", "Caption": "Debug"} ] }
  ],
  "toolbars": [
    {"Name": "Tools", "Visible": true, "Left": 100, "Top": 100, "groups": [["&New", "&Open..."]]},
    {"Name": "File Menu", "IsMenu": true, "CaptionStyle": 0, "groups": [["&Open..."]]}
  ]
})";

// Runs the program to its end, waiting up to 30 seconds, and hands back its standard output, with
// the exit code in status.
QByteArray RunTool(const char* tool, const QStringList& args, int* status) {
    QProcess process;
    // Separate channels keep what the tool says on standard error out of the returned bytes, which
    // Dump parses as JSON.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QString::fromLatin1(tool), args);
    process.waitForFinished(30000);
    *status = process.exitCode();
    return process.readAllStandardOutput();
}

// Every test gets a fixture of its own, with its own folder and a fresh host.json holding
// kDefinitions, so a test may overwrite, remove or replace the file without touching the others.
class DesignerTest : public testing::Test {
protected:
    void SetUp() override {
        Timer::SetManual(true);
        json = dir.filePath(QStringLiteral("host.json"));
        // The local QFile is flushed and closed when SetUp returns, so the test body finds the
        // whole text on disk.
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDefinitions);
    }
    void TearDown() override {
        // A question set by a test may hold references to locals of its body, which are gone by
        // now. It is taken away before the designer is destroyed.
        SetSaveQuestion({});
        designer.reset();
        // Objects handed to deleteLater go only when their DeferredDelete event is delivered. The
        // null receiver delivers it to all of them, so none is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Builds the stream form of the JSON file with orrery-defs.
    QString StreamFile() {
        // The stream is built from host.json as it stands on disk at the time of the call. Called
        // after a save, this therefore also checks that orrery-defs accepts what was saved.
        const QString blob = dir.filePath(QStringLiteral("host.blob"));
        int status = -1;
        RunTool(ORRERY_DEFS_TOOL, {QStringLiteral("build"), json, QStringLiteral("-o"), blob},
                &status);
        EXPECT_EQ(status, 0);
        return blob;
    }
    // The definitions of a file: its JSON form as it stands, a stream as orrery-defs dumps it.
    QJsonObject Dump(const QString& file) {
        // The ending of the name decides, not the content: a file with another ending goes through
        // the tool.
        if (file.endsWith(QLatin1String(".json"))) {
            QFile in(file);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            // Text that does not parse gives an empty object, so a broken file shows up in the
            // callers as missing toolbars or glyphs.
            return QJsonDocument::fromJson(in.readAll()).object();
        }
        int status = -1;
        const QByteArray out = RunTool(ORRERY_DEFS_TOOL, {QStringLiteral("dump"), file}, &status);
        EXPECT_EQ(status, 0) << file.toStdString();
        return QJsonDocument::fromJson(out).object();
    }
    // The names come in file order. Without a "toolbars" array the list is empty, and a toolbar
    // without a name still counts, as an empty string.
    static QStringList ToolbarNames(const QJsonObject& dump) {
        QStringList names;
        for (const QJsonValue& t : dump[QStringLiteral("toolbars")].toArray())
            names << t.toObject()[QStringLiteral("Name")].toString();
        return names;
    }

    // Replaces the fixture's designer, so a reference from an earlier call is dead after the next
    // one. The check is an EXPECT because ASSERT needs a function returning void. The window is
    // shown so that the closing tests can tell by isVisible whether it was closed.
    TDesigner& Open(const QString& file) {
        designer = std::make_unique<TDesigner>();
        QString error;
        EXPECT_TRUE(designer->Open(file, &error)) << error.toStdString();
        designer->show();
        return *designer;
    }

    // Removed with its contents when the fixture is destroyed, which is after TearDown has let go
    // of the designer.
    QTemporaryDir dir;
    QString json;
    std::unique_ptr<TDesigner> designer;
};

TEST_F(DesignerTest, OpensTheJsonFormAndShowsTheToolbarsInTheDialogInDesignerMode) {
    TDesigner& d = Open(json);
    EXPECT_EQ(d.Form(), FileForm::Json);
    EXPECT_EQ(d.Manager()->Toolbars->Count(), 2);
    // The toolbar is looked up once and its Window read twice: null after Open, set after
    // Customise, so it is the dialog that brings the windows into being.
    tbToolbar* tools = d.Manager()->Toolbars->FindByName("Tools");
    EXPECT_EQ(tools->Window, nullptr) << "a designed manager has no windows of its own";
    TfrmTBEdit* dialog = d.Customise();
    EXPECT_TRUE(dialog->DesignerMode());
    ASSERT_TRUE(tools->Window);
    EXPECT_TRUE(tools->Window->isVisible());
    // Left and Top of "Tools" in kDefinitions.
    EXPECT_EQ(tools->Window->pos(), QPoint(100, 100));
    EXPECT_EQ(dialog->lbTBECats->count(), 2) << "hidden categories are listed";
    EXPECT_EQ(dialog->lbTBEToolbars->count(), 2) << "pop-up menus are listed";
    // Opening the dialog and showing the toolbars must not count as a change, or closing would ask
    // about a file nobody edited.
    EXPECT_FALSE(d.IsModified());
}

TEST_F(DesignerTest, ChangesMarkTheFileModifiedAndSaveWritesTheJsonFormBack) {
    TDesigner& d = Open(json);
    TfrmTBEdit* dialog = d.Customise();
    dialog->btnTBETNew->click();
    dialog->close();
    // The designer's own answer and Qt's window flag, which marks the title, have to agree.
    EXPECT_TRUE(d.IsModified());
    EXPECT_TRUE(d.isWindowModified());
    ASSERT_TRUE(d.Save());
    EXPECT_FALSE(d.IsModified());
    const QJsonObject dump = Dump(json);
    // The two toolbars of the file keep their order and the new one is added after them.
    EXPECT_EQ(ToolbarNames(dump), (QStringList{"Tools", "File Menu", "New Toolbar"}));
    // The file is the JSON form, which orrery-defs builds again.
    StreamFile();
}

// A glyph the JSON form names by its file goes on naming it when saved, as long as the file holds
// that glyph; it used to be written inline, so every glyph file of the definitions was cut off
// from them at the first save. A glyph whose file has changed is written inline: nothing lost.
TEST_F(DesignerTest, TheJsonFormKeepsNamingTheGlyphFilesItNamed) {
    const QString glyphs = QStringLiteral(ORRERY_DATA_DIR "/definitions/glyphs/");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("glyphs")));
    // The copy lies below the folder of host.json, where the relative name glyphs/new.bmp in the
    // definitions leads.
    const QString newBmp = dir.filePath(QStringLiteral("glyphs/new.bmp"));
    ASSERT_TRUE(QFile::copy(glyphs + QStringLiteral("new.bmp"), newBmp));
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    const QByteArray openBmp = bytesOf(glyphs + QStringLiteral("open.bmp"));
    {
        // The block ends the life of the file object, so the text is on disk before the designer
        // opens it.
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The raw text is split inside the "bmp" string: the first part ends with its opening
        // quote, the base64 text follows, and the second part begins with the closing quote.
        file.write(R"({"categories": [{"name": "File", "commands": [
            {"Name": "New", "Caption": "&New",
             "glyph": {"width": 32, "height": 16, "file": "glyphs/new.bmp"}},
            {"Name": "Open", "Caption": "&Open...",
             "glyph": {"width": 32, "height": 16, "bmp": ")" +
                   openBmp.toBase64() + R"("}}]}],
          "toolbars": [{"Name": "Tools", "groups": [["&New", "&Open..."]]}]})");
    }
    // Reads the file again at each call, so it shows the latest save. Only the first category is
    // searched; a command that is not there fails the test and gives an empty object.
    const auto glyphOf = [&](const char* command) {
        for (const QJsonValue& c : Dump(json)[QStringLiteral("categories")][0]
                                       .toObject()[QStringLiteral("commands")]
                                       .toArray())
            if (c.toObject()[QStringLiteral("Name")].toString() == QLatin1String(command))
                return c.toObject()[QStringLiteral("glyph")].toObject();
        ADD_FAILURE() << "no command " << command;
        return QJsonObject();
    };
    TDesigner& d = Open(json);
    d.Customise()->btnTBETNew->click();
    WindowShared::EditForm->Form()->close();
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(glyphOf("New")[QStringLiteral("file")].toString(), QStringLiteral("glyphs/new.bmp"));
    EXPECT_FALSE(glyphOf("New").contains(QStringLiteral("bmp")));
    EXPECT_EQ(QByteArray::fromBase64(glyphOf("Open")[QStringLiteral("bmp")].toString().toLatin1()),
              openBmp)
        << "an inline glyph stays inline";

    // The file now holds another picture: the glyph the designer holds is written inline.
    const QByteArray newGlyph = bytesOf(newBmp);
    // QFile::copy does not overwrite, so the old picture has to go first.
    ASSERT_TRUE(QFile::remove(newBmp));
    ASSERT_TRUE(QFile::copy(glyphs + QStringLiteral("open.bmp"), newBmp));
    // Nothing was changed in the designer since the last save, yet Save has to write again and
    // compare the glyph with its file anew.
    ASSERT_TRUE(d.Save());
    // newGlyph was read before the swap, so this is the picture the designer loaded and not the
    // one now in new.bmp.
    EXPECT_EQ(QByteArray::fromBase64(glyphOf("New")[QStringLiteral("bmp")].toString().toLatin1()),
              newGlyph);
    StreamFile(); // orrery-defs builds the saved file again
}

TEST_F(DesignerTest, AStreamIsSavedAsAStreamThatOrreryDefsDumps) {
    const QString blob = StreamFile();
    TDesigner& d = Open(blob);
    EXPECT_EQ(d.Form(), FileForm::Stream);
    TfrmTBEdit* dialog = d.Customise();
    // The delete button works on the selected row, so "File Menu" is looked up by its text rather
    // than by a fixed position.
    dialog->lbTBEToolbars->setCurrentRow(dialog->lbTBEToolbars->IndexOfText("File Menu"));
    dialog->btnTBETDel->click();
    dialog->close();
    ASSERT_TRUE(d.Save());
    QFile file(blob);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The JSON form begins with a brace, which makes the first byte enough to tell the two forms
    // apart.
    EXPECT_FALSE(file.peek(1).startsWith('{')) << "still a stream";
    EXPECT_EQ(ToolbarNames(Dump(blob)), QStringList{"Tools"});
}

TEST_F(DesignerTest, ClosingAsksToSaveAndCancelKeepsTheWindow) {
    TDesigner& d = Open(json);
    TfrmTBEdit* dialog = d.Customise();
    dialog->btnTBETNew->click();
    QStringList asked;
    SetSaveQuestion([&](const QString& text) {
        asked << text;
        return Answer::Cancel;
    });
    // The dialog is still open here. The close event is handled within the call, so the answer has
    // taken effect when close returns.
    d.close();
    EXPECT_TRUE(d.isVisible()) << "cancelled";
    EXPECT_EQ(asked, QStringList{"Save the changes to host.json?"})
        << "the open dialog's changes count";
    SetSaveQuestion([](const QString&) { return Answer::Yes; });
    // Cancel left the changes unsaved, so the second close asks again and this time saves: two
    // toolbars from the file and one new make three.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(ToolbarNames(Dump(json)).size(), 3);
}

TEST_F(DesignerTest, ClosingWithoutSavingLeavesTheFileAsItWas) {
    TDesigner& d = Open(json);
    d.Customise()->btnTBETNew->click();
    SetSaveQuestion([](const QString&) { return Answer::No; });
    d.close();
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so even a rewrite with the same definitions but other
    // spacing would fail.
    EXPECT_EQ(file.readAll(), QByteArray(kDefinitions));
}

TEST_F(DesignerTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheChanges) {
    TDesigner& d = Open(json);
    TfrmTBEdit* dialog = d.Customise();
    dialog->btnTBETNew->click();
    dialog->close();
    // The file's place is taken by a folder: the finished file cannot replace it.
    ASSERT_TRUE(QFile::remove(json));
    // json is an absolute path, so the current folder behind QDir() plays no part.
    ASSERT_TRUE(QDir().mkdir(json));
    QStringList shown;
    const MessageHandler before = SetMessageHandler([&](const QString& text) { shown << text; });
    EXPECT_FALSE(d.Save());
    // The handler refers to the local list, so the former one is put back as soon as Save has
    // returned.
    SetMessageHandler(before);
    // An ASSERT, since the next check reads the first message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot save ") + json))
        << shown[0].toStdString();
    EXPECT_TRUE(d.IsModified()) << "the changes are still to be saved";
    EXPECT_TRUE(QFileInfo(json).isDir()) << "nothing was written in its place";
    // Only plain files are listed, so the folder named host.json does not count and a leftover of
    // the save would.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{}) << "no temporary file left";
    // Once the place is free again, the same changes are saved.
    ASSERT_TRUE(QDir().rmdir(json));
    // rmdir succeeds only on an empty folder, so the save put nothing inside it either. The failed
    // save must not have cost the changes: the new toolbar is still there to be written.
    ASSERT_TRUE(d.Save());
    EXPECT_EQ(ToolbarNames(Dump(json)), (QStringList{"Tools", "File Menu", "New Toolbar"}));
}

TEST_F(DesignerTest, DamagedOrWrongDefinitionsAreRefusedAndANewFileStartsEmpty) {
    const QString wrong = dir.filePath(QStringLiteral("wrong.json"));
    {
        QFile file(wrong);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Valid JSON with a number where a toolbar's name has to be text.
        file.write(R"({"toolbars": [{"Name": 5}]})");
    }
    // A designer of its own, because the fixture's Open expects success. Both bad files are tried
    // on the same one.
    TDesigner d;
    QString error;
    EXPECT_FALSE(d.Open(wrong, &error));
    EXPECT_TRUE(error.startsWith(wrong)) << error.toStdString();

    const QString blob = StreamFile();
    QFile file(blob);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // Half of the stream is kept, and the file is closed so that the designer sees the shorter
    // length.
    file.resize(bytes.size() / 2);
    file.close();
    // Without this the message about wrong.json would satisfy the check for a message about the
    // stream.
    error.clear();
    EXPECT_FALSE(d.Open(blob, &error)) << "a cut-off stream";
    EXPECT_FALSE(error.isEmpty());

    const QString fresh = dir.filePath(QStringLiteral("fresh.json"));
    // No file of this name exists yet. Opening it succeeds with an empty manager, and the file
    // comes into being with the save.
    TDesigner& n = Open(fresh);
    EXPECT_EQ(n.Manager()->Toolbars->Count(), 0);
    n.Customise()->btnTBETNew->click();
    WindowShared::EditForm->Form()->close();
    ASSERT_TRUE(n.Save());
    EXPECT_EQ(ToolbarNames(Dump(fresh)), QStringList{"New Toolbar"});
}

TEST_F(DesignerTest, TheProgramNeedsOneFileAndSaysWhatIsWrongWithIt) {
    int status = -1;
    RunTool(ORRERY_DESIGNER_TOOL, {}, &status);
    EXPECT_EQ(status, 2);
    const QString wrong = dir.filePath(QStringLiteral("wrong.json"));
    QFile file(wrong);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An object that is never closed, so parsing fails although the file itself can be read.
    file.write("{");
    file.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program start where there is no display. The setting stays with the process object
    // and holds for the later starts too.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QString::fromLatin1(ORRERY_DESIGNER_TOOL), {wrong});
    process.waitForFinished(30000);
    // The codes differ by cause: 1 for a file that was read but holds bad definitions, 2 for a
    // missing argument or a file that cannot be opened.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("wrong.json"));

    // Only a regular file is read: a name for /dev/zero was read until memory ran out.
    const QString zero = dir.filePath(QStringLiteral("zero.blob"));
    // On Unix this makes a symbolic link, so the name looks like that of an ordinary stream file
    // while opening it leads to the device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    process.start(QString::fromLatin1(ORRERY_DESIGNER_TOOL), {zero});
    // Stops the test if the program is still running after 30 seconds, as endless reading would
    // show itself that way.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(
        process.readAllStandardError().contains("zero.blob: cannot open: not a regular file"));

    // --help is the usage on standard output, as with the other tools.
    process.start(QString::fromLatin1(ORRERY_DESIGNER_TOOL), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("usage: orrery-designer FILE"));
}

} // namespace
