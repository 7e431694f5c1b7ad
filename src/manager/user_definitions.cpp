// User definitions.
//
//   The file          DefaultUserDefinitionsPath, the CRC-32, EncodeUserDefinitions,
//                     DecodeUserDefinitions, DescribeProblem
//   Reading           UserDefinitions::Load: the file read whole into lists of its own, then
//                     handed to the manager and put back in place; else kept aside
//   Writing           Save (the host form's close writes through CloseWatch), Remove
//   Arrangement       what the side record holds, taken from and given back to the toolbars

#include "manager/user_definitions.h"

#include "dock/dock_area.h"
#include "manager/toolbar_manager.h"
#include "platform/ansi.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/stream.h"
#include "stream/tags.h"
#include "window/toolbar_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace orrery {

namespace {

constexpr char kMagic[4] = {'O', 'r', 'U', 'D'};

// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320).
quint32 Crc32(const char* data, qsizetype size) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

quint32 UInt32At(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

void AppendUInt32(QByteArray& bytes, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A file name made of what a form's name holds that a file name can.
QString FileNameOf(QString name) {
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return name;
}

// A file's name as the reports show it: the home folder as "~".
QString Shown(const QString& file) {
    const QString home = QDir::homePath();
    if (home.size() > 1 && file.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + file.mid(home.size());
    return QDir::toNativeSeparators(file);
}

bool ReadSideRecord(const QByteArray& side, UserArrangement& arrangement) {
    MemoryStream stream(side);
    for (;;) {
        tags::Tag tag{};
        if (stream.Read(tag, 3) < 3)
            return false; // the end tag is missing
        if (tags::Is(tag, "!!!"))
            return stream.Remaining() == 0;
        if (tags::Is(tag, "Lck")) {
            if (stream.Remaining() < 1)
                return false;
            arrangement.locked = stream.ReadByte() != 0;
        } else if (tags::Is(tag, "Tpl")) {
            if (stream.Remaining() < 2 + 30 + 5 * 4)
                return false;
            ToolbarPlacement p;
            p.index = stream.ReadUInt16();
            p.name = ReadTextField(stream, 30);
            p.dockRow = stream.ReadInt32();
            p.dockOffset = stream.ReadInt32();
            p.dockOrder = stream.ReadInt32();
            p.width = stream.ReadInt32();
            p.height = stream.ReadInt32();
            arrangement.toolbars.append(p);
        } else {
            return false;
        }
    }
}

} // namespace

QString DefaultUserDefinitionsPath(const QWidget* form) {
    // Only an absolute XDG_CONFIG_HOME counts, as the XDG base directories define it.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    QString application = FileNameOf(QCoreApplication::applicationName());
    if (application.isEmpty())
        application = QStringLiteral("orrery");
    QString name = form ? form->objectName() : QString();
    if (name.isEmpty() && form) {
        name = QString::fromLatin1(form->metaObject()->className());
        name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    }
    if (name.isEmpty())
        name = QStringLiteral("form");
    return QDir(config).filePath(application + QLatin1Char('/') + FileNameOf(name) +
                                 QStringLiteral(".toolbars"));
}

QByteArray EncodeUserDefinitions(const QByteArray& stream, const UserArrangement& arrangement) {
    MemoryStream side;
    tags::Write(side, "Lck");
    tags::WriteFlag(side, arrangement.locked);
    for (const ToolbarPlacement& p : arrangement.toolbars) {
        tags::Write(side, "Tpl");
        side.WriteUInt16(quint16(p.index));
        WriteTextField(side, p.name, 30);
        side.WriteInt32(p.dockRow);
        side.WriteInt32(p.dockOffset);
        side.WriteInt32(p.dockOrder);
        side.WriteInt32(p.width);
        side.WriteInt32(p.height);
    }
    tags::Write(side, "!!!");

    QByteArray file = stream + side.Data();
    const quint32 crc = Crc32(file.constData(), file.size());
    AppendUInt32(file, quint32(stream.size()));
    AppendUInt32(file, quint32(side.Data().size()));
    AppendUInt32(file, crc);
    AppendUInt32(file, kUserDefinitionsVersion);
    file.append(kMagic, 4);
    return file;
}

DecodedUserDefinitions DecodeUserDefinitions(const QByteArray& file) {
    DecodedUserDefinitions decoded;
    const qsizetype size = file.size();
    if (size < kUserDefinitionsFooter || file.right(4) != QByteArray(kMagic, 4)) {
        decoded.problem = UserFileProblem::Incomplete;
        return decoded;
    }
    const qsizetype footer = size - kUserDefinitionsFooter;
    // The version comes first: a later format may lay out the rest of its footer otherwise.
    if (UInt32At(file, footer + 12) > kUserDefinitionsVersion) {
        decoded.problem = UserFileProblem::Newer;
        return decoded;
    }
    const quint64 streamLength = UInt32At(file, footer);
    const quint64 sideLength = UInt32At(file, footer + 4);
    if (streamLength + sideLength != quint64(footer) ||
        UInt32At(file, footer + 8) != Crc32(file.constData(), footer)) {
        decoded.problem = UserFileProblem::Damaged;
        return decoded;
    }
    UserArrangement arrangement;
    if (!ReadSideRecord(file.mid(qsizetype(streamLength), qsizetype(sideLength)), arrangement)) {
        decoded.problem = UserFileProblem::Damaged;
        return decoded;
    }
    decoded.stream = file.left(qsizetype(streamLength));
    decoded.arrangement = arrangement;
    return decoded;
}

QString DescribeProblem(UserFileProblem problem, const QString& systemReason) {
    switch (problem) {
    case UserFileProblem::None:
    case UserFileProblem::Missing:
        break;
    case UserFileProblem::Unreadable:
        return QStringLiteral("cannot be read (%1)").arg(systemReason);
    case UserFileProblem::Incomplete:
        return QStringLiteral("is incomplete");
    case UserFileProblem::Damaged:
        return systemReason.isEmpty() ? QStringLiteral("is damaged") : systemReason;
    case UserFileProblem::Newer:
        return QStringLiteral("is from a newer version");
    }
    return QString();
}

// --- The host form's close writes the definitions

// The state is taken as the close is asked for (before the host's own close handling runs,
// which may open dialogs), and written once the form really closes: the hide that follows an
// accepted close, within the same call. A refused close writes nothing.
class UserDefinitions::CloseWatch : public QObject {
public:
    CloseWatch(UserDefinitions& owner, QWidget* host) : m_owner(owner) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            m_pending = m_owner.TakeSnapshot();
            m_closing = true;
            // A refused close leaves no hide behind it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_closing = false;
                    m_pending.clear();
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && m_closing) {
            m_closing = false;
            const QByteArray bytes = std::exchange(m_pending, QByteArray());
            m_owner.Write(bytes);
        }
        return false;
    }

private:
    UserDefinitions& m_owner;
    QByteArray m_pending;
    bool m_closing = false;
};

UserDefinitions::UserDefinitions(TToolbarManager& manager, const QString& file)
    : m_manager(manager), m_file(file) {
    if (QWidget* host = manager.Owner())
        m_watch = std::make_unique<CloseWatch>(*this, host);
}

UserDefinitions::~UserDefinitions() = default;

void UserDefinitions::Report(const QString& line) {
    WriteLog(line);
    m_manager.ReportUserDefinitions(line);
}

// --- Reading

namespace {

// The readers append to the lists they are given; these are the manager's only once the whole
// file has been read.
struct ReadDefinitions {
    std::unique_ptr<tbCategories> categories = std::make_unique<tbCategories>();
    // Declared after the catalogue: the toolbars go first.
    std::unique_ptr<tbToolbars> toolbars = std::make_unique<tbToolbars>(categories.get());
};

bool PlacementsFit(const UserArrangement& arrangement, const tbToolbars& toolbars) {
    for (const ToolbarPlacement& p : arrangement.toolbars)
        if (p.index >= toolbars.Count() || toolbars[p.index]->Name != p.name)
            return false;
    return true;
}

} // namespace

bool UserDefinitions::Load() {
    const QFileInfo info(m_file);
    if (!info.exists())
        return false;
    UserFileProblem problem = UserFileProblem::None;
    QString reason;
    QByteArray bytes;
    bool keepAside = true;
    if (!info.isFile()) {
        problem = UserFileProblem::Unreadable;
        reason = QStringLiteral("is not a file");
        keepAside = false;
    } else if (info.size() > kUserDefinitionsMaxSize) {
        problem = UserFileProblem::Damaged;
        reason = QStringLiteral("is too large");
    } else {
        // The kit's bounded reader: a file that grows meanwhile, or is swapped for a device or
        // a pipe, is refused rather than read without end.
        try {
            bytes = ReadRegularFile(m_file, kUserDefinitionsMaxSize);
        } catch (const FileError& error) {
            problem = UserFileProblem::Unreadable;
            reason = QString::fromStdString(error.Reason());
        }
    }

    if (problem == UserFileProblem::None) {
        DecodedUserDefinitions decoded = DecodeUserDefinitions(bytes);
        problem = decoded.problem;
        if (problem == UserFileProblem::None) {
            ReadDefinitions read;
            bool whole = false;
            try {
                const QWidget* host = m_manager.Owner();
                const Canvas canvas(host ? host->font() : QFont());
                MemoryStream stream(decoded.stream);
                read.categories->ReadData(&stream);
                read.toolbars->ReadData(canvas, &stream);
                // The readers skip what they do not know and stop early at an end they did
                // not expect. What the kit wrote it writes again byte for byte, so the read
                // is whole exactly when writing it gives the stream back.
                if (stream.Remaining() == 0) {
                    MemoryStream again;
                    read.categories->WriteData(again);
                    read.toolbars->WriteData(again);
                    whole = again.Data() == decoded.stream;
                }
            } catch (...) {
            }
            if (whole && PlacementsFit(decoded.arrangement, *read.toolbars)) {
                // Handed over: the manager's lists take the objects, the read ones let go.
                for (tbCategory* category : *read.categories)
                    m_manager.Categories->Add(category);
                read.categories->Clear();
                for (tbToolbar* toolbar : *read.toolbars)
                    m_manager.Toolbars->Add(toolbar);
                read.toolbars->Clear();
                m_manager.Loaded();
                ApplyArrangement(decoded.arrangement);
                m_manager.SetToolbarsLocked(decoded.arrangement.locked);
                return true;
            }
            problem = UserFileProblem::Damaged;
        }
    }

    QString aside;
    if (keepAside)
        aside = KeepAside(problem);
    // Short enough for a status bar: what is in use, what is wrong and where the file went.
    QString line = QStringLiteral("Default toolbars in use: %1 %2")
                       .arg(Shown(m_file), DescribeProblem(problem, reason));
    if (!aside.isEmpty()) {
        line += QStringLiteral("; kept as %1.").arg(QFileInfo(aside).fileName());
    } else {
        // Writing over it would lose what may still be the user's only copy.
        m_saveRefused = true;
        line += QStringLiteral("; it will not be saved over.");
    }
    Report(line);
    return false;
}

QString UserDefinitions::KeepAside(UserFileProblem problem) const {
    const QString suffix = problem == UserFileProblem::Newer        ? QStringLiteral(".newer")
                           : problem == UserFileProblem::Unreadable ? QStringLiteral(".unreadable")
                                                                    : QStringLiteral(".damaged");
    for (int n = 1; n < 1000; ++n) {
        const QString name = m_file + suffix + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFileInfo::exists(name))
            continue;
        // rename never replaces a file that appeared meanwhile.
        if (QFile::rename(m_file, name))
            return name;
        if (!QFileInfo::exists(name))
            break; // refused for another reason than the name
    }
    return QString();
}

