#pragma once
// Commands between the editor and files: export of chosen commands to a file, import of commands
// from one (an export file or a whole zorv.dat), and the append both an import and a copy from a
// backup end in. The rules (what an export takes along, how names in use are settled) are the
// transfer core's (transfer/transfer.h); the choices are asked through TransferChoice and
// FileChoice.

#include "editor/operations.h"
#include "editor/questions.h"

namespace zk::editor {

// Appends `commands` at the end of the command list as one step of the history, the first of them
// made current. False (and nothing changes) when there is none, or while the tree is being rebuilt.
bool AppendCommands(EditorOperations& ops, const TPolecenia& commands);

class TransferActions {
public:
    TransferActions(EditorOperations& ops, Questions& questions, FileChoice& files, TransferChoice& choice)
        : FOps(ops), FQuestions(questions), FFiles(files), FChoice(choice) {}

    // "Eksportuj polecenia…": the commands the tree's search `filter` shows to choose from, then
    // the file; writes the chosen commands (and the procedures they call, on request). The data do
    // not change. False when cancelled or the file could not be written (an error box says why).
    bool ExportCommands(const QString& filter);
    // "Importuj polecenia…": the file, then the commands to take from it; appends them
    // (AppendCommands). A file that cannot be read as commands gives an error box and changes
    // nothing. False when nothing was appended.
    bool ImportCommands();

private:
    EditorOperations& FOps;
    Questions& FQuestions;
    FileChoice& FFiles;
    TransferChoice& FChoice;
};

} // namespace zk::editor
