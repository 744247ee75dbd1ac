/*
 * Holds files under an exclusive, non-blocking flock, and deletes or reads other files only as far
 * as that lock allows. Create opens and locks a file, then checks that the locked inode still
 * carries the name; Write, RemoveAndClose and Close act on that descriptor until the object dies.
 * DeleteFileUnlessHeld tries to take the same lock before it unlinks, so it fails while a HeldFile
 * holds the file. ReadFileHead reads without locking. Every open here refuses a final symbolic
 * link and never waits.
 */
#include "platform/held_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::platform {

namespace {

// O_NONBLOCK keeps an open of a FIFO from waiting for a writer; O_NOFOLLOW makes the open fail on
// a final symbolic link instead of following it.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The same device and inode mean both stats describe one file, whatever name reached it.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool DeleteFileUnlessHeld(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    // A link is removed itself; its target is never locked or touched.
    if (S_ISLNK(st.st_mode))
        return ::unlink(native.constData()) == 0;
    if (!S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(native.constData(), kOpenFlags);
    if (fd < 0)
        return false;
    bool deleted = false;
    struct stat opened {};
    // LOCK_NB makes the lock fail at once while a holder exists, so the function returns false
    // instead of blocking.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Delete only the file we locked: the name may have been replaced meanwhile.
        struct stat now {};
        if (::lstat(native.constData(), &now) == 0 && sameFile(now, opened))
            deleted = ::unlink(native.constData()) == 0;
    }
    ::close(fd);
    return deleted;
}

std::optional<QByteArray> ReadFileHead(const QString& path, qsizetype maxBytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), kOpenFlags);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // A negative maxBytes gives an empty buffer, so the result is an empty array rather than
    // nullopt.
    QByteArray bytes(qMax<qsizetype>(maxBytes, 0), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    // End of file or a read error stops the loop; truncate keeps only the bytes actually read.
    bytes.truncate(got);
    return bytes;
}

std::unique_ptr<HeldFile> HeldFile::Create(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // A checker may delete the file between our open and our lock; retry until the locked file is
    // the one that carries the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd =
            ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        struct stat opened {
        }, now{};
        // A lock held by someone else makes Create return null at once rather than retry.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return nullptr;
        }
        // When the name no longer leads to the locked inode, the file was deleted or replaced
        // after the open; the loop closes and opens again, and O_CREAT recreates it. After 100
        // such losses Create gives up.
        if (::lstat(native.constData(), &now) == 0 && sameFile(now, opened)) {
            // The truncate comes only after the lock is ours, so a holder's content is never wiped
            // by a failed attempt.
            if (::ftruncate(fd, 0) != 0) {
                ::close(fd);
                return nullptr;
            }
            return std::unique_ptr<HeldFile>(new HeldFile(path, fd));
        }
        ::close(fd);
    }
    return nullptr;
}

HeldFile::~HeldFile() {
    Close();
}

bool HeldFile::Write(const QByteArray& bytes) {
    // Truncating and rewinding first means a shorter new content leaves no tail of the old one.
    if (FFd < 0 || ::ftruncate(FFd, 0) != 0 || ::lseek(FFd, 0, SEEK_SET) != 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero count or a non-EINTR error leaves the file partly written and reports false.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void HeldFile::RemoveAndClose() {
    if (FFd < 0)
        return;
    const QByteArray native = QFile::encodeName(FPath);
    struct stat opened {
    }, now{};
    // Unlinks only while the name still refers to the held inode, so a file that replaced it is
    // not deleted.
    if (::fstat(FFd, &opened) == 0 && ::lstat(native.constData(), &now) == 0 && sameFile(now, opened))
        ::unlink(native.constData());
    Close();
}

void HeldFile::Close() {
    if (FFd >= 0)
        ::close(FFd);
    // Resetting to -1 means a second Close, or the destructor after RemoveAndClose, closes
    // nothing.
    FFd = -1;
}

} // namespace zk::platform
