#pragma once

// TMainForm: the demo editor's main window. Its whole menu bar, menus and toolbars belong to
// the toolbar manager tbm; the form keeps no menus of its own. It reacts to the manager's
// three events by category and command name, and pushes the editor's state (styles,
// alignment, font, enabled clipboard commands) back into the commands by name.

#include "platform/desktop/timer.h"
#include "rtf/document_file.h"

#include <QPointer>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class QFileDialog;
class QFontDialog;
class QLabel;
class QPrintDialog;
class QPrinter;
class QStatusBar;

namespace orrery {
class TToolbarDockArea;
class TToolbarManager;
} // namespace orrery

namespace orrery::editor {

class TAboutBox;
class TRuler;

// The rich-text control: a QTextEdit that reports mouse releases, has no context menu of its
// own (a right click pops up a toolbar instead) and keeps a formatting rectangle inside its
// client area.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    std::function<void(Qt::MouseButton button, QPoint pos)> OnMouseUp;

    // Keeps the text `horizontal` pixels from the left and right edges.
    void SetFormattingRect(int horizontal);
    int FormattingMargin() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // The stored menus and toolbars come from commandsFile (a file or Qt resource holding the
    // manager's "Commands" data).
    explicit TMainForm(const QString& commandsFile = DefaultCommandsFile(),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    static QString DefaultCommandsFile();

    // Components, in the form's order. Of the dock areas, daTop is number 1, ToolbarDockArea1
    // (bottom) 2, ToolbarDockArea2 (left) 3, ToolbarDockArea3 (right) 4 and ToolbarDockArea4
    // (top) 5: the numbers docked toolbars store.
    QStatusBar* StatusBar = nullptr;
    // A note at the status bar's right on how the open file was read, when it was not read as
    // its name says (a ".rtf" file that is plain text) or its text is not UTF-8; empty
    // otherwise.
    QLabel* FileNote = nullptr;
    TToolbarDockArea* daTop = nullptr;
    TToolbarDockArea* ToolbarDockArea1 = nullptr;
    TToolbarDockArea* ToolbarDockArea2 = nullptr;
    TToolbarDockArea* ToolbarDockArea3 = nullptr;
    TToolbarDockArea* ToolbarDockArea4 = nullptr;
    TRuler* Ruler = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    // The standard dialogs are made on first use.
    QFileDialog* OpenDialog();
    QFileDialog* SaveDialog();
    QPrintDialog* PrintDialog();
    QFontDialog* FontDialog1();
    TToolbarManager* tbm = nullptr;
    // The splash a third of a second after start-up, and the Paste command following the
    // clipboard. Both run from creation on.
    Timer timerAbout{333};
    Timer timerPaste{200};

    // The About box of the run, made at start-up; the Help menu makes one if there is none.
    QPointer<TAboutBox> AboutBox;
    void CreateAboutBox(const QString& meminfoPath = QStringLiteral("/proc/meminfo"));

    // Form fields.
    QString FileName() const { return m_fileName; }
    const QStringList& FontNames() const { return m_fontNames; }
    bool Updating() const { return m_updating; }
    // How the document is saved by FileSave: the format and, for plain text, the encoding the
    // file was read with (or last saved in).
    rtf::FileFormat FileFormat() const { return m_fileFormat; }
    const rtf::TextEncoding& FileEncoding() const { return m_fileEncoding; }
    // A file is being read or written: commands wait until it is done.
    bool Busy() const { return m_busy; }

    // Handlers.
    void FormCreate();
    void FormResize();
    void FormPaint();
    bool FormCloseQuery();
    void SelectionChange();
    void ShowEditorState();
    void RichEdit1MouseUp(Qt::MouseButton button, QPoint pos);
    void tbmCommandSelected(TToolbarManager* Sender, const QString& strCategory,
                            const QString& strCommand, const QString& strCaption, bool flgValue);
    void tbmDropdown(TToolbarManager* Sender, const QString& strCategory, const QString& strCommand,
                     QStringList& slValues);
    void tbmEditChanged(TToolbarManager* Sender, const QString& strCategory,
                        const QString& strCommand, const QString& strOldText,
                        const QString& strNewText);
    void timerPasteTimer();
    void timerAboutTimer();
    void ShowHint();

    // Actions. The file actions return whether they went through (a save that failed or was
    // cancelled returns false, so that nothing unsaved is thrown away after it).
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FileExit();
    // The document named on the command line: read it, or, when there is no such file yet,
    // start an empty document under that name (the first save makes the file). False, with a
    // message, when the file is there but cannot be read; the document stays untitled then.
    bool OpenFile(const QString& path);
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void SelectFont();

    // The save check before New, Open and closing: false when the action must not go on.
    bool CheckFileSave();
    void SetFileName(const QString& fileName);
    void SetEditRect();

    // Whole-point paragraph indents of the selection, as the ruler shows them.
    struct Indents {
        int first = 0, left = 0, right = 0;
    };
    Indents SelectionIndents() const;
    // The selection's font name and size as the editor reports them; the size is empty when
    // the selection has none.
    QString SelectionFontName() const;
    QString SelectionFontSize() const;

signals:
    // The form has closed: the program ends with it, whatever toolbar windows are still shown.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextCharFormat SelectionFormat() const;
    QFont SelectionFont() const;
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path, rtf::FileFormat format, rtf::TextEncoding encoding);
    // A document like the editor's own, that no view shows yet, and its installation in the
    // editor in place of the one it shows.
    std::unique_ptr<QTextDocument> NewDocument() const;
    void InstallDocument(std::unique_ptr<QTextDocument> document);
    void ShowFileNote();
    void MergeFormat(const QTextCharFormat& format);
    void SetupRuler();

    QString m_fileName;
    rtf::FileFormat m_fileFormat = rtf::FileFormat::Rtf;
    rtf::TextEncoding m_fileEncoding;
    bool m_misnamed = false; // the file's name says rich text, its bytes do not
    QStringList m_fontNames;
    bool m_updating = false;
    bool m_busy = false;
    QString m_initialDir;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QPrintDialog* m_printDialog = nullptr;
    QFontDialog* m_fontDialog = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};

// The check box of the open dialog that opens a file read-only.
inline constexpr const char* kOpenReadOnlyName = "OpenReadOnly";

} // namespace orrery::editor
