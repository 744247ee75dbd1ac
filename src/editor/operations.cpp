#include "editor/operations.h"

#include "datafile/datafile.h"
#include "editor/pages/page_table.h"

#include "model/catalogs.h"
#include "model/field_table.h"
#include "model/rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <array>

namespace zk::editor {

namespace {

const QString kAskDeleteCommand = QStringLiteral("Czy chcesz usunąć zaznaczone polecenie?");
const QString kAskDeleteCondition = QStringLiteral("Czy chcesz usunąć zaznaczony warunek?");
const QString kAskDeleteAction = QStringLiteral("Czy chcesz usunąć zaznaczony rozkaz?");
const QString kAskClearConditions = QStringLiteral("Czy chcesz usunąć wszystkie warunki z tego polecenia?");
const QString kAskClearActions = QStringLiteral("Czy chcesz usunąć wszystkie rozkazy z tego polecenia?");

} // namespace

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

EditorOperations::EditorOperations(Questions& questions, TypeChoice& types, TreeHost* tree, QObject* parent)
    : QObject(parent), FQuestions(questions), FTypes(types), FTree(tree) {
    FActions = ComputeActions();
}

void EditorOperations::Load(TWszystkieDane data) {
    Change() = std::move(data);
    FHistory.Clear();
    RebuildTree();
    SelectNode(std::nullopt);
    ClearModified();
    emit dataLoaded();
}

void EditorOperations::ReplaceData(TWszystkieDane data) {
    // The two lists are kept whole, shared with the data: the step costs no copy of either.
    UndoEdit e{UndoEdit::Whole};
    e.listBefore = std::exchange(Change().Pol, std::move(data.Pol));
    e.listAfter = Dane().Pol;
    Record(std::move(e));
    const bool config = Dane().konf != data.konf;
    SetConfig(std::move(data.konf));
    Finish(std::nullopt);
    if (config)
        emit configRestored();
}

// ---------------------------------------------------------------- bounds tests

bool EditorOperations::ValidCommandIndex(int i) const {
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
    FZmod = FUnsaved || FHistory.Position() != FSaved;
    UpdateActions();
}

void EditorOperations::SetModified() {
    FUnsaved = true;
    UpdateModified();
}

void EditorOperations::ClearModified() {
    FSavedBefore = FSaved;
    FUnsavedBefore = FUnsaved;
    FSaved = FHistory.Position();
    FUnsaved = false;
    UpdateModified();
}

void EditorOperations::RestoreModified() {
    FSaved = FSavedBefore;
    FUnsaved = FUnsavedBefore || FSaved == FHistory.Position();
    UpdateModified();
}

// ---------------------------------------------------------------- edit primitives

void EditorOperations::Record(UndoEdit edit) {
    if (!FHistory.Recording())
        FStepBefore = FCurrent;
    FHistory.Record(std::move(edit));
}

void EditorOperations::SetCommand(int i, TPolecenie pol) {
    TPolecenie& live = Change().Pol[i];
    if (live == pol)
        return;
    UndoEdit e{UndoEdit::Replace, i};
    e.before = std::exchange(live, std::move(pol));
    e.after = live;
    Record(std::move(e));
}

template <class Fn> void EditorOperations::ChangeCommand(int i, Fn&& change) {
    TPolecenie pol = Dane().Pol[i];
    change(pol);
    SetCommand(i, std::move(pol));
}

void EditorOperations::InsertCommand(int i, TPolecenie pol) {
    UndoEdit e{UndoEdit::Insert, i};
    e.after = pol;
    Change().Pol.insert(i, std::move(pol));
    Record(std::move(e));
}

void EditorOperations::RemoveCommand(int i) {
    UndoEdit e{UndoEdit::Remove, i};
    e.before = Dane().Pol[i];
    Change().Pol.removeAt(i);
    Record(std::move(e));
}

void EditorOperations::MoveCommandTo(int from, int to) {
    if (from == to)
        return;
    Change().Pol.move(from, to);
    Record(UndoEdit{UndoEdit::Move, from, to});
}

void EditorOperations::SetConfig(TKonfiguracja konf) {
    if (Dane().konf == konf)
        return;
    UndoEdit e{UndoEdit::Config};
    e.konfBefore = std::exchange(Change().konf, std::move(konf));
    e.konfAfter = Dane().konf;
    Record(std::move(e));
}

void EditorOperations::EndStep(std::optional<TNodeData> after, std::optional<MergeKey> merge) {
    // A completed edit that changed nothing (clearing an empty list, an empty recording, a page
    // change leaving the values as they were) still counts as a change, as it always has; it is
    // no step.
    FUnsaved = FUnsaved || !FHistory.Recording();
    FHistory.Commit(FStepBefore, after, merge, FSaved);
    UpdateModified();
}

// ---------------------------------------------------------------- undo and redo

void EditorOperations::Undo() {
    if (FOdswiezamTV || FBiezNode.ReadOnly)
        return;
    if (const UndoStep* step = FHistory.Undo(Change()))
        AfterHistory(*step, true);
}

void EditorOperations::Redo() {
    if (FOdswiezamTV || FBiezNode.ReadOnly)
        return;
    if (const UndoStep* step = FHistory.Redo(Change()))
        AfterHistory(*step, false);
}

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
    UpdateModified();
    if (config)
        emit configRestored();
}

