#pragma once
// The history of the changes to the edited data, for undo and redo.
//
// A step is a short list of edits of the command list and the configuration, each holding only
// what it changed: one command before and after (a value edit, a retype, a new or removed
// condition or action), one inserted or removed command, a move of a command, the
// configuration before and after, or the whole command list before and after (a restored
// backup). Records are plain values that share their texts and lists with the live data until
// either side changes, so a step costs about one command, not a copy of the list.

#include "editor/node.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zk::editor {

struct UndoEdit {
    enum Kind : uint8_t {
        Replace, // command `index`: `before` -> `after`
        Insert,  // `after` inserted at `index`
        Remove,  // `before` removed from `index`
        Move,    // the command at `index` moved to `to`
        Config,  // the configuration: `konfBefore` -> `konfAfter`
        Whole,   // the whole command list: `listBefore` -> `listAfter` (a restored backup)
    };
    explicit UndoEdit(Kind k, int i = 0, int t = 0) : kind(k), index(i), to(t) {}
    Kind kind = Replace;
    int index = 0;
    int to = 0;
    TPolecenie before;
    TPolecenie after;
    TKonfiguracja konfBefore;
    TKonfiguracja konfAfter;
    TPolecenia listBefore;
    TPolecenia listAfter;
};

// What makes two successive steps one: typing into one field of one item.
struct MergeKey {
    std::optional<TNodeData> item; // nullopt: the configuration
    int page = 0;
    int control = 0;
    bool operator==(const MergeKey&) const = default;
};

struct UndoStep {
    std::vector<UndoEdit> edits;
    std::optional<TNodeData> before; // the current item before the step
    std::optional<TNodeData> after;  // and after it
    std::optional<MergeKey> merge;
    uint64_t id = 0;
};

class UndoHistory {
public:
    // `limit` steps are kept (0: no limit); the oldest go first.
    explicit UndoHistory(std::size_t limit = kDefaultLimit) : FLimit(limit) {}
    static constexpr std::size_t kDefaultLimit = 10000;

    // Adds an edit to the step being built; it must already be applied to the data.
    void Record(UndoEdit edit) { FOpen.edits.push_back(std::move(edit)); }
    bool Recording() const { return !FOpen.edits.empty(); }
    // Ends the step being built (nothing when it holds no edit) and drops what could be redone.
    // With a merge key equal to the last step's, and that step not `sealed` (the saved state),
    // the two become one.
    void Commit(std::optional<TNodeData> before, std::optional<TNodeData> after,
                std::optional<MergeKey> merge, uint64_t sealed);
    // Adds the edits being built to the last step, which completes it, and drops what could be
    // redone. The step gets a new id: a saved state it was is not the state after it any more.
    // Nothing when no step is done or no edit is being built.
    void Join(std::optional<TNodeData> after);
    // The typing that made the last step has ended: the next step is one of its own, whatever its
    // merge key. Returns that step when it is the newest one (nothing to redo) and was still open
    // to merging; null otherwise.
    const UndoStep* CloseTyping();
    // The merge key of the newest step while it is open to merging (nothing to redo).
    std::optional<MergeKey> TypingKey() const;
    // Drops the step being built (its edits were not applied or were taken back).
    void Discard() { FOpen = UndoStep{}; }

    bool CanUndo() const { return FDone > 0; }
    bool CanRedo() const { return FDone < FSteps.size(); }
    // Applies the step backwards (forwards) to `data` and returns it; null when there is none.
    const UndoStep* Undo(TWszystkieDane& data);
    const UndoStep* Redo(TWszystkieDane& data);

    // The id of the last step done; 0 before the first one. Ids are never reused.
    uint64_t Position() const { return FDone > 0 ? FSteps[FDone - 1].id : FBaseId; }
    std::size_t Size() const { return FSteps.size(); }
    void Clear();

private:
    std::deque<UndoStep> FSteps;
    std::size_t FDone = 0; // steps [0, FDone) are done
    UndoStep FOpen;
    uint64_t FNextId = 1;
    uint64_t FBaseId = 0; // the position when every kept step is undone
    std::size_t FLimit;
};

} // namespace zk::editor
