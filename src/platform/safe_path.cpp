/*
 * Resolves paths one part at a time through held directory descriptors, refusing any step another
 * user could redirect. Files are saved by writing a fresh temporary beside the target and renaming
 * it into place. WalkPath yields a TPlace: a descriptor of the final folder, the final name and
 * whether that entry exists. TPlaceWriter and WriteInPlace write through that descriptor, so the
 * folder used is the one checked, even if names change meanwhile. OwnFolder holds a folder that is
 * this user's and writable by nobody else, and handles only its own regular files in it; UniqueFd
 * closes each descriptor when dropped.
 */
#include "platform/safe_path.h"

#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/system_error.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zk::platform {

namespace {

constexpr int kMaxLinks = 40; // as the kernel

// Puts double quotes around a name for the Polish error messages.
QString Quoted(const QString& part) {
    return u'"' + part + u'"';
}

QString Join(const QString& folder, const QString& name) {
    // Avoids "//" under the root: Join("/", "etc") gives "/etc", and Join("/home", "a") gives
    // "/home/a".
    return folder == QStringLiteral("/") ? u'/' + name : folder + u'/' + name;
}

QString ParentOf(const QString& folder) {
    const qsizetype slash = folder.lastIndexOf(u'/');
    // ParentOf("/home/a") is "/home"; "/home" gives "/", because its only slash is at index 0.
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// Other users can change the folder: group or others may write, or it belongs to someone the rules
// do not trust and its owner may write.
bool OthersCanWrite(const struct stat& st) {
    // For example, 0755 owned by root or by us passes, while 0775 or 0757 fails; 0755 owned by
    // another user also fails, because that owner can write.
    return (!TrustedOwner(st.st_uid) && (st.st_mode & S_IWUSR)) || (st.st_mode & (S_IWGRP | S_IWOTH));
}

UniqueFd OpenPath(int dirFd, const QByteArray& name, int extra = 0) {
    // O_PATH gives a handle only for locating, stat and openat. O_NOFOLLOW keeps a symbolic link
    // as itself, so its owner can be checked before it is followed.
    return UniqueFd(::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC | extra));
}

bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        // Writes in pieces of at most 1 MiB; after a short write it goes on from where it stopped.
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes is reported as EIO, so the caller's errno means something.
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The names in a held folder (without "." and "..").
QStringList NamesIn(int dirFd) {
    QStringList names;
    // The held descriptor may be an O_PATH handle, which cannot be listed, so "." is opened for
    // reading through it; fdopendir takes over fd, and closedir closes it.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..")
            names << QFile::decodeName(n);
    }
    ::closedir(dir);
    return names;
}

// AT_SYMLINK_NOFOLLOW examines a link itself, so a link never counts as an own regular file; out
// is filled even when the answer is false.
bool IsOwnRegular(int dirFd, const QByteArray& name, struct stat* out = nullptr) {
    struct stat st {};
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (out)
        *out = st;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes the temporary files of earlier saves of `fileName` whose process no longer runs (a save
// killed half way). Only our own regular files of exactly that pattern are touched.
void RemoveStaleTemporaries(int dirFd, const QString& fileName) {
    // Temporaries are named ".<name>.tmp-<pid>-<counter>", so for "a.xml" the prefix is
    // ".a.xml.tmp-".
    const QString prefix = QStringLiteral(".%1.tmp-").arg(fileName);
    for (const QString& name : NamesIn(dirFd)) {
        if (!name.startsWith(prefix))
            continue;
        const QStringList parts = name.mid(prefix.size()).split(u'-');
        bool pidOk = false, countOk = false;
        // Exactly two dash-separated numbers are required: ".a.xml.tmp-1234-7" qualifies, while
        // ".a.xml.tmp-1234" and ".a.xml.tmp-1234-7-x" do not.
        const qlonglong pid = parts.size() == 2 ? parts[0].toLongLong(&pidOk) : 0;
        parts.value(1).toUInt(&countOk);
        // ProcessEnded is false for our own pid, so temporaries of this process's saves still in
        // progress are kept.
        if (!pidOk || !countOk || !ProcessEnded(pid))
            continue; // not of that pattern, or its process still runs (or is not ours to ask about)
        const QByteArray native = QFile::encodeName(name);
        if (IsOwnRegular(dirFd, native))
            ::unlinkat(dirFd, native.constData(), 0);
    }
}

} // namespace

// Moving to itself changes nothing; otherwise the old descriptor is closed before the other's is
// taken.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = other.Release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (FFd >= 0)
        ::close(FFd);
}