// ---------------------------------------------------------------- current item

bool EditorOperations::CurrentValid() const {
    return FCurrent.has_value() && ValidData(*FCurrent);
}

const TPolecenie* EditorOperations::CurrentCommand() const {
    return CurrentValid() ? &FDane.Pol[FCurrent->iPol] : nullptr;
}

const TWarunek* EditorOperations::CurrentCondition() const {
    return CurrentValid() && FCurrent->typ == tnWar ? &FDane.Pol[FCurrent->iPol].war[FCurrent->iWar]
                                                    : nullptr;
}

const TRozkaz* EditorOperations::CurrentAction() const {
    return CurrentValid() && FCurrent->typ == tnRozk ? &FDane.Pol[FCurrent->iPol].rozk[FCurrent->iRozk]
                                                     : nullptr;
}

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
        FBiezNode.node = QPersistentModelIndex();
    }
    FPageIndex = PageIndexFor(FDane, FCurrent);
    emit currentChanged();
    UpdateActions();
}

void EditorOperations::ShowNode(std::optional<TNodeData> item, const QPersistentModelIndex& node) {
    SetCurrentNode(item, node);
    FBiezNode.ReadOnly = true;
    emit showSettings();
    FBiezNode.ReadOnly = false;
}

void EditorOperations::SelectNode(std::optional<TNodeData> item) {
    if (item && !ValidData(*item))
        item.reset();
    if (FTree)
        FTree->SelectNode(item);
    else
        ShowNode(item);
}

void EditorOperations::RebuildTree() {
    if (!FTree)
        return;
    FOdswiezamTV = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{FOdswiezamTV};
    FTree->RebuildTree();
}

void EditorOperations::SetExpanded(const TNodeData& item, bool expanded) {
    if (FOdswiezamTV || item.typ != tnPol || !ValidCommandIndex(item.iPol))
        return;
    // How the tree shows a command is stored with it but is no step of the history.
    if (Dane().Pol[item.iPol].expanded == expanded)
        return;
    Change().Pol[item.iPol].expanded = expanded;
    SetModified();
}

// ---------------------------------------------------------------- edit path

template <class Fn> bool EditorOperations::EditValue(bool fits, int control, Fn&& edit) {
    // Checked before the data is touched: a refused edit is no step.
    if (FBiezNode.ReadOnly || !fits)
        return false;
    ChangeCommand(FCurrent->iPol, edit);
    EndStep(FCurrent, control >= 0 ? std::optional(MergeKey{FCurrent, FPageIndex, control}) : std::nullopt);
    if (FTree)
        FTree->RepaintTree();
    return true;
}