// --- Writing

QByteArray UserDefinitions::Snapshot() const {
    tbToolbars& toolbars = *m_manager.Toolbars;
    // A menu popped up at this moment (no title caption) is no part of the arrangement: it is
    // stored as not shown, as pop-up menus always are.
    const ToolbarWindowQuery query = toolbars.WindowQuery;
    toolbars.WindowQuery.State = [&query](const tbToolbar& toolbar) {
        ToolbarWindowState state = query.State ? query.State(toolbar) : ToolbarWindowState{};
        if (toolbar.CaptionStyle < 2)
            state.visible = false;
        return state;
    };
    MemoryStream stream;
    try {
        m_manager.WriteCommands(stream);
    } catch (...) {
        toolbars.WindowQuery = query;
        throw;
    }
    toolbars.WindowQuery = query;
    return EncodeUserDefinitions(stream.Data(), CurrentArrangement());
}

QByteArray UserDefinitions::TakeSnapshot() {
    try {
        return Snapshot();
    } catch (...) {
        Report(QStringLiteral("Toolbars not saved to %1: they could not be written out.")
                   .arg(Shown(m_file)));
        return QByteArray();
    }
}

bool UserDefinitions::Save() {
    return Write(TakeSnapshot());
}

bool UserDefinitions::Write(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return false;
    if (m_saveRefused) {
        Report(QStringLiteral("Toolbars not saved: %1 could not be read at start-up and is left "
                              "as it was.")
                   .arg(Shown(m_file)));
        return false;
    }
    QString reason;
    // The folders made for it are the user's alone, as the log's and the settings' are.
    errno = 0;
    if (!MakePrivateFolder(QFileInfo(m_file).absolutePath())) {
        reason = QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : ENOTDIR));
    } else {
        // Whole or not at all: the old file stays until the new one is complete.
        try {
            WriteFileAtomically(m_file, bytes);
        } catch (const FileError& failure) {
            reason = QString::fromStdString(failure.Reason());
        }
    }
    if (reason.isEmpty())
        return true;
    Report(QStringLiteral("Toolbars not saved to %1: %2.").arg(Shown(m_file), reason));
    return false;
}

