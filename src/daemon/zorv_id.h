#pragma once
// Zorv's ID record: the file `ZorvID_6.nodelete` that a running Zorv keeps (and holds open) in the
// user's temporary folder. Its first 267 bytes, packed, little-endian:
//   0: u16 magic 0x515A ('Z','Q'); 3: u32 thread id of Zorv's message thread;
//   11: u8 length (0..255), then that many bytes of Zorv's executable path in the ANSI code page.
// The other bytes are not read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace zk::daemon {

inline constexpr qsizetype ZorvIdSize = 267;
inline constexpr uint16_t ZorvIdMagic = 0x515A;
inline constexpr char ZorvIdFileName[] = "ZorvID_6.nodelete";

struct TZorvID {
    uint16_t magic = 0;
    uint32_t threadId = 0;
    QString exePath; // empty when unknown
    bool operator==(const TZorvID&) const = default;
};

// The record held by a running Zorv, or empty when `bytes` are fewer than 267 or the magic differs.
// Bytes past the 267th are ignored.
std::optional<TZorvID> DecodeZorvID(QByteArrayView bytes);
// The 267 bytes Zorv writes; a path longer than 255 bytes in the ANSI code page is cut to 255.
QByteArray EncodeZorvID(uint32_t threadId, const QString& exePath);

// True when `exePath` survives the record: every character is in the ANSI code page and it takes
// fewer than 255 bytes there. Zorv's record cannot carry another path faithfully.
bool PathFitsZorvID(const QString& exePath);
// True when `exePath` names one place whatever the working folder: not empty, absolute, and no
// ".." part.
bool ZorvPathAbsolute(const QString& exePath);
// True when a decoded record's path may be acted on: it holds no character the code page lacked
// ("?"), was not cut at the record's limit, and is absolute without ".." parts. Anything else could
// name another folder.
bool ZorvIdPathTrusted(const TZorvID& id);

// Path of the ID file in the user's temporary folder; empty when that folder is unusable.
QString ZorvIdFilePath();

// The presence check on one ID file: deletes it unless Zorv holds it, then reads it. True with
// `record` filled when a valid record was read; otherwise false with `record` cleared (all zero),
// so nothing is ever posted to, or looked up at, what a damaged file says.
bool CheckZorvIdFile(const QString& idFilePath, TZorvID& record);

// The program's one copy of the record: all zero until ZorvIsRunning() fills it.
const TZorvID& ZorvIdRecord();

// The presence check of the start sequence: runs CheckZorvIdFile on ZorvIdFilePath() into the
// program's record. An unusable temporary folder means Zorv is absent.
bool ZorvIsRunning();

} // namespace zk::daemon
