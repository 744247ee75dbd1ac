#pragma once
// The system's reason for a failed file operation, in the words the user reads.

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk::platform {

// A short Polish phrase for an errno value ("brak miejsca na dysku"), to follow a message that
// already names the file. Values without a phrase of their own give the system's text and the
// number, so nothing is hidden.
QString SystemErrorText(int errorCode);

// The whole content of a file; nullopt when nothing exists at the path. A path that exists but
// cannot be read (a folder, no rights, an I/O error) throws EFileError with the path as given.
std::optional<QByteArray> ReadFileIfExists(const QString& path);

} // namespace zk::platform
