#pragma once

// TDesigner: the design-time host of the kit, orrery-designer's main window. It opens a
// definitions file (a manager's stored stream, or its JSON form), keeps its catalogue and
// toolbars in a manager that is being designed (no windows of its own), and attaches itself as
// the form designer of the Customise dialog, which then shows the toolbars and edits them in
// designer mode. The dialog's "modified" notification marks the file changed; saving writes
// the file back, whole or not at all, in the form it was read.

#include "customise/customise_dialog.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace orrery {
class TToolbarManager;
}

namespace orrery::designer {

enum class FileForm { Stream, Json };

// The question before closing with unsaved changes.
enum class Answer { Yes, No, Cancel };
using SaveQuestion = std::function<Answer(const QString& text)>;
// Installs the handler (tests); without one a message box asks.
SaveQuestion SetSaveQuestion(SaveQuestion question);

class TDesigner : public QWidget, public FormDesigner {
    Q_OBJECT
public:
    TDesigner();
    ~TDesigner() override;

    // Reads path into the designed manager. A file that does not exist starts empty, in the
    // form its name says (".json" is the JSON form). A file that cannot be read, or whose
    // definitions are damaged or wrong, is refused with the reason in error, so that saving
    // can never write back less than it held.
    bool Open(const QString& path, QString* error);
    // Writes the definitions back to the file, in its form. Returns false (and says why in a
    // message box) when the file cannot be written; the old file is then untouched.
    bool Save();

    // Opens the Customise dialog in designer mode (a dialog already open is closed first).
    TfrmTBEdit* Customise();

    TToolbarManager* Manager() const { return m_manager.get(); }
    const QString& FileName() const { return m_path; }
    FileForm Form() const { return m_form; }
    bool IsModified() const { return m_modified; }
    // What the kit dropped while reading (group entries that named no command).
    const QStringList& Warnings() const { return m_warnings; }

    QPushButton* btnCustomise = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

    // FormDesigner
    void Modified() override;

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateSummary();

    std::unique_ptr<TToolbarManager> m_manager;
    QString m_path;
    FileForm m_form = FileForm::Stream;
    bool m_modified = false;
    QStringList m_warnings;
    // The glyph files the JSON form named, as it named them: saved, a glyph that is still what
    // its file holds names the file again instead of being written inline.
    QStringList m_glyphFiles;
    QLabel* m_summary = nullptr;
};

} // namespace orrery::designer
