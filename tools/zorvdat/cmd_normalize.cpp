// zorvdat normalize: read a data file and write it the way the editor saves it.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "platform/errors.h"

namespace zorvdat {

namespace {

// The file read goes straight to the output, a command at a time; the fields the output cannot hold
// are noted on the way.
class Copy : public zk::datafile::TDataFileConsumer {
public:
    explicit Copy(zk::datafile::TDataFileOutput& out) : FOut(out) {}
    void Configuration(const TKonfiguracja& konf) override {
        zk::datafile::FieldsOutsideCodePage(FUnstorable, konf);
        FOut.Begin(konf);
    }
    void Command(TPolecenie&& pol) override {
        zk::datafile::FieldsOutsideCodePage(FUnstorable, pol, FCount++);
        FOut.Add(pol);
    }
    const QList<zk::datafile::UnstorableField>& Unstorable() const { return FUnstorable; }

private:
    zk::datafile::TDataFileOutput& FOut;
    QList<zk::datafile::UnstorableField> FUnstorable;
    int FCount = 0;
};

// Characters the code page lacks are written as "?": the texts that hold them, as the editor's
// save question lists them, at most kShown of them.
void WarnOutsideCodePage(const QList<zk::datafile::UnstorableField>& fields, const QString& out) {
    const QStringList texts = zk::datafile::TextsOutsideCodePage(fields);
    if (texts.isEmpty())
        return;
    constexpr int kShown = 15;
    QStringList lines = texts.mid(0, kShown);
    if (texts.size() > kShown)
        lines << QStringLiteral("... and %1 more").arg(texts.size() - kShown);
    Warn(QStringLiteral("%1: characters outside code page Windows-1250 were written as \"?\" in:\n  %2")
             .arg(out, lines.join(QStringLiteral("\n  "))));
}

int run(const QStringList& args) {
    QStringList files = args;
    const bool force = files.removeAll(QStringLiteral("--force")) > 0;
    const bool noBackup = files.removeAll(QStringLiteral("--no-backup")) > 0;
    if (files.size() != 2)
        return UsageError(QStringLiteral("normalize needs IN and OUT"));
    QByteArray bytes;
    if (!ReadInput(files[0], bytes))
        return ExitUsage;
    // Each command is written as soon as it is read; OUT is replaced only once the whole input was
    // read and the backup kept.
    zk::datafile::TDataFileOutput out(files[1]);
    Copy copy(out);
    // A damaged file is read only up to the damage: writing that would drop the rest.
    try {
        zk::datafile::ReadDataFileBytes(copy, bytes, files[0]);
    } catch (const zk::datafile::EDataFileDamaged& e) {
        if (!force)
            return Fail(QStringLiteral("%1: damaged at line %2, %3 commands read before it; nothing written "
                                       "(--force writes what was read)")
                            .arg(files[0])
                            .arg(e.Line())
                            .arg(e.Commands()));
    } catch (const zk::platform::EZorvKonfError& e) {
        return Fail(e.Message());
    }
    bytes.clear();
    try {
        KeepBackupUnless(noBackup, files[1]);
        out.Commit();
        WarnOutsideCodePage(copy.Unstorable(), files[1]);
    } catch (const zk::datafile::EBackupFolderRefused& e) {
        return Fail(BackupRefusedText(e));
    } catch (const zk::platform::EZorvKonfError& e) {
        return Fail(e.Message());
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
    "the command refuses, and --no-backup writes OUT without a backup. Characters the code page\n"
    "Windows-1250 lacks are written as \"?\"; the texts that held them are listed on standard error\n"
    "(the exit code stays 0).\n",
    run};

} // namespace zorvdat