bool TrustedOwner(uid_t uid) {
    // Only root and the effective user are trusted; an entry of any other uid counts as foreign.
    return uid == 0 || uid == ::geteuid();
}

QString ForeignLinkText(const QString& part) {
    return QStringLiteral("dowiązanie symboliczne %1 należy do innego użytkownika").arg(Quoted(part));
}

QString SharedFolderText(const QString& folder) {
    return QStringLiteral("folder %1 mogą zmieniać inni użytkownicy").arg(Quoted(folder));
}

QString ForeignEntryText(const QString& part) {
    return QStringLiteral("%1 należy do innego użytkownika, a folder mogą zmieniać inni użytkownicy").arg(Quoted(part));
}

QString NotAFolderText(const QString& part) {
    return QStringLiteral("%1 nie jest folderem").arg(Quoted(part));
}

// Parts wait in a queue, and each symbolic link that is followed puts its target's parts at the
// front. The walk thus takes the path the kernel would, but checks every step.
TPlace WalkPath(const QString& path, bool createFolders, FinalLink finalLink, mode_t folderMode) {
    if (path.isEmpty())
        throw EFileError(path, ENOENT);
    std::deque<QString> parts;
    for (const QString& p : path.split(u'/', Qt::SkipEmptyParts))
        parts.push_back(p);
    const bool absolute = path.startsWith(u'/');
    TPlace place;
    // Starts at "/" or the current folder, held as an O_PATH descriptor; folderPath serves only
    // for messages and Join.
    place.folder = UniqueFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder)
        throw EFileError(path, errno);
    if (absolute) {
        place.folderPath = QStringLiteral("/");
    } else {
        char* cwd = ::getcwd(nullptr, 0);
        // When getcwd fails, folderPath is "." and is used only in messages.
        place.folderPath = cwd ? QFile::decodeName(cwd) : QStringLiteral(".");
        std::free(cwd);
    }
    struct stat folderSt {};
    if (::fstat(place.folder.Get(), &folderSt) != 0)
        throw EFileError(path, errno);
    int links = 0;
    while (!parts.empty()) {
        const QString name = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        // "." is skipped, and ".." moves to the held folder's parent and stats it again; neither
        // may be the last part, since the result must name an entry.
        if (name == u'.' || name == QStringLiteral("..")) {
            if (last)
                throw EFileError(path, EISDIR);
            if (name == u'.')
                continue;
            UniqueFd up(::openat(place.folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up || ::fstat(up.Get(), &folderSt) != 0)
                throw EFileError(path, errno);
            place.folder = std::move(up);
            place.folderPath = ParentOf(place.folderPath);
            continue;
        }
        const QByteArray native = QFile::encodeName(name);
        const QString partPath = Join(place.folderPath, name);
        // A sticky shared folder such as /tmp (mode 1777) is walked further, with each entry's
        // owner checked below; a folder of mode 0777 without the sticky bit is refused.
        const bool othersWrite = OthersCanWrite(folderSt);
        // A folder others can change is used only when nobody can replace what we take from it.
        if (othersWrite && !(folderSt.st_mode & S_ISVTX))
            throw EFileError(path, EACCES, SharedFolderText(place.folderPath));
        UniqueFd part = OpenPath(place.folder.Get(), native);
        // Missing middle folders are created with folderMode when asked. EEXIST from a racing
        // creator is accepted, and the entry is opened and checked like any other; the last part
        // is never created here.
        if (!part && errno == ENOENT && !last && createFolders) {
            if (::mkdirat(place.folder.Get(), native.constData(), folderMode) != 0 && errno != EEXIST)
                throw EFileError(path, errno);
            part = OpenPath(place.folder.Get(), native);
        }
        struct stat st {};
        if (!part) {
            // A missing last part is no error: the place names it with exists false, for a save to
            // create.
            if (errno == ENOENT && last) {
                place.name = name;
                place.exists = false;
                place.othersWrite = othersWrite;
                return place;
            }
            throw EFileError(path, errno);
        }
        if (::fstat(part.Get(), &st) != 0)
            throw EFileError(path, errno);
        // FinalLink::Keep leaves a final link unfollowed, so the caller sees the link itself;
        // links in the middle are always followed.
        const bool follow = S_ISLNK(st.st_mode) && !(last && finalLink == FinalLink::Keep);
        // A link someone else planted is never followed: it could lead a read or a save to a file
        // of ours it must not touch.
        if (follow && !TrustedOwner(st.st_uid))
            throw EFileError(path, EACCES, ForeignLinkText(partPath));
        // In a sticky shared folder only entries of root or ours are accepted, since an entry's
        // owner could replace it.
        if (othersWrite && !TrustedOwner(st.st_uid))
            throw EFileError(path, EACCES, ForeignEntryText(partPath));
        if (follow) {
            if (++links > kMaxLinks)
                throw EFileError(path, ELOOP);
            // The buffer starts at the size lstat reports (256 when it is 0) plus one; readlinkat
            // with an empty name reads the O_PATH link itself. A result that fills the buffer may
            // be cut, so the buffer doubles until one byte stays free.
            QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
            ssize_t n;
            while ((n = ::readlinkat(part.Get(), "", target.data(), size_t(target.size()))) == target.size())
                target.resize(target.size() * 2);
            if (n < 0)
                throw EFileError(path, errno);
            target.truncate(n);
            const QString dest = QFile::decodeName(target);
            if (dest.isEmpty())
                throw EFileError(path, ENOENT);
            const QStringList destParts = dest.split(u'/', Qt::SkipEmptyParts);
            // Pushed in reverse, so the target's first part comes next: target "b/c" with "d"
            // still waiting gives b, c, d.
            for (auto it = destParts.rbegin(); it != destParts.rend(); ++it)
                parts.push_front(*it);
            // An absolute target starts again at "/"; a relative one goes on from the folder that
            // holds the link.
            if (dest.startsWith(u'/')) {
                place.folder = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                place.folderPath = QStringLiteral("/");
                if (!place.folder || ::fstat(place.folder.Get(), &folderSt) != 0)
                    throw EFileError(path, errno);
            }
            if (parts.empty()) // a link to "/"
                throw EFileError(path, EISDIR);
            continue;
        }
        if (last) {
            place.name = name;
            place.exists = true;
            place.st = st;
            place.othersWrite = othersWrite;
            return place;
        }
        // A middle part that is not a folder ends the walk with ENOTDIR.
        if (!S_ISDIR(st.st_mode))
            throw EFileError(path, ENOTDIR, NotAFolderText(partPath));
        place.folder = std::move(part);
        place.folderPath = partPath;
        // folderSt now describes the new folder, for OthersCanWrite at the next part.
        folderSt = st;
    }
    // Only "/" or nothing but "." parts: a folder.
    throw EFileError(path, EISDIR);
}

