// How the editor takes a file: one rule for its format in both directions, the encoding and line
// ends of plain text kept, only regular files opened, and long reads and writes shown in a
// progress dialog that can cancel them.

#include "editor_fixture.h"

#include "file_progress.h"
#include "startup.h"

#include "sample_documents.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace orrery::editor::test {
namespace {

using FileKinds = EditorTest;

struct OpenCase {
    const char* name;
    QByteArray bytes;
    bool rich;     // shown as rich text (its formatting read), not as its source
    QString shown; // the editor's plain text after opening
    QString note;  // the status bar's note on how it was read
};

// Opened and saved again without an edit, every file keeps its bytes; the note says when it was
// not read as its name or as UTF-8 would have it.
TEST_F(FileKinds, AFileOpenedAndSavedUnchangedKeepsItsBytes) {
    const OpenCase cases[] = {
        {"source.txt", "{\\rtf1\\ansi {\\b bold} source kept as RTF code\\par}\n", false,
         QStringLiteral("{\\rtf1\\ansi {\\b bold} source kept as RTF code\\par}"), QString()},
        {"rich.rtf", "{\\rtf1\\ansi plain {\\b bold}\\par}", true, QStringLiteral("plain bold"),
         QString()},
        // Rich text by its content where the name says nothing.
        {"noext", "{\\rtf1\\ansi plain {\\b bold}\\par}", true, QStringLiteral("plain bold"),
         QString()},
        {"words.rtf", "plain words, not rich text\n", false,
         QStringLiteral("plain words, not rich text"),
         QStringLiteral("Not rich text: opened as plain text")},
        {"crlf.txt", "one\r\ntwo\r\n", false, QStringLiteral("one\ntwo"), QString()},
        {"cr.txt", "one\rtwo\r", false, QStringLiteral("one\ntwo"), QString()},
        {"unended.txt", "no final line end", false, QStringLiteral("no final line end"), QString()},
        {"bom.txt",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         false, QString::fromUtf8("café"), QString()},
        {"ansi.txt", "caf\xE9 \x80\n", false, QString::fromUtf8("café €"),
         QStringLiteral("read as Windows-1252")},
        // One byte that is not UTF-8 makes the whole file Windows-1252, said out loud and
        // written back the same way.
        {"mixed.txt", "na\xC3\xAFve \xFF\n", false, QString::fromUtf8("naÃ¯ve ÿ"),
         QStringLiteral("read as Windows-1252")},
        {"utf16.txt", QByteArray("\xFF\xFEh\0i\0\n\0", 8), false, QStringLiteral("hi"),
         QStringLiteral("read as UTF-16 (little-endian)")},
        {"misnamed-ansi.rtf", "caf\xE9\n", false, QString::fromUtf8("café"),
         QStringLiteral("Not rich text: opened as plain text, read as Windows-1252")},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TempPath(QString::fromLatin1(c.name));
        WriteAll(path, c.bytes);
        dialogs.ChooseFile(path);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
        ASSERT_EQ(form->FileName(), path);
        EXPECT_EQ(form->RichEdit1->toPlainText(), c.shown);
        EXPECT_EQ(form->FileFormat() == rtf::FileFormat::Rtf, c.rich);
        EXPECT_EQ(form->FileNote->text(), c.note);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
        if (c.rich) {
            // Written by our own writer: rich text still, that reads back the same.
            EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf1")) << ReadAll(path).left(40).data();
            dialogs.ChooseFile(path);
            Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
            EXPECT_EQ(form->RichEdit1->toPlainText(), c.shown);
            EXPECT_EQ(form->FileFormat(), rtf::FileFormat::Rtf);
        } else {
            EXPECT_EQ(ReadAll(path), c.bytes);
        }
        EXPECT_EQ(form->FileNote->text(), c.note);
    }
}

// A character typed into a Windows-1252 file that it cannot hold: the editor asks before it
// saves as UTF-8, and a No keeps the file as it was.
TEST_F(FileKinds, TextTheEncodingCannotHoldIsSavedAsUtf8OnlyWhenTheUserSaysSo) {
    const QString path = TempPath(QStringLiteral("ansi.txt"));
    WriteAll(path, "caf\xE9\n");
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    form->RichEdit1->textCursor().insertText(QString::fromUtf8("Ω "));

    questions.Answer(Answer::No);
    EXPECT_FALSE(form->FileSave());
    EXPECT_TRUE(questions.Asked().last().startsWith(u"Windows-1252 cannot hold"))
        << questions.Asked().last().toStdString();
    EXPECT_EQ(ReadAll(path), "caf\xE9\n");
    EXPECT_TRUE(form->RichEdit1->document()->isModified());

    questions.Answer(Answer::Yes);
    EXPECT_TRUE(form->FileSave());
    EXPECT_EQ(ReadAll(path), "\xCE\xA9 caf\xC3\xA9\n");
    EXPECT_EQ(form->FileEncoding().codec, rtf::TextEncoding::Codec::Utf8);
    EXPECT_EQ(form->FileNote->text(), QString());
}

// A FIFO would block the editor until something writes to it, a device might never end: only
// regular files are opened, at once and with a warning.
TEST_F(FileKinds, OnlyRegularFilesAreOpened) {
    SetHtml(QStringLiteral("still here"));
    const QString fifo = TempPath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer clock;
        clock.start();
        dialogs.ChooseFile(path);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
        EXPECT_LT(clock.elapsed(), 5000);
        const QStringList shown = warnings.Take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first(),
                  QStringLiteral("The file was not opened: %1 is not a regular file (a pipe or a "
                                 "device is not opened)")
                      .arg(path));
        EXPECT_EQ(form->RichEdit1->toPlainText(), u"still here");
        EXPECT_EQ(form->FileName(), u"Untitled");
    }
}

