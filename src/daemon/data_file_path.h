#pragma once

#include <QString>

namespace zk::daemon {

// Where zorv.dat lies: the folder part of `exePath` (Zorv's executable from the ID record) followed
// by "zorv.dat"; when `exePath` is empty, OwnDataFilePath() for ZorvKonf's own executable.
QString DataFilePath(const QString& exePath);

// The data file when no Zorv names one. Beside the program when its folder is the user's to write
// (a copy unpacked somewhere of the user's: the portable case); when the program is installed in a
// system folder, "zorv.dat" in the user's data folder, UserDataFilePath(). `programFolder` ends
// with "/".
QString OwnDataFilePath(const QString& programFolder);
// The user's own data file: $XDG_DATA_HOME/zorv/zorv.dat (~/.local/share/zorv/zorv.dat without it).
QString UserDataFilePath();
// A folder programs are installed to, not data kept: one the user may not write, or one of the
// system's program trees (/usr, /opt, /bin, /sbin, /snap), which even the administrator keeps free
// of data.
bool IsSystemFolder(const QString& folder);

// The refusal when Zorv's record names its program by a path that cannot be trusted (empty,
// relative, with ".." parts, cut, or mangled by the code page): no data file is read or written.
QString DataFileUnknownText(const QString& exePath);

} // namespace zk::daemon
