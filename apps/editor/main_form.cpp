#include "main_form.h"

#include "about_box.h"
#include "file_progress.h"
#include "prompts.h"
#include "ruler.h"

#include "dock/dock_area.h"
#include "manager/toolbar_manager.h"
#include "platform/application.h"
#include "platform/desktop/align_layout.h"
#include "platform/messagebox.h"
#include "rtf/reader.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>

#include <algorithm>

namespace orrery::editor {

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kRichTextFilter = QStringLiteral("Rich Text Files (*.RTF)");
const QString kTextFilter = QStringLiteral("Text Files (*.TXT)");

// The largest size a rich-text character can have, in points.
constexpr int kMaxFontSize = 1638;

// Block margins are pixels at 96 per inch; the ruler wants whole points, dropping fractions as
// the indents were measured in twips.
int PixelsToPoints(qreal pixels) {
    const int twips = qRound(pixels * 15);
    return twips / 20;
}

// Sets the updating flag for a scope.
class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~UpdatingScope() { m_flag = false; }

private:
    bool& m_flag;
};

// A file operation for a scope: commands wait until it is done.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }

private:
    bool& m_flag;
};

// BeginUpdate for a scope; EndUpdate however the scope ends.
class ManagerBatch {
public:
    explicit ManagerBatch(TToolbarManager* manager) : m_manager(manager) {
        m_manager->BeginUpdate();
    }
    ~ManagerBatch() { m_manager->EndUpdate(); }

private:
    TToolbarManager* m_manager;
};

} // namespace

// --- The rich-text control

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("RichEdit1"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setAcceptRichText(true);
    // The selection stays visible while a toolbar has the focus.
    QPalette pal = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    // The strips beside the formatting rectangle are the text's background.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TRichEdit::SetFormattingRect(int horizontal) {
    const int margin = qMax(0, horizontal - int(document()->documentMargin()));
    const QMargins wanted(margin, 0, margin, 0);
    if (viewportMargins() != wanted)
        setViewportMargins(wanted);
}

int TRichEdit::FormattingMargin() const {
    return viewportMargins().left() + int(document()->documentMargin());
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    if (OnMouseUp)
        OnMouseUp(event->button(), event->position().toPoint());
}

void TRichEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

// --- The form

QString TMainForm::DefaultCommandsFile() {
    return QStringLiteral(":/definitions/editor.blob");
}