// Failures show the warning icon and name what could not be written: the folder when the
// folder is the problem.
TEST_F(FileKinds, AFailedSaveIsAWarningThatNamesTheFolder) {
    SetHtml(QStringLiteral("words"));
    // The folder goes while the dialog is open.
    const QString missing = TempPath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(missing));
    dialogs.Then([missing](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(missing + QStringLiteral("/letter.rtf"));
        return QDir(missing).removeRecursively();
    });
    // The real message box this time.
    struct RealWarnings {
        WarningHandler recorded = SetWarningHandler({});
        ~RealWarnings() { SetWarningHandler(std::move(recorded)); }
    } real;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icon = box->icon();
            text = box->text();
            box->reject();
        }
    });
    EXPECT_FALSE(form->FileSaveAs());
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(text.toStdString(),
              QStringLiteral("The file was not saved: the folder %1 does not exist")
                  .arg(missing)
                  .toStdString());
}

// Progress: a clock of the test's that moves a second at each step, so that the dialog shows at
// the first step after the start.
class SteppingClock {
public:
    SteppingClock() {
        m_previous = FileProgress::SetClock([this] { return m_now += 1000; });
    }
    ~SteppingClock() {
        FileProgress::SetClock(std::move(m_previous));
        FileProgress::SetObserver({});
    }

private:
    qint64 m_now = 0;
    FileProgress::Clock m_previous;
};

TEST_F(FileKinds, ALongOpenShowsProgressAndCanBeCancelled) {
    SteppingClock clock;
    for (const char* name : {"long.txt", "long.rtf"}) {
        SCOPED_TRACE(name);
        SetHtml(QStringLiteral("still here"));
        form->RichEdit1->document()->setModified(false);
        const QString path = TempPath(QString::fromLatin1(name));
        WriteAll(path, QByteArray(name).endsWith("rtf") ? orrery::test::MixedRtf(3 << 20)
                                                        : orrery::test::PlainTextLines(3 << 20));
        // Cancelled at the second step: the editor's document and name stay as they were. The
        // file is read into a document of its own, which the editor does not lay out meanwhile.
        int steps = 0;
        QString label;
        QString shownMeanwhile;
        FileProgress::SetObserver([&](QProgressDialog& dialog) {
            label = dialog.labelText();
            shownMeanwhile = form->RichEdit1->toPlainText();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(form->Busy());
            if (++steps == 2)
                dialog.cancel();
        });
        dialogs.ChooseFile(path);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(label, QStringLiteral("Opening %1...").arg(QString::fromLatin1(name)));
        EXPECT_EQ(shownMeanwhile, u"still here");
        EXPECT_EQ(form->RichEdit1->toPlainText(), u"still here");
        EXPECT_EQ(form->FileName(), u"Untitled");
        EXPECT_EQ(form->StatusBar->currentMessage(),
                  QStringLiteral("Opening %1 was cancelled").arg(path));
        EXPECT_FALSE(form->Busy());

        // Let run, it opens the whole file and the dialog goes.
        steps = 0;
        FileProgress::SetObserver([&](QProgressDialog&) { ++steps; });
        dialogs.ChooseFile(path);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
        EXPECT_GT(steps, 2);
        EXPECT_EQ(form->FileName(), path);
        EXPECT_GT(form->RichEdit1->document()->blockCount(), 1000);
        EXPECT_TRUE(form->findChildren<QProgressDialog*>().isEmpty());
        form->FileNew();
    }
}

TEST_F(FileKinds, ACancelledSaveLeavesTheOldFileWhole) {
    SteppingClock clock;
    const QString path = TempPath(QStringLiteral("long.txt"));
    const QByteArray old = orrery::test::PlainTextLines(2 << 20);
    WriteAll(path, old);
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    form->RichEdit1->textCursor().insertText(QStringLiteral("edited "));
    FileProgress::SetObserver([](QProgressDialog& dialog) { dialog.cancel(); });
    EXPECT_FALSE(form->FileSave());
    EXPECT_EQ(form->StatusBar->currentMessage(),
              QStringLiteral("Saving was cancelled: %1 is as it was").arg(path));
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_TRUE(form->RichEdit1->document()->isModified());
    // Nothing is left beside it.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("long.txt")});
}

// Started from a downloaded folder, the editor must not parse a font file that lies there.
TEST(StartupFolders, TheCurrentFolderIsNotAFontFolder) {
    QTemporaryDir downloaded;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(downloaded.path()));
    const QStringList folders = BundledFontFolders();
    QDir::setCurrent(before);
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), QCoreApplication::applicationDirPath());
    for (const QString& folder : folders)
        EXPECT_NE(QDir(folder).canonicalPath(), QDir(downloaded.path()).canonicalPath());
}

} // namespace
} // namespace orrery::editor::test
