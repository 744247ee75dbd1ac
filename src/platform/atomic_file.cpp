#include "platform/atomic_file.h"

#include "platform/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk::platform {

namespace {

[[noreturn]] void Fail(const QString& path, int err) {
    throw EFileError(path, err);
}

// Closes and removes the temporary file unless it was renamed into place.
struct TempFile {
    QByteArray path;
    int fd = -1;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0)
            ::close(fd);
        if (!keep && !path.isEmpty())
            ::unlink(path.constData());
    }
};

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Removes the temporary files of earlier saves of `fileName` whose process no longer runs (a save
// killed half way). Only our own regular files of exactly that pattern are touched.
void RemoveStaleTemporaries(const QString& folder, const QString& fileName) {
    const QString prefix = QStringLiteral(".%1.tmp-").arg(fileName);
    const QDir dir(folder);
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QStringList parts = name.mid(prefix.size()).split(u'-');
        bool pidOk = false, countOk = false;
        const qlonglong pid = parts.size() == 2 ? parts[0].toLongLong(&pidOk) : 0;
        parts.value(1).toUInt(&countOk);
        if (!pidOk || !countOk || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // still running (or not ours to ask about)
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(native.constData());
    }
}

} // namespace

QString ForeignLinkText() {
    return QStringLiteral("dowiązanie symboliczne należy do innego użytkownika");
}

QString SharedFolderText() {
    return QStringLiteral("folder mogą zmieniać inni użytkownicy");
}

EFileError::EFileError(const QString& path, int errorCode)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, SystemErrorText(errorCode)).toStdString()),
      FPath(path), FReason(SystemErrorText(errorCode)), FErrorCode(errorCode) {}

EFileError::EFileError(const QString& path, int errorCode, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), FPath(path), FReason(reason),
      FErrorCode(errorCode) {}

QString ResolveLinks(const QString& path) {
    // The way the kernel does it: the folder part through realpath (links and ".." in the order
    // they come), then the last component, again and again while it is a link.
    QString current = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    for (int depth = 0; depth < 40; ++depth) {
        const qsizetype slash = current.lastIndexOf(u'/');
        const QString parent = slash <= 0 ? QStringLiteral("/") : current.left(slash);
        const QString name = current.mid(slash + 1);
        QString folder;
        if (char* real = ::realpath(QFile::encodeName(parent).constData(), nullptr)) {
            folder = QFile::decodeName(real);
            std::free(real);
        } else {
            folder = QDir::cleanPath(parent); // not there yet: the save creates it
        }
        if (name.isEmpty() || name == u'.' || name == QStringLiteral(".."))
            return QDir::cleanPath(folder + u'/' + name);
        const QString candidate = folder == u'/' ? u'/' + name : folder + u'/' + name;
        const QByteArray native = QFile::encodeName(candidate);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return candidate;
        // A link someone else planted is not followed (the kernel's rule for shared folders, for
        // every folder): it could point a save at a file of ours that it must not touch.
        if (st.st_uid != ::geteuid())
            throw EFileError(path, EACCES, ForeignLinkText());
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(native.constData(), target.data(), size_t(target.size()))) == target.size())
            target.resize(target.size() * 2);
        if (n < 0)
            return candidate;
        target.truncate(n);
        const QString dest = QFile::decodeName(target);
        current = dest.startsWith(u'/') ? dest : folder + u'/' + dest;
    }
    Fail(path, ELOOP);
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const QString target = ResolveLinks(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) {
        // Find out why: the nearest existing ancestor is not a writable folder.
        struct stat st {};
        QString probe = folder;
        while (::stat(QFile::encodeName(probe).constData(), &st) != 0 && probe != QStringLiteral("/"))
            probe = QFileInfo(probe).absolutePath();
        Fail(path, S_ISDIR(st.st_mode) ? EACCES : ENOTDIR);
    }

    const QByteArray nativeTarget = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(nativeTarget.constData(), &old) == 0;
    // A folder another user can write may hold a file or a link prepared for us: saved into only
    // when it is sticky (nobody replaces another's file) and the file, if any, is ours.
    struct stat dirSt {};
    if (::stat(QFile::encodeName(folder).constData(), &dirSt) == 0) {
        const uid_t me = ::geteuid();
        const bool othersWrite =
            (dirSt.st_uid != me && (dirSt.st_mode & S_IWUSR)) || (dirSt.st_mode & (S_IWGRP | S_IWOTH));
        if (othersWrite && !((dirSt.st_mode & S_ISVTX) && (!exists || old.st_uid == me)))
            throw EFileError(path, EACCES, SharedFolderText());
    }
    if (exists && S_ISDIR(old.st_mode))
        Fail(path, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) // a device or FIFO is never replaced by a file
        throw EFileError(path, 0, NotARegularFileText());

    RemoveStaleTemporaries(folder, info.fileName());

    // A fresh name beside the target; O_EXCL never reuses a file someone else left there.
    static std::atomic<unsigned> counter{0};
    TempFile tmp;
    for (int attempt = 0; attempt < 100 && tmp.fd < 0; ++attempt) {
        const QByteArray name = QFile::encodeName(
            folder +
            QStringLiteral("/.%1.tmp-%2-%3").arg(info.fileName()).arg(::getpid()).arg(counter.fetch_add(1)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tmp.fd = fd;
            tmp.path = name;
        } else if (errno != EEXIST) {
            Fail(path, errno);
        }
    }
    if (tmp.fd < 0)
        Fail(path, EEXIST);

    if (exists) {
        // Keep the old file's permissions and, where allowed, its owner.
        if (::fchown(tmp.fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; a plain user keeps ownership, as with any new file.
        }
        if (::fchmod(tmp.fd, old.st_mode & 07777) != 0)
            Fail(path, errno);
    }
    if (!WriteAll(tmp.fd, bytes.constData(), bytes.size()))
        Fail(path, errno);
    if (::fsync(tmp.fd) != 0)
        Fail(path, errno);
    const int fd = tmp.fd;
    tmp.fd = -1;
    if (::close(fd) != 0)
        Fail(path, errno);
    if (::rename(tmp.path.constData(), nativeTarget.constData()) != 0)
        Fail(path, errno);
    tmp.keep = true;

    // Make the rename itself durable; a failure here no longer endangers any data.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace zk::platform