TMainForm::TMainForm(const QString& commandsFile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Main"));
    QFont formFont(QStringLiteral("Comic Sans MS"));
    formFont.setPixelSize(14);
    setFont(formFont);
    resize(800, 600);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // No larger than the screen's usable area, which a high scale factor makes small.
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size()));
        move(area.center() - rect().center());
    }

    // The form's controls are aligned by their edges in the order they are made: the status
    // bar along the bottom edge first; the dock areas daTop, ToolbarDockArea1 (bottom),
    // ToolbarDockArea2 (left), ToolbarDockArea3 (right) and ToolbarDockArea4 (top), numbered 1
    // to 5 in that order, which is what docked toolbars store; the ruler below the top areas;
    // the text fills the rest, so that an area that grows pushes the text.
    new AlignLayout(this);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    FileNote = new QLabel(StatusBar);
    FileNote->setObjectName(QStringLiteral("FileNote"));
    StatusBar->addPermanentWidget(FileNote);
    SetControlAlign(StatusBar, ControlAlign::Bottom);

    const auto area = [this](const char* name, TTBDAAlign align) {
        auto* dockArea = new TToolbarDockArea(this);
        dockArea->setObjectName(QString::fromLatin1(name));
        dockArea->SetAlign(align);
        return dockArea;
    };
    daTop = area("daTop", TTBDAAlign::daTop);
    ToolbarDockArea1 = area("ToolbarDockArea1", TTBDAAlign::daBottom);
    ToolbarDockArea2 = area("ToolbarDockArea2", TTBDAAlign::daLeft);
    ToolbarDockArea3 = area("ToolbarDockArea3", TTBDAAlign::daRight);
    ToolbarDockArea4 = area("ToolbarDockArea4", TTBDAAlign::daTop);

    Ruler = new TRuler(this);

    RichEdit1 = new TRichEdit(this);
    // The text's own font: the form's face at a whole point size, as rich text measures it.
    QFont textFont(formFont.family());
    textFont.setPointSize(10);
    RichEdit1->setFont(textFont);
    RichEdit1->OnMouseUp = [this](Qt::MouseButton button, QPoint pos) {
        RichEdit1MouseUp(button, pos);
    };
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TMainForm::SelectionChange);
    connect(RichEdit1, &QTextEdit::selectionChanged, this, &TMainForm::SelectionChange);
    // A change of format where the caret stays (an alignment undone or redone, a style set)
    // changes what the commands must show too.
    connect(RichEdit1, &QTextEdit::textChanged, this, &TMainForm::SelectionChange);

    SetControlAlign(Ruler, ControlAlign::Top);
    SetControlAlign(RichEdit1, ControlAlign::Client);

    tbm = new TToolbarManager(this);
    tbm->setObjectName(QStringLiteral("tbm"));
    tbm->AllowEdit = true;
    tbm->MainFocusControl = RichEdit1;
    tbm->OnCommandSelected = [this](TToolbarManager* sender, QString category, QString command,
                                    QString caption, bool value) {
        tbmCommandSelected(sender, category, command, caption, value);
    };
    tbm->OnEditChanged = [this](TToolbarManager* sender, QString category, QString command,
                                QString oldText, QString newText) {
        tbmEditChanged(sender, category, command, oldText, newText);
    };
    tbm->OnDropdown = [this](TToolbarManager* sender, QString category, QString command,
                             QStringList& values) {
        tbmDropdown(sender, category, command, values);
    };

    timerAbout.OnTimer = [this] { timerAboutTimer(); };
    timerAbout.SetEnabled(true);
    timerPaste.OnTimer = [this] { timerPasteTimer(); };
    timerPaste.SetEnabled(true);

    // Beyond the stored definitions, the editor asks for everything the kit keeps of its users'
    // customisation: their own definitions and places of the toolbars across runs (a file in
    // the configuration folder), the lock of the toolbars, and shortcut keys kept apart.
    tbm->AllowLock = true;
    tbm->RefuseShortcutConflicts = true;
    tbm->KeepUserDefinitions();
    // Back at the stored definitions, the commands show the editor's state again.
    connect(tbm, &TToolbarManager::definitionsReset, this, &TMainForm::ShowEditorState);

    // The whole form is built: the manager reads its stored definitions and makes its windows.
    if (!tbm->Load(commandsFile))
        qWarning("orrery-editor: cannot open the stored toolbar definitions %s",
                 qPrintable(commandsFile));

    FormCreate();
}

TMainForm::~TMainForm() {
    auto& app = Application::Instance();
    if (app.OnHint.owner == this)
        app.OnHint = {};
    // The print dialog refers to the printer, which goes before the form's children do.
    delete m_printDialog;
}

void TMainForm::CreateAboutBox(const QString& meminfoPath) {
    delete AboutBox;
    AboutBox = new TAboutBox(this, meminfoPath);
}

// --- Creation, sizing, painting, closing

void TMainForm::FormCreate() {
    Application::Instance().OnHint = AppHandler{[this] { ShowHint(); }, this};

    // The dialogs open in the program's own folder.
    m_initialDir = QCoreApplication::applicationDirPath();
    SetFileName(kUntitled);

    m_fontNames = QFontDatabase::families();
    std::sort(m_fontNames.begin(), m_fontNames.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });

    SetupRuler();
    RichEdit1->selectAll();
    QTextCursor cursor = RichEdit1->textCursor();
    cursor.setPosition(cursor.selectionStart());
    RichEdit1->setTextCursor(cursor);

    // The word-wrap toggle shows what the editor does from the start.
    tbm->SetCommandDown(QStringLiteral("WordWrap"),
                        RichEdit1->wordWrapMode() != QTextOption::NoWrap);
    SetEditRect();
    SelectionChange();
}

// The commands that show what the editor does, all at once (after a reset of the toolbars): word
// wrap, read-only, the clipboard and the selection's format.
void TMainForm::ShowEditorState() {
    ManagerBatch batch(tbm);
    tbm->SetCommandDown(QStringLiteral("WordWrap"),
                        RichEdit1->wordWrapMode() != QTextOption::NoWrap);
    tbm->SetCommandDown(QStringLiteral("ReadOnly"), RichEdit1->isReadOnly());
    timerPasteTimer();
    SelectionChange();
}