bool EditorOperations::EditCurrentTrigger(const std::function<void(TKlawisz&)>& edit, int control) {
    return EditValue(CurrentCommand() && FCurrent->typ == tnPol, control,
                     [&](TPolecenie& p) { edit(p.kl); });
}

bool EditorOperations::EditCurrentCondition(const std::function<void(TWarunek&)>& edit, int control) {
    return EditValue(CurrentCondition() != nullptr, control, [&](TPolecenie& p) { edit(p.war[FCurrent->iWar]); });
}

bool EditorOperations::EditCurrentAction(const std::function<void(TRozkaz&)>& edit, int control) {
    return EditValue(CurrentAction() != nullptr, control, [&](TPolecenie& p) { edit(p.rozk[FCurrent->iRozk]); });
}

bool EditorOperations::EditConfig(const std::function<void(TKonfiguracja&)>& edit, int control) {
    if (FBiezNode.ReadOnly)
        return false;
    TKonfiguracja konf = Dane().konf;
    edit(konf);
    SetConfig(std::move(konf));
    // The current item stays what it is: the step names no item.
    FStepBefore = std::nullopt;
    EndStep(std::nullopt, control >= 0 ? std::optional(MergeKey{std::nullopt, -1, control}) : std::nullopt);
    return true;
}

bool EditorOperations::ToStoredForm() {
    if (FOdswiezamTV || FBiezNode.ReadOnly)
        return false;
    // Only the commands holding such characters are copied and replaced.
    int last = -1;
    bool config = false;
    for (const zk::datafile::UnstorableField& f : zk::datafile::FieldsOutsideCodePage(Dane())) {
        if (f.command < 0) {
            config = true;
        } else if (f.command != last) {
            last = f.command;
            ChangeCommand(f.command, [](TPolecenie& pol) { zk::datafile::ToStoredForm(pol); });
        }
    }
    if (config) {
        TKonfiguracja konf = Dane().konf;
        zk::datafile::ToStoredForm(konf);
        SetConfig(std::move(konf));
    }
    if (!FHistory.Recording())
        return false;
    const std::optional<TNodeData> current = FCurrent;
    EndStep(current);
    if (FTree)
        FTree->RepaintTree();
    SelectNode(current); // the page shows the stored texts
    if (config)
        emit configChanged();
    return true;
}

// ---------------------------------------------------------------- UI action states

ActionStates EditorOperations::ComputeActions() const {
    using enum UiAction;
    ActionStates s;
    s[aDodajPol] = true;
    s[aZapisz] = FZmod;
    s[bbKonf_Zapisz] = FZmod;
    s[aCofnij] = FHistory.CanUndo();
    s[aPonow] = FHistory.CanRedo();
    s[aWklej] = true;
    const TPolecenie* pol = CurrentCommand();
    if (!pol)
        return s;
    s[aKopiuj] = s[aWytnij] = s[aPowiel] = true;
    const TTypNode typ = FBiezNode.typ;
    const bool isComment = typ == tnPol && pol->kl.typ == tkKoment;
    s[aUsunPol] = s[aPolZmTyp] = typ == tnPol;
    s[aPolWGore] = typ == tnPol && !FBiezNode.polFirst;
    s[aPolWDol] = typ == tnPol && !FBiezNode.polLast;
    s[aDodajWar] = s[aDodajRozk] = s[aMakroKey] = !isComment;
    s[aUsunWar] = s[aWarZmTyp] = typ == tnWar;
    s[aUsunAllWar] = s[aUsunAllRozk] = true;
    s[aUsunRozk] = s[aRozkZmTyp] = typ == tnRozk;
    s[aRozkWGore] = typ == tnRozk && !FBiezNode.rozkFirst;
    s[aRozkWDol] = typ == tnRozk && !FBiezNode.rozkLast;
    return s;
}

void EditorOperations::UpdateActions() {
    FActions = ComputeActions();
    emit actionsChanged(FActions);
}

// ---------------------------------------------------------------- type questions