bool UserDefinitions::Remove() {
    m_saveRefused = false;
    QFile file(m_file);
    if (!file.exists() || file.remove())
        return true;
    Report(QStringLiteral("Saved toolbars not removed: %1: %2.")
               .arg(Shown(m_file), file.errorString()));
    return false;
}

// --- Arrangement

UserArrangement UserDefinitions::CurrentArrangement() const {
    UserArrangement arrangement;
    arrangement.locked = m_manager.ToolbarsLocked();
    const tbToolbars& toolbars = *m_manager.Toolbars;
    for (int i = 0; i < toolbars.Count(); ++i) {
        const tbToolbar* t = toolbars[i];
        if (!t->Window)
            continue;
        ToolbarPlacement p;
        p.index = i;
        p.name = t->Name;
        if (t->Docked && t->DockArea) {
            p.dockRow = t->DockRow;
            p.dockOffset = t->DockOffset;
            p.dockOrder = int(t->DockArea->DockedToolbars.indexOf(t));
        }
        // Pop-up menus are sized by their layout whenever they open.
        if (t->CaptionStyle == 2) {
            p.width = t->Window->width();
            p.height = t->Window->height();
        }
        arrangement.toolbars.append(p);
    }
    return arrangement;
}

void UserDefinitions::ApplyArrangement(const UserArrangement& arrangement) {
    const tbToolbars& toolbars = *m_manager.Toolbars;
    // Per area, the toolbars with their stored place in its list.
    std::map<TToolbarDockArea*, std::map<int, tbToolbar*>> placed;
    for (const ToolbarPlacement& p : arrangement.toolbars) {
        tbToolbar* t = toolbars[p.index];
        if (t->Window && p.width > 0 && p.height > 0)
            t->Window->RestoreFloatingSize(p.width, p.height);
        if (t->Docked && t->DockArea && p.dockOrder >= 0) {
            t->DockRow = p.dockRow;
            t->DockOffset = p.dockOffset;
            placed[t->DockArea].emplace(p.dockOrder, t);
        }
    }
    for (auto& [area, order] : placed) {
        QList<tbToolbar*> list;
        for (const auto& entry : order)
            list.append(entry.second);
        // Docked without a stored place (none should be): in rows of their own after the others.
        int row = list.isEmpty() ? -1 : list.last()->DockRow;
        for (tbToolbar* t : area->DockedToolbars)
            if (!list.contains(t)) {
                t->DockRow = ++row;
                list.append(t);
            }
        area->DockedToolbars = list;
        area->ArrangeRows();
    }
}

} // namespace orrery
