#pragma once
// Replacing a file without ever leaving it half written.

#include <QByteArray>
#include <QString>

namespace zk::datafile {

// Writes bytes to a new temporary file in the target's folder, flushes it to disk and renames it
// over the target. The target keeps its permission bits; a target that is a symbolic link is
// replaced at the place the link points to (the link stays). A missing folder is created.
// On any failure the old file is untouched, the temporary file is removed and EDataFileError is
// thrown with the file's name and the system's reason.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The file a path finally names, following symbolic links (also to a target that does not exist
// yet). Throws EDataFileError for a loop of links.
QString ResolveLinks(const QString& path);

} // namespace zk::datafile
