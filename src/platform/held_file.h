#pragma once
// Files that a running program holds open. On Windows a file that another process keeps open
// cannot be deleted; here the holder keeps an exclusive flock on it, and a delete only succeeds
// when nobody holds that lock.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace zk::platform {

// Deletes `path` unless another open file holds its lock ("delete, ignoring failure": the caller
// may ignore the result). Symbolic links are removed themselves; directories and other special
// files are never removed. Never blocks.
bool DeleteFileUnlessHeld(const QString& path);

// Reads at most `maxBytes` from the start of the regular file `path`, sharing it with any holder
// (locks are not taken). Empty optional when it is missing, not a regular file (directory, FIFO,
// socket, symbolic link) or unreadable; otherwise the bytes read, possibly fewer than asked for.
std::optional<QByteArray> ReadFileHead(const QString& path, qsizetype maxBytes);

// A file created and held with an exclusive lock for the holder's lifetime (what a running Zorv
// does with its ID record). Closing releases the lock, leaving the file behind as a stale one.
class HeldFile {
public:
    // Creates or truncates `path` (mode 0600) and locks it. Null when the file cannot be created or
    // someone else holds it.
    static std::unique_ptr<HeldFile> Create(const QString& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Replaces the whole content; true when every byte was written.
    bool Write(const QByteArray& bytes);
    // Deletes the file while still holding it, then closes it.
    void RemoveAndClose();
    // Closes without deleting: the file stays, no longer held.
    void Close();
    const QString& Path() const { return FPath; }

private:
    HeldFile(QString path, int fd) : FPath(std::move(path)), FFd(fd) {}
    QString FPath;
    int FFd = -1;
};

} // namespace zk::platform
