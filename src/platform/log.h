#pragma once

#include <QString>

namespace orrery {

// The kit's diagnostic log: a plain text file of fixed English lines, each ended by CR LF.
// Every line opens the file, appends and closes it again, so the log survives a crash.
// The file is $ORRERY_LOG when that is set, else LOG.TXT in the user's state folder
// ($XDG_STATE_HOME/orrery, by default ~/.local/state/orrery).
// ORRERY_LOG=off switches the log off.
// A log that cannot be written is silently skipped: callers log from inside failure handlers.
QString LogPath();
void WriteLog(const QString& line);
// Empties the log (creating it); run once at program start.
void ClearLog();

} // namespace orrery
