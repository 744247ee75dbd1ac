/*
 * Carries out the structural edits of the command list. Each operation checks its indexes, asks
 * for a type where one is needed, then wraps the change in an EditStep and finishes it with the
 * item to make current. After a type dialog the index check runs again, so an index that is no
 * longer valid by then stops the edit. Adds and retypes then call AnnounceNewItem. Deletes select
 * the item at the same place, or the new last one, or nothing when none is left.
 */
#include "editor/structure_edits.h"

#include "editor/edit_step.h"
#include "model/rules.h"

#include <algorithm>

namespace zk::editor {

namespace {
// The dialog's answer as an ordinal of the kind, or nullopt (cancelled, or no type selected).
std::optional<int> Choose(TypeChoice& q, TypeKind kind, int preselected) {
    // ChooseType gets the current type as the one preselected. An answer below zero, or at or past
    // TypeCount(kind), counts as a cancel, so the casts in the Ask functions only ever see
    // ordinals in range.
    const std::optional<int> r = q.ChooseType(kind, preselected);
    if (!r || *r < 0 || *r >= TypeCount(kind))
        return std::nullopt;
    return r;
}
} // namespace

// The model's rule is asked first, and the error box appears only on refusal, so a caller just
// returns on false.
bool CheckProcedureRule(Questions& questions, const TPolecenie& pol, TTypRozkazu typ) {
    if (zk::model::ActionTypeAllowed(pol, typ))
        return true;
    questions.Error(zk::model::ProcInProcMessage(), kCaptionError);
    return false;
}

// ---------------------------------------------------------------- type questions

bool StructureEdits::AskCommandType(TTypKlawisza& typ) {
    // typ is both the preselection and, on a valid answer, the result; on a cancel it keeps its
    // old value.
    const auto r = Choose(FTypes, TypeKind::Command, typ);
    if (r)
        typ = static_cast<TTypKlawisza>(*r);
    return r.has_value();
}

bool StructureEdits::AskConditionType(TTypWarunku& typ) {
    const auto r = Choose(FTypes, TypeKind::Condition, typ);
    if (r)
        typ = static_cast<TTypWarunku>(*r);
    return r.has_value();
}

bool StructureEdits::AskActionType(TTypRozkazu& typ) {
    const auto r = Choose(FTypes, TypeKind::Action, typ);
    if (r)
        typ = static_cast<TTypRozkazu>(*r);
    return r.has_value();
}

// ---------------------------------------------------------------- the operations

void StructureEdits::AddCommand() {
    // tkKey is only what the dialog offers first.
    TTypKlawisza typ = tkKey;
    if (!AskCommandType(typ))
        return;
    // n is the count before the insert, so the new command lands at the end and CommandItem(n)
    // names it.
    const int n = Dane().Pol.size();
    EditStep step(FOps);
    step.InsertCommand(n, zk::model::NewCommand(typ));
    step.Finish(CommandItem(n));
    // Announced after Finish, so the page that takes the focus is that of the item just made
    // current.
    FOps.AnnounceNewItem();
}

void StructureEdits::DeleteCommand(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    EditStep step(FOps);
    step.RemoveCommand(i);
    // Read after RemoveCommand, so n is the new count. With 5 commands and i = 4, n is 4 and item
    // 3 becomes current; with none left nothing is selected.
    const int n = Dane().Pol.size();
    step.Finish(n > 0 ? std::optional(CommandItem(std::min(i, n - 1))) : std::nullopt);
}

void StructureEdits::MoveCommand(int i, bool up) {
    // k is the neighbour to swap with. At the top (i = 0, up) k is -1, and the validity check
    // stops the move.
    const int k = up ? i - 1 : i + 1;
    if (!FOps.ValidCommandIndex(i) || !FOps.ValidCommandIndex(k))
        return;
    EditStep step(FOps);
    step.MoveCommand(i, k);
    step.Finish(CommandItem(k));
}

void StructureEdits::RetypeCommand(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    // The current type is read first so the dialog opens on it.
    TTypKlawisza typ = Dane().Pol[i].kl.typ;
    // Checked again after the dialog returns; an index invalid by then stops the edit.
    if (!AskCommandType(typ) || !FOps.ValidCommandIndex(i))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { zk::model::ResetTrigger(p.kl, typ); });
    step.Finish(CommandItem(i));
    FOps.AnnounceNewItem();
}

