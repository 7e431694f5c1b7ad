#pragma once

// User definitions: the customisation a user made (toolbars moved, docked, resized, hidden, torn
// off, edited in the Customise dialog, locked) kept across runs in a file of the user's. Only a
// host that asks for it gets it (TToolbarManager::KeepUserDefinitions); the others keep the
// stored definitions they load, as always.
//
// The file is the manager's "Commands" data as it stands, in the one stream format, followed by
// a side record of what that format cannot hold, and a footer that makes the whole checkable:
//
//   the "Commands" stream       the catalogue section, then the toolbar section
//   the side record             "Lck" + 1 byte: the toolbars are locked;
//                               "Tpl" + per toolbar with a window: its index in the list
//                               (16 bits), its name (30-byte field), its row, its offset, its
//                               place in its dock area's list (each 32-bit signed, -1 when it
//                               floats) and its window's width and height (32-bit signed);
//                               "!!!" at the end
//   the footer, 20 bytes        the stream's length, the side record's length, the CRC-32 of
//                               both, the format version (each 32-bit, little-endian), "OrUD"
//
// The kit's stream readers stop at the toolbar section's end tag, so the file still reads as a
// stream (orrery-defs dump FILE shows it). A file is used only when it reads whole: its footer,
// lengths and checksum agree, the stream reads without error to exactly its end, and the side
// record names the toolbars the stream holds. Anything else (a damaged, cut-short or newer file)
// is never half applied: the stored defaults load instead, and the file is kept aside.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace orrery {

class TToolbarManager;

// What the side record keeps of one toolbar.
struct ToolbarPlacement {
    int index = 0; // in the manager's toolbar list
    QString name;
    int dockRow = -1;
    int dockOffset = -1;
    int dockOrder = -1; // index in its dock area's list; -1 when it floats
    int width = 0;      // its window's size (the floating size while docked)
    int height = 0;
};

struct UserArrangement {
    bool locked = false;
    QList<ToolbarPlacement> toolbars;
};

// Why a user file was not used.
enum class UserFileProblem {
    None,
    Missing,    // there is none yet: nothing to report
    Unreadable, // it cannot be opened or read (the system's reason goes with it)
    Incomplete, // it has no footer: cut short, or not a user definitions file
    Damaged,    // lengths, checksum, stream or side record do not agree
    Newer,      // a later version of the kit wrote it
};

constexpr quint32 kUserDefinitionsVersion = 1;
constexpr int kUserDefinitionsFooter = 20;
// The largest user file read (glyphs included, a big catalogue stays far below).
constexpr qint64 kUserDefinitionsMaxSize = 64 << 20;

// The default place of a host form's user definitions: <name>.toolbars in the application's
// folder of the user's configuration folder ($XDG_CONFIG_HOME/<application name>, by default
// ~/.config/<application name>), named after the form's object name (its class name when it
// has none).
QString DefaultUserDefinitionsPath(const QWidget* form);

// The file's bytes for a stream and a side record.
QByteArray EncodeUserDefinitions(const QByteArray& stream, const UserArrangement& arrangement);

// Splits a user file into its stream and side record; anything but None leaves both empty.
struct DecodedUserDefinitions {
    UserFileProblem problem = UserFileProblem::None;
    QByteArray stream;
    UserArrangement arrangement;
};
DecodedUserDefinitions DecodeUserDefinitions(const QByteArray& file);

// What the one-line report says of the file ("is damaged"); systemReason is the system's words
// for Unreadable and a more precise reason for Damaged.
QString DescribeProblem(UserFileProblem problem, const QString& systemReason = QString());

// A host form's kept definitions: where they live and what is pending for them. Owned by the
// manager that keeps them.
class UserDefinitions {
public:
    UserDefinitions(TToolbarManager& manager, const QString& file);
    ~UserDefinitions();
    UserDefinitions(const UserDefinitions&) = delete;
    UserDefinitions& operator=(const UserDefinitions&) = delete;

    const QString& File() const { return m_file; }

    // Reads the user file into the manager and loads it (creating the windows and putting every
    // toolbar back where it was). False, with the manager untouched, when there is no file or
    // it cannot be read whole; the latter is reported and the file kept aside.
    bool Load();
    // Writes the manager's definitions and arrangement to the user file, whole or not at all.
    // False (reported) when that failed; the running session is not touched either way.
    bool Save();
    // The stored defaults are in use again: the user file goes.
    bool Remove();

private:
    class CloseWatch;
    void Report(const QString& line);
    QByteArray Snapshot() const;
    // Snapshot, or empty when it could not be taken (reported).
    QByteArray TakeSnapshot();
    UserArrangement CurrentArrangement() const;
    void ApplyArrangement(const UserArrangement& arrangement);
    bool Write(const QByteArray& bytes);
    // The user file could not be used: it is renamed out of the way, so that the next save does
    // not replace what the user may still want. Returns the new name, empty when it stayed.
    QString KeepAside(UserFileProblem problem) const;

    TToolbarManager& m_manager;
    QString m_file;
    // A file that could not be read and could not be kept aside is never written over.
    bool m_saveRefused = false;
    std::unique_ptr<CloseWatch> m_watch;
};

} // namespace orrery
