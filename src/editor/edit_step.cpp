#include "editor/edit_step.h"

#include <exception>
#include <stdexcept>

namespace zk::editor {

EditStep::EditStep(EditorOperations& ops, std::optional<MergeKey> typing)
    : FOps(ops), FExceptions(std::uncaught_exceptions()) {
    if (ops.FStepOpen)
        throw std::logic_error("Krok edycji jest już otwarty: operacje edytora nie mogą się zagnieżdżać.");
    // A change of anything else ends the typing before it: what the typing made is a step whole.
    if (!typing || ops.FHistory.TypingKey() != typing)
        ops.EndTyping();
    ops.FStepOpen = true;
    ops.FStepBefore = ops.FCurrent;
    FOpen = true;
}

EditStep::~EditStep() {
    if (!FOpen)
        return;
    if (!Changed()) {
        Close();
        return;
    }
    // The operation ended without committing: its changes are one step of their own, with the item
    // current now (if it still exists) as the one after it.
    const std::optional<TNodeData> current = FOps.CurrentValid() ? FOps.Current() : std::nullopt;
    if (std::uncaught_exceptions() > FExceptions) {
        // Leaving by an exception: the history and the flag follow the data, and nothing else runs.
        Close();
        FOps.FHistory.Commit(FOps.FStepBefore, current, std::nullopt, FOps.FSaved);
        FOps.FZmod = FOps.FUnsaved || FOps.FHistory.Position() != FOps.FSaved;
        return;
    }
    Finish(current);
}

bool EditStep::Changed() const {
    return FOpen && FOps.FHistory.Recording();
}

TWszystkieDane& EditStep::Change() {
    if (!FOpen)
        throw std::logic_error("Krok edycji jest już zamknięty.");
    return FOps.FDane;
}

void EditStep::Close() {
    FOpen = false;
    FOps.FStepOpen = false;
}

void EditStep::SetCommand(int i, TPolecenie pol) {
    TPolecenie& live = Change().Pol[i];
    if (live == pol)
        return;
    UndoEdit e{UndoEdit::Replace, i};
    e.before = std::exchange(live, std::move(pol));
    e.after = live;
    FOps.FHistory.Record(std::move(e));
}

void EditStep::InsertCommand(int i, TPolecenie pol) {
    UndoEdit e{UndoEdit::Insert, i};
    e.after = pol;
    Change().Pol.insert(i, std::move(pol));
    FOps.FHistory.Record(std::move(e));
}

void EditStep::RemoveCommand(int i) {
    UndoEdit e{UndoEdit::Remove, i};
    TPolecenia& list = Change().Pol;
    e.before = list[i];
    list.removeAt(i);
    FOps.FHistory.Record(std::move(e));
}

void EditStep::MoveCommand(int from, int to) {
    TPolecenia& list = Change().Pol;
    if (from == to)
        return;
    list.move(from, to);
    FOps.FHistory.Record(UndoEdit{UndoEdit::Move, from, to});
}

void EditStep::ReplaceCommands(TPolecenia list) {
    // The two lists are kept whole, shared with the data: the step costs no copy of either.
    UndoEdit e{UndoEdit::Whole};
    TPolecenia& live = Change().Pol;
    e.listBefore = std::exchange(live, std::move(list));
    e.listAfter = live;
    FOps.FHistory.Record(std::move(e));
}

void EditStep::SetConfig(TKonfiguracja konf) {
    TKonfiguracja& live = Change().konf;
    if (live == konf)
        return;
    UndoEdit e{UndoEdit::Config};
    e.konfBefore = std::exchange(live, std::move(konf));
    e.konfAfter = live;
    FOps.FHistory.Record(std::move(e));
}

void EditStep::Commit(std::optional<TNodeData> after, std::optional<MergeKey> merge) {
    Change(); // refused when already committed
    // Closed first: whatever the end of the step sets off may open the next one.
    Close();
    FOps.EndStep(after, merge);
}

void EditStep::CommitConfig(std::optional<MergeKey> merge) {
    Change();
    // The current item stays what it is: the step names no item.
    FOps.FStepBefore = std::nullopt;
    Commit(std::nullopt, merge);
}

void EditStep::Join(std::optional<TNodeData> after) {
    Change();
    Close();
    if (!FOps.FHistory.CanUndo()) {
        FOps.EndStep(after);
        return;
    }
    FOps.FHistory.Join(after);
    FOps.UpdateModified();
    if (FOps.FTree)
        FOps.FTree->RepaintTree();
}

void EditStep::Finish(std::optional<TNodeData> after) {
    Commit(after);
    FOps.RebuildTree();
    FOps.SelectNode(after);
}

} // namespace zk::editor