// Copies the number of place.folder's descriptor without owning it, so place must outlive the
// writer.
TPlaceWriter::TPlaceWriter(const TPlace& place, const QString& shownPath, std::optional<mode_t> newMode)
    : FDirFd(place.folder.Get()), FName(place.name), FShownPath(shownPath), FExists(place.exists),
      FSt(place.st), FNewMode(newMode) {
    if (place.exists && S_ISDIR(place.st.st_mode))
        throw EFileError(shownPath, EISDIR);
    // For example a FIFO or a device at the target name; the error uses errno 0 with its own text.
    if (place.exists && !S_ISREG(place.st.st_mode)) // a device, FIFO or link is never replaced by a file
        throw EFileError(shownPath, 0, NotARegularFileText());

    // Leftovers of killed saves are removed before a new temporary is created.
    RemoveStaleTemporaries(FDirFd, place.name);

    // A fresh name beside the target; O_EXCL never reuses a file someone else left there. Private
    // until complete: the final mode is set once the bytes are in.
    static std::atomic<unsigned> counter{0};
    // A temporary for an existing target starts at 0600 and gets the old mode only in Commit; a
    // new target uses newMode or 0666, which the umask narrows.
    const mode_t createMode = place.exists ? 0600 : newMode.value_or(0666);
    // The counter is process-wide and atomic, so threads never build the same name. EEXIST moves
    // on to the next number and other errors throw; after 100 collisions the result is EEXIST.
    for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
        const QByteArray name = QFile::encodeName(
            QStringLiteral(".%1.tmp-%2-%3").arg(place.name).arg(::getpid()).arg(counter.fetch_add(1)));
        const int fd =
            ::openat(FDirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd >= 0) {
            FFd = fd;
            FTempName = name;
        } else if (errno != EEXIST) {
            throw EFileError(shownPath, errno);
        }
    }
    if (FFd < 0)
        throw EFileError(shownPath, EEXIST);
}

