// Files: opening, saving, the save check and the overwrite question, printing.

#include "editor_fixture.h"

#include "test_support.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace orrery::editor::test {
namespace {

using Files = EditorTest;

// The format of the character at position. A cursor reports the format of the character before it,
// hence the + 1: for the "b" at 6 in "plain bold" the cursor stands at 7. The position must be
// that of an existing character.
QTextCharFormat FormatAt(QTextDocument* document, int position) {
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST_F(Files, BothDialogsOfferRichTextAndPlainText) {
    const QStringList filters{QStringLiteral("Rich Text Files (*.RTF)"),
                              QStringLiteral("Text Files (*.TXT)")};
    EXPECT_EQ(form->OpenDialog()->nameFilters(), filters);
    EXPECT_EQ(form->SaveDialog()->nameFilters(), filters);
    EXPECT_EQ(form->OpenDialog()->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(form->SaveDialog()->acceptMode(), QFileDialog::AcceptSave);
    // The open dialog starts in the program's own folder.
    EXPECT_EQ(QDir(form->OpenDialog()->directory()).absolutePath(),
              QDir(QCoreApplication::applicationDirPath()).absolutePath());
}

// Accepted with Return while its completion list showed, the open dialog (kept for the next
// time) must not leave the list on the screen, where it would swallow the next click.
TEST_F(Files, TheOpenDialogsCompletionListClosesWithTheDialog) {
    const QString path = TempPath(QStringLiteral("letter.rtf"));
    WriteAll(path, "{\\rtf1 hello}");
    QFileDialog* dialog = form->OpenDialog();
    const QList<QCompleter*> completers = dialog->findChildren<QCompleter*>();
    ASSERT_FALSE(completers.isEmpty());
    QAbstractItemView* list = completers.first()->popup();
    ASSERT_TRUE(list);
    // The dialog runs for real.
    struct RealDialogs {
        // An empty handler takes the script out of play. The destructor puts it back even when an
        // assertion leaves the test early, and before the fixture's own handler is removed.
        DialogHandler scripted = SetDialogHandler({});
        ~RealDialogs() { SetDialogHandler(std::move(scripted)); }
    } real;
    // Choose does not return until the dialog closes, so the user's part is queued first and runs
    // in the dialog's event loop. This is Qt's timer, which the fixture's manual mode does not
    // stop.
    QTimer::singleShot(0, dialog, [&] {
        dialog->selectFile(path);
        list->show();
        // QFileDialog's accept is protected but QDialog's is public; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // what Return does
    });
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    EXPECT_EQ(form->FileName(), path);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Files, SavingUntitledAsksForANameAndRichTextRoundTrips) {
    SetHtml(QStringLiteral("<p>plain <b>bold</b></p><p align=\"center\">middle</p>"));
    // SetHtml cleared the flag; set here, it lets the check after the save show that saving clears
    // it.
    form->RichEdit1->document()->setModified(true);
    const QString path = TempPath(QStringLiteral("letter.rtf"));
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
    EXPECT_EQ(dialogs.Shown(), QStringList{QStringLiteral("SaveDialog")});
    EXPECT_TRUE(ReadAll(path).startsWith("{\\rtf"));
    EXPECT_EQ(form->FileName(), path);
    // The title carries the file's name without its folder.
    EXPECT_EQ(form->windowTitle(), u"letter.rtf - Brackenly Orrery Toolbar SDK Demo");
    EXPECT_FALSE(form->RichEdit1->document()->isModified());

    // The save cleared the modified flag, so no question is scripted. Emptying the editor makes
    // sure that the text checked below comes from the file.
    Choose(QStringLiteral("File Menu"), QStringLiteral("New"));
    EXPECT_TRUE(form->RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(form->FileName(), u"Untitled");

    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    auto* document = form->RichEdit1->document();
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"plain bold\nmiddle");
    // Position 6 is the "b" of "bold" and 0 the "p" of "plain", so the bold must begin between
    // them and not cover the whole line.
    EXPECT_EQ(FormatAt(document, 6).fontWeight(), QFont::Bold);
    EXPECT_NE(FormatAt(document, 0).fontWeight(), QFont::Bold);
    // Masked, because the alignment value may carry other flags as well.
    EXPECT_EQ(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHCenter,
              Qt::AlignHCenter);
    EXPECT_EQ(form->FileName(), path);
    EXPECT_FALSE(document->isModified());
    EXPECT_FALSE(form->RichEdit1->isReadOnly());

    // A second save goes to the same file without asking.
    form->RichEdit1->textCursor().insertText(QStringLiteral("more "));
    ASSERT_TRUE(document->isModified());
    // No dialog step is queued: if Save asked for a name, the script would fail the test.
    Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
    EXPECT_TRUE(QString::fromLatin1(ReadAll(path)).contains(QStringLiteral("more ")));
    EXPECT_FALSE(document->isModified());
}

TEST_F(Files, PlainTextFilesOpenAndSaveAsPlainText) {
    const QString path = TempPath(QStringLiteral("notes.txt"));
    // The braces and \b look like RTF, but in a text file they are ordinary characters and must
    // come back unchanged.
    WriteAll(path, "first line\r\nsecond {\\b line}\r\n");
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"first line\nsecond {\\b line}");
    Select(0, 5);
    // Bold on "first" has no place in plain text: the bytes saved below must show no trace of it.
    Choose(QStringLiteral("Formatting"), QStringLiteral("Bold"));
    Choose(QStringLiteral("File Menu"), QStringLiteral("Save"));
    // Line ends stay as the file had them.
    EXPECT_EQ(ReadAll(path), QByteArray("first line\r\nsecond {\\b line}\r\n"));
}

TEST_F(Files, TheSaveDialogsFilterDecidesTheFormatOfANameWithoutExtension) {
    SetHtml(QStringLiteral("<b>text</b>"));
    const QString path = TempPath(QStringLiteral("plain"));
    // Selecting a filter from code does not send the signal that a user's choice sends, so the
    // step emits it too. The name has no extension, and the .txt expected below comes from that
    // choice.
    dialogs.Then([path](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        files.selectNameFilter(QStringLiteral("Text Files (*.TXT)"));
        // What the user's choice of filter does to the default suffix.
        emit files.filterSelected(QStringLiteral("Text Files (*.TXT)"));
        files.selectFile(path);
        return true;
    });
    Choose(QStringLiteral("File Menu"), QStringLiteral("SaveAs"));
    // The bold is dropped and a final line end is added: "text" becomes "text\n".
    EXPECT_EQ(ReadAll(path + QStringLiteral(".txt")), QByteArray("text\n"));
    EXPECT_EQ(form->FileName(), path + QStringLiteral(".txt"));
}

TEST_F(Files, OpeningReadOnlyLocksTheEditorAndSetsTheToggle) {
    const QString path = TempPath(QStringLiteral("locked.txt"));
    WriteAll(path, "do not touch\n");
    dialogs.ChooseFile(path, /*readOnly=*/true);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    EXPECT_TRUE(form->RichEdit1->isReadOnly());
    EXPECT_TRUE(Down(QStringLiteral("ReadOnly")));
    // The same file is opened again without the tick: the lock and the toggle must follow the
    // latest open and not stay from the one before.
    dialogs.ChooseFile(path, /*readOnly=*/false);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    EXPECT_FALSE(form->RichEdit1->isReadOnly());
    EXPECT_FALSE(Down(QStringLiteral("ReadOnly")));
}

TEST_F(Files, SavingOverAnExistingFileAsksFirst) {
    const QString path = TempPath(QStringLiteral("taken.txt"));
    // Yes comes last because it gives the document the file's name, while the No and Cancel rounds
    // expect it to be Untitled still.
    for (const Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
        SCOPED_TRACE(int(answer));
        // Each round starts from the old content, so what is read back shows what this answer did.
        WriteAll(path, "old\n");
        SetHtml(QStringLiteral("new"));
        form->RichEdit1->document()->setModified(true);
        dialogs.ChooseFile(path);
        questions.Answer(answer);
        Choose(QStringLiteral("File Menu"), QStringLiteral("SaveAs"));
        EXPECT_EQ(questions.Asked().last(), QStringLiteral("OK to overwrite %1").arg(path));
        if (answer == Answer::Yes) {
            EXPECT_EQ(ReadAll(path), QByteArray("new\n"));
            EXPECT_EQ(form->FileName(), path);
            EXPECT_FALSE(form->RichEdit1->document()->isModified());
        } else {
            EXPECT_EQ(ReadAll(path), QByteArray("old\n"));
            EXPECT_EQ(form->FileName(), u"Untitled");
            EXPECT_TRUE(form->RichEdit1->document()->isModified());
        }
    }
}

// The save check before New, Open and closing.
struct SaveCheckCase {
    const char* name;
    Answer answer;
    // Whether New, Open or Exit is carried out after the answer.
    bool goesOn;
    // Whether the edit reaches the document's own file.
    bool saved;
};

// Each answer runs as a test of its own with a fresh form; the three actions within it share that
// form.
class SaveCheck : public EditorTest, public testing::WithParamInterface<SaveCheckCase> {};

enum class Action { New, Open, Close };

TEST_P(SaveCheck, AsksBeforeThrowingChangesAway) {
    const SaveCheckCase& c = GetParam();
    for (const Action action : {Action::New, Action::Open, Action::Close}) {
        // The trace shows 0 for New, 1 for Open and 2 for Close.
        SCOPED_TRACE(int(action));
        const QString saved = TempPath(QStringLiteral("kept.txt"));
        WriteAll(saved, "before\n");
        const QString other = TempPath(QStringLiteral("other.txt"));
        WriteAll(other, "other\n");
        // A document that has a name, so that Yes saves without a dialog.
        dialogs.ChooseFile(saved);
        Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
        // The cursor is at the start after opening, so "before" becomes "changed before" and the
        // document counts as modified.
        form->RichEdit1->textCursor().insertText(QStringLiteral("changed "));
        // Exit is recognised by the form no longer being visible, so it has to be visible first.
        form->show();

        questions.Answer(c.answer);
        bool wentOn = false;
        switch (action) {
        case Action::New:
            Choose(QStringLiteral("File Menu"), QStringLiteral("New"));
            wentOn = form->FileName() == u"Untitled";
            break;
        case Action::Open:
            // After Cancel the open dialog must not appear at all; a step queued for it would be
            // left over and fail the teardown.
            if (c.goesOn)
                dialogs.ChooseFile(other);
            Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
            wentOn = form->FileName() == other;
            break;
        case Action::Close: {
            bool closed = false;
            QObject::connect(form.get(), &TMainForm::Closed, [&closed] { closed = true; });
            Choose(QStringLiteral("File Menu"), QStringLiteral("Exit"));
            wentOn = !form->isVisible();
            // The Closed signal must come when the form goes and stay away when Cancel keeps it.
            EXPECT_EQ(closed, wentOn);
            break;
        }
        }
        EXPECT_EQ(questions.Asked().last(), QStringLiteral("Save changes to %1?").arg(saved));
        EXPECT_EQ(wentOn, c.goesOn);
        EXPECT_EQ(ReadAll(saved),
                  c.saved ? QByteArray("changed before\n") : QByteArray("before\n"));
        // New and Open replace the text when they go on, so the edit is looked for only after
        // Cancel.
        if (!c.goesOn) {
            EXPECT_EQ(form->RichEdit1->toPlainText(), u"changed before");
        }
        // After Cancel the edit is still pending. Without this the Open that begins the next round
        // would ask a question nobody scripted.
        form->RichEdit1->document()->setModified(false);
    }
}

// The last argument names each test after its answer, as in AsksBeforeThrowingChangesAway/No; such
// names must be unique and hold only letters, digits and underscores. In that No row the action
// goes on, but the file keeps "before\n".
INSTANTIATE_TEST_SUITE_P(Answers, SaveCheck,
                         testing::Values(SaveCheckCase{"Yes", Answer::Yes, true, true},
                                         SaveCheckCase{"No", Answer::No, true, false},
                                         SaveCheckCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Files, AnUnmodifiedDocumentIsNotCheckedBeforeNew) {
    SetHtml(QStringLiteral("saved already"));
    Choose(QStringLiteral("File Menu"), QStringLiteral("New"));
    EXPECT_TRUE(questions.Asked().isEmpty());
    EXPECT_TRUE(form->RichEdit1->toPlainText().isEmpty());
}

TEST_F(Files, ASaveThatDoesNotHappenKeepsTheText) {
    SetHtml(QStringLiteral("precious"));
    form->RichEdit1->document()->setModified(true);
    form->show();

    // Yes, then the Save As dialog is cancelled: nothing was saved, so the form stays.
    questions.Answer(Answer::Yes);
    dialogs.CancelNext();
    // Qt's close returns false when the form refuses the close event. The second attempt below
    // relies on this one leaving the text modified.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    // Yes, then the file cannot be written: the warning says so and the form stays.
    const QString unwritable = TempPath(QStringLiteral("missing-folder/precious.rtf"));
    questions.Answer(Answer::Yes);
    // The folder does not exist, so writing fails; nor does the file, so no overwrite question
    // comes in between.
    dialogs.ChooseFile(unwritable);
    EXPECT_FALSE(form->close());
    // Taking the warning also keeps the teardown from reporting it as unexpected.
    const QStringList shown = warnings.Take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(u"The file was not saved: "))
        << shown.first().toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->RichEdit1->document()->isModified());
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"precious");
    EXPECT_EQ(form->FileName(), u"Untitled");
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(Files, AFileThatCannotBeReadLeavesTheDocumentAsItWas) {
    SetHtml(QStringLiteral("still here"));
    const QString missing = TempPath(QStringLiteral("gone.rtf"));
    dialogs.Then([missing](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(missing);
        return true;
    });
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    const QStringList shown = warnings.Take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(u"The file was not opened: "));
    // The failed read must be noticed before the old text or name is touched.
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"still here");
    EXPECT_EQ(form->FileName(), u"Untitled");
}

TEST_F(Files, PrintingUsesTheFileNameAsTheJobTitle) {
    const QString pdf = TempPath(QStringLiteral("printed.pdf"));
    SetHtml(QStringLiteral("to paper"));
    dialogs.Then([pdf](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        EXPECT_TRUE(print);
        if (!print)
            return false;
        // PDF output to a file makes the result checkable without a printer. The step sets it on
        // the dialog's own printer, which the form then prints with.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        return true;
    });
    Choose(QStringLiteral("File Menu"), QStringLiteral("Print"));
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    // SetHtml gives the document no name, so the job is called Untitled.
    EXPECT_EQ(form->PrintDialog()->printer()->docName(), u"Untitled");

    dialogs.CancelNext();
    // The first printout is removed, so a file found afterwards could only come from the cancelled
    // print.
    QFile::remove(pdf);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Print"));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
} // namespace orrery::editor::test