namespace {
// The dialog's answer as an ordinal of the kind, or nullopt (cancelled, or no type selected).
std::optional<int> Choose(TypeChoice& q, TypeKind kind, int preselected) {
    const std::optional<int> r = q.ChooseType(kind, preselected);
    if (!r || *r < 0 || *r >= TypeCount(kind))
        return std::nullopt;
    return r;
}
} // namespace

bool EditorOperations::AskCommandType(TTypKlawisza& typ) {
    const auto r = Choose(FTypes, TypeKind::Command, typ);
    if (r)
        typ = static_cast<TTypKlawisza>(*r);
    return r.has_value();
}

bool EditorOperations::AskConditionType(TTypWarunku& typ) {
    const auto r = Choose(FTypes, TypeKind::Condition, typ);
    if (r)
        typ = static_cast<TTypWarunku>(*r);
    return r.has_value();
}

bool EditorOperations::AskActionType(TTypRozkazu& typ) {
    const auto r = Choose(FTypes, TypeKind::Action, typ);
    if (r)
        typ = static_cast<TTypRozkazu>(*r);
    return r.has_value();
}

bool EditorOperations::CheckProcedureRule(const TPolecenie& pol, TTypRozkazu typ) {
    if (zk::model::ActionTypeAllowed(pol, typ))
        return true;
    FQuestions.Error(zk::model::ProcInProcMessage(), kCaptionError);
    return false;
}

// ---------------------------------------------------------------- operations

void EditorOperations::Finish(std::optional<TNodeData> item) {
    EndStep(item);
    RebuildTree();
    SelectNode(item);
}

void EditorOperations::AddCommand() {
    TTypKlawisza typ = tkKey;
    if (!AskCommandType(typ))
        return;
    const int n = Dane().Pol.size();
    InsertCommand(n, zk::model::NewCommand(typ));
    Finish(CommandItem(n));
}

void EditorOperations::DeleteCommand(int i) {
    if (!ValidCommandIndex(i))
        return;
    RemoveCommand(i);
    const int n = Dane().Pol.size();
    Finish(n > 0 ? std::optional(CommandItem(std::min(i, n - 1))) : std::nullopt);
}

void EditorOperations::MoveCommand(int i, bool up) {
    const int k = up ? i - 1 : i + 1;
    if (!ValidCommandIndex(i) || !ValidCommandIndex(k))
        return;
    MoveCommandTo(i, k);
    Finish(CommandItem(k));
}

void EditorOperations::RetypeCommand(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypKlawisza typ = Dane().Pol[i].kl.typ;
    if (!AskCommandType(typ) || !ValidCommandIndex(i))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { zk::model::ResetTrigger(p.kl, typ); });
    Finish(CommandItem(i));
}

void EditorOperations::AddCondition(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypWarunku typ = twSysKeyDown;
    if (!AskConditionType(typ) || !ValidCommandIndex(i))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { p.war.append(zk::model::NewCondition(typ)); });
    Finish(ConditionItem(i, Dane().Pol[i].war.size() - 1));
}

void EditorOperations::DeleteCondition(int i, int j) {
    if (!ValidConditionIndex(i, j))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { p.war.removeAt(j); });
    const int n = Dane().Pol[i].war.size();
    Finish(n > 0 ? std::optional(ConditionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void EditorOperations::RetypeCondition(int i, int j) {
    if (!ValidConditionIndex(i, j))
        return;
    TTypWarunku typ = Dane().Pol[i].war[j].typ;
    if (!AskConditionType(typ) || !ValidConditionIndex(i, j))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { zk::model::RetypeCondition(p.war[j], typ); });
    Finish(ConditionItem(i, j));
}

void EditorOperations::ClearConditions(int i) {
    if (!ValidCommandIndex(i))
        return;
    ChangeCommand(i, [](TPolecenie& p) { p.war.clear(); });
    Finish(CommandItem(i));
}

void EditorOperations::AddAction(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypRozkazu typ = trMapKey;
    if (!AskActionType(typ) || !ValidCommandIndex(i) || !CheckProcedureRule(Dane().Pol[i], typ))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { p.rozk.append(zk::model::NewAction(typ)); });
    Finish(ActionItem(i, Dane().Pol[i].rozk.size() - 1));
}

