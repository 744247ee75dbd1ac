#pragma once
// Input and output files of the data-file commands.

#include <QByteArray>
#include <QString>

#include <exception>

namespace zorvdat {

// Reads a whole input file. On failure prints one line naming the file and returns false.
bool ReadInput(const QString& path, QByteArray& bytes);

// Keeps the current version of `file` among its backups unless `skip` (--no-backup).
void KeepBackupUnless(bool skip, const QString& file);
// The refusal when the backups' place is not our folder, with the way around it.
QString BackupRefusedText(const std::exception& e);

// The zorv.dat the editor would open: beside the running Zorv, else beside this program.
QString DefaultDataFile();

} // namespace zorvdat
