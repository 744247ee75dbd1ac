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

// The most a configuration file may hold: far above any real one, far below what would exhaust
// memory.
inline constexpr qint64 kMaxConfigFileBytes = qint64(256) * 1024 * 1024;

// The whole content of a regular file; nullopt when nothing exists at the path. A path that exists
// but cannot be read (a folder, a FIFO or device, no rights, more than `maxBytes`, an I/O error)
// throws EFileError with the path as given. Never blocks on a FIFO.
std::optional<QByteArray> ReadFileIfExists(const QString& path, qint64 maxBytes = kMaxConfigFileBytes);

// The reasons for a path that is no regular file and for a file above the limit.
QString NotARegularFileText();
QString TooLargeText(qint64 maxBytes);

} // namespace zk::platform