void EditorOperations::DeleteAction(int i, int j) {
    if (!ValidActionIndex(i, j))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { p.rozk.removeAt(j); });
    const int n = Dane().Pol[i].rozk.size();
    Finish(n > 0 ? std::optional(ActionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void EditorOperations::MoveAction(int i, int j, bool up) {
    const int k = up ? j - 1 : j + 1;
    if (!ValidActionIndex(i, j) || !ValidActionIndex(i, k))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { p.rozk.swapItemsAt(j, k); });
    Finish(ActionItem(i, k));
}

void EditorOperations::RetypeAction(int i, int j) {
    if (!ValidActionIndex(i, j))
        return;
    TTypRozkazu typ = Dane().Pol[i].rozk[j].typ;
    if (!AskActionType(typ) || !ValidActionIndex(i, j) || !CheckProcedureRule(Dane().Pol[i], typ))
        return;
    ChangeCommand(i, [&](TPolecenie& p) { zk::model::RetypeAction(p.rozk[j], typ); });
    Finish(ActionItem(i, j));
}

void EditorOperations::ClearActions(int i) {
    if (!ValidCommandIndex(i))
        return;
    ChangeCommand(i, [](TPolecenie& p) { p.rozk.clear(); });
    Finish(CommandItem(i));
}

// ---------------------------------------------------------------- handlers

std::optional<TNodeData> EditorOperations::Selected() const {
    return FTree ? FTree->SelectedData() : FCurrent;
}

int EditorOperations::SelectedCommandIndex() const {
    const auto s = Selected();
    return s ? s->iPol : -1;
}

void EditorOperations::aDodajPolExecute() {
    AddCommand();
}

void EditorOperations::aUsunPolExecute() {
    const auto s = Selected();
    if (!s || s->typ != tnPol || !ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskDeleteCommand, kCaptionConfirm))
        DeleteCommand(s->iPol);
}

void EditorOperations::aPolWGoreExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        MoveCommand(s->iPol, true);
}

void EditorOperations::aPolWDolExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        MoveCommand(s->iPol, false);
}

void EditorOperations::aPolZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        RetypeCommand(s->iPol);
}

void EditorOperations::aDodajWarExecute() {
    if (const int i = SelectedCommandIndex(); i != -1)
        AddCondition(i);
}

void EditorOperations::aUsunWarExecute() {
    const auto s = Selected();
    if (!s || s->typ != tnWar || !ValidConditionIndex(s->iPol, s->iWar))
        return;
    if (FQuestions.Ask(kAskDeleteCondition, kCaptionConfirm))
        DeleteCondition(s->iPol, s->iWar);
}

void EditorOperations::aUsunAllWarExecute() {
    const auto s = Selected();
    if (!s || !ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskClearConditions, kCaptionConfirm))
        ClearConditions(s->iPol);
}

void EditorOperations::aWarZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnWar)
        RetypeCondition(s->iPol, s->iWar);
}

void EditorOperations::aDodajRozkExecute() {
    if (const int i = SelectedCommandIndex(); i != -1)
        AddAction(i);
}

void EditorOperations::aUsunRozkExecute() {
    const auto s = Selected();
    if (!s || s->typ != tnRozk || !ValidActionIndex(s->iPol, s->iRozk))
        return;
    if (FQuestions.Ask(kAskDeleteAction, kCaptionConfirm))
        DeleteAction(s->iPol, s->iRozk);
}

void EditorOperations::aUsunAllRozkExecute() {
    const auto s = Selected();
    if (!s || !ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskClearActions, kCaptionConfirm))
        ClearActions(s->iPol);
}

void EditorOperations::aRozkWGoreExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        MoveAction(s->iPol, s->iRozk, true);
}

void EditorOperations::aRozkWDolExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        MoveAction(s->iPol, s->iRozk, false);
}

void EditorOperations::aRozkZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        RetypeAction(s->iPol, s->iRozk);
}

// ---------------------------------------------------------------- macro recording

