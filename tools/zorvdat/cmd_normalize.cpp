// zorvdat normalize: read a data file and write it the way the editor saves it.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/backups.h"
#include "datafile/datafile.h"

namespace zorvdat {

namespace {

int run(const QStringList& args) {
    QStringList files = args;
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    const bool noBackup = files.removeAll(QStringLiteral("--no-backup")) > 0;
    if (files.size() != 2)
        return UsageError(QStringLiteral("normalize needs IN and OUT"));
    QByteArray bytes;
    if (!ReadInput(files[0], bytes))
        return ExitUsage;
    TWszystkieDane data;
    // A damaged file is read only up to the damage: writing that would drop the rest.
    try {
        zk::datafile::ReadDataFileBytes(data, bytes, files[0]);
    } catch (const zk::datafile::EDataFileDamaged& e) {
        if (!force)
            return Fail(QStringLiteral("%1: damaged at line %2, %3 commands read before it; nothing written "
                                       "(--force writes what was read)")
                            .arg(files[0])
                            .arg(e.Line())
                            .arg(e.Commands()));
    }
    try {
        KeepBackupUnless(noBackup, files[1]);
        zk::datafile::WriteDataFile(data, files[1]);
    } catch (const zk::datafile::EBackupFolderRefused& e) {
        return Fail(BackupRefusedText(e));
    } catch (const zk::xml::EqxXMLError& e) {
        return Fail(QString::fromUtf8(e.what()));
    }
    return ExitOk;
}

} // namespace

extern const Command command_normalize = {
    "normalize", "rewrite a data file as the editor saves it",
    "usage: zorvdat normalize IN OUT [--force] [--no-backup]\n"
    "Reads IN as the editor does and writes OUT exactly as the editor would save it (replacing OUT\n"
    "only when the whole file was written). IN and OUT may be the same file. A damaged IN is refused\n"
    "(exit 1); with --force the commands read before the damage are written. An existing OUT is kept\n"
    "among its backups first (see zorvdat backups); when the backups' place is not a folder of yours\n"
    "the command refuses, and --no-backup writes OUT without a backup.\n",
    run};

} // namespace zorvdat
