#pragma once
// The window's actions on the command tree: the handlers of the UI actions (action_table.h), which
// act on the tree's selected item, and the tree's own key table, which acts on the current item.
// They ask before deleting and carry copies through the clipboard; the edits themselves are those
// of structure_edits.h and copy_paste.h, and undo and redo those of EditorOperations.

#include "editor/copy_paste.h"
#include "editor/operations.h"
#include "editor/questions.h"
#include "editor/structure_edits.h"

#include <Qt>
#include <optional>

namespace zk::editor {

class TreeActions {
public:
    // `selection` is the tree whose selected item the handlers act on; without one they act on
    // the current item. `callers` lists a procedure's callers (none: that action does nothing).
    TreeActions(EditorOperations& ops, Questions& questions, TypeChoice& types, Clipboard& clipboard,
                const TreeHost* selection = nullptr, CallerChoice* callers = nullptr);

    // --- handlers of the UI actions: they act on the tree's selected item
    void aDodajPolExecute();
    void aUsunPolExecute();
    void aPolWGoreExecute();
    void aPolWDolExecute();
    void aPolZmTypExecute();
    void aDodajWarExecute();
    void aUsunWarExecute();
    void aUsunAllWarExecute();
    void aWarZmTypExecute();
    void aDodajRozkExecute();
    void aUsunRozkExecute();
    void aUsunAllRozkExecute();
    void aRozkWGoreExecute();
    void aRozkWDolExecute();
    void aRozkZmTypExecute();
    void aCofnijExecute() { FOps.Undo(); }
    void aPonowExecute() { FOps.Redo(); }
    // The selected item onto the clipboard, as a fragment of its own type and as text.
    void aKopiujExecute();
    // aKopiujExecute, then the item is deleted (without the question).
    void aWytnijExecute();
    // The clipboard's fragment pasted after the selected item (PasteEdits::PasteText); nothing
    // when the clipboard offers nothing.
    void aWklejExecute();
    void aPowielExecute();
    // A procedure command's callers, the CallProc actions naming it, listed (or the note that
    // nothing calls it); the one the user chooses becomes the current item.
    void aPokazWywolaniaExecute();

    // `iPol` of the selected item, -1 when nothing is selected.
    int SelectedCommandIndex() const;

    // A key pressed in the tree, acting on the current item by the tree's key table, whatever the
    // enabled states of the UI actions. Returns true when it ran an operation.
    bool TreeKeyDown(int key, Qt::KeyboardModifiers modifiers);

private:
    std::optional<TNodeData> Selected() const;

    EditorOperations& FOps;
    Questions& FQuestions;
    Clipboard& FClipboard;
    const TreeHost* FSelection;
    CallerChoice* FCallers;
    StructureEdits FEdits;
    PasteEdits FPaste;
};

} // namespace zk::editor