void TMainForm::SetupRuler() {
    QString caption;
    caption.reserve(200);
    for (int i = 0; i < 100; ++i)
        caption += QStringLiteral("\t|");
    Ruler->SetCaption(caption);
}

void TMainForm::SetEditRect() {
    RichEdit1->SetFormattingRect(6);
    Ruler->SetTabGeometry(RichEdit1->FormattingMargin(), RichEdit1->tabStopDistance());
}

void TMainForm::FormResize() {
    SetEditRect();
    SelectionChange();
}

void TMainForm::FormPaint() {
    SetEditRect();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TMainForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    FormPaint();
}

bool TMainForm::FormCloseQuery() {
    return CheckFileSave();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A file being read or written finishes first, or is cancelled from its progress dialog.
    if (m_busy) {
        event->ignore();
        return;
    }
    if (FormCloseQuery()) {
        event->accept();
        emit Closed();
    } else {
        event->ignore();
    }
}

void TMainForm::SetFileName(const QString& fileName) {
    m_fileName = fileName;
    setWindowTitle(QStringLiteral("%1 - Brackenly Orrery Toolbar SDK Demo")
                       .arg(QFileInfo(fileName).fileName()));
}

bool TMainForm::CheckFileSave() {
    if (!RichEdit1->document()->isModified())
        return true;
    switch (AskQuestion(QStringLiteral("Save changes to %1?").arg(m_fileName))) {
    case Answer::Yes:
        // A save that was cancelled or failed keeps the text: the action does not go on.
        return FileSave();
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

// --- Dialogs

QFileDialog* TMainForm::OpenDialog() {
    if (!m_openDialog) {
        m_openDialog = new QFileDialog(this, QStringLiteral("Open"), m_initialDir);
        m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
        // Our own dialog, so that it can offer opening read-only.
        m_openDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_openDialog->setFileMode(QFileDialog::ExistingFile);
        m_openDialog->setNameFilters({kRichTextFilter, kTextFilter});
        auto* readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), m_openDialog);
        readOnly->setObjectName(QString::fromLatin1(kOpenReadOnlyName));
        if (auto* grid = qobject_cast<QGridLayout*>(m_openDialog->layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return m_openDialog;
}

QFileDialog* TMainForm::SaveDialog() {
    if (!m_saveDialog) {
        m_saveDialog = new QFileDialog(this, QStringLiteral("Save As"), m_initialDir);
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
        m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
        // The form asks about overwriting itself.
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setFileMode(QFileDialog::AnyFile);
        m_saveDialog->setNameFilters({kRichTextFilter, kTextFilter});
        m_saveDialog->setDefaultSuffix(QStringLiteral("rtf"));
        connect(m_saveDialog, &QFileDialog::filterSelected, m_saveDialog,
                [dialog = m_saveDialog](const QString& filter) {
                    dialog->setDefaultSuffix(filter == kTextFilter ? QStringLiteral("txt")
                                                                   : QStringLiteral("rtf"));
                });
    }
    return m_saveDialog;
}

QPrintDialog* TMainForm::PrintDialog() {
    if (!m_printDialog) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printDialog = new QPrintDialog(m_printer.get(), this);
        m_printDialog->setObjectName(QStringLiteral("PrintDialog"));
    }
    return m_printDialog;
}

QFontDialog* TMainForm::FontDialog1() {
    if (!m_fontDialog) {
        m_fontDialog = new QFontDialog(this);
        m_fontDialog->setObjectName(QStringLiteral("FontDialog1"));
    }
    return m_fontDialog;
}

// --- File actions

std::unique_ptr<QTextDocument> TMainForm::NewDocument() const {
    const QTextDocument* shown = RichEdit1->document();
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(shown->defaultFont());
    document->setDocumentMargin(shown->documentMargin());
    document->setIndentWidth(shown->indentWidth());
    document->setDefaultTextOption(shown->defaultTextOption());
    document->setDefaultStyleSheet(shown->defaultStyleSheet());
    document->setUseDesignMetrics(shown->useDesignMetrics());
    return document;
}

void TMainForm::InstallDocument(std::unique_ptr<QTextDocument> document) {
    // The editor's first document is its own and goes with the change; later ones are ours.
    QPointer<QTextDocument> previous = RichEdit1->document();
    document->setParent(RichEdit1);
    // Shown, the document is laid out a screenful at a time as it is looked at, not at once.
    RichEdit1->setDocument(document.release());
    if (previous && previous->parent() == RichEdit1)
        delete previous.data();
    // The editor's cursor came with a format of its own for what is typed next; a fresh one
    // takes the format of the text where it stands, as the user sees it.
    RichEdit1->setTextCursor(QTextCursor(RichEdit1->document()));
}

void TMainForm::ShowFileNote() {
    QString note;
    if (m_misnamed)
        note = QStringLiteral("Not rich text: opened as plain text");
    if (m_fileFormat == rtf::FileFormat::PlainText &&
        m_fileEncoding.codec != rtf::TextEncoding::Codec::Utf8) {
        if (!note.isEmpty())
            note += QStringLiteral(", ");
        note += QStringLiteral("read as %1").arg(m_fileEncoding.name());
    }
    FileNote->setText(note);
}

bool TMainForm::LoadFile(const QString& path) {
    // The file is read into a document of its own, which no view lays out meanwhile; the one
    // shown stays as it is until the reading is done.
    std::unique_ptr<QTextDocument> document = NewDocument();
    rtf::LoadResult result;
    {
        BusyScope busy(m_busy);
        FileProgress progress(this,
                              QStringLiteral("Opening %1...").arg(QFileInfo(path).fileName()));
        rtf::LoadOptions options;
        // A FIFO would wait for a writer, a device might never end.
        options.regularFileOnly = true;
        options.progress = [&progress](double done) { return progress.Update(done); };
        result = rtf::loadDocument(path, document.get(), options);
    }
    switch (result.outcome) {
    case rtf::Outcome::Done:
        break;
    case rtf::Outcome::Cancelled:
        StatusBar->showMessage(QStringLiteral("Opening %1 was cancelled").arg(path));
        return false;
    case rtf::Outcome::Failed:
        ShowWarning(QStringLiteral("The file was not opened: %1").arg(result.error));
        return false;
    }
    m_fileFormat = result.kind.format;
    m_misnamed = result.kind.misnamed;
    m_fileEncoding = result.encoding;
    InstallDocument(std::move(document));
    ShowFileNote();
    if (!result.warnings.isEmpty())
        ShowWarning(QStringLiteral("Parts of the file could not be read:\n%1")
                        .arg(result.warnings.join(QLatin1Char('\n'))));
    return true;
}

bool TMainForm::SaveFile(const QString& path, rtf::FileFormat format, rtf::TextEncoding encoding) {
    for (;;) {
        rtf::SaveResult result;
        {
            BusyScope busy(m_busy);
            FileProgress progress(this,
                                  QStringLiteral("Saving %1...").arg(QFileInfo(path).fileName()));
            result = rtf::saveDocument(path, format, *RichEdit1->document(), encoding,
                                       [&progress](double done) { return progress.Update(done); });
        }
        switch (result.outcome) {
        case rtf::Outcome::Done:
            m_fileFormat = format;
            m_fileEncoding = encoding;
            // Plain text saved back under its ".rtf" name is still not rich text.
            m_misnamed =
                format != rtf::FileFormat::Rtf && rtf::formatForPath(path) == rtf::FileFormat::Rtf;
            ShowFileNote();
            RichEdit1->document()->setModified(false);
            return true;
        case rtf::Outcome::Cancelled:
            StatusBar->showMessage(
                QStringLiteral("Saving was cancelled: %1 is as it was").arg(path));
            return false;
        case rtf::Outcome::Failed:
            break;
        }
        if (result.unencodable) {
            // Characters typed since the file was read that its encoding cannot hold: saving
            // in it would lose them.
            const Answer answer = AskQuestion(
                QStringLiteral("%1 cannot hold every character of the text. Save %2 as UTF-8?")
                    .arg(encoding.name(), QFileInfo(path).fileName()));
            if (answer != Answer::Yes)
                return false;
            encoding.codec = rtf::TextEncoding::Codec::Utf8;
            encoding.byteOrderMark = false;
            continue;
        }
        ShowWarning(QStringLiteral("The file was not saved: %1").arg(result.error));
        return false;
    }
}

void TMainForm::FileNew() {
    if (!CheckFileSave())
        return;
    SetFileName(kUntitled);
    m_fileFormat = rtf::FileFormat::Rtf;
    m_fileEncoding = {};
    m_misnamed = false;
    ShowFileNote();
    RichEdit1->clear();
    RichEdit1->document()->setModified(false);
}

void TMainForm::FileOpen() {
    if (!CheckFileSave())
        return;
    QFileDialog* dialog = OpenDialog();
    auto* readOnlyBox = dialog->findChild<QCheckBox*>(QString::fromLatin1(kOpenReadOnlyName));
    if (!ExecuteDialog(*dialog))
        return;
    const QString path = dialog->selectedFiles().value(0);
    if (path.isEmpty() || !LoadFile(path))
        return;
    SetFileName(path);
    RichEdit1->setFocus();
    RichEdit1->document()->setModified(false);
    const bool readOnly = readOnlyBox && readOnlyBox->isChecked();
    RichEdit1->setReadOnly(readOnly);
    tbm->SetCommandDown(QStringLiteral("ReadOnly"), readOnly);
    SelectionChange();
}

bool TMainForm::OpenFile(const QString& path) {
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (!info.exists()) {
        SetFileName(absolute);
        // Saved as its name says, like a file named in the Save As dialog.
        m_fileFormat = rtf::formatForPath(absolute).value_or(rtf::FileFormat::Rtf);
        return true;
    }
    if (!LoadFile(absolute))
        return false;
    SetFileName(absolute);
    RichEdit1->document()->setModified(false);
    SelectionChange();
    return true;
}

bool TMainForm::FileSave() {
    if (m_fileName == kUntitled)
        return FileSaveAs();
    // Back in the format and encoding the file was read with: a file opened and saved
    // unchanged keeps its bytes.
    return SaveFile(m_fileName, m_fileFormat, m_fileEncoding);
}

bool TMainForm::FileSaveAs() {
    QFileDialog* dialog = SaveDialog();
    if (m_fileName != kUntitled)
        dialog->selectFile(m_fileName);
    if (!ExecuteDialog(*dialog))
        return false;
    const QString path = dialog->selectedFiles().value(0);
    if (path.isEmpty())
        return false;
    if (QFileInfo::exists(path) &&
        AskQuestion(QStringLiteral("OK to overwrite %1").arg(path)) != Answer::Yes)
        return false;
    rtf::FileFormat format = m_fileFormat;
    if (const auto byName = rtf::formatForPath(path))
        format = *byName;
    else
        format = dialog->selectedNameFilter() == kTextFilter ? rtf::FileFormat::PlainText
                                                             : rtf::FileFormat::Rtf;
    // Text keeps the encoding it was read with; the file's name does not say otherwise.
    if (!SaveFile(path, format, m_fileEncoding))
        return false;
    SetFileName(path);
    return true;
}

void TMainForm::FilePrint() {
    QPrintDialog* dialog = PrintDialog();
    if (!ExecuteDialog(*dialog))
        return;
    m_printer->setDocName(m_fileName);
    RichEdit1->print(m_printer.get());
}

void TMainForm::FileExit() {
    close();
}

// --- Edit actions

void TMainForm::EditUndo() {
    RichEdit1->undo();
}

void TMainForm::EditCut() {
    RichEdit1->cut();
}

void TMainForm::EditCopy() {
    RichEdit1->copy();
}

void TMainForm::EditPaste() {
    RichEdit1->paste();
}

void TMainForm::SelectFont() {
    QFontDialog* dialog = FontDialog1();
    dialog->setCurrentFont(SelectionFont());
    if (ExecuteDialog(*dialog)) {
        QTextCharFormat format;
        format.setFont(dialog->currentFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        MergeFormat(format);
    }
    RichEdit1->setFocus();
    SelectionChange();
}

// --- The selection's state

QTextCharFormat TMainForm::SelectionFormat() const {
    const QTextCursor cursor = RichEdit1->textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    // A selection reports the format of its first character.
    QTextCursor first(RichEdit1->document());
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

QFont TMainForm::SelectionFont() const {
    return SelectionFormat().font().resolve(RichEdit1->document()->defaultFont());
}

QString TMainForm::SelectionFontName() const {
    return SelectionFont().family();
}

QString TMainForm::SelectionFontSize() const {
    const QFont font = SelectionFont();
    qreal points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    if (points <= 0)
        return {};
    return QString::number(points);
}

TMainForm::Indents TMainForm::SelectionIndents() const {
    const QTextCursor cursor = RichEdit1->textCursor();
    const QTextBlock block = RichEdit1->document()->findBlock(cursor.selectionStart());
    const QTextBlockFormat format = block.blockFormat();
    const qreal left = format.leftMargin() + format.indent() * RichEdit1->document()->indentWidth();
    Indents indents;
    indents.first = PixelsToPoints(left + format.textIndent());
    indents.left = PixelsToPoints(-format.textIndent());
    indents.right = PixelsToPoints(format.rightMargin());
    return indents;
}

void TMainForm::MergeFormat(const QTextCharFormat& format) {
    RichEdit1->mergeCurrentCharFormat(format);
}

void TMainForm::SelectionChange() {
    const QTextCharFormat format = SelectionFormat();
    const QFont font = format.font().resolve(RichEdit1->document()->defaultFont());
    if (font.family().isEmpty())
        return;
    ManagerBatch batch(tbm);
    tbm->SetCommandDown(QStringLiteral("Bold"), font.bold());
    tbm->SetCommandDown(QStringLiteral("Italic"), font.italic());
    tbm->SetCommandDown(QStringLiteral("Underline"), font.underline());
    tbm->SetCommandText(QStringLiteral("FontSize"), SelectionFontSize());
    tbm->SetCommandText(QStringLiteral("FontName"), font.family());
    const bool selected = RichEdit1->textCursor().hasSelection();
    tbm->SetCommandEnabled(QStringLiteral("Cut"), selected);
    tbm->SetCommandEnabled(QStringLiteral("Copy"), selected);

    UpdatingScope updating(m_updating);
    const Indents indents = SelectionIndents();
    Ruler->PlaceMarkers(indents.first, indents.left, indents.right);
    const QTextBlock block =
        RichEdit1->document()->findBlock(RichEdit1->textCursor().selectionStart());
    const Qt::Alignment alignment =
        block.blockFormat().alignment() &
        (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    tbm->SetCommandDown(QStringLiteral("Align Left"), alignment == Qt::AlignLeft);
    tbm->SetCommandDown(QStringLiteral("Align Centre"), alignment == Qt::AlignHCenter);
    tbm->SetCommandDown(QStringLiteral("Align Right"), alignment == Qt::AlignRight);
}

// --- The manager's events

void TMainForm::tbmCommandSelected(TToolbarManager* Sender, const QString& strCategory,
                                   const QString& strCommand, const QString& strCaption,
                                   bool flgValue) {
    Q_UNUSED(Sender);
    Q_UNUSED(strCaption);
    if (m_updating || m_busy)
        return;
    if (strCategory == u"Help Menu") {
        if (!AboutBox)
            CreateAboutBox();
        ExecuteDialog(*AboutBox);
        return;
    }
    if (strCategory == u"Formatting") {
        QTextCharFormat format;
        if (strCommand == u"Bold")
            format.setFontWeight(flgValue ? QFont::Bold : QFont::Normal);
        else if (strCommand == u"Italic")
            format.setFontItalic(flgValue);
        else if (strCommand == u"Underline")
            format.setFontUnderline(flgValue);
        if (!format.properties().isEmpty())
            MergeFormat(format);

        // An alignment button cannot be released by clicking it.
        if (strCommand.startsWith(u"Align") && !flgValue)
            tbm->SetCommandDown(strCommand, true);
        if (strCommand == u"Align Left") {
            tbm->SetCommandDown(QStringLiteral("Align Centre"), false);
            tbm->SetCommandDown(QStringLiteral("Align Right"), false);
            RichEdit1->setAlignment(Qt::AlignLeft);
        } else if (strCommand == u"Align Centre") {
            tbm->SetCommandDown(QStringLiteral("Align Left"), false);
            tbm->SetCommandDown(QStringLiteral("Align Right"), false);
            RichEdit1->setAlignment(Qt::AlignHCenter);
        } else if (strCommand == u"Align Right") {
            tbm->SetCommandDown(QStringLiteral("Align Centre"), false);
            tbm->SetCommandDown(QStringLiteral("Align Left"), false);
            RichEdit1->setAlignment(Qt::AlignRight);
        }
        return;
    }
    if (strCategory == u"File Menu") {
        if (strCommand == u"New")
            FileNew();
        else if (strCommand == u"Open")
            FileOpen();
        else if (strCommand == u"Save")
            FileSave();
        else if (strCommand == u"SaveAs")
            FileSaveAs();
        else if (strCommand == u"Print")
            FilePrint();
        else if (strCommand == u"Exit")
            FileExit();
        return;
    }
    if (strCategory == u"Edit Menu") {
        if (strCommand == u"Undo")
            EditUndo();
        else if (strCommand == u"Cut")
            EditCut();
        else if (strCommand == u"Copy")
            EditCopy();
        else if (strCommand == u"Paste")
            EditPaste();
        else if (strCommand == u"Font")
            SelectFont();
        return;
    }
    if (strCategory == u"View Menu") {
        // Lines that do not wrap still have the window's width to be aligned in, however the
        // document came: QTextEdit's own NoWrap lays an aligned paragraph out in the width of
        // its longest line until the document is laid out again.
        if (strCommand == u"WordWrap")
            RichEdit1->setWordWrapMode(flgValue ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                : QTextOption::NoWrap);
        else if (strCommand == u"ReadOnly")
            RichEdit1->setReadOnly(flgValue);
    }
}

void TMainForm::tbmDropdown(TToolbarManager* Sender, const QString& strCategory,
                            const QString& strCommand, QStringList& slValues) {
    Q_UNUSED(Sender);
    Q_UNUSED(strCategory);
    if (m_busy)
        return;
    if (strCommand == u"FontName") {
        slValues = m_fontNames;
    } else if (strCommand == u"FontSize") {
        for (int size = 1; size <= 50; ++size)
            slValues.append(QString::number(size));
    }
}

void TMainForm::tbmEditChanged(TToolbarManager* Sender, const QString& strCategory,
                               const QString& strCommand, const QString& strOldText,
                               const QString& strNewText) {
    Q_UNUSED(Sender);
    Q_UNUSED(strCategory);
    Q_UNUSED(strOldText);
    if (m_busy)
        return;
    if (strCommand == u"FontName") {
        QTextCharFormat format;
        rtf::setFontFamily(format, strNewText);
        MergeFormat(format);
        tbm->SetCommandText(QStringLiteral("FontName"), SelectionFontName());
    } else if (strCommand == u"FontSize") {
        // Anything that is not a size a character can have becomes 10.
        bool ok = false;
        int size = strNewText.trimmed().toInt(&ok);
        if (!ok || size < 1 || size > kMaxFontSize)
            size = 10;
        QTextCharFormat format;
        format.setFontPointSize(size);
        MergeFormat(format);
        tbm->SetCommandText(QStringLiteral("FontSize"), SelectionFontSize());
    }
}

// --- Timers and hints

void TMainForm::timerPasteTimer() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    tbm->SetCommandEnabled(QStringLiteral("Paste"), data && !data->formats().isEmpty());
}

void TMainForm::timerAboutTimer() {
    // Not over a file being opened: the splash waits for the next tick.
    if (!AboutBox || m_busy)
        return;
    timerAbout.SetEnabled(false);
    ExecuteDialog(*AboutBox);
}

void TMainForm::ShowHint() {
    StatusBar->showMessage(Application::Instance().Hint());
}

void TMainForm::RichEdit1MouseUp(Qt::MouseButton button, QPoint pos) {
    Q_UNUSED(pos);
    if (button == Qt::RightButton)
        tbm->PopupToolbar(QStringLiteral("Test 1"), true);
}

} // namespace orrery::editor
