#pragma once
// Replacing a file without ever leaving it half written: the stand-in for a save that either
// completes or leaves the old file as it was.

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace zk::platform {

// A file that could not be read or written. what() is "<path>: <reason>"; the parts are kept apart so a
// caller can word its own message.
class EFileError : public EZorvKonfError {
public:
    EFileError(const QString& path, int errorCode);
    // An error with a reason of its own (errorCode may be 0).
    EFileError(const QString& path, int errorCode, const QString& reason);
    // The path as the caller gave it.
    const QString& Path() const { return FPath; }
    // The reason in the user's words, e.g. "brak miejsca na dysku".
    const QString& Reason() const { return FReason; }
    // The errno value.
    int ErrorCode() const { return FErrorCode; }

private:
    QString FPath;
    QString FReason;
    int FErrorCode;
};

// How a write creates what is not there yet.
struct TWriteOptions {
    std::optional<mode_t> newFileMode; // a new file's mode (nullopt: 0666 less the umask)
    mode_t folderMode = 0777;          // missing folders (less the umask)
};

// Writes bytes to a new temporary file in the target's folder, flushes it to disk and renames it
// over the target. The target keeps its permission bits; a target that is a symbolic link is
// replaced at the place the link points to (the link stays). A missing folder is created.
// Only a regular file (or nothing) is replaced: a folder, FIFO or device at the target is refused.
// The path is reached by WalkPath (safe_path.h): a link owned by another user is not followed,
// and a folder other users can write is used only when it is sticky and what we take from it is ours.
// On any failure the old file is untouched, the temporary file is removed and EFileError is
// thrown with the path as given and the reason (naming the part refused).
void WriteFileAtomically(const QString& path, const QByteArray& bytes, const TWriteOptions& options = {});

// WriteFileAtomically with the bytes handed over in pieces, for output too large to hold at once.
// Constructing it walks the path and makes the temporary file; Write appends to it; Commit
// replaces the target. Destroyed without a Commit that went through, it removes the temporary
// file and leaves the target as it was. Every step throws EFileError as WriteFileAtomically does.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const QString& path, const TWriteOptions& options = {});
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    void Write(const char* data, qint64 size);
    void Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

// The absolute path of the file a path finally names, following symbolic links the way the kernel
// does (also to a target that does not exist yet), under the same rules. Throws EFileError for a
// loop of links (ELOOP) and for a part the rules refuse.
QString ResolveLinks(const QString& path);

} // namespace zk::platform