void StructureEdits::AddCondition(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    TTypWarunku typ = twSysKeyDown;
    if (!AskConditionType(typ) || !FOps.ValidCommandIndex(i))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { p.war.append(zk::model::NewCondition(typ)); });
    // The new condition was appended, so its index is the new size minus one.
    step.Finish(ConditionItem(i, Dane().Pol[i].war.size() - 1));
    FOps.AnnounceNewItem();
}

void StructureEdits::DeleteCondition(int i, int j) {
    if (!FOps.ValidConditionIndex(i, j))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { p.war.removeAt(j); });
    const int n = Dane().Pol[i].war.size();
    // As for commands: n is the count after the removal, and the selection moves back when j was
    // the last one.
    step.Finish(n > 0 ? std::optional(ConditionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void StructureEdits::RetypeCondition(int i, int j) {
    if (!FOps.ValidConditionIndex(i, j))
        return;
    TTypWarunku typ = Dane().Pol[i].war[j].typ;
    if (!AskConditionType(typ) || !FOps.ValidConditionIndex(i, j))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { zk::model::RetypeCondition(p.war[j], typ); });
    step.Finish(ConditionItem(i, j));
    FOps.AnnounceNewItem();
}

void StructureEdits::ClearConditions(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    EditStep step(FOps);
    // The command itself stays current, since no condition is left to select.
    step.ChangeCommand(i, [](TPolecenie& p) { p.war.clear(); });
    step.Finish(CommandItem(i));
}

void StructureEdits::AddAction(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    TTypRozkazu typ = trMapKey;
    // The procedure rule is checked against the command as it stands before the append; a refusal
    // shows its box and adds nothing.
    if (!AskActionType(typ) || !FOps.ValidCommandIndex(i) ||
        !CheckProcedureRule(FQuestions, Dane().Pol[i], typ))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { p.rozk.append(zk::model::NewAction(typ)); });
    step.Finish(ActionItem(i, Dane().Pol[i].rozk.size() - 1));
    FOps.AnnounceNewItem();
}

void StructureEdits::DeleteAction(int i, int j) {
    if (!FOps.ValidActionIndex(i, j))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { p.rozk.removeAt(j); });
    const int n = Dane().Pol[i].rozk.size();
    step.Finish(n > 0 ? std::optional(ActionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void StructureEdits::MoveAction(int i, int j, bool up) {
    const int k = up ? j - 1 : j + 1;
    if (!FOps.ValidActionIndex(i, j) || !FOps.ValidActionIndex(i, k))
        return;
    EditStep step(FOps);
    // Only the two neighbours trade places; the moved action stays current at its new index k.
    step.ChangeCommand(i, [&](TPolecenie& p) { p.rozk.swapItemsAt(j, k); });
    step.Finish(ActionItem(i, k));
}

void StructureEdits::RetypeAction(int i, int j) {
    if (!FOps.ValidActionIndex(i, j))
        return;
    TTypRozkazu typ = Dane().Pol[i].rozk[j].typ;
    // A retype is checked against the procedure rule too, since the new type may be one this
    // command may not hold.
    if (!AskActionType(typ) || !FOps.ValidActionIndex(i, j) ||
        !CheckProcedureRule(FQuestions, Dane().Pol[i], typ))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [&](TPolecenie& p) { zk::model::RetypeAction(p.rozk[j], typ); });
    step.Finish(ActionItem(i, j));
    FOps.AnnounceNewItem();
}

void StructureEdits::ClearActions(int i) {
    if (!FOps.ValidCommandIndex(i))
        return;
    EditStep step(FOps);
    step.ChangeCommand(i, [](TPolecenie& p) { p.rozk.clear(); });
    step.Finish(CommandItem(i));
}

// Each Delete function checks its own indexes, so a stale item is ignored.
void StructureEdits::DeleteItem(const TNodeData& item) {
    switch (item.typ) {
    case tnPol:
        DeleteCommand(item.iPol);
        break;
    case tnWar:
        DeleteCondition(item.iPol, item.iWar);
        break;
    case tnRozk:
        DeleteAction(item.iPol, item.iRozk);
        break;
    }
}

} // namespace zk::editor
