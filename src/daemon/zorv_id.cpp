/*
 * Reads and writes Zorv's 267-byte ID record, judges whether its executable path can be carried
 * and acted on, and runs the presence check that fills one program-wide record. ZorvIsRunning
 * resolves the file path, lets CheckZorvIdFile delete a stale file, read the head and decode it,
 * and stores the result where ZorvIdRecord returns it.
 */
#include "daemon/zorv_id.h"

#include "platform/codepage.h"
#include "platform/held_file.h"
#include "platform/temp_dir.h"

#include <QStringList>
#include <QtEndian>

namespace zk::daemon {

namespace {

// Byte 2 and bytes 7 to 10 lie between fields: EncodeZorvID leaves them zero and DecodeZorvID
// skips them.
constexpr qsizetype kThreadIdOffset = 3;
constexpr qsizetype kPathOffset = 11;
constexpr qsizetype kMaxPathBytes = 255;

TZorvID& programRecord() {
    static TZorvID record;
    return record;
}

} // namespace

std::optional<TZorvID> DecodeZorvID(QByteArrayView bytes) {
    if (bytes.size() < ZorvIdSize)
        return std::nullopt;
    TZorvID id;
    id.magic = qFromLittleEndian<uint16_t>(bytes.data());
    if (id.magic != ZorvIdMagic)
        return std::nullopt;
    id.threadId = qFromLittleEndian<uint32_t>(bytes.data() + kThreadIdOffset);
    // The length byte is at most 255 and exactly 255 bytes follow it within the record.
    const qsizetype len = uint8_t(bytes[kPathOffset]);
    // For example, len 255 slices bytes 12 to 266, the last byte of the 267 already checked.
    id.exePath = platform::ToUnicode(bytes.sliced(kPathOffset + 1, len));
    return id;
}

QByteArray EncodeZorvID(uint32_t threadId, const QString& exePath) {
    QByteArray out(ZorvIdSize, '\0');
    qToLittleEndian(ZorvIdMagic, out.data());
    qToLittleEndian(threadId, out.data() + kThreadIdOffset);
    const QByteArray path = platform::FromUnicode(exePath).left(kMaxPathBytes);
    // left(255) keeps the size within 0..255, so this one-byte cast never wraps; a 300-byte path
    // stores 255.
    out[kPathOffset] = char(uint8_t(path.size()));
    std::copy(path.begin(), path.end(), out.begin() + kPathOffset + 1);
    return out;
}

bool PathFitsZorvID(const QString& exePath) {
    const QByteArray bytes = platform::FromUnicode(exePath);
    // Strictly below 255, matching ZorvIdPathTrusted, which treats a 255-byte path as possibly
    // cut.
    return bytes.size() < kMaxPathBytes && platform::ToUnicode(bytes) == exePath;
}

bool ZorvPathAbsolute(const QString& exePath) {
    return exePath.startsWith(u'/') && !exePath.split(u'/').contains(QStringLiteral(".."));
}

bool ZorvIdPathTrusted(const TZorvID& id) {
    return !id.exePath.contains(u'?') && platform::FromUnicode(id.exePath).size() < kMaxPathBytes &&
           ZorvPathAbsolute(id.exePath);
}

QString ZorvIdFilePath() {
    const QString dir = platform::UserTempDir();
    return dir.isEmpty() ? QString() : dir + QLatin1String(ZorvIdFileName);
}

bool CheckZorvIdFile(const QString& idFilePath, TZorvID& record) {
    record = {};
    if (idFilePath.isEmpty())
        return false;
    // A running Zorv holds its file, so only a stale one disappears here.
    platform::DeleteFileUnlessHeld(idFilePath);
    const auto bytes = platform::ReadFileHead(idFilePath, ZorvIdSize);
    if (!bytes)
        return false;
    const auto id = DecodeZorvID(*bytes);
    if (!id)
        return false;
    record = *id;
    return true;
}

const TZorvID& ZorvIdRecord() {
    return programRecord();
}

bool ZorvIsRunning() {
    // Writes into the function-local static, so ZorvIdRecord shows the latest check, including a
    // reset to zero when no valid file is found.
    return CheckZorvIdFile(ZorvIdFilePath(), programRecord());
}

} // namespace zk::daemon