std::optional<int> EditorOperations::SpecialKeyIndex(uint8_t vk) {
    for (int k = 0; k < TTypKeySpecCount; ++k)
        if (zk::model::KodyTypKeySpec[std::size_t(k)] == vk)
            return k;
    return std::nullopt;
}

void EditorOperations::AppendMacro(int i, const TKeyCopyDataTab& keys) {
    if (!ValidCommandIndex(i))
        return;
    TPolecenie pol = Dane().Pol[i];
    TRozkazy& rozk = pol.rozk;
    rozk.reserve(rozk.size() + keys.size());
    for (const TKeyCopyData& key : keys) {
        TRozkaz r; // all fields zero
        const TOperMapKey oper = key.down ? tmkDown : tmkUp;
        if (const auto k = SpecialKeyIndex(uint8_t(key.Key.vkCode & 0xFF))) {
            r.typ = trMapSysKey;
            r.sk_TypKeySpec = TTypKeySpec(*k);
            r.sk_OperMapKey = oper;
        } else {
            r.typ = trMapKey;
            r.k_vkCode = key.Key.vkCode;
            r.k_OperMapKey = oper;
        }
        rozk.append(r);
    }
    SetCommand(i, std::move(pol));
    Finish(CommandItem(i));
}

// ---------------------------------------------------------------- drag and drop

namespace {
// A text of its own for every string field of the record's type (the others are empty).
template <class R> void OwnTexts(R& r, std::span<const zk::model::TField<R>> fields) {
    for (const auto& f : fields)
        if (f.setText) {
            const QString text = f.getText(r);
            f.setText(r, QString(text.constData(), text.size()));
        }
}
} // namespace

TPolecenie EditorOperations::CopyCommand(const TPolecenie& pol) {
    TPolecenie copy = pol;
    // Own arrays and texts from the start, not only after the first write.
    copy.war.detach();
    copy.rozk.detach();
    OwnTexts(copy.kl, zk::model::TriggerFields(copy.kl.typ));
    for (TWarunek& w : copy.war)
        OwnTexts(w, zk::model::ConditionFields(w.typ));
    for (TRozkaz& r : copy.rozk)
        OwnTexts(r, zk::model::ActionFields(r.typ));
    return copy;
}

namespace {
// Moves (or copies) element `a` of `from` into `to`: onto place `p` when the target is an element
// of that list (the target then follows it), otherwise to the end. `from` and `to` may be one list.
// Returns the dropped element's index.
template <class T>
int DropListItem(QVector<T>& from, int a, QVector<T>& to, int p, bool ontoElement, bool copy) {
    const T item = from[a];
    if (!copy) {
        from.removeAt(a);
        if (&from == &to && a < p)
            --p;
    }
    to.append(item);
    if (!ontoElement)
        return int(to.size()) - 1;
    to.move(to.size() - 1, p);
    return p;
}
} // namespace

template <class T>
int EditorOperations::DropInCommands(QVector<T> TPolecenie::*list, int si, int a, int ti, int p, bool ontoElement,
                                     bool copy) {
    if (si == ti) {
        int at = 0;
        ChangeCommand(si, [&](TPolecenie& pol) { at = DropListItem(pol.*list, a, pol.*list, p, ontoElement, copy); });
        return at;
    }
    TPolecenie from = Dane().Pol[si];
    TPolecenie to = Dane().Pol[ti];
    const int at = DropListItem(from.*list, a, to.*list, p, ontoElement, copy);
    SetCommand(si, std::move(from));
    SetCommand(ti, std::move(to));
    return at;
}

