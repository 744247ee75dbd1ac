#pragma once
// Backups of zorv.dat: before a save replaces the file, its bytes are kept in a folder beside it
// ("zorv.dat.kopie"), one file per version named by its time; the newest 20 stay, and a version
// equal to the newest backup is not stored again.

#include "model/model.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zk::datafile {

inline constexpr int kKeptBackups = 20;

// The folder of the backups of `dataFile`.
QString BackupFolder(const QString& dataFile);

// Keeps the current bytes of `dataFile` (when it exists) as its newest backup. Throws
// EDataFileError when the backup cannot be written: the save must not go on without it.
void KeepBackup(const QString& dataFile);
// The same with the file's bytes already read by the caller (nullopt: there is no file).
void KeepBackup(const QString& dataFile, const std::optional<QByteArray>& current);

struct TBackup {
    QString path;
    QDateTime time;
    qint64 size = 0;
    int commands = 0; // commands read from it
};
// The backups of `dataFile`, newest first.
std::vector<TBackup> ListBackups(const QString& dataFile);
// The data of one backup (what the reader gets from it); nullopt when it cannot be read.
std::optional<TWszystkieDane> ReadBackup(const QString& backupPath);

} // namespace zk::datafile
