/*
 * Keeps the edited data, its undo history, the modified flag and the current item in step with one
 * another. Every recorded change runs through an EditStep on FDane and ends in EndStep, which
 * commits it to FHistory and recomputes the modified flag from the history position against
 * FSaved. Undo and Redo go through AfterHistory, which rebuilds or repaints the tree and reselects
 * the changed item. Selection goes to the TreeHost when one is set, which is expected to report
 * back through ShowNode, and straight to ShowNode otherwise. FOdswiezamTV, FStepOpen and
 * FBiezNode.ReadOnly gate the entry points, so tree rebuilds, open steps and page filling start no
 * new step.
 */
#include "editor/operations.h"

#include "editor/action_states.h"
#include "editor/edit_step.h"

#include "datafile/datafile.h"
#include "editor/pages/page_table.h"

namespace zk::editor {

// A kind the switch does not list falls through to 0.
int TypeCount(TypeKind kind) {
    switch (kind) {
    case TypeKind::Command:
        return TTypKlawiszaCount;
    case TypeKind::Condition:
        return TTypWarunkuCount;
    case TypeKind::Action:
        return TTypRozkazuCount;
    }
    return 0;
}

// Computed at construction, so Actions() describes the empty data before any Load or edit.
EditorOperations::EditorOperations(TreeHost* tree, QObject* parent) : QObject(parent), FTree(tree) {
    FActions = ComputeActions(*this);
}

// The history is cleared before ClearModified, because ClearModified takes FHistory.Position() as
// the saved position; the loaded data then count as unmodified.
void EditorOperations::Load(TWszystkieDane data) {
    // A new start, not a step: the history begins here.
    FDane = std::move(data);
    FHistory.Clear();
    RebuildTree();
    SelectNode(std::nullopt);
    ClearModified();
    emit dataLoaded();
}

void EditorOperations::ReplaceData(TWszystkieDane data) {
    EditStep step(*this);
    step.ReplaceCommands(std::move(data.Pol));
    // Compared before SetConfig moves data.konf away; configRestored is then emitted only when the
    // configuration really differed, after Finish has ended the step with nothing current.
    const bool config = Dane().konf != data.konf;
    step.SetConfig(std::move(data.konf));
    step.Finish(std::nullopt);
    if (config)
        emit configRestored();
}

// ---------------------------------------------------------------- bounds tests

bool EditorOperations::ValidCommandIndex(int i) const {
    // Each bounds test forwards to the namespace-level function of the same name over FDane; the
    // global qualifier keeps the call from resolving to this member.
    return ::ValidCommandIndex(FDane, i);
}

bool EditorOperations::ValidConditionIndex(int i, int j) const {
    return ::ValidConditionIndex(FDane, i, j);
}

bool EditorOperations::ValidActionIndex(int i, int j) const {
    return ::ValidActionIndex(FDane, i, j);
}

bool EditorOperations::ValidData(const TNodeData& d) const {
    return ValidNodeData(FDane, d);
}

// ---------------------------------------------------------------- modified flag

void EditorOperations::UpdateModified() {
    // Modified when something unsaved lies outside the history, or the history stands elsewhere
    // than the saved position. Saved at position 3, one step to 4 sets FZmod, and undoing back to
    // 3 clears it unless FUnsaved is set.
    FZmod = FUnsaved || FHistory.Position() != FSaved;
    UpdateActions();
}

void EditorOperations::SetModified() {
    FUnsaved = true;
    UpdateModified();
}

void EditorOperations::ClearModified() {
    // The previous saved state is kept first, so that RestoreModified can return to it if the save
    // fails.
    FSavedBefore = FSaved;
    FUnsavedBefore = FUnsaved;
    FSaved = FHistory.Position();
    FUnsaved = false;
    UpdateModified();
}

void EditorOperations::RestoreModified() {
    FSaved = FSavedBefore;
    // When the history stands at the restored saved position, the position test alone would report
    // "unmodified", so FUnsaved is forced on and the data stay marked as changed after the failed
    // save.
    FUnsaved = FUnsavedBefore || FSaved == FHistory.Position();
    UpdateModified();
}

// ---------------------------------------------------------------- the end of a step

void EditorOperations::EndStep(std::optional<TNodeData> after, std::optional<MergeKey> merge) {
    // A completed edit that changed nothing (clearing an empty list, an empty recording, a page
    // change leaving the values as they were) still counts as a change, as it always has; it is
    // no step.
    FUnsaved = FUnsaved || !FHistory.Recording();
    // The commit gets FStepBefore (the item current when the step opened) and the merge key, which
    // lets successive edits with an equal key join one step.
    FHistory.Commit(FStepBefore, after, merge, FSaved);
    UpdateModified();
    emit dataEdited();
}

// ---------------------------------------------------------------- typing

void EditorOperations::EndTyping() {
    // CloseTyping yields the closed step or null. Only a closed step reaches typingEnded, whose
    // handler may still join to it.
    if (FStepOpen || FOdswiezamTV)
        return;
    if (const UndoStep* step = FHistory.CloseTyping())
        emit typingEnded(*step);
}

// ---------------------------------------------------------------- undo and redo

void EditorOperations::Undo() {
    // ReadOnly is set only while ShowNode emits showSettings, so an undo requested while the page
    // is being filled is ignored.
    if (FOdswiezamTV || FBiezNode.ReadOnly || FStepOpen)
        return;
    // FHistory applies the step to FDane itself and returns it, or null when there is nothing to
    // take back.
    if (const UndoStep* step = FHistory.Undo(FDane))
        AfterHistory(*step, true);
}

void EditorOperations::Redo() {
    if (FOdswiezamTV || FBiezNode.ReadOnly || FStepOpen)
        return;
    if (const UndoStep* step = FHistory.Redo(FDane))
        AfterHistory(*step, false);
}

// Each edit of the step is classified. Any Config edit means configRestored, and any other kind
// means the commands changed. The tree needs a rebuild unless every edit is a Replace that keeps
// the counts of conditions and actions. For example, a Replace changing only a condition's values
// keeps war.size() equal, so a repaint is enough.
void EditorOperations::AfterHistory(const UndoStep& step, bool undo) {
    bool commands = false, config = false, shape = false;
    for (const UndoEdit& e : step.edits) {
        config = config || e.kind == UndoEdit::Config;
        commands = commands || e.kind != UndoEdit::Config;
        // A change of values only leaves every tree item where it was.
        shape = shape || e.kind != UndoEdit::Replace ||
                e.before.war.size() != e.after.war.size() || e.before.rozk.size() != e.after.rozk.size();
    }
    if (commands) {
        if (shape)
            RebuildTree();
        else if (FTree)
            FTree->RepaintTree();
        // The item the step changed; one that no longer exists leaves nothing current.
        SelectNode(undo ? step.before : step.after);
    }
    // Recomputed from the new history position, so undoing back to the saved position clears the
    // flag.
    UpdateModified();
    emit dataEdited();
    if (config)
        emit configRestored();
}

// ---------------------------------------------------------------- current item

bool EditorOperations::CurrentValid() const {
    return FCurrent.has_value() && ValidData(*FCurrent);
}

const TPolecenie* EditorOperations::CurrentCommand() const {
    // Each lookup checks FCurrent against the data at the moment of the call and indexes FDane
    // afresh.
    return CurrentValid() ? &FDane.Pol[FCurrent->iPol] : nullptr;
}

const TWarunek* EditorOperations::CurrentCondition() const {
    // Condition items carry their index in iWar and action items in iRozk, as ConditionItem and
    // ActionItem build them.
    return CurrentValid() && FCurrent->typ == tnWar ? &FDane.Pol[FCurrent->iPol].war[FCurrent->iWar]
                                                    : nullptr;
}

const TRozkaz* EditorOperations::CurrentAction() const {
    return CurrentValid() && FCurrent->typ == tnRozk ? &FDane.Pol[FCurrent->iPol].rozk[FCurrent->iRozk]
                                                     : nullptr;
}

// Starts from a default TBiezNode, so no flag of the previous item (ReadOnly included) carries
// over. The first/last flags feed ComputeActions; with three commands, iPol 2 gives polLast true
// and polFirst false.
void EditorOperations::SetCurrentNode(std::optional<TNodeData> item, const QPersistentModelIndex& node) {
    FBiezNode = TBiezNode{};
    FBiezNode.node = node;
    FCurrent.reset();
    // An item whose indexes no longer fit the data is treated like an item without data.
    if (item && ValidData(*item)) {
        FCurrent = item;
        const int i = item->iPol;
        const TPolecenie& pol = Dane().Pol[i];
        FBiezNode.typ = item->typ;
        FBiezNode.polFirst = i == 0;
        FBiezNode.polLast = i == Dane().Pol.size() - 1;
        if (item->typ == tnRozk) {
            FBiezNode.rozkFirst = item->iRozk == 0;
            FBiezNode.rozkLast = item->iRozk == pol.rozk.size() - 1;
        }
    } else {
        // The tree index is dropped too, so an item without valid data leaves no node current.
        FBiezNode.node = QPersistentModelIndex();
    }
    // The page index follows FCurrent, so an invalid item gets the page for no item.
    FPageIndex = PageIndexFor(FDane, FCurrent);
    emit currentChanged();
    UpdateActions();
}

void EditorOperations::ShowNode(std::optional<TNodeData> item, const QPersistentModelIndex& node) {
    SetCurrentNode(item, node);
    // SetCurrentNode has just reset ReadOnly, so it is raised here, only for the time showSettings
    // runs. Controls filled by the handlers emit their change signals, and EditValue, EditConfig,
    // Undo and Redo refuse while it is set, so filling the page makes no step.
    FBiezNode.ReadOnly = true;
    emit showSettings();
    FBiezNode.ReadOnly = false;
}

void EditorOperations::SelectNode(std::optional<TNodeData> item) {
    // An invalid item becomes "none" before it reaches the tree, so the host is never asked to
    // find it.
    if (item && !ValidData(*item))
        item.reset();
    // With a tree, the host selects the item and reports it back; without one, the item is shown
    // directly.
    if (FTree)
        FTree->SelectNode(item);
    else
        ShowNode(item);
}

void EditorOperations::RebuildTree() {
    if (!FTree)
        return;
    // A rebuild inside a reshuffle (DropItem) leaves the flag held.
    const TreeHold hold(*this);
    FTree->RebuildTree();
}

void EditorOperations::SetExpanded(const TNodeData& item, bool expanded) {
    if (FOdswiezamTV || item.typ != tnPol || !ValidCommandIndex(item.iPol))
        return;
    // How the tree shows a command is stored with it but is no step of the history.
    if (Dane().Pol[item.iPol].expanded == expanded)
        return;
    // FDane is written directly, outside any EditStep. SetModified marks the change through
    // FUnsaved, since no history position moves.
    FDane.Pol[item.iPol].expanded = expanded;
    SetModified();
}

// ---------------------------------------------------------------- edit path

template <class Fn> bool EditorOperations::EditValue(bool fits, int control, Fn&& edit) {
    // Checked before the data is touched: a refused edit is no step.
    if (FBiezNode.ReadOnly || !fits)
        return false;
    // A control of 0 or more gives a merge key of item, page and control, so successive keystrokes
    // in one control of one item join one step; -1 gives no key and a step of its own.
    const std::optional<MergeKey> typing =
        control >= 0 ? std::optional(MergeKey{FCurrent, FPageIndex, control}) : std::nullopt;
    EditStep step(*this, typing);
    // FCurrent can be dereferenced here because each caller's `fits` requires a valid current
    // item. The whole command goes through the step, and the lambdas reach the record inside it by
    // index.
    step.ChangeCommand(FCurrent->iPol, edit);
    // The same item stays current after the step.
    step.Commit(FCurrent, typing);
    if (FTree)
        FTree->RepaintTree();
    return true;
}

bool EditorOperations::EditCurrentTrigger(const std::function<void(TKlawisz&)>& edit, int control) {
    // The trigger belongs to the command itself, so it fits only when the current item is the
    // command, not one of its conditions or actions.
    return EditValue(CurrentCommand() && FCurrent->typ == tnPol, control,
                     [&](TPolecenie& p) { edit(p.kl); });
}

bool EditorOperations::EditCurrentCondition(const std::function<void(TWarunek&)>& edit, int control) {
    return EditValue(CurrentCondition() != nullptr, control, [&](TPolecenie& p) { edit(p.war[FCurrent->iWar]); });
}

bool EditorOperations::EditCurrentAction(const std::function<void(TRozkaz&)>& edit, int control) {
    return EditValue(CurrentAction() != nullptr, control, [&](TPolecenie& p) { edit(p.rozk[FCurrent->iRozk]); });
}

// The merge key has no item and page -1, so typing in the configuration tab merges independently
// of which item is current.
bool EditorOperations::EditConfig(const std::function<void(TKonfiguracja&)>& edit, int control) {
    if (FBiezNode.ReadOnly)
        return false;
    const std::optional<MergeKey> typing =
        control >= 0 ? std::optional(MergeKey{std::nullopt, -1, control}) : std::nullopt;
    EditStep step(*this, typing);
    // The configuration is copied, edited and set back as a whole TKonfiguracja.
    TKonfiguracja konf = Dane().konf;
    edit(konf);
    step.SetConfig(std::move(konf));
    step.CommitConfig(typing);
    return true;
}

bool EditorOperations::ToStoredForm() {
    if (FOdswiezamTV || FBiezNode.ReadOnly)
        return false;
    // Only the commands holding such characters are copied and replaced.
    EditStep step(*this);
    // `last` skips a field of the same command as the field before it. Fields listed together for
    // command 2 lead to a single ChangeCommand.
    int last = -1;
    bool config = false;
    for (const zk::datafile::UnstorableField& f : zk::datafile::FieldsOutsideCodePage(Dane())) {
        // A negative command marks a field of the configuration.
        if (f.command < 0) {
            config = true;
        } else if (f.command != last) {
            last = f.command;
            step.ChangeCommand(f.command, [](TPolecenie& pol) { zk::datafile::ToStoredForm(pol); });
        }
    }
    if (config) {
        TKonfiguracja konf = Dane().konf;
        zk::datafile::ToStoredForm(konf);
        step.SetConfig(std::move(konf));
    }
    // When the step changed nothing, false comes back and the tree, page and tab are left as they
    // are.
    if (!step.Changed())
        return false;
    // Taken before Commit, so the same item is committed as current and reselected after the
    // repaint.
    const std::optional<TNodeData> current = FCurrent;
    step.Commit(current);
    if (FTree)
        FTree->RepaintTree();
    SelectNode(current); // the page shows the stored texts
    if (config)
        emit configChanged();
    return true;
}

// ---------------------------------------------------------------- UI action states

void EditorOperations::UpdateActions() {
    // Recomputed from the whole state and broadcast on every call, even when nothing differs.
    FActions = ComputeActions(*this);
    emit actionsChanged(FActions);
}

} // namespace zk::editor