void EditorOperations::DropItem(std::optional<TNodeData> source, std::optional<TNodeData> target, bool copy) {
    if (FOdswiezamTV || !source || !target || *source == *target || !ValidData(*source) ||
        !ValidData(*target))
        return;
    const TNodeData s = *source;
    const TNodeData t = *target;
    if (s.typ == tnPol && t.typ != tnPol)
        return; // a command goes only onto a command
    FOdswiezamTV = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{FOdswiezamTV};
    std::optional<TNodeData> dropped;
    switch (s.typ) {
    case tnWar:
        dropped = ConditionItem(t.iPol, DropInCommands(&TPolecenie::war, s.iPol, s.iWar, t.iPol, t.iWar,
                                                       t.typ == tnWar, copy));
        break;
    case tnRozk:
        dropped = ActionItem(t.iPol, DropInCommands(&TPolecenie::rozk, s.iPol, s.iRozk, t.iPol, t.iRozk,
                                                    t.typ == tnRozk, copy));
        break;
    case tnPol:
        // The dropped command takes the target's place; the target follows it.
        if (copy) {
            InsertCommand(t.iPol, CopyCommand(Dane().Pol[s.iPol]));
            dropped = CommandItem(t.iPol);
        } else {
            const int at = s.iPol < t.iPol ? t.iPol - 1 : t.iPol;
            MoveCommandTo(s.iPol, at);
            dropped = CommandItem(at);
        }
        break;
    }
    EndStep(dropped);
    // Still guarded: the tree's own events of the rebuild are ignored.
    if (FTree)
        FTree->RebuildTree();
    SelectNode(dropped);
}

// ---------------------------------------------------------------- copy and paste

namespace {
const QString kPasteError = QStringLiteral("Nie można wkleić");
const QString kNoCommandToPasteInto =
    QStringLiteral("Zaznacz polecenie, do którego mają trafić wklejane warunki lub rozkazy.");
const QString kNotIntoComment = QStringLiteral("Komentarz nie może mieć warunków ani rozkazów.");
} // namespace

std::optional<zk::datafile::Fragment> EditorOperations::CopyItem(std::optional<TNodeData> item) const {
    using zk::datafile::Fragment;
    if (!item || !ValidData(*item))
        return std::nullopt;
    const TPolecenie& pol = Dane().Pol[item->iPol];
    Fragment f;
    switch (item->typ) {
    case tnPol:
        f.kind = Fragment::Commands;
        f.commands = {pol};
        break;
    case tnWar:
        f.kind = Fragment::Conditions;
        f.conditions = {pol.war[item->iWar]};
        break;
    case tnRozk:
        f.kind = Fragment::Actions;
        f.actions = {pol.rozk[item->iRozk]};
        break;
    }
    return f;
}

bool EditorOperations::Paste(const zk::datafile::Fragment& fragment) {
    return PasteAt(fragment, Selected());
}

bool EditorOperations::PasteAt(const zk::datafile::Fragment& fragment, std::optional<TNodeData> at) {
    using zk::datafile::Fragment;
    if (FOdswiezamTV || fragment.Count() == 0)
        return false;
    if (at && !ValidData(*at))
        at.reset();
    if (fragment.kind == Fragment::Commands) {
        const int i = at ? at->iPol + 1 : Dane().Pol.size();
        for (int k = 0; k < fragment.commands.size(); ++k)
            InsertCommand(i + k, CopyCommand(fragment.commands[k]));
        Finish(CommandItem(i));
        return true;
    }
    if (!at) {
        FQuestions.Error(kNoCommandToPasteInto, kPasteError);
        return false;
    }
    const int i = at->iPol;
    TPolecenie pol = Dane().Pol[i];
    if (pol.kl.typ == tkKoment) {
        FQuestions.Error(kNotIntoComment, kPasteError);
        return false;
    }
    std::optional<TNodeData> first;
    if (fragment.kind == Fragment::Conditions) {
        const int j = at->typ == tnWar ? at->iWar + 1 : int(pol.war.size());
        for (int k = 0; k < fragment.conditions.size(); ++k)
            pol.war.insert(j + k, fragment.conditions[k]);
        first = ConditionItem(i, j);
    } else {
        for (const TRozkaz& r : fragment.actions)
            if (!CheckProcedureRule(pol, r.typ))
                return false;
        const int j = at->typ == tnRozk ? at->iRozk + 1 : int(pol.rozk.size());
        for (int k = 0; k < fragment.actions.size(); ++k)
            pol.rozk.insert(j + k, fragment.actions[k]);
        first = ActionItem(i, j);
    }
    SetCommand(i, CopyCommand(pol));
    Finish(first);
    return true;
}

