/*
 * Keeps steps in a deque, with FDone counting how many are applied. Edits go into an open step;
 * Commit closes it (or merges it into a typing step), and Join appends it to the last step. Undo
 * applies a step's edits backwards through Apply, and Redo forwards. Ids from FNextId mark
 * positions, and FBaseId stands for the state below all kept steps.
 */
#include "editor/undo_history.h"

namespace zk::editor {

namespace {

// A command put back by undo or redo keeps whether it is expanded now: that is the tree's view,
// not an edit.
void PutCommand(TPolecenia& pol, int i, const TPolecenie& value) {
    // The flag is read from the live command before it is overwritten, so undo and redo never fold
    // or unfold tree items.
    const bool expanded = pol[i].expanded;
    pol[i] = value;
    pol[i].expanded = expanded;
}

void Apply(TWszystkieDane& d, const UndoEdit& e, bool forward) {
    switch (e.kind) {
    case UndoEdit::Replace:
        PutCommand(d.Pol, e.index, forward ? e.after : e.before);
        break;
    case UndoEdit::Insert:
        if (forward)
            d.Pol.insert(e.index, e.after);
        else
            d.Pol.removeAt(e.index);
        break;
    case UndoEdit::Remove:
        if (forward)
            d.Pol.removeAt(e.index);
        else
            d.Pol.insert(e.index, e.before);
        break;
    case UndoEdit::Move:
        // Backwards the move goes from `to` back to `index`, e.g. move(1, 3) is undone by move(3,
        // 1).
        if (forward)
            d.Pol.move(e.index, e.to);
        else
            d.Pol.move(e.to, e.index);
        break;
    case UndoEdit::Config:
        d.konf = forward ? e.konfAfter : e.konfBefore;
        break;
    case UndoEdit::Whole:
        d.Pol = forward ? e.listAfter : e.listBefore;
        break;
    }
}

bool MergesInto(const UndoStep& last, const UndoStep& next) {
    if (last.edits.size() != 1 || next.edits.size() != 1)
        return false;
    const UndoEdit& a = last.edits.front();
    const UndoEdit& b = next.edits.front();
    // Only steps of a single Replace or Config edit with the same index merge; inserts, removes
    // and moves always stay separate steps.
    return a.kind == b.kind && a.index == b.index && (a.kind == UndoEdit::Replace || a.kind == UndoEdit::Config);
}

} // namespace

void UndoHistory::Commit(std::optional<TNodeData> before, std::optional<TNodeData> after,
                         std::optional<MergeKey> merge, uint64_t sealed) {
    if (FOpen.edits.empty())
        return;
    UndoStep step = std::move(FOpen);
    FOpen = UndoStep{};
    step.before = before;
    step.after = after;
    step.merge = merge;
    // A new step drops every undone step, so redo is lost after any new edit.
    while (FSteps.size() > FDone)
        FSteps.pop_back();
    if (merge && FDone > 0) {
        UndoStep& last = FSteps.back();
        if (last.merge == merge && last.id != sealed && MergesInto(last, step)) {
            // The older edit keeps its `before` and takes the newer `after`, so one undo returns
            // to the state before the typing. The step keeps its id.
            UndoEdit& into = last.edits.front();
            into.after = std::move(step.edits.front().after);
            into.konfAfter = std::move(step.edits.front().konfAfter);
            last.after = after;
            return;
        }
    }
    step.id = FNextId++;
    FSteps.push_back(std::move(step));
    ++FDone;
    // The oldest step's id becomes the base, so Position() with everything undone still names the
    // state after that dropped step.
    if (FLimit > 0 && FSteps.size() > FLimit) {
        FBaseId = FSteps.front().id;
        FSteps.pop_front();
        --FDone;
    }
}

void UndoHistory::Join(std::optional<TNodeData> after) {
    if (FOpen.edits.empty() || FDone == 0)
        return;
    while (FSteps.size() > FDone)
        FSteps.pop_back();
    UndoStep& last = FSteps.back();
    for (UndoEdit& e : FOpen.edits)
        last.edits.push_back(std::move(e));
    FOpen = UndoStep{};
    last.after = after;
    last.merge.reset();
    last.id = FNextId++;
}

const UndoStep* UndoHistory::CloseTyping() {
    if (FDone == 0 || FDone != FSteps.size() || !FSteps.back().merge)
        return nullptr;
    FSteps.back().merge.reset();
    return &FSteps.back();
}

std::optional<MergeKey> UndoHistory::TypingKey() const {
    return FDone > 0 && FDone == FSteps.size() ? FSteps.back().merge : std::nullopt;
}

const UndoStep* UndoHistory::Undo(TWszystkieDane& data) {
    if (!CanUndo())
        return nullptr;
    const UndoStep& step = FSteps[--FDone];
    // Reverse order, because later edits rely on indexes left by earlier ones, e.g. an Insert at 2
    // followed by a Replace of 2.
    for (auto e = step.edits.rbegin(); e != step.edits.rend(); ++e)
        Apply(data, *e, false);
    return &step;
}

const UndoStep* UndoHistory::Redo(TWszystkieDane& data) {
    if (!CanRedo())
        return nullptr;
    const UndoStep& step = FSteps[FDone++];
    for (const UndoEdit& e : step.edits)
        Apply(data, e, true);
    return &step;
}

void UndoHistory::Clear() {
    FSteps.clear();
    FDone = 0;
    FOpen = UndoStep{};
    FBaseId = FNextId++;
}

} // namespace zk::editor
