#pragma once
// Paths of the running program. Paths use "/" as the separator.

#include <QString>

namespace zk::platform {

// Full path of the running executable (from /proc/self/exe); empty when it cannot be read.
QString ExecutablePath();

// The folder part of `path`, up to and including its last "/"; empty when it has none.
QString FolderOf(const QString& path);

// True when the process `pid` (named in a file left behind) no longer runs; false for this
// program's own id, an id that is no process id, and a process we may not ask about.
bool ProcessEnded(qlonglong pid);

} // namespace zk::platform
