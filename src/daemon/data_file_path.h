#pragma once

#include <QString>

namespace zk::daemon {

// Where zorv.dat lies: the folder part of `exePath` (Zorv's executable from the ID record) followed
// by "zorv.dat"; when `exePath` is empty, the folder of ZorvKonf's own executable instead.
QString DataFilePath(const QString& exePath);

// The refusal when Zorv's record names its program by a path that cannot be trusted (empty,
// relative, with ".." parts, cut, or mangled by the code page): no data file is read or written.
QString DataFileUnknownText(const QString& exePath);

} // namespace zk::daemon
