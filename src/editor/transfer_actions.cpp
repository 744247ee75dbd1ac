/*
 * Runs the export and import of commands, and the append an import ends in. Export and import both
 * refuse while the tree is being rebuilt, ask their choices one after another and stop at the
 * first cancel. Only the import changes data, through AppendCommands, whose single EditStep lets
 * one undo remove every appended command.
 */
#include "editor/transfer_actions.h"

#include "editor/copy_paste.h"
#include "editor/edit_step.h"
#include "model/search_text.h"
#include "platform/errors.h"
#include "transfer/transfer.h"

namespace zk::editor {

namespace {
const QString kExportCaption = QStringLiteral("Eksportuj polecenia");
const QString kImportCaption = QStringLiteral("Importuj polecenia");
const QString kDefaultExportName = QStringLiteral("polecenia.xml");
} // namespace

bool AppendCommands(EditorOperations& ops, const TPolecenia& commands) {
    // An empty list returns false before any step is opened; during a rebuild nothing is inserted.
    if (commands.isEmpty() || ops.OdswiezamTV())
        return false;
    // first is the old count. With 10 commands and 3 appended, they take places 10, 11 and 12, and
    // 10 becomes current.
    const int first = int(ops.Dane().Pol.size());
    EditStep step(ops);
    for (int k = 0; k < commands.size(); ++k)
        step.InsertCommand(first + k, CopyCommand(commands[k]));
    step.Finish(CommandItem(first));
    return true;
}

bool TransferActions::ExportCommands(const QString& filter) {
    if (FOps.OdswiezamTV())
        return false;
    const TWszystkieDane& dane = FOps.Dane();
    const auto chosen = FChoice.ChooseExport(dane, zk::model::MatchingCommands(dane.Pol, filter), filter);
    if (!chosen)
        return false;
    // The choice can still yield nothing to write, and then no file is asked for.
    const QVector<int> set = zk::transfer::ExportSet(dane, chosen->picked, chosen->withProcedures);
    if (set.isEmpty())
        return false;
    const std::optional<QString> path = FFiles.ChooseFile(FileKind::CommandsExport, kDefaultExportName);
    if (!path)
        return false;
    try {
        // Only EZorvKonfError is caught here, and its message goes into the error box.
        zk::transfer::WriteExportFile(*path, zk::transfer::ExportFragment(dane, set));
    } catch (const zk::platform::EZorvKonfError& e) {
        FQuestions.Error(QStringLiteral("Nie udało się wyeksportować poleceń.\n%1").arg(e.Message()), kExportCaption);
        return false;
    }
    return true;
}

bool TransferActions::ImportCommands() {
    if (FOps.OdswiezamTV())
        return false;
    const std::optional<QString> path = FFiles.ChooseFile(FileKind::CommandsImport, QString());
    if (!path)
        return false;
    QString why;
    const std::optional<TPolecenia> source = zk::transfer::ReadImportFile(*path, &why);
    if (!source) {
        FQuestions.Error(QStringLiteral("Nie można zaimportować poleceń z pliku %1.\n%2").arg(*path, why),
                         kImportCaption);
        return false;
    }
    const auto chosen = FChoice.ChooseImport(FOps.Dane(), *source, *path);
    if (!chosen)
        return false;
    // PlanImport settles names by the chosen clash handling. If its list comes out empty,
    // AppendCommands returns false.
    const zk::transfer::ImportPlan plan = zk::transfer::PlanImport(FOps.Dane(), *source, chosen->picked, chosen->clash);
    return AppendCommands(FOps, plan.commands);
}

} // namespace zk::editor
