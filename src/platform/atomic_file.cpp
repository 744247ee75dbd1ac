/*
 * Implements whole-file replacement and link resolution on top of WalkPath and WriteInPlace.
 * WriteFileAtomically walks the path once and writes everything in one call, while
 * TAtomicFileWriter keeps the walked place and its writer alive between pieces. ResolveLinks falls
 * back to resolving the nearest existing ancestor when part of the path is missing. EFileError
 * keeps the path and reason apart from the combined message.
 */
#include "platform/atomic_file.h"

#include "platform/safe_path.h"
#include "platform/system_error.h"

#include <QDir>

#include <cerrno>

namespace zk::platform {

QString ResolveLinks(const QString& path) {
    try {
        return WalkPath(path, false).Path();
    } catch (const EFileError& e) {
        // Only a missing part falls back; loops of links and refused parts propagate.
        if (e.ErrorCode() != ENOENT)
            throw;
    }
    // A folder that is not there yet (the save creates it): the rest is taken as written.
    const QString absolute = path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
    const qsizetype slash = absolute.lastIndexOf(u'/');
    // A path with no parent folder below the root is returned as it stands.
    if (slash <= 0)
        return absolute;
    // The recursion climbs until an ancestor exists: for "/h/new/f" with "new" missing, "/h"
    // resolves, then "new" and "f" are appended unresolved.
    const QString parent = ResolveLinks(absolute.left(slash));
    return QDir::cleanPath(parent + u'/' + absolute.mid(slash + 1));
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes, const TWriteOptions& options) {
    const TPlace place = WalkPath(path, true, FinalLink::Follow, options.folderMode);
    WriteInPlace(place, path, bytes, options.newFileMode);
}

struct TAtomicFileWriter::Impl {
    // `place` is declared before `writer`, so it is built first and already exists when the writer
    // is constructed from it.
    Impl(const QString& path, const TWriteOptions& options)
        : place(WalkPath(path, true, FinalLink::Follow, options.folderMode)),
          writer(place, path, options.newFileMode) {}
    TPlace place;
    TPlaceWriter writer;
};

TAtomicFileWriter::TAtomicFileWriter(const QString& path, const TWriteOptions& options)
    : FImpl(std::make_unique<Impl>(path, options)) {}

TAtomicFileWriter::~TAtomicFileWriter() = default;

void TAtomicFileWriter::Write(const char* data, qint64 size) {
    FImpl->writer.Write(data, size);
}

void TAtomicFileWriter::Commit() {
    FImpl->writer.Commit();
}

EFileError::EFileError(const QString& path, int errorCode)
    : EZorvKonfError(QStringLiteral("%1: %2").arg(path, SystemErrorText(errorCode))),
      FPath(path), FReason(SystemErrorText(errorCode)), FErrorCode(errorCode) {}

EFileError::EFileError(const QString& path, int errorCode, const QString& reason)
    : EZorvKonfError(QStringLiteral("%1: %2").arg(path, reason)), FPath(path), FReason(reason),
      FErrorCode(errorCode) {}

} // namespace zk::platform
