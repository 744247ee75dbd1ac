#pragma once
// One step of the undo history as a scope: an operation opens it, changes the data through it and
// commits it. The data's edit primitives exist only here, so no change can be made outside a step,
// and an operation that leaves early (a return, an exception) still closes its step: its changes
// never join the next operation's.

#include "editor/operations.h"

#include <utility>

namespace zk::editor {

class EditStep {
public:
    // Opens a step of `ops`. Steps do not nest: while one is open, opening another throws
    // std::logic_error and leaves the open one as it is. `typing`: the merge key of the typing this
    // step goes on with; any other typing still open has ended (EditorOperations::EndTyping runs
    // first).
    explicit EditStep(EditorOperations& ops, std::optional<MergeKey> typing = std::nullopt);
    // A step still open here is closed: what it changed becomes one step with the item current now
    // (the tree is rebuilt and that item selected); a step that changed nothing leaves no trace.
    ~EditStep();
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

    const TWszystkieDane& Dane() const { return FOps.Dane(); }
    // True once a primitive has changed the data.
    bool Changed() const;

    // --- the edit primitives: each changes the data and records what it changed. Indexes must be
    // valid. Each throws std::logic_error once the step is committed.
    // Command `i` becomes `pol` (nothing when they are equal).
    void SetCommand(int i, TPolecenie pol);
    // SetCommand(i, command i after `change`), on a copy of it.
    template <class Fn> void ChangeCommand(int i, Fn&& change) {
        TPolecenie pol = Dane().Pol[i];
        std::forward<Fn>(change)(pol);
        SetCommand(i, std::move(pol));
    }
    void InsertCommand(int i, TPolecenie pol);
    void RemoveCommand(int i);
    // The command at `from` goes to index `to` (nothing when they are equal).
    void MoveCommand(int from, int to);
    // The whole command list becomes `list` (a restored backup).
    void ReplaceCommands(TPolecenia list);
    // The configuration becomes `konf` (nothing when they are equal).
    void SetConfig(TKonfiguracja konf);

    // --- the end of the step
    // Ends the step with `after` current after it; with `merge` equal to the last step's, the two
    // become one. A step that changed nothing is no step of the history, but the data then still
    // count as changed: a completed operation is a change.
    void Commit(std::optional<TNodeData> after, std::optional<MergeKey> merge = std::nullopt);
    // Commit for a change of the configuration alone: the step names no item, before or after.
    void CommitConfig(std::optional<MergeKey> merge = std::nullopt);
    // Commit(after), then the tree is rebuilt and `after` selected: the end of an operation that
    // changes the tree's shape.
    void Finish(std::optional<TNodeData> after);
    // Ends the step by adding its changes to the last step of the history, which it completes: one
    // undo takes back both. `after` becomes that step's item after. The step changes values, not
    // the tree's shape: the tree is repainted. With no step done, it is a step of its own.
    void Join(std::optional<TNodeData> after);

private:
    // The open step's data, for writing; throws once the step is committed.
    TWszystkieDane& Change();
    void Close();

    EditorOperations& FOps;
    bool FOpen = false;
    int FExceptions; // the exceptions in flight when the step opened
};

} // namespace zk::editor
