#include "editor/operations.h"

#include "model/catalogs.h"
#include "model/field_table.h"
#include "model/rules.h"

#include <algorithm>
#include <array>

namespace zk::editor {

namespace {

const QString kAskDeleteCommand = QStringLiteral("Czy chcesz usunąć zaznaczone polecenie?");
const QString kAskDeleteCondition = QStringLiteral("Czy chcesz usunąć zaznaczony warunek?");
const QString kAskDeleteAction = QStringLiteral("Czy chcesz usunąć zaznaczony rozkaz?");
const QString kAskClearConditions = QStringLiteral("Czy chcesz usunąć wszystkie warunki z tego polecenia?");
const QString kAskClearActions = QStringLiteral("Czy chcesz usunąć wszystkie rozkazy z tego polecenia?");

// Property page of each type, by ordinal.
constexpr std::array<int, TTypKlawiszaCount> kTriggerPages{1, 7, 8, 10, 13, 19, 23, 31};
constexpr std::array<int, TTypWarunkuCount> kConditionPages{4, 11, 18, 20, 21, 29, 30};
constexpr std::array<int, TTypRozkazuCount> kActionPages{2,  3,  5,  6,  9,  12, 14, 15, 16,
                                                         17, 16, 16, 22, 24, 25, 26, 27, 28};

template <std::size_t N> int PageOf(const std::array<int, N>& pages, int typ) {
    // A type outside its enumeration (a newer file) has no page of its own: the empty page.
    return typ >= 0 && typ < static_cast<int>(N) ? pages[static_cast<std::size_t>(typ)] : 0;
}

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

int PageIndexFor(const TWszystkieDane& dane, std::optional<TNodeData> data) {
    if (!data || data->iPol < 0 || data->iPol >= dane.Pol.size())
        return 0;
    const TPolecenie& pol = dane.Pol[data->iPol];
    switch (data->typ) {
    case tnPol:
        return PageOf(kTriggerPages, pol.kl.typ);
    case tnWar:
        return data->iWar >= 0 && data->iWar < pol.war.size()
                   ? PageOf(kConditionPages, pol.war[data->iWar].typ)
                   : 0;
    case tnRozk:
        return data->iRozk >= 0 && data->iRozk < pol.rozk.size()
                   ? PageOf(kActionPages, pol.rozk[data->iRozk].typ)
                   : 0;
    }
    return 0;
}

EditorOperations::EditorOperations(Questions& questions, TypeChoice& types, TreeHost* tree, QObject* parent)
    : QObject(parent), FQuestions(questions), FTypes(types), FTree(tree) {
    FActions = ComputeActions();
}

void EditorOperations::Load(TWszystkieDane data) {
    Change() = std::move(data);
    RebuildTree();
    SelectNode(std::nullopt);
    ClearModified();
    emit dataLoaded();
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

void EditorOperations::SetModified() {
    FZmod = true;
    UpdateActions();
}

void EditorOperations::ClearModified() {
    FZmod = false;
    UpdateActions();
}

void EditorOperations::RestoreModified() {
    SetModified();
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
    Change().Pol[item.iPol].expanded = expanded;
    SetModified();
}

// ---------------------------------------------------------------- edit path

template <class Fn> bool EditorOperations::EditValue(bool fits, Fn&& edit) {
    // Checked before the data is touched: a refused edit is no step.
    if (FBiezNode.ReadOnly || !fits)
        return false;
    edit(Change());
    SetModified();
    if (FTree)
        FTree->RepaintTree();
    return true;
}

bool EditorOperations::EditCurrentTrigger(const std::function<void(TKlawisz&)>& edit) {
    return EditValue(CurrentCommand() && FCurrent->typ == tnPol,
                     [&](TWszystkieDane& d) { edit(d.Pol[FCurrent->iPol].kl); });
}

bool EditorOperations::EditCurrentCondition(const std::function<void(TWarunek&)>& edit) {
    return EditValue(CurrentCondition() != nullptr,
                     [&](TWszystkieDane& d) { edit(d.Pol[FCurrent->iPol].war[FCurrent->iWar]); });
}

bool EditorOperations::EditCurrentAction(const std::function<void(TRozkaz&)>& edit) {
    return EditValue(CurrentAction() != nullptr,
                     [&](TWszystkieDane& d) { edit(d.Pol[FCurrent->iPol].rozk[FCurrent->iRozk]); });
}

bool EditorOperations::EditConfig(const std::function<void(TKonfiguracja&)>& edit) {
    if (FBiezNode.ReadOnly)
        return false;
    edit(Change().konf);
    SetModified();
    return true;
}

// ---------------------------------------------------------------- UI action states

ActionStates EditorOperations::ComputeActions() const {
    using enum UiAction;
    ActionStates s;
    s[aDodajPol] = true;
    s[aZapisz] = FZmod;
    s[bbKonf_Zapisz] = FZmod;
    const TPolecenie* pol = CurrentCommand();
    if (!pol)
        return s;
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
    RebuildTree();
    SelectNode(item);
    SetModified();
}

void EditorOperations::AddCommand() {
    TTypKlawisza typ = tkKey;
    if (!AskCommandType(typ))
        return;
    Change().Pol.append(zk::model::NewCommand(typ));
    Finish(CommandItem(Dane().Pol.size() - 1));
}

void EditorOperations::DeleteCommand(int i) {
    if (!ValidCommandIndex(i))
        return;
    Change().Pol.removeAt(i);
    const int n = Dane().Pol.size();
    Finish(n > 0 ? std::optional(CommandItem(std::min(i, n - 1))) : std::nullopt);
}

void EditorOperations::MoveCommand(int i, bool up) {
    const int k = up ? i - 1 : i + 1;
    if (!ValidCommandIndex(i) || !ValidCommandIndex(k))
        return;
    Change().Pol.swapItemsAt(i, k);
    Finish(CommandItem(k));
}

void EditorOperations::RetypeCommand(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypKlawisza typ = Dane().Pol[i].kl.typ;
    if (!AskCommandType(typ) || !ValidCommandIndex(i))
        return;
    zk::model::ResetTrigger(Change().Pol[i].kl, typ);
    Finish(CommandItem(i));
}

void EditorOperations::AddCondition(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypWarunku typ = twSysKeyDown;
    if (!AskConditionType(typ) || !ValidCommandIndex(i))
        return;
    TWarunki& war = Change().Pol[i].war;
    war.append(zk::model::NewCondition(typ));
    Finish(ConditionItem(i, war.size() - 1));
}

void EditorOperations::DeleteCondition(int i, int j) {
    if (!ValidConditionIndex(i, j))
        return;
    TWarunki& war = Change().Pol[i].war;
    war.removeAt(j);
    const int n = war.size();
    Finish(n > 0 ? std::optional(ConditionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void EditorOperations::RetypeCondition(int i, int j) {
    if (!ValidConditionIndex(i, j))
        return;
    TTypWarunku typ = Dane().Pol[i].war[j].typ;
    if (!AskConditionType(typ) || !ValidConditionIndex(i, j))
        return;
    zk::model::RetypeCondition(Change().Pol[i].war[j], typ);
    Finish(ConditionItem(i, j));
}

void EditorOperations::ClearConditions(int i) {
    if (!ValidCommandIndex(i))
        return;
    Change().Pol[i].war.clear();
    Finish(CommandItem(i));
}

void EditorOperations::AddAction(int i) {
    if (!ValidCommandIndex(i))
        return;
    TTypRozkazu typ = trMapKey;
    if (!AskActionType(typ) || !ValidCommandIndex(i) || !CheckProcedureRule(Dane().Pol[i], typ))
        return;
    TRozkazy& rozk = Change().Pol[i].rozk;
    rozk.append(zk::model::NewAction(typ));
    Finish(ActionItem(i, rozk.size() - 1));
}

void EditorOperations::DeleteAction(int i, int j) {
    if (!ValidActionIndex(i, j))
        return;
    TRozkazy& rozk = Change().Pol[i].rozk;
    rozk.removeAt(j);
    const int n = rozk.size();
    Finish(n > 0 ? std::optional(ActionItem(i, std::min(j, n - 1))) : std::nullopt);
}

void EditorOperations::MoveAction(int i, int j, bool up) {
    const int k = up ? j - 1 : j + 1;
    if (!ValidActionIndex(i, j) || !ValidActionIndex(i, k))
        return;
    Change().Pol[i].rozk.swapItemsAt(j, k);
    Finish(ActionItem(i, k));
}

void EditorOperations::RetypeAction(int i, int j) {
    if (!ValidActionIndex(i, j))
        return;
    TTypRozkazu typ = Dane().Pol[i].rozk[j].typ;
    if (!AskActionType(typ) || !ValidActionIndex(i, j) || !CheckProcedureRule(Dane().Pol[i], typ))
        return;
    zk::model::RetypeAction(Change().Pol[i].rozk[j], typ);
    Finish(ActionItem(i, j));
}

void EditorOperations::ClearActions(int i) {
    if (!ValidCommandIndex(i))
        return;
    Change().Pol[i].rozk.clear();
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
    TRozkazy& rozk = Change().Pol[i].rozk;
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

void EditorOperations::DropItem(std::optional<TNodeData> source, std::optional<TNodeData> target, bool copy) {
    if (FOdswiezamTV || !source || !target || *source == *target || !ValidData(*source) ||
        !ValidData(*target))
        return;
    FOdswiezamTV = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{FOdswiezamTV};
    const TNodeData s = *source;
    const TNodeData t = *target;
    std::optional<TNodeData> dropped;
    switch (s.typ) {
    case tnWar: {
        TWszystkieDane& d = Change();
        const int at =
            DropListItem(d.Pol[s.iPol].war, s.iWar, d.Pol[t.iPol].war, t.iWar, t.typ == tnWar, copy);
        dropped = ConditionItem(t.iPol, at);
        break;
    }
    case tnRozk: {
        TWszystkieDane& d = Change();
        const int at =
            DropListItem(d.Pol[s.iPol].rozk, s.iRozk, d.Pol[t.iPol].rozk, t.iRozk, t.typ == tnRozk, copy);
        dropped = ActionItem(t.iPol, at);
        break;
    }
    case tnPol: {
        if (t.typ != tnPol)
            return; // a command goes only onto a command
        TWszystkieDane& d = Change();
        const int at = DropListItem(d.Pol, s.iPol, d.Pol, t.iPol, true, copy);
        d.Pol[at] = CopyCommand(d.Pol[at]);
        dropped = CommandItem(at);
        break;
    }
    }
    // Still guarded: the tree's own events of the rebuild are ignored.
    if (FTree)
        FTree->RebuildTree();
    SelectNode(dropped);
    SetModified();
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
        if (c.typ == tnPol)
            DeleteCommand(c.iPol);
        else if (c.typ == tnWar)
            DeleteCondition(c.iPol, c.iWar);
        else
            DeleteAction(c.iPol, c.iRozk);
        return true;
    }
    return false;
}

} // namespace zk::editor