bool EditorOperations::PasteText(const QString& text) {
    // An empty text is also what a clipboard too large to be handed over gives.
    if (text.isEmpty()) {
        FQuestions.Error(QStringLiteral("Schowek jest pusty albo jego zawartości nie udało się odczytać."), kPasteError);
        return false;
    }
    if (text.size() > zk::datafile::kMaxFragmentChars) {
        constexpr qsizetype kMillion = 1000 * 1000;
        FQuestions.Error(QStringLiteral("Tekst w schowku ma %1 mln znaków, a wklejany fragment może mieć najwyżej "
                                        "%2 mln znaków.")
                             .arg((text.size() + kMillion - 1) / kMillion)
                             .arg(zk::datafile::kMaxFragmentChars / kMillion),
                         kPasteError);
        return false;
    }
    QString why;
    const auto fragment = zk::datafile::ReadFragment(text, &why);
    if (!fragment) {
        FQuestions.Error(QStringLiteral("Schowek nie zawiera poleceń, warunków ani rozkazów do wklejenia. %1").arg(why),
                         kPasteError);
        return false;
    }
    return Paste(*fragment);
}

void EditorOperations::Duplicate(std::optional<TNodeData> item) {
    if (const auto fragment = CopyItem(item))
        PasteAt(*fragment, item);
}

void EditorOperations::aKopiujExecute() {
    const auto fragment = CopyItem(Selected());
    if (!fragment)
        return;
    const QString text = zk::datafile::FragmentText(*fragment);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(zk::datafile::kFragmentMimeType), text.toUtf8());
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void EditorOperations::aWytnijExecute() {
    const auto s = Selected();
    if (!s || !ValidData(*s) || FOdswiezamTV)
        return;
    aKopiujExecute();
    DeleteItem(*s);
}

void EditorOperations::DeleteItem(const TNodeData& item) {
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

void EditorOperations::aWklejExecute() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const QString type = QString::fromLatin1(zk::datafile::kFragmentMimeType);
    PasteText(mime->hasFormat(type) ? QString::fromUtf8(mime->data(type)) : mime->text());
}

void EditorOperations::aPowielExecute() {
    Duplicate(Selected());
}

// ---------------------------------------------------------------- keys of the tree

bool EditorOperations::TreeKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (FOdswiezamTV)
        return false;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const auto mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool onlyCtrl = mods == Qt::ControlModifier;
    const std::optional<TNodeData> cur = CurrentValid() ? FCurrent : std::nullopt;
    const bool insert = key == Qt::Key_Insert || (key == Qt::Key_Plus && keypad);
    const bool remove = key == Qt::Key_Delete || (key == Qt::Key_Minus && keypad);
    if (insert) {
        if (!cur)
            AddCommand();
        else if (cur->typ == tnWar)
            AddCondition(cur->iPol);
        else
            AddAction(cur->iPol);
        return true;
    }
    if (!cur)
        return false;
    const TNodeData c = *cur;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (c.typ == tnPol)
            RetypeCommand(c.iPol);
        else if (c.typ == tnWar)
            RetypeCondition(c.iPol, c.iWar);
        else
            RetypeAction(c.iPol, c.iRozk);
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && onlyCtrl) {
        const bool up = key == Qt::Key_Up;
        if (c.typ == tnPol)
            MoveCommand(c.iPol, up);
        else if (c.typ == tnRozk)
            MoveAction(c.iPol, c.iRozk, up);
        return c.typ != tnWar;
    }
    if (remove) {
        const QString& question = c.typ == tnPol   ? kAskDeleteCommand
                                  : c.typ == tnWar ? kAskDeleteCondition
                                                   : kAskDeleteAction;
        if (!FQuestions.Ask(question, kCaptionConfirm))
            return true;
        DeleteItem(c);
        return true;
    }
    return false;
}

} // namespace zk::editor
