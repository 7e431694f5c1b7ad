// The main form's command dispatch and the states it pushes back into the commands.

#include "editor_fixture.h"

#include "about_box.h"
#include "ruler.h"

#include "platform/application.h"
#include "test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFile>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace orrery::editor::test {
namespace {

using Editor = EditorTest;

// A cursor without a selection reports the format of the character before it, hence the step of
// one: position 0 puts the cursor at 1 and reads the first character. The position must therefore
// lie on a character, not at the end of the document.
QTextCharFormat FormatAt(QTextDocument* document, int position) {
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Finds the paragraph by character position and strips vertical and absolute flags, so that the
// result can be compared with a single horizontal flag.
Qt::Alignment AlignmentOf(QTextDocument* document, int position) {
    return document->findBlock(position).blockFormat().alignment() &
           (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

TEST_F(Editor, StartsUntitledWithItsCaptionRulerAndSortedFonts) {
    EXPECT_EQ(form->FileName(), u"Untitled");
    EXPECT_EQ(form->windowTitle(), u"Untitled - Brackenly Orrery Toolbar SDK Demo");
    EXPECT_EQ(form->Ruler->Caption(), QString(QStringLiteral("\t|")).repeated(100));
    ASSERT_FALSE(form->FontNames().isEmpty());
    // Neighbours that compare equal without regard to case still count as sorted; only a name that
    // belongs before its predecessor fails.
    EXPECT_TRUE(std::is_sorted(
        form->FontNames().begin(), form->FontNames().end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    EXPECT_FALSE(form->RichEdit1->textCursor().hasSelection());
    EXPECT_EQ(form->RichEdit1->textCursor().position(), 0);
    EXPECT_EQ(form->timerAbout.Interval(), 333);
    EXPECT_TRUE(form->timerAbout.Enabled());
    EXPECT_EQ(form->timerPaste.Interval(), 200);
    EXPECT_TRUE(form->timerPaste.Enabled());
    // The toggles show the editor's state from the start.
    EXPECT_TRUE(Down(QStringLiteral("WordWrap")));
    EXPECT_FALSE(Down(QStringLiteral("ReadOnly")));
    EXPECT_TRUE(Down(QStringLiteral("Align Left")));
    EXPECT_FALSE(Enabled(QStringLiteral("Cut")));
    EXPECT_FALSE(EditText(QStringLiteral("FontName")).isEmpty());
    EXPECT_EQ(EditText(QStringLiteral("FontSize")), u"10");
}

TEST_F(Editor, LoadsItsDefinitionsWhileTheFormIsStillCalledMain) {
    // Clearing the log before the form is rebuilt keeps lines from the fixture's own form out of
    // the check.
    orrery::test::ResetLog();
    form.reset();
    form = std::make_unique<TMainForm>();
    const QStringList log = orrery::test::LogLines();
    // A string list matches whole entries, so the form name in this line must be exactly 'Main'.
    EXPECT_TRUE(log.contains(QStringLiteral("Reading Toolbar data for form 'Main'")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Error reading Toolbar data")));
    EXPECT_TRUE(form->tbm->AllowEdit);
    EXPECT_EQ(form->tbm->MainFocusControl.data(), form->RichEdit1);
}

TEST_F(Editor, KeepsTheTextSixPixelsFromTheEdges) {
    form->resize(640, 480);
    form->show();
    EXPECT_EQ(form->RichEdit1->FormattingMargin(), 6);
    const QRect viewport = form->RichEdit1->viewport()->geometry();
    // The gap is made of two parts, the viewport's offset in the widget and the document's own
    // margin. They have to add up to six: an offset of 2, for example, leaves a margin of 4.
    EXPECT_EQ(viewport.left() + int(form->RichEdit1->document()->documentMargin()), 6);
    form->hide();
}

// Pairs a command with a test for its style in a character format, so that one loop can check all
// three styles. The name serves both to choose the command and to look up its toggle.
struct StyleCase {
    const char* command;
    std::function<bool(const QTextCharFormat&)> has;
};

TEST_F(Editor, StyleCommandsAddAndRemoveTheirStyleOnTheSelection) {
    const StyleCase cases[] = {
        {"Bold", [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
        {"Italic", [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {"Underline", [](const QTextCharFormat& f) { return f.fontUnderline(); }},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.command);
        // Fresh text for each case, so that no style from the case before is left on it.
        SetHtml(QStringLiteral("alpha beta gamma"));
        // Characters 6 to 9 are "beta". The checks read its first and last character and the
        // spaces on either side, 5 and 10, which must stay plain.
        Select(6, 10);
        Choose(QStringLiteral("Formatting"), QString::fromLatin1(c.command));
        auto* document = form->RichEdit1->document();
        EXPECT_TRUE(c.has(FormatAt(document, 6)));
        EXPECT_TRUE(c.has(FormatAt(document, 9)));
        EXPECT_FALSE(c.has(FormatAt(document, 5)));
        EXPECT_FALSE(c.has(FormatAt(document, 10)));
        EXPECT_TRUE(Down(QString::fromLatin1(c.command)));
        // Chosen again, the toggle comes up and the style goes.
        Choose(QStringLiteral("Formatting"), QString::fromLatin1(c.command));
        EXPECT_FALSE(c.has(FormatAt(document, 6)));
        EXPECT_FALSE(c.has(FormatAt(document, 9)));
        EXPECT_FALSE(Down(QString::fromLatin1(c.command)));
    }
}

TEST_F(Editor, AlignmentButtonsActLikeRadioButtons) {
    SetHtml(QStringLiteral("<p>one</p><p>two</p>"));
    // "one" takes positions 0 to 2 and the paragraph break 3, so 5 is a bare caret inside "two".
    // Alignment belongs to the paragraph and needs no selection, and the first paragraph must keep
    // its own.
    Select(5, 5);
    auto* document = form->RichEdit1->document();
    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Right"));
    EXPECT_EQ(AlignmentOf(document, 5), Qt::AlignRight);
    EXPECT_EQ(AlignmentOf(document, 0), Qt::AlignLeft);
    EXPECT_TRUE(Down(QStringLiteral("Align Right")));
    EXPECT_FALSE(Down(QStringLiteral("Align Left")));
    EXPECT_FALSE(Down(QStringLiteral("Align Centre")));

    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Centre"));
    EXPECT_EQ(AlignmentOf(document, 5), Qt::AlignHCenter);
    EXPECT_TRUE(Down(QStringLiteral("Align Centre")));
    EXPECT_FALSE(Down(QStringLiteral("Align Right")));

    // Clicking the button that is down cannot release it.
    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Centre"));
    EXPECT_TRUE(Down(QStringLiteral("Align Centre")));
    EXPECT_EQ(AlignmentOf(document, 5), Qt::AlignHCenter);

    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Left"));
    EXPECT_EQ(AlignmentOf(document, 5), Qt::AlignLeft);
    EXPECT_TRUE(Down(QStringLiteral("Align Left")));
    EXPECT_FALSE(Down(QStringLiteral("Align Centre")));
}

// Undo and redo change the paragraph's format without moving the caret; the toggles follow.
TEST_F(Editor, TheAlignmentTogglesFollowUndoAndRedo) {
    // textCursor() returns a copy, but text inserted through it goes into the same document.
    form->RichEdit1->textCursor().insertText(QStringLiteral("a line"));
    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Centre"));
    Choose(QStringLiteral("Formatting"), QStringLiteral("Align Right"));
    ASSERT_TRUE(Down(QStringLiteral("Align Right")));
    // Each step names a command and the one toggle that must be down after it. The paragraph went
    // left, centre, right, so the first undo shows centre and the second left.
    const struct {
        const char* command;
        const char* down;
    } steps[] = {{"Undo", "Align Centre"}, {"Undo", "Align Left"}};
    for (const auto& step : steps) {
        Choose(QStringLiteral("Edit Menu"), QString::fromLatin1(step.command));
        // All three toggles are checked each time: the expected value is true for the named one
        // and false for the others, so two buttons down at once would fail.
        for (const char* toggle : {"Align Left", "Align Centre", "Align Right"})
            EXPECT_EQ(Down(QString::fromLatin1(toggle)), qstrcmp(toggle, step.down) == 0)
                << step.command << " then " << toggle;
    }
    EXPECT_EQ(AlignmentOf(form->RichEdit1->document(), 0), Qt::AlignLeft);
    // Redo is called on the text edit itself, so no command runs and the toggles have to follow
    // the change in the document.
    form->RichEdit1->redo();
    EXPECT_TRUE(Down(QStringLiteral("Align Centre")));
    EXPECT_FALSE(Down(QStringLiteral("Align Left")));
}

TEST_F(Editor, MovingTheSelectionShowsItsStateWithoutChangingTheText) {
    SetHtml(QStringLiteral("<p>plain <b>bold</b> <i><u>slanted</u></i></p>"
                           "<p align=\"center\">middle</p><p align=\"right\">end</p>"));
    const QString before = form->RichEdit1->toHtml();
    // A selection and the toggle states it must show; "selected" is the expected enabled state of
    // both Cut and Copy.
    struct Case {
        int from, to;
        bool bold, italic, underline, left, centre, right, selected;
    };
    // Counting each paragraph break as one character, "bold" is 6 to 9, "slanted" 11 to 17,
    // "middle" 19 to 24 and "end" 26 to 28. The caret at 20 is thus in the centred paragraph, and
    // 27..28 selects the "n" of the right-aligned one.
    const Case cases[] = {
        {0, 0, false, false, false, true, false, false, false},
        {6, 10, true, false, false, true, false, false, true},
        {11, 18, false, true, true, true, false, false, true},
        {20, 20, false, false, false, false, true, false, false},
        {27, 28, false, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.from << ".." << c.to);
        Select(c.from, c.to);
        EXPECT_EQ(Down(QStringLiteral("Bold")), c.bold);
        EXPECT_EQ(Down(QStringLiteral("Italic")), c.italic);
        EXPECT_EQ(Down(QStringLiteral("Underline")), c.underline);
        EXPECT_EQ(Down(QStringLiteral("Align Left")), c.left);
        EXPECT_EQ(Down(QStringLiteral("Align Centre")), c.centre);
        EXPECT_EQ(Down(QStringLiteral("Align Right")), c.right);
        // With nothing selected, Cut and Copy are disabled wherever they stand.
        EXPECT_EQ(Enabled(QStringLiteral("Cut")), c.selected);
        EXPECT_EQ(Enabled(QStringLiteral("Copy")), c.selected);
    }
    // Putting a state into a toggle must not run its command, which would format the text. The
    // modified flag also catches a change that happens to leave the HTML the same.
    EXPECT_EQ(form->RichEdit1->toHtml(), before);
    EXPECT_FALSE(form->RichEdit1->document()->isModified());
}

TEST_F(Editor, TheSelectionsFontShowsInTheFontFields) {
    SetHtml(QStringLiteral("<span style=\"font-family:'DejaVu Serif'; font-size:18pt\">big</span>"
                           " <span style=\"font-family:'DejaVu Sans Mono'; font-size:7pt\">"
                           "small</span>"));
    Select(0, 3);
    EXPECT_EQ(EditText(QStringLiteral("FontName")), u"DejaVu Serif");
    EXPECT_EQ(EditText(QStringLiteral("FontSize")), u"18");
    // The text is "big small", so a caret at 5 stands behind the "s" and shows the small font
    // without any selection.
    Select(5, 5);
    EXPECT_EQ(EditText(QStringLiteral("FontName")), u"DejaVu Sans Mono");
    EXPECT_EQ(EditText(QStringLiteral("FontSize")), u"7");
}

TEST_F(Editor, TypedFontSizesApplyAndAnythingElseBecomesTen) {
    // Surrounding blanks are accepted. Words, nothing at all, fractions, zero, negative numbers
    // and 99999 all fall back to 10, while 1638 is still taken as typed.
    const struct {
        const char* typed;
        int size;
    } cases[] = {{"14", 14}, {" 22 ", 22}, {"abc", 10},   {"", 10},      {"12.5", 10},
                 {"0", 10},  {"-4", 10},   {"99999", 10}, {"1638", 1638}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetHtml(QStringLiteral("some text"));
        Select(0, 4);
        EditField(QStringLiteral("FontSize"), QString::fromLatin1(c.typed));
        EXPECT_EQ(FormatAt(form->RichEdit1->document(), 0).fontPointSize(), c.size);
        EXPECT_EQ(FormatAt(form->RichEdit1->document(), 3).fontPointSize(), c.size);
        // Character 5 is the "t" of "text", outside the selection. A character format without a
        // size of its own reports 0, so this check also holds in the cases that end at 10.
        EXPECT_NE(FormatAt(form->RichEdit1->document(), 5).fontPointSize(), c.size);
        // The field shows the size that was applied, not what was typed: "abc" is replaced by "10"
        // and the blanks around 22 are gone.
        EXPECT_EQ(EditText(QStringLiteral("FontSize")), QString::number(c.size));
    }
}

TEST_F(Editor, ATypedFontNameAppliesAndShowsWhatTheEditorReports) {
    SetHtml(QStringLiteral("some text"));
    Select(5, 9);
    EditField(QStringLiteral("FontName"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(FormatAt(form->RichEdit1->document(), 5).font().family(), u"DejaVu Serif");
    // Only "text", characters 5 to 8, was selected, so the first word must keep its font.
    EXPECT_NE(FormatAt(form->RichEdit1->document(), 0).font().family(), u"DejaVu Serif");
    EXPECT_EQ(EditText(QStringLiteral("FontName")), u"DejaVu Serif");
}

TEST_F(Editor, DropDownListsOfferTheFontsAndSizes) {
    // The handler is called directly with a list that already has an entry, which shows how it
    // treats one. For the fonts the old entry must disappear.
    QStringList names{QStringLiteral("left over")};
    form->tbm->OnDropdown(form->tbm, QStringLiteral("Formatting"), QStringLiteral("FontName"),
                          names);
    EXPECT_EQ(names, form->FontNames());

    QStringList sizes{QStringLiteral("first")};
    form->tbm->OnDropdown(form->tbm, QStringLiteral("Formatting"), QStringLiteral("FontSize"),
                          sizes);
    // The sizes are appended instead: the entry already there plus 1 to 50 makes 51, and size n
    // stands at index n.
    ASSERT_EQ(sizes.size(), 51);
    EXPECT_EQ(sizes.first(), u"first");
    EXPECT_EQ(sizes.at(1), u"1");
    EXPECT_EQ(sizes.last(), u"50");

    QStringList other{QStringLiteral("kept")};
    // A command without a list of its own leaves the caller's entries alone.
    form->tbm->OnDropdown(form->tbm, QStringLiteral("Formatting"), QStringLiteral("Bold"), other);
    EXPECT_EQ(other, QStringList{QStringLiteral("kept")});
}

TEST_F(Editor, ViewCommandsSetWordWrapAndReadOnly) {
    // The window is narrow and shown, so the layout has a real width that 600 characters cannot
    // fit on one line.
    form->resize(400, 300);
    form->show();
    SetHtml(QString(QStringLiteral("words ")).repeated(100));
    const auto lines = [this] {
        const QTextBlock block = form->RichEdit1->document()->firstBlock();
        // The document is laid out lazily. Asking for the block's rectangle makes the layout reach
        // it; without this the line count could be out of date.
        form->RichEdit1->document()->documentLayout()->blockBoundingRect(block);
        return block.layout()->lineCount();
    };
    EXPECT_GT(lines(), 1);
    Choose(QStringLiteral("View Menu"), QStringLiteral("WordWrap"));
    EXPECT_FALSE(Down(QStringLiteral("WordWrap")));
    EXPECT_EQ(lines(), 1);
    Choose(QStringLiteral("View Menu"), QStringLiteral("WordWrap"));
    EXPECT_GT(lines(), 1);
    Choose(QStringLiteral("View Menu"), QStringLiteral("ReadOnly"));
    EXPECT_TRUE(form->RichEdit1->isReadOnly());
    Choose(QStringLiteral("View Menu"), QStringLiteral("ReadOnly"));
    EXPECT_FALSE(form->RichEdit1->isReadOnly());
}

// With word wrap off, a file's centred and right-aligned paragraphs are drawn where they are
// with it on: the same document draws the same way however it came.
TEST_F(Editor, AlignedParagraphsOfAFileOpenedWithoutWordWrapAreDrawnAligned) {
    form->resize(600, 400);
    form->show();
    const QString path = TempPath(QStringLiteral("aligned.rtf"));
    {
        // The inner scope closes the file, and so writes it out, before the editor opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // \pard resets the paragraph format between the two, so the second is right-aligned only.
        // The closing \par ends the second paragraph and starts no third, hence the two positions
        // expected below.
        file.write("{\\rtf1\\ansi\\pard\\qc centred\\par\\pard\\qr right\\par}");
    }
    // Collects where the first line of each paragraph starts, in pixels from the layout's left; -1
    // marks a block without lines. As above, the rectangle is asked for only to force the layout.
    const auto linePositions = [this] {
        QList<qreal> xs;
        QTextDocument* document = form->RichEdit1->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            document->documentLayout()->blockBoundingRect(block);
            xs.append(block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).cursorToX(0)
                                                      : -1);
        }
        return xs;
    };
    // The answer is prepared first, because the dialog opens and closes within the command.
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    const QList<qreal> wrapped = linePositions();
    ASSERT_EQ(wrapped.size(), 2);
    // In a window 600 wide a left-aligned line would start near 0. The centred one has to start
    // beyond 150, and the right-aligned one further right still.
    EXPECT_GT(wrapped[0], 150);
    EXPECT_GT(wrapped[1], wrapped[0]);

    Choose(QStringLiteral("View Menu"), QStringLiteral("WordWrap"));
    ASSERT_FALSE(Down(QStringLiteral("WordWrap")));
    // The file is opened a second time with word wrap already off, so the positions come from a
    // fresh load and not from the layout made while wrapping.
    dialogs.ChooseFile(path);
    Choose(QStringLiteral("File Menu"), QStringLiteral("Open"));
    EXPECT_EQ(linePositions(), wrapped);
    // A line longer than the window still scrolls sideways.
    form->RichEdit1->textCursor().insertText(QString(QStringLiteral("long ")).repeated(200));
    // Lets the pending layout and scroll bar updates run before the range is read.
    QCoreApplication::processEvents();
    EXPECT_GT(form->RichEdit1->horizontalScrollBar()->maximum(), 0);
    form->hide();
}

TEST_F(Editor, EditCommandsUseTheClipboardAndUndo) {
    SetHtml(QStringLiteral("cut this"));
    // The selection takes the blank after "cut" along, so "this" remains without a leading space
    // and the clipboard holds four characters.
    Select(0, 4);
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Cut"));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"this");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"cut ");
    Select(4, 4);
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Paste"));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"thiscut ");
    // One undo must take back the whole paste.
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Undo"));
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"this");
    Select(0, 2);
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"th");
    EXPECT_EQ(form->RichEdit1->toPlainText(), u"this");
}

TEST_F(Editor, ThePasteCommandFollowsTheClipboard) {
    QGuiApplication::clipboard()->setText(QStringLiteral("something"));
    // Fire() runs the handler at once instead of waiting for the interval. It returns true only
    // while the timer is enabled, as the splash test shows.
    EXPECT_TRUE(form->timerPaste.Fire());
    EXPECT_TRUE(Enabled(QStringLiteral("Paste")));
    // Mime data without any format stands for a clipboard with nothing to paste. The clipboard
    // takes ownership of the object.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_TRUE(form->timerPaste.Fire());
    EXPECT_FALSE(Enabled(QStringLiteral("Paste")));
}

TEST_F(Editor, TheFontDialogAppliesItsFontToTheSelection) {
    SetHtml(QStringLiteral("pick a font"));
    Select(0, 4);
    dialogs.Then([](QDialog& dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(&dialog);
        // ASSERT cannot be used in a function that returns a value, so the failed cast is recorded
        // here and the callback leaves by hand before using the null pointer.
        EXPECT_TRUE(fonts);
        if (!fonts)
            return false;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(20);
        font.setItalic(true);
        fonts->setCurrentFont(font);
        return true;
    });
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Font"));
    const QTextCharFormat format = FormatAt(form->RichEdit1->document(), 1);
    EXPECT_EQ(format.font().family(), u"DejaVu Serif");
    EXPECT_EQ(format.fontPointSize(), 20);
    EXPECT_TRUE(format.fontItalic());
    // The dialog's font must reach the toolbar as well as the text: the size field and the Italic
    // toggle show the new state.
    EXPECT_EQ(EditText(QStringLiteral("FontSize")), u"20");
    EXPECT_TRUE(Down(QStringLiteral("Italic")));
    EXPECT_EQ(dialogs.Shown(), QStringList{QStringLiteral("FontDialog1")});

    // A cancelled dialog changes nothing.
    Select(5, 6);
    // "a" is selected, which the accepted font never touched, so a cancelled dialog that still
    // applied its font would show in the HTML.
    const QString before = form->RichEdit1->toHtml();
    dialogs.CancelNext();
    Choose(QStringLiteral("Edit Menu"), QStringLiteral("Font"));
    EXPECT_EQ(form->RichEdit1->toHtml(), before);
}

TEST_F(Editor, TheHelpMenuAndTheSplashShowTheAboutBox) {
    // Without an About box the timer waits.
    EXPECT_TRUE(form->timerAbout.Fire());
    // The timer stays enabled, so the splash isn't lost when it fires before the box has been
    // created.
    EXPECT_TRUE(form->timerAbout.Enabled());
    EXPECT_TRUE(dialogs.Shown().isEmpty());

    // The box gets a fixed memory file, so its figures don't depend on the machine.
    form->CreateAboutBox(QStringLiteral(ORRERY_TEST_DATA "/meminfo-64mb"));
    TAboutBox* about = form->AboutBox;
    // Comparing addresses proves that the dialog shown is the form's own box and not a second one
    // made for the occasion.
    dialogs.Then([about](QDialog& dialog) {
        EXPECT_EQ(&dialog, about);
        return true;
    });
    EXPECT_TRUE(form->timerAbout.Fire());
    EXPECT_FALSE(form->timerAbout.Enabled());
    // The splash is shown once.
    EXPECT_FALSE(form->timerAbout.Fire());
    EXPECT_EQ(dialogs.Shown(), QStringList{QStringLiteral("AboutBox")});

    dialogs.Then([about](QDialog& dialog) {
        EXPECT_EQ(&dialog, about);
        return true;
    });
    Choose(QStringLiteral("Help Menu"), QStringLiteral("HelpAbout"));
    // The menu can show the box again after the splash, and each showing is counted.
    EXPECT_EQ(dialogs.Shown().size(), 2);
}

TEST_F(Editor, TheStatusBarShowsTheCurrentHint) {
    Application::Instance().SetHint(QStringLiteral("File Commands"));
    EXPECT_EQ(form->StatusBar->currentMessage(), u"File Commands");
    // An empty hint clears the bar. It also leaves the application object, which all tests share,
    // without a hint.
    Application::Instance().SetHint(QString());
    EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
}

TEST_F(Editor, UnknownCommandsDoNothing) {
    SetHtml(QStringLiteral("unchanged"));
    // Something is selected, so that a command carried out by mistake would change the HTML.
    Select(0, 3);
    const QString before = form->RichEdit1->toHtml();
    // The handler is called directly, past the toolbars, with a command that the Formatting bar
    // doesn't know.
    form->tbm->OnCommandSelected(form->tbm, QStringLiteral("Formatting"), QStringLiteral("Strike"),
                                 QStringLiteral("Strike"), true);
    // Bold is a known command but comes from an unknown toolbar, so the dispatch must look at both
    // names.
    form->tbm->OnCommandSelected(form->tbm, QStringLiteral("Nowhere"), QStringLiteral("Bold"),
                                 QStringLiteral("Bold"), true);
    // A command with an empty name must fall through as well, whatever its caption says.
    form->tbm->OnCommandSelected(form->tbm, QStringLiteral("Test Menu"), QString(),
                                 QStringLiteral("Test &1"), false);
    EXPECT_EQ(form->RichEdit1->toHtml(), before);
    EXPECT_EQ(form->FileName(), u"Untitled");
}

} // namespace
} // namespace orrery::editor::test
