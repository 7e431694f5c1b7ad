/*
 * Loads a definitions file into a manager, lets the Customise dialog edit that manager, and writes
 * it back in the form it came in. Both forms share one path: JSON is first built into a stream, so
 * the checks and the loading work on streams, and saving turns the manager's stream back into
 * JSON. Open has to come first, because it sets the path and form that Save relies on. Edits
 * arrive through Modified, whose flag decides whether closing the window asks a question.
 */
#include "designer.h"

#include "definitions_json.h"

#include "manager/toolbar_manager.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/messagebox.h"
#include "platform/stream.h"
#include "window/shared_state.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace orrery::designer {
namespace {

// As orrery-defs: definitions are a few megabytes; a file past this is no definitions file.
constexpr std::int64_t kMaxFileBytes = std::int64_t(256) << 20;

SaveQuestion& Question() {
    static SaveQuestion question;
    return question;
}

Answer Ask(QWidget* parent, const QString& text) {
    if (Question())
        return Question()(text);
    switch (QMessageBox::question(parent, QStringLiteral("orrery-designer"), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Escape or closing the box counts as Cancel, so the window stays open unless the user chose
    // Yes or No.
    default:
        return Answer::Cancel;
    }
}

// The glyph files that a JSON form's commands name ("glyph": {"file": ...}).
QStringList GlyphFilesOf(const QByteArray& json) {
    QStringList files;
    // Missing keys and values of another type turn into empty arrays or objects, so odd JSON just
    // yields fewer names.
    const QJsonArray categories =
        QJsonDocument::fromJson(json).object().value(QLatin1String("categories")).toArray();
    for (const QJsonValue& category : categories)
        for (const QJsonValue& command :
             category.toObject().value(QLatin1String("commands")).toArray()) {
            const QJsonValue file = command.toObject()
                                        .value(QLatin1String("glyph"))
                                        .toObject()
                                        .value(QLatin1String("file"));
            if (file.isString() && !files.contains(file.toString()))
                files << file.toString();
        }
    return files;
}

// The name alone decides, not the contents: "tools.JSON" is JSON, "tools.json.bak" a stream.
FileForm FormOfName(const QString& path) {
    return path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? FileForm::Json
                                                                      : FileForm::Stream;
}

} // namespace

SaveQuestion SetSaveQuestion(SaveQuestion question) {
    return std::exchange(Question(), std::move(question));
}

TDesigner::TDesigner() {
    setWindowTitle(QStringLiteral("orrery-designer"));
    m_summary = new QLabel(this);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnCustomise = new QPushButton(QStringLiteral("&Customise..."), this);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCustomise);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    connect(btnCustomise, &QPushButton::clicked, this, [this] { Customise(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The manager of the designed definitions: being designed, it is never loaded and has no
    // toolbar windows; the Customise dialog makes them.
    m_manager = std::make_unique<TToolbarManager>(this);
    m_manager->AllowEdit = true;
}

TDesigner::~TDesigner() {
    // The dialog was given pointers to this window and its manager. Members are destroyed after
    // this body, so the dialog is freed while both still exist.
    ManagerShared::FreeEditForm();
}

// The manager is touched after the checks have passed, so a refused file leaves its contents as
// they were.
bool TDesigner::Open(const QString& path, QString* error) {
    m_path = path;
    m_form = FormOfName(path);
    m_warnings.clear();
    m_glyphFiles.clear();
    QByteArray stream;
    if (QFileInfo::exists(path)) {
        // A regular file of a bounded size: a device such as /dev/zero would be read until
        // memory ran out, and a FIFO would wait for a writer.
        QByteArray data;
        try {
            data = ReadRegularFile(path, kMaxFileBytes);
        } catch (const FileError& e) {
            *error =
                QStringLiteral("%1: cannot open: %2").arg(path, QString::fromStdString(e.Reason()));
            return false;
        }
        if (m_form == FileForm::Json) {
            const auto built = defs::BuildStream(data, QFileInfo(path).absolutePath());
            if (!built.errors.isEmpty()) {
                *error =
                    QStringLiteral("%1: %2").arg(path, built.errors.join(QStringLiteral("; ")));
                return false;
            }
            // Must come before data is replaced by the stream: it parses the JSON text.
            m_glyphFiles = GlyphFilesOf(data);
            data = built.stream;
        }
        const Canvas canvas(font());
        // A trial read: it yields the errors and warnings, while the manager reads the same bytes
        // for itself below.
        const auto read = defs::ReadDefinitions(data, defs::Section::Both, canvas);
        if (!read.error.isEmpty()) {
            *error = QStringLiteral("%1: %2").arg(path, read.error);
            return false;
        }
        // Whatever the kit does not read would be gone after saving: a stream must end with
        // its end mark, and nothing may follow it.
        if (read.endedAt < read.size) {
            *error = QStringLiteral("%1: %2 bytes from byte %3 on are not definitions")
                         .arg(path)
                         .arg(read.size - read.endedAt)
                         .arg(read.endedAt);
            return false;
        }
        // Reaching the last byte does not prove the stream complete, hence this look at its tail.
        // An empty file passes and counts as new.
        if (!data.isEmpty() && !data.endsWith("!!!")) {
            *error = QStringLiteral("%1: the definitions end before their end mark (the file "
                                    "is cut off)")
                         .arg(path);
            return false;
        }
        for (auto it = read.unresolved.begin(); it != read.unresolved.end(); ++it)
            for (const auto& [position, caption] : it.value())
                m_warnings << QStringLiteral("the group entry \"%1\" names no command and is "
                                             "dropped when the file is saved")
                                  .arg(caption);
        stream = data;
    }
    if (!stream.isEmpty()) {
        MemoryStream in(stream);
        m_manager->ReadCommands(in);
    }
    // Qt shows an asterisk at [*] while the window is marked modified.
    setWindowTitle(QStringLiteral("%1[*] - orrery-designer").arg(QFileInfo(path).fileName()));
    // Warnings do not count as a change: closing right after opening asks nothing, and the file
    // keeps the unresolved entries.
    m_modified = false;
    setWindowModified(false);
    UpdateSummary();
    return true;
}

// The counts are a snapshot, so this has to run again after each change. Warnings from the last
// Open stay listed, also after a save.
void TDesigner::UpdateSummary() {
    const int categories = m_manager->Categories->Count();
    const int commands = m_manager->Categories->CommandCount();
    const int toolbars = m_manager->Toolbars->Count();
    QString text =
        QStringLiteral("%1\n%2 categories, %3 commands, %4 toolbars (%5)")
            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()))
            .arg(categories)
            .arg(commands)
            .arg(toolbars)
            .arg(m_form == FileForm::Json ? QStringLiteral("JSON form") : QStringLiteral("stream"));
    for (const QString& warning : m_warnings)
        text += QStringLiteral("\nwarning: ") + warning;
    m_summary->setText(text);
}

// Each call makes a new dialog, so a pointer returned earlier must not be used again.
TfrmTBEdit* TDesigner::Customise() {
    ManagerShared::FreeEditForm();
    auto* dialog = new TfrmTBEdit(m_manager.get());
    dialog->setFont(font());
    dialog->Designer = this;
    dialog->Init(m_manager.get(), m_manager->Categories.get(), m_manager->Toolbars.get());
    dialog->show();
    return dialog;
}

// Nothing is compared with the file: an edit undone by hand still counts, until Save or Open
// clears the flag.
void TDesigner::Modified() {
    m_modified = true;
    setWindowModified(true);
    UpdateSummary();
}

bool TDesigner::Save() {
    MemoryStream out;
    m_manager->WriteCommands(out);
    QByteArray bytes = out.Data();
    if (m_form == FileForm::Json) {
        // A glyph that its file still holds, byte for byte, keeps naming that file; one changed
        // here, or whose file has changed or gone, is written inline, so nothing is lost.
        QHash<QByteArray, QString> files;
        const QDir folder = QFileInfo(m_path).absoluteDir();
        // The map goes from contents to name. If a.bmp and b.bmp hold the same bytes, the later
        // insert wins and both glyphs are saved under that one name.
        for (const QString& name : std::as_const(m_glyphFiles)) {
            try {
                files.insert(ReadRegularFile(folder.filePath(name), defs::kMaxGlyphFileBytes),
                             name);
            } catch (const FileError&) {
            }
        }
        const Canvas canvas(font());
        // The manager's stream is read back and dumped as JSON. For a bitmap not in the map, value
        // gives an empty name, which means no file.
        bytes = defs::DumpJson(
            defs::ReadDefinitions(bytes, defs::Section::Both, canvas),
            defs::GlyphFileName([&files](const QByteArray& bmp) { return files.value(bmp); }));
    }
    // QSaveFile writes to a temporary file and commit moves it into place. A failed open or a
    // short write skips commit, and the old file remains.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessage(QStringLiteral("Cannot save %1: %2").arg(m_path, file.errorString()));
        return false;
    }
    // Cleared after the commit, so a failed save leaves the changes marked as unsaved.
    m_modified = false;
    setWindowModified(false);
    return true;
}

// The changes of an open dialog count: it is closed (which reports them) before the question.
void TDesigner::closeEvent(QCloseEvent* event) {
    if (WindowShared::EditForm) {
        QWidget* dialog = WindowShared::EditForm->Form();
        if (dialog && dialog->isVisible())
            dialog->close();
    }
    if (m_modified) {
        switch (Ask(this,
                    QStringLiteral("Save the changes to %1?").arg(QFileInfo(m_path).fileName()))) {
        case Answer::Yes:
            // Closing now would lose the edits; Save has already told the reason.
            if (!Save()) {
                event->ignore();
                return;
            }
            break;
        case Answer::No:
            break;
        case Answer::Cancel:
            event->ignore();
            return;
        }
    }
    event->accept();
    // Reached when the close goes ahead; main ends the event loop on this signal.
    emit Closed();
}

} // namespace orrery::designer
