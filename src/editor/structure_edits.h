#pragma once
// The structural edits of the command list: commands, conditions and actions added, deleted,
// moved, retyped and cleared, each one step of the undo history, with the item it leaves current
// selected in the tree; an add or a retype then announces the item (AnnounceNewItem), whose page
// takes the focus. The type of a new or retyped item is asked through TypeChoice; the
// procedure rule's refusal is told through Questions. Deleting asks nothing: the question is the
// caller's (TreeActions).

#include "editor/operations.h"
#include "editor/questions.h"

namespace zk::editor {

// False, after the error box, when an action of `typ` may not go into `pol` (a procedure that
// would call a procedure).
bool CheckProcedureRule(Questions& questions, const TPolecenie& pol, TTypRozkazu typ);

class StructureEdits {
public:
    StructureEdits(EditorOperations& ops, Questions& questions, TypeChoice& types)
        : FOps(ops), FQuestions(questions), FTypes(types) {}

    // --- type questions (in/out type; false when cancelled or the answer is no type)
    bool AskCommandType(TTypKlawisza& typ);
    bool AskConditionType(TTypWarunku& typ);
    bool AskActionType(TTypRozkazu& typ);

    // --- the operations (each does nothing for invalid indexes)
    void AddCommand();
    void DeleteCommand(int i);
    void MoveCommand(int i, bool up);
    void RetypeCommand(int i);
    void AddCondition(int i);
    void DeleteCondition(int i, int j);
    void RetypeCondition(int i, int j);
    void ClearConditions(int i);
    void AddAction(int i);
    void DeleteAction(int i, int j);
    void MoveAction(int i, int j, bool up);
    void RetypeAction(int i, int j);
    void ClearActions(int i);
    // DeleteCommand, DeleteCondition or DeleteAction by the item's kind.
    void DeleteItem(const TNodeData& item);

private:
    const TWszystkieDane& Dane() const { return FOps.Dane(); }

    EditorOperations& FOps;
    Questions& FQuestions;
    TypeChoice& FTypes;
};

} // namespace zk::editor
