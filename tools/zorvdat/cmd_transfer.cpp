// zorvdat export and import: commands taken from one data file to another, as the editor's export
// and import dialogs take them.
#include "commands.h"
#include "datafile_io.h"

#include "analysis/analysis.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "model/summaries.h"
#include "platform/errors.h"
#include "transfer/transfer.h"

#include <QFileInfo>

namespace zorvdat {

namespace {

// Command numbers as `show` lists them (1-based) into indices; false, after a usage error, for a
// word that is no such number.
bool ParseNumbers(const QStringList& words, int count, QVector<int>& indices, int& status) {
    // Each word must parse as an integer from 1 to count. With count 5, "3" appends index 2, while
    // "0", "6" or "x" stops at once with a usage error. Duplicates are not filtered here.
    for (const QString& w : words) {
        bool ok = false;
        const int n = w.toInt(&ok);
        if (!ok || n < 1 || n > count) {
            status = UsageError(QStringLiteral("%1 is not a command number (1 to %2)").arg(w).arg(count));
            return false;
        }
        indices.append(n - 1);
    }
    return true;
}

// Reads a data file whole; false, after the message, when it cannot be read or is damaged. With
// `mayBeMissing` a file that is not there reads as empty data, as in the editor.
bool ReadWhole(const QString& path, TWszystkieDane& data, int& status, bool mayBeMissing = false) {
    // With mayBeMissing, only a path that neither exists nor is a symlink counts as empty data.
    // QFileInfo::exists follows links, so without the isSymLink test a dangling link would also
    // pass as missing; with the test it goes to ReadInput instead.
    if (mayBeMissing && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QByteArray bytes;
    // ReadInput has already printed the message, so only the status is set here.
    if (!ReadInput(path, bytes)) {
        status = ExitUsage;
        return false;
    }
    try {
        zk::datafile::ReadDataFileBytes(data, bytes, path);
    } catch (const zk::datafile::EDataFileDamaged& e) {
        // A damaged file is refused whole here, whereas show prints the part that was read.
        status = Fail(e.Message() + QStringLiteral(" Nic nie zapisano."));
        return false;
    }
    return true;
}

// --procedures is removed first, so it may stand anywhere among the words. Any other word that
// starts with '-' and is longer than one character is refused. After that, words[0] is IN,
// words[1] is OUT, and the rest are numbers checked against IN's command count.
int runExport(const QStringList& args) {
    QStringList words = args;
    const bool withProcedures = words.removeAll(QStringLiteral("--procedures")) > 0;
    for (const QString& a : words)
        if (a.startsWith(u'-') && a.size() > 1)
            return UsageError(QStringLiteral("export: unknown option %1").arg(a));
    if (words.size() < 3)
        return UsageError(QStringLiteral("export needs IN, OUT and at least one command number"));
    int status = ExitOk;
    TWszystkieDane data;
    if (!ReadWhole(words[0], data, status))
        return status;
    QVector<int> picked;
    if (!ParseNumbers(words.mid(2), int(data.Pol.size()), picked, status))
        return status;
    // The numbers printed at the end come from this set, not from the arguments, so the user sees
    // every command that was written.
    const QVector<int> set = zk::transfer::ExportSet(data, picked, withProcedures);
    try {
        zk::transfer::WriteExportFile(words[1], zk::transfer::ExportFragment(data, set));
    } catch (const zk::platform::EZorvKonfError& e) {
        return Fail(e.Message());
    }
    QStringList numbers;
    for (int i : set)
        numbers << QString::number(i + 1);
    Print(QStringLiteral("exported %1 commands (%2) to %3\n").arg(set.size()).arg(numbers.join(u' '), words[1]));
    return ExitOk;
}

// DEST is read with mayBeMissing, so a missing DEST starts as empty data. SRC comes from
// ReadImportFile, which fills `why` when it yields nothing.
int runImport(const QStringList& args) {
    QStringList words = args;
    const bool skip = words.removeAll(QStringLiteral("--skip-taken")) > 0;
    const bool noBackup = words.removeAll(QStringLiteral("--no-backup")) > 0;
    for (const QString& a : words)
        if (a.startsWith(u'-') && a.size() > 1)
            return UsageError(QStringLiteral("import: unknown option %1").arg(a));
    if (words.size() < 2)
        return UsageError(QStringLiteral("import needs DEST and SRC"));
    const QString dest = words[0];
    int status = ExitOk;
    TWszystkieDane data;
    if (!ReadWhole(dest, data, status, true))
        return status;
    QString why;
    const std::optional<TPolecenia> source = zk::transfer::ReadImportFile(words[1], &why);
    if (!source)
        return Fail(QStringLiteral("%1: %2 Nic nie zapisano.").arg(words[1], why));
    QVector<int> picked;
    // With only DEST and SRC given, every command of SRC is picked. Otherwise the numbers are
    // checked against SRC's command count.
    if (words.size() == 2)
        picked = zk::transfer::AllOf(*source);
    else if (!ParseNumbers(words.mid(2), int(source->size()), picked, status))
        return status;
    const zk::transfer::ImportPlan plan = zk::transfer::PlanImport(
        data, *source, picked, skip ? zk::transfer::NameClash::Skip : zk::transfer::NameClash::Rename);
    // The problems are computed from DEST's data and the plan before the plan's commands are
    // appended on the next line.
    const std::vector<zk::analysis::Problem> problems = zk::transfer::ImportProblems(data, plan);
    data.Pol += plan.commands;
    try {
        // The backup is kept before the write, so a refused backup folder stops before DEST
        // changes. That refusal is caught first so its message can name --no-backup.
        KeepBackupUnless(noBackup, dest);
        zk::datafile::WriteDataFile(data, dest);
    } catch (const zk::datafile::EBackupFolderRefused& e) {
        return Fail(BackupRefusedText(e));
    } catch (const zk::platform::EZorvKonfError& e) {
        return Fail(e.Message());
    }
    QString out = QStringLiteral("imported %1 commands into %2\n").arg(plan.commands.size()).arg(dest);
    for (const auto& r : plan.renamed)
        out += QStringLiteral("renamed procedure \"%1\" to \"%2\"\n").arg(r.from, r.to);
    for (const QString& s : plan.skipped)
        out += QStringLiteral("left out procedure \"%1\": the name is taken\n").arg(s);
    Print(out);
    // Problems go to standard error as warnings after the summary and leave the exit status at
    // ExitOk.
    for (const zk::analysis::Problem& p : problems)
        Warn(zk::analysis::SeverityName(p.severity) + QStringLiteral(": ") + zk::model::OneLine(p.text));
    return ExitOk;
}

} // namespace

extern const Command command_export = {
    "export", "write chosen commands of a data file to an export file",
    "usage: zorvdat export IN OUT N... [--procedures]\n"
    "Writes the commands numbered N (1-based, as zorvdat show lists them) of the data file IN to the\n"
    "export file OUT, in the order of IN: the commands fragment the editor copies to the clipboard,\n"
    "as UTF-8 text, which the editor's import and zorvdat import read. With --procedures the\n"
    "procedures those commands call, directly or through others, go with them. OUT is replaced only\n"
    "when it was written whole. A damaged IN is refused (exit 1).\n",
    runExport};

extern const Command command_import = {
    "import", "append commands of an export file or a data file to a data file",
    "usage: zorvdat import DEST SRC [N...] [--skip-taken] [--no-backup]\n"
    "Appends the commands numbered N (1-based, as zorvdat show lists them; all without N) of SRC, an\n"
    "export file or a whole data file, to the data file DEST (a new one when missing), in SRC's\n"
    "order. An imported procedure\n"
    "whose name DEST already uses is renamed \"name (2)\" (the first free number), and the imported\n"
    "commands that call it call the new name; with --skip-taken it is left out, and they call the\n"
    "procedure DEST has. Renames and what was left out are printed; what the imported commands would\n"
    "cause (commands firing on the same event, calls of missing procedures, ...) is listed on\n"
    "standard error, one line each, starting with its severity. DEST is kept among its backups first\n"
    "(see zorvdat backups; --no-backup writes without one). A damaged DEST or an SRC that is damaged,\n"
    "foreign or holds no command changes nothing (exit 1).\n",
    runImport};

} // namespace zorvdat
