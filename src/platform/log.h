#pragma once

#include <QString>

#include <cstdint>

namespace orrery {

// The kit's diagnostic log: a plain text file of fixed English lines, each ended by CR LF.
// Every line opens the file, appends and closes it again, so the log survives a crash.
// The file is $ORRERY_LOG when that is set, else LOG.TXT in the user's state folder
// ($XDG_STATE_HOME/orrery when XDG_STATE_HOME is an absolute path, else
// ~/.local/state/orrery). Folders made for it are private to the user (0700).
// ORRERY_LOG=off switches the log off.
// The log keeps to kMaxLogBytes: a line that would take it past that first drops the oldest
// lines, keeping the newest half of the limit, so a host that never empties it stays bounded.
// A log that cannot be written is silently skipped: callers log from inside failure handlers.
inline constexpr std::int64_t kMaxLogBytes = 1 << 20;

QString LogPath();
void WriteLog(const QString& line);
// Empties the log (creating it and its folder); run once at program start.
void ClearLog();

} // namespace orrery
