#pragma once
// The one way every file of this program is reached: the path is walked part by part from "/" (or
// the working folder), each folder held open and the next part opened relative to it, never
// following a link on the way. So nothing can be swapped between a check and its use, whatever
// the kernel's own link protection is set to. The rules along the walk:
//  - a link owned by another user (neither root nor us) is never followed, final part or folder;
//  - a folder other users can write is entered only when it is sticky and the part we take from
//    it (folder, link or file) is ours (or root's).
// A refusal is an EFileError naming the part and why.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace zk::platform {

// A file descriptor, closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : FFd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : FFd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();
    int Get() const { return FFd; }
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }
    explicit operator bool() const { return FFd >= 0; }

private:
    int FFd = -1;
};

// Where a walk ended: the folder holding the final part (held open), and that part.
struct TPlace {
    UniqueFd folder;         // an O_PATH descriptor of the folder
    QString folderPath;      // its absolute path, links resolved
    QString name;            // the final part inside it
    bool exists = false;     // something is at `name` (its lstat in `st`)
    struct stat st {};
    bool othersWrite = false; // other users can write the folder (it is then sticky)
    QString Path() const { return folderPath == QStringLiteral("/") ? u'/' + name : folderPath + u'/' + name; }
};

enum class FinalLink {
    Follow, // a link at the final part is followed (under the rules above)
    Keep,   // the final part is taken as it is, link or not
};

// Walks `path` (errors name it as given). Missing folders are created with `folderMode` when
// `createFolders`, else the walk fails with ENOENT. A final "." or ".." names a folder: EISDIR.
TPlace WalkPath(const QString& path, bool createFolders, FinalLink finalLink = FinalLink::Follow,
                mode_t folderMode = 0777);

// The reasons of a refusal, naming the part.
QString ForeignLinkText(const QString& part);
QString SharedFolderText(const QString& folder);
QString ForeignEntryText(const QString& part);
QString NotAFolderText(const QString& part);

// True for an owner the rules trust: root or the effective user.
bool TrustedOwner(uid_t uid);

// A folder of our own, held open: reached by the walk, not a link, owned by us, and no other user
// can write it. What is done in it cannot be redirected.
class OwnFolder {
public:
    // Opens (with `create`, first creates with mode 0700) the folder `path`. nullopt with `whyNot`
    // naming the path when something is there that is not our folder, or (without `create`) when
    // nothing is there (`whyNot` then empty). Walk failures of the folders above throw EFileError.
    static std::optional<OwnFolder> Open(const QString& path, bool create, QString* whyNot);

    const QString& Path() const { return FPath; }
    struct TEntry {
        QString name;
        qint64 size = 0;
        bool ownRegularFile = false; // a regular file of ours (what may be read, renamed, removed)
    };
    std::vector<TEntry> Entries() const;
    // True when our regular file `name` holds exactly `bytes` (read only up to the first difference).
    bool Holds(const QString& name, const QByteArray& bytes) const;
    // Removes our regular file `name`; false when it is something else.
    bool Remove(const QString& name) const;
    // Renames our regular file `from` to `to` (not replacing anything there) and sets its mode.
    bool Rename(const QString& from, const QString& to, mode_t mode) const;
    // Writes `name` atomically with exactly `mode`. Throws EFileError naming the file.
    void Write(const QString& name, const QByteArray& bytes, mode_t mode) const;

private:
    OwnFolder(UniqueFd fd, QString path) : FFd(std::move(fd)), FPath(std::move(path)) {}
    UniqueFd FFd;
    QString FPath;
};

// Replaces `name` in the held folder `place` atomically (temporary file, fsync, rename). The old
// file's mode and owner are kept; a new one gets `newMode` (nullopt: 0666 less the umask). Errors
// name `shownPath`.
void WriteInPlace(const TPlace& place, const QString& shownPath, const QByteArray& bytes,
                  std::optional<mode_t> newMode);

// The same replacement with the bytes coming in pieces: constructing it checks the target and
// makes the temporary file, Write appends, Commit flushes, sets the mode and renames. Destroyed
// without a Commit that went through, it removes the temporary file and the old file stays as it
// was. `place` must outlive it. Every failure throws EFileError naming `shownPath`.
class TPlaceWriter {
public:
    TPlaceWriter(const TPlace& place, const QString& shownPath, std::optional<mode_t> newMode);
    ~TPlaceWriter();
    TPlaceWriter(const TPlaceWriter&) = delete;
    TPlaceWriter& operator=(const TPlaceWriter&) = delete;
    void Write(const char* data, qint64 size);
    void Commit();

private:
    int FDirFd;
    QString FName;
    QString FShownPath;
    bool FExists;
    struct stat FSt;
    std::optional<mode_t> FNewMode;
    int FFd = -1;
    QByteArray FTempName;
    bool FCommitted = false;
};

} // namespace zk::platform
