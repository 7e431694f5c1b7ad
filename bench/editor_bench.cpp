// The demo editor beside a plain Qt editor with the same menus and toolbars and the same text
// control (TRichEdit, a QTextEdit):
//   - start-up: from nothing to the first painted frame of the main window;
//   - a selection change: the selection's bold, italic, underline, alignment and font pushed
//     into the commands (ours through the manager, Qt's through QAction::setChecked and the
//     QComboBoxes of its QToolBars), with the repaints of the commands that follow. Moving the
//     cursor and repainting the text are the same on both sides and are left out.

#include "bench_support.h"

#include "main_form.h"

#include "manager/toolbar_manager.h"
#include "window/toolbar_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

namespace {

using namespace orrery;
using orrery::editor::TMainForm;

// Notes the first paint of a window.
class PaintWatch : public QObject {
public:
    // Sees only events that arrive after this point, so it has to be made before the window is
    // shown.
    explicit PaintWatch(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool painted = false;

protected:
    // Counts paint events of the window itself, not those of its children. The flag goes up just
    // before the window handles the event, and returning false lets the event through. The waiting
    // loop reads the flag only after processEvents has returned, so that frame's painting is
    // within the measured time.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == m_window && event->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    // Only compared by address, never followed, so the watch may outlive the window, as it does
    // when the start-up loops reset the form before the end of their body.
    QWidget* m_window;
};

// Runs the event loop until window has painted once (bounded, so a broken run ends).
bool WaitForFirstPaint(QWidget* window, PaintWatch& watch) {
    // Shown here, after the caller has made the watch, so the first paint cannot slip by unseen.
    window->show();
    QElapsedTimer limit;
    limit.start();
    // Polls without sleeping: processEvents returns when nothing is pending, or after about 5 ms
    // of work. After 5 seconds the loop gives up and the result is false.
    while (!watch.painted && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return watch.painted;
}

// Drains what a change left to do: posted events and repaints.
void Settle() {
    // The selection benchmarks call this inside the timing, so repaints that widgets only queued
    // with update() are carried out and counted there.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QIcon Glyph(const char* name) {
    // The file is a row of square pictures and the first one is cut out, its side being the
    // height: a 64 by 16 strip gives its leftmost 16 by 16 pixels. A file that cannot be read
    // gives a null image, and so an empty icon.
    const QImage strip(QStringLiteral(ORRERY_DATA_DIR "/definitions/glyphs/%1.bmp")
                           .arg(QString::fromLatin1(name)));
    return QIcon(QPixmap::fromImage(strip.copy(0, 0, strip.height(), strip.height())));
}

// The Qt peer: the editor's menus and toolbars as QActions on a QMenuBar and QToolBars, the
// font fields as QComboBoxes, a QTextEdit, a status bar.
class QtEditor : public QMainWindow {
public:
    // Owned by the window once it is the central widget.
    orrery::editor::TRichEdit* edit;
    QAction *bold, *italic, *underline, *left, *centre, *right, *cut, *copy, *paste, *wrap,
        *readOnly;
    QComboBox *fontName, *fontSize;

    // Builds the whole window, so BM_QtEditorStartup times all of this. Many actions sit in
    // several places: bold is in the Test 1 menu and the Formatting toolbar, left in the Test 2
    // menu and two toolbars. A single setChecked or setEnabled therefore updates each widget that
    // shows the action.
    QtEditor() {
        setWindowTitle(QStringLiteral("Untitled - Qt"));
        resize(800, 600);
        auto* file = menuBar()->addMenu(QStringLiteral("&File"));
        QAction* newAction = file->addAction(Glyph("new"), QStringLiteral("&New"));
        newAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
        QAction* open = file->addAction(Glyph("open"), QStringLiteral("&Open..."));
        QAction* save = file->addAction(Glyph("save"), QStringLiteral("&Save"));
        save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        QAction* saveAs = file->addAction(QStringLiteral("Save &As....."));
        file->addSeparator();
        file->addAction(Glyph("print"), QStringLiteral("&Print"));
        file->addSeparator();
        file->addAction(QStringLiteral("E&xit"));

        auto* editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
        QAction* undo = editMenu->addAction(Glyph("undo"), QStringLiteral("&Undo"));
        cut = editMenu->addAction(Glyph("cut"), QStringLiteral("Cu&t"));
        copy = editMenu->addAction(Glyph("copy"), QStringLiteral("&Copy"));
        paste = editMenu->addAction(Glyph("paste"), QStringLiteral("&Paste"));
        QAction* font = editMenu->addAction(QStringLiteral("&Font..."));

        auto* options = menuBar()->addMenu(QStringLiteral("&Options"));
        wrap = options->addAction(Glyph("word-wrap"), QStringLiteral("Word wrap"));
        wrap->setCheckable(true);
        readOnly = options->addAction(Glyph("read-only"), QStringLiteral("Read-only"));
        readOnly->setCheckable(true);

        auto makeToggle = [](const char* glyph, const char* text) {
            auto* action = new QAction(Glyph(glyph), QString::fromLatin1(text));
            action->setCheckable(true);
            return action;
        };
        bold = makeToggle("bold", "Bold");
        italic = makeToggle("italic", "Italic");
        underline = makeToggle("underline", "Underline");
        left = makeToggle("align-left", "Align Left");
        centre = makeToggle("align-centre", "Align Centre");
        right = makeToggle("align-right", "Align Right");
        // An action group is exclusive by default, so checking one alignment unchecks the one
        // before it.
        auto* alignment = new QActionGroup(this);
        for (QAction* a : {left, centre, right})
            alignment->addAction(a);
        QAction* about = new QAction(Glyph("about"), QStringLiteral("&About..."), this);

        auto* test = menuBar()->addMenu(QStringLiteral("&Test"));
        auto* test1 = test->addMenu(Glyph("test1"), QStringLiteral("Test &1"));
        test1->addAction(wrap);
        test1->addSeparator();
        test1->addActions({bold, italic, underline, readOnly});
        auto* test2 = test->addMenu(Glyph("test2"), QStringLiteral("Test &2"));
        test2->addActions({left, centre, right, font});
        test2->addSeparator();
        test2->addActions({undo, about});
        menuBar()->addMenu(QStringLiteral("&Help"))->addAction(about);

        fontName = new QComboBox;
        // Lists every installed family, so the start-up time depends on the fonts of the machine.
        fontName->addItems(QFontDatabase::families());
        fontName->setMinimumWidth(100);
        fontSize = new QComboBox;
        // Editable so that setCurrentText can show a size that is not in the list, such as 10.5.
        fontSize->setEditable(true);
        for (int size = 1; size <= 50; ++size)
            fontSize->addItem(QString::number(size));

        auto* formatting = addToolBar(QStringLiteral("Formatting"));
        formatting->addWidget(fontName);
        formatting->addWidget(fontSize);
        formatting->addAction(font);
        formatting->addSeparator();
        formatting->addActions({bold, italic, underline});
        formatting->addSeparator();
        formatting->addActions({left, centre, right});
        auto* fileBar = addToolBar(QStringLiteral("File"));
        fileBar->addActions({newAction, open, save});
        fileBar->addSeparator();
        fileBar->addActions({about, saveAs});
        auto* editBar = addToolBar(QStringLiteral("Edit Menu"));
        editBar->addActions({undo, cut, copy, paste});
        auto* test2Bar = addToolBar(QStringLiteral("Test 2"));
        test2Bar->addActions({left, centre, right, font, undo, about});

        edit = new orrery::editor::TRichEdit;
        setCentralWidget(edit);
        statusBar();
        // Connected last, because SelectionChange writes to the actions and combo boxes made
        // above. A move that also changes the selection raises both signals and runs it twice;
        // Alternate blocks them so that the benchmark can make exactly one call.
        connect(edit, &QTextEdit::cursorPositionChanged, this, &QtEditor::SelectionChange);
        connect(edit, &QTextEdit::selectionChanged, this, &QtEditor::SelectionChange);
    }

    // The same reading of the selection as the demo's, pushed into the actions.
    void SelectionChange() {
        const QTextCursor cursor = edit->textCursor();
        // Without a selection this is the format of the character just before the cursor.
        QTextCharFormat format = cursor.charFormat();
        if (cursor.hasSelection()) {
            QTextCursor first(edit->document());
            // charFormat looks at the character before the position, so one past the start gives
            // the format of the first selected character. For a selection from 63 to 70 the cursor
            // goes to 64 and reads character 63.
            first.setPosition(cursor.selectionStart() + 1);
            format = first.charFormat();
        }
        // The character format holds only what the text sets itself; the document's default font
        // fills in the rest, such as the size of an ordinary paragraph.
        const QFont f = format.font().resolve(edit->document()->defaultFont());
        bold->setChecked(f.bold());
        italic->setChecked(f.italic());
        underline->setChecked(f.underline());
        // number() drops a zero fraction, so 18.0 becomes "18" and matches the list entry.
        fontSize->setCurrentText(QString::number(f.pointSizeF()));
        // This box is not editable, so a family missing from its list leaves the current choice as
        // it is.
        fontName->setCurrentText(f.family());
        cut->setEnabled(cursor.hasSelection());
        copy->setEnabled(cursor.hasSelection());
        // The paragraph where the selection starts decides, even when the selection runs over
        // several. Without a selection, selectionStart is the cursor position. A paragraph with no
        // alignment of its own reports left; a justified one matches none of the three, and all
        // are unchecked.
        const Qt::Alignment a =
            edit->document()->findBlock(cursor.selectionStart()).blockFormat().alignment();
        left->setChecked(a & Qt::AlignLeft);
        centre->setChecked(a & Qt::AlignHCenter);
        right->setChecked(a & Qt::AlignRight);
    }
};

// Alternate searches this text for "bold" and "centred", so both words must stay, and the first
// "bold" must be the one in bold type. The heading differs from the first paragraph in family,
// size and alignment, which gives the commands something to change.
const char* kSampleHtml =
    "<p>An ordinary paragraph with <b>bold</b> and <i><u>underlined italic</u></i> words.</p>"
    "<p align=\"center\"><span style=\"font-family:'DejaVu Serif'; font-size:18pt\">"
    "A centred heading</span></p>"
    "<p align=\"right\">A right-aligned line.</p>";

// Moves to the other of two selections whose states differ in every command the change
// touches, without telling anyone, and lets the text repaint.
void Alternate(QTextEdit* edit, bool& flip) {
    // Positions in the plain text serve as cursor positions, as each paragraph break counts as one
    // character in both.
    const QString text = edit->toPlainText();
    QTextCursor cursor = edit->textCursor();
    if (flip) {
        // In the sample "centred" starts at 63 and has seven letters, so 63 to 70 is selected.
        // Having a selection also turns Cut and Copy on.
        const int heading = int(text.indexOf(QStringLiteral("centred")));
        cursor.setPosition(heading);
        cursor.setPosition(heading + 7, QTextCursor::KeepAnchor);
    } else {
        // "bold" starts at 27, so the cursor goes to 29, in the middle of the word, where the
        // character before it is bold. Nothing is selected, which turns Cut and Copy off again.
        cursor.setPosition(int(text.indexOf(QStringLiteral("bold"))) + 2);
    }
    flip = !flip;
    // Keeps setTextCursor from setting off handlers connected to the control, whose work would
    // then be done in the untimed part. It lasts to the end of the function, so it covers Settle
    // too.
    const QSignalBlocker quiet(edit);
    edit->setTextCursor(cursor);
    Settle();
}

// Without its stored definitions the editor has no menus or toolbars to compare.
bool HasDefinitions(benchmark::State& state) {
    // On false the run is already marked as skipped, and the caller has only to return.
    if (QFile::exists(TMainForm::DefaultCommandsFile()))
        return true;
    state.SkipWithError("the editor's stored definitions are not built into this program");
    return false;
}

void BM_EditorStartup(benchmark::State& state) {
    if (!HasDefinitions(state))
        return;
    for (auto _ : state) {
        // Started before the constructor, so building the form counts as well as showing it.
        QElapsedTimer clock;
        clock.start();
        auto form = std::make_unique<TMainForm>();
        PaintWatch watch(form.get());
        // SkipWithError only marks the run; the rest of the body still goes on and takes the form
        // down as usual.
        if (!WaitForFirstPaint(form.get(), watch))
            state.SkipWithError("the main form never painted");
        // Read before the form is destroyed, so tearing it down and settling are not counted.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        form->RichEdit1->document()->setModified(false);
        form.reset();
        Settle();
    }
}

// The same start with a user file of the editor's toolbars to read instead of the stored
// definitions: toolbars moved, one hidden, the toolbars locked (the side record in use).
void BM_EditorStartupWithUserFile(benchmark::State& state) {
    if (!HasDefinitions(state))
        return;
    // Outlives the block below, because the file is removed by this path after the timed runs.
    QString file;
    {
        TMainForm form;
        file = form.tbm->UserDefinitionsFile();
        int x = 40;
        // Visible toolbar windows go to x = 40, 70, 100 and so on at height 300; toolbars without
        // a window are passed over. The block's form is gone before the first timed start, leaving
        // only the file it saved.
        for (tbToolbar* toolbar : *form.tbm->Toolbars)
            if (toolbar->Window && toolbar->Window->isVisible()) {
                toolbar->Window->MoveTo(x, 300);
                x += 30;
            }
        // The lock also serves as a marker: the timed loop looks for it to tell that the user file
        // was really read.
        form.tbm->SetToolbarsLocked(true);
        if (!form.tbm->SaveUserDefinitions()) {
            state.SkipWithError("the user file could not be written");
            return;
        }
        form.RichEdit1->document()->setModified(false);
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto form = std::make_unique<TMainForm>();
        PaintWatch watch(form.get());
        if (!WaitForFirstPaint(form.get(), watch))
            state.SkipWithError("the main form never painted");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // Looked at after the time is taken, so the check costs the measurement nothing.
        if (!form->tbm->ToolbarsLocked())
            state.SkipWithError("the user file was not read");
        form->RichEdit1->document()->setModified(false);
        form.reset();
        Settle();
    }
    // Left in place, the file would be read by later starts that are meant to use the stored
    // definitions.
    QFile::remove(file);
}

// Starts and stops the clock at the same points as BM_EditorStartup, so the two times can be set
// against each other. It needs no stored definitions, as the constructor spells out its menus and
// toolbars.
void BM_QtEditorStartup(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<QtEditor>();
        PaintWatch watch(window.get());
        if (!WaitForFirstPaint(window.get(), watch))
            state.SkipWithError("the Qt window never painted");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        window.reset();
        Settle();
    }
}

void BM_EditorSelectionChange(benchmark::State& state) {
    if (!HasDefinitions(state))
        return;
    TMainForm form;
    // A timer firing during Settle would add its work to the measured time.
    form.timerAbout.SetEnabled(false);
    form.timerPaste.SetEnabled(false);
    form.RichEdit1->setHtml(QString::fromLatin1(kSampleHtml));
    form.show();
    Settle();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        // Moves the selection and repaints the text while the clock is stopped. The first call
        // puts the cursor in "bold", the second selects "centred", and so on by turns, so each
        // timed call finds a changed state to push.
        Alternate(form.RichEdit1, flip);
        state.ResumeTiming();
        // Called by hand, since Alternate kept the control's signals quiet.
        form.SelectionChange();
        Settle();
    }
    form.RichEdit1->document()->setModified(false);
}

void BM_QtSelectionChange(benchmark::State& state) {
    QtEditor window;
    window.edit->setHtml(QString::fromLatin1(kSampleHtml));
    window.show();
    Settle();
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        Alternate(window.edit, flip);
        state.ResumeTiming();
        // The same steps as in BM_EditorSelectionChange, including the cost of pausing and
        // resuming the clock, which thus falls on both sides.
        window.SelectionChange();
        Settle();
    }
}

// With manual time the result comes from SetIterationTime. Both settings become part of the run's
// name, so changing MinTime means changing the names registered below.
BENCHMARK(BM_EditorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditorStartupWithUserFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_QtEditorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditorSelectionChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtSelectionChange)->Unit(benchmark::kMicrosecond);

// Its initialiser runs during static initialisation, so the ratios are registered before main
// starts.
[[maybe_unused]] const bool registered = [] {
    orrery::bench::RegisterRatio("startup-vs-qt", 1, "BM_EditorStartup/min_time:2.000/manual_time",
                                 "BM_QtEditorStartup/min_time:2.000/manual_time");
    // Set against the same Qt start as the ratio above, as the Qt editor has no user file to read.
    orrery::bench::RegisterRatio("startup-with-user-file-vs-qt", 1,
                                 "BM_EditorStartupWithUserFile/min_time:2.000/manual_time",
                                 "BM_QtEditorStartup/min_time:2.000/manual_time");
    // These two runs set neither manual time nor a minimum time, so their names are just the
    // function names.
    orrery::bench::RegisterRatio("selection-vs-qt", 1, "BM_EditorSelectionChange",
                                 "BM_QtSelectionChange");
    return true;
}();

} // namespace