TPlaceWriter::~TPlaceWriter() {
    // Closes and removes the temporary file unless it was renamed into place.
    if (FFd >= 0)
        ::close(FFd);
    // FCommitted is set only after renameat succeeds; before that the temporary is removed, so a
    // failed or abandoned save leaves the target as it was.
    if (!FCommitted && !FTempName.isEmpty())
        ::unlinkat(FDirFd, FTempName.constData(), 0);
}

// May be called repeatedly; each call appends to the temporary.
void TPlaceWriter::Write(const char* data, qint64 size) {
    if (FFd < 0)
        throw EFileError(FShownPath, EBADF);
    if (!WriteAll(FFd, data, size))
        throw EFileError(FShownPath, errno);
}

void TPlaceWriter::Commit() {
    if (FFd < 0)
        throw EFileError(FShownPath, EBADF);
    // The data is synced before the rename, so the target name never points at a file whose bytes
    // are not yet on disk.
    if (::fsync(FFd) != 0)
        throw EFileError(FShownPath, errno);
    if (FExists) {
        // Keep the old file's permissions and, where allowed, its owner.
        if (::fchown(FFd, FSt.st_uid, FSt.st_gid) != 0) {
            // Only root may give a file away; a plain user keeps ownership, as with any new file.
        }
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        if (::fchmod(FFd, FSt.st_mode & 07777) != 0)
            throw EFileError(FShownPath, errno);
    } else if (FNewMode && ::fchmod(FFd, *FNewMode) != 0) {
        throw EFileError(FShownPath, errno);
    }
    const int fd = FFd;
    // FFd is cleared before close, so the destructor never closes it again, even when close fails.
    FFd = -1;
    if (::close(fd) != 0)
        throw EFileError(FShownPath, errno);
    const QByteArray target = QFile::encodeName(FName);
    // A rename within one folder replaces the target in one step: readers see the old file or the
    // new one, never a mix.
    if (::renameat(FDirFd, FTempName.constData(), FDirFd, target.constData()) != 0)
        throw EFileError(FShownPath, errno);
    FCommitted = true;

    // Make the rename itself durable; a failure here no longer endangers any data.
    const int syncFd = ::openat(FDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (syncFd >= 0) {
        ::fsync(syncFd);
        ::close(syncFd);
    }
}

// Any throw leaves the target unchanged, and ~TPlaceWriter removes the temporary.
void WriteInPlace(const TPlace& place, const QString& shownPath, const QByteArray& bytes,
                  std::optional<mode_t> newMode) {
    TPlaceWriter w(place, shownPath, newMode);
    w.Write(bytes.constData(), bytes.size());
    w.Commit();
}

std::optional<OwnFolder> OwnFolder::Open(const QString& path, bool create, QString* whyNot) {
    if (whyNot)
        whyNot->clear();
    // FinalLink::Keep finds a link at the folder's own name so it is refused below rather than
    // followed; any middle folders created get 0700.
    TPlace place = WalkPath(path, create, FinalLink::Keep, 0700);
    const QByteArray native = QFile::encodeName(place.name);
    if (!place.exists) {
        if (!create)
            return std::nullopt;
        // EEXIST from a racing creator is accepted; the entry is then opened and checked like an
        // existing one.
        if (::mkdirat(place.folder.Get(), native.constData(), 0700) != 0 && errno != EEXIST)
            throw EFileError(path, errno);
    }
    UniqueFd fd = OpenPath(place.folder.Get(), native);
    struct stat st {};
    QString why;
    if (!fd || ::fstat(fd.Get(), &st) != 0)
        throw EFileError(path, errno);
    // The checks run in order, and the first that fails becomes the reason given through whyNot.
    if (S_ISLNK(st.st_mode))
        why = QStringLiteral("to dowiązanie symboliczne, a nie folder");
    else if (!S_ISDIR(st.st_mode))
        why = QStringLiteral("to nie jest folder");
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("folder należy do innego użytkownika");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = QStringLiteral("folder mogą zmieniać inni użytkownicy");
    if (!why.isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("%1: %2").arg(Quoted(place.Path()), why);
        return std::nullopt;
    }
    return OwnFolder(std::move(fd), place.Path());
}

std::vector<OwnFolder::TEntry> OwnFolder::Entries() const {
    std::vector<TEntry> out;
    for (const QString& name : NamesIn(FFd.Get())) {
        struct stat st {};
        TEntry e;
        e.name = name;
        // When fstatat fails, st stays zeroed, so the entry shows size 0 and ownRegularFile false.
        e.ownRegularFile = IsOwnRegular(FFd.Get(), QFile::encodeName(name), &st);
        e.size = qint64(st.st_size);
        out.push_back(e);
    }
    return out;
}

bool OwnFolder::Holds(const QString& name, const QByteArray& bytes) const {
    const QByteArray native = QFile::encodeName(name);
    // O_NOFOLLOW makes a link fail to open and O_NONBLOCK keeps a FIFO from blocking; the fstat
    // then refuses anything but our own regular file of exactly bytes.size().
    UniqueFd fd(::openat(FFd.Get(), native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (!fd || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size != bytes.size())
        return false;
    char chunk[65536];
    qint64 at = 0;
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A file that grew after the fstat fails as soon as more than bytes.size() bytes have been
        // read.
        if (n < 0 || at + n > bytes.size())
            return false;
        // At end of file the contents match only if the file ended exactly at bytes.size(), so a
        // file that shrank fails too.
        if (n == 0)
            return at == bytes.size();
        if (std::memcmp(chunk, bytes.constData() + at, size_t(n)) != 0)
            return false;
        at += n;
    }
}

bool OwnFolder::Remove(const QString& name) const {
    const QByteArray native = QFile::encodeName(name);
    return IsOwnRegular(FFd.Get(), native) && ::unlinkat(FFd.Get(), native.constData(), 0) == 0;
}

bool OwnFolder::Rename(const QString& from, const QString& to, mode_t mode) const {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    struct stat st {};
    // Will not overwrite: any entry at `to`, even a link or a folder, makes it return false.
    if (!IsOwnRegular(FFd.Get(), src) || ::fstatat(FFd.Get(), dst.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return false;
    if (::renameat(FFd.Get(), src.constData(), FFd.Get(), dst.constData()) != 0)
        return false;
    ::fchmodat(FFd.Get(), dst.constData(), mode, 0);
    return true;
}

void OwnFolder::Write(const QString& name, const QByteArray& bytes, mode_t mode) const {
    TPlace place;
    // A duplicate, since the TPlace's UniqueFd closes its own descriptor while the OwnFolder keeps
    // FFd open.
    place.folder = UniqueFd(::fcntl(FFd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!place.folder)
        throw EFileError(FPath + u'/' + name, errno);
    place.folderPath = FPath;
    place.name = name;
    const QByteArray native = QFile::encodeName(name);
    // When an entry exists, TPlaceWriter refuses it unless it is a regular file and copies its
    // mode and owner, so `mode` applies only to a new file.
    place.exists = ::fstatat(FFd.Get(), native.constData(), &place.st, AT_SYMLINK_NOFOLLOW) == 0;
    WriteInPlace(place, place.Path(), bytes, mode);
}

} // namespace zk::platform
