/*
 * Maps tree indexes onto commands and their items by number alone. nodeData decodes an index into
 * a kind and positions, while index() and the Find methods encode positions back into an index.
 * Both consult FShape from the last rebuild and, with a filter, FRows and FRowOf, which translate
 * between top-level rows and command numbers. rebuild() is the only place these arrays change,
 * inside a model reset, and it is also where a pending filter takes effect. Texts, findings and
 * expansion states are looked up in FDane and FMarks at each call; only the per-command search
 * texts and the three icons are cached, in mutable members.
 */
#include "editor/tree_model.h"

#include "editor/tree_icons.h"
#include "model/search_text.h"
#include "model/summaries.h"

#include <QTreeView>

namespace zk::editor {

namespace {
// Child ids are iPol + 1, so 0 is free to mark a top-level row; the children of command 0 carry id
// 1.
constexpr quintptr kCommandMarker = 0;
} // namespace

TreeModel::TreeModel(const TWszystkieDane* dane, QObject* parent) : QAbstractItemModel(parent), FDane(dane) {
    takeShape();
}

void TreeModel::takeShape() {
    FShape.clear();
    // Without data the shape stays empty and the model has no rows.
    if (!FDane)
        return;
    FShape.reserve(FDane->Pol.size());
    for (const TPolecenie& p : FDane->Pol)
        FShape.append(Shape{int(p.war.size()), int(p.rozk.size())});
}

void TreeModel::rebuild() {
    beginResetModel();
    // FNeedle must take the pending filter before takeRows, which filters by it; takeShape runs
    // first because takeRows sizes FRowOf from FShape.
    FNeedle = FNextNeedle;
    takeShape();
    takeRows();
    endResetModel();
}

void TreeModel::setFilter(const QString& text) {
    // Trimming before folding means blanks alone give an empty needle, that is, no filter; nothing
    // is rebuilt here.
    FNextNeedle = zk::model::FoldForSearch(text.trimmed());
}

// Tests the live FDane rather than the shape of the last rebuild, so it answers for the rows the
// next rebuild would make; the pinned command does not count as a match.
bool TreeModel::nextFilterMatchesNothing() const {
    if (FNextNeedle.isEmpty() || !FDane)
        return false;
    for (int i = 0; i < FDane->Pol.size(); ++i)
        if (commandMatches(i, FNextNeedle))
            return false;
    return true;
}

// iPol must be a valid index of FDane->Pol. FSearch is kept as long as FDane->Pol, and an entry's
// text is remade only when it was never made (a null QString) or the command differs from the
// stored copy, so an edited or shifted command gets a fresh text at its next test.
bool TreeModel::commandMatches(int iPol, const QString& needle) const {
    const TPolecenie& pol = FDane->Pol[iPol];
    if (FSearch.size() != FDane->Pol.size())
        FSearch.resize(FDane->Pol.size());
    SearchEntry& e = FSearch[iPol];
    if (e.text.isNull() || !(e.pol == pol)) {
        e.pol = pol;
        e.text = zk::model::SearchText(pol);
    }
    return e.text.contains(needle);
}

// Without a filter both vectors stay empty and command i is row i. Example: 5 commands, matches at
// 1 and 3, FPinned 4: FRows = {1, 3, 4}, FRowOf = {-1, 0, -1, 1, 2}.
void TreeModel::takeRows() {
    FRows.clear();
    FRowOf.clear();
    if (!filtering() || !FDane)
        return;
    const int n = int(FShape.size());
    FRowOf.fill(-1, n);
    for (int i = 0; i < n; ++i) {
        if (commandMatches(i, FNeedle) || i == FPinned) {
            FRowOf[i] = int(FRows.size());
            FRows.append(i);
        }
    }
}

int TreeModel::commandRows() const {
    return filtering() ? int(FRows.size()) : int(FShape.size());
}

// Returns -1 past the last row, which nodeData, index and rowCount turn into an invalid or empty
// result.
int TreeModel::commandAt(int row) const {
    if (row < 0 || row >= commandRows())
        return -1;
    return filtering() ? FRows[row] : row;
}

int TreeModel::rowOf(int iPol) const {
    // Range is checked against FShape, so a command added to FDane after the last rebuild has no
    // row until the next one.
    if (iPol < 0 || iPol >= FShape.size())
        return -1;
    return filtering() ? FRowOf[iPol] : iPol;
}

// Tests only the item's own record, not its children, and builds that record's search text afresh
// at each call, without the FSearch cache.
bool TreeModel::matches(const TNodeData& data) const {
    if (!filtering() || !ValidNodeData(*FDane, data))
        return false;
    const TPolecenie& pol = FDane->Pol[data.iPol];
    switch (data.typ) {
    case tnPol:
        return zk::model::SearchText(pol.kl).contains(FNeedle);
    case tnWar:
        return zk::model::SearchText(pol.war[data.iWar]).contains(FNeedle);
    case tnRozk:
        return zk::model::SearchText(pol.rozk[data.iRozk]).contains(FNeedle);
    }
    return false;
}

// Child positions are checked against FShape, not FDane, so between an edit and the next rebuild
// they can name records FDane no longer has; the text lookups then give empty strings. Example: a
// command with 2 conditions and 3 actions; child row 3 is past the conditions, so it is action 3 -
// 2 = 1.
std::optional<TNodeData> TreeModel::nodeData(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.column() != 0)
        return std::nullopt;
    const quintptr id = index.internalId();
    const int row = index.row();
    if (id == kCommandMarker) {
        const int iPol = commandAt(row);
        if (iPol < 0)
            return std::nullopt;
        return TNodeData{tnPol, iPol, 0, 0};
    }
    // id is at least 1 here, so iPol is never negative.
    const qsizetype iPol = qsizetype(id - 1);
    if (iPol >= FShape.size())
        return std::nullopt;
    const Shape& s = FShape[iPol];
    if (row < s.war)
        return TNodeData{tnWar, int(iPol), 0, row};
    if (row - s.war < s.rozk)
        return TNodeData{tnRozk, int(iPol), row - s.war, 0};
    return std::nullopt;
}

QModelIndex TreeModel::FindCommandNode(int iPol) const {
    const int row = rowOf(iPol);
    if (row < 0)
        return {};
    return createIndex(row, 0, kCommandMarker);
}

QModelIndex TreeModel::FindConditionNode(int iPol, int iWar) const {
    // rowOf is checked first, so a hidden command's items are not found either, and FShape[iPol]
    // is read only once iPol is known to be in range.
    if (rowOf(iPol) < 0 || iWar < 0 || iWar >= FShape[iPol].war)
        return {};
    return createIndex(iWar, 0, quintptr(iPol) + 1);
}

QModelIndex TreeModel::FindActionNode(int iPol, int iRozk) const {
    if (rowOf(iPol) < 0 || iRozk < 0 || iRozk >= FShape[iPol].rozk)
        return {};
    // Actions follow all of the command's conditions in row order.
    return createIndex(FShape[iPol].war + iRozk, 0, quintptr(iPol) + 1);
}

QModelIndex TreeModel::FindNode(const TNodeData& data) const {
    switch (data.typ) {
    case tnPol:
        return FindCommandNode(data.iPol);
    case tnWar:
        return FindConditionNode(data.iPol, data.iWar);
    case tnRozk:
        return FindActionNode(data.iPol, data.iRozk);
    }
    return {};
}

bool TreeModel::ValidCommandIndex(int i) const {
    // The :: prefix reaches the free function of the same name, which this member would otherwise
    // hide.
    return ::ValidCommandIndex(*FDane, i);
}

bool TreeModel::ValidConditionIndex(int i, int j) const {
    return ::ValidConditionIndex(*FDane, i, j);
}

bool TreeModel::ValidActionIndex(int i, int j) const {
    return ::ValidActionIndex(*FDane, i, j);
}

QString TreeModel::ItemTypeName(const TNodeData& data) const {
    // Bounds are checked against the live FDane, so a row left over from before an edit gives an
    // empty name instead of reading past the end.
    switch (data.typ) {
    case tnPol:
        if (ValidCommandIndex(data.iPol))
            return zk::model::TriggerTypeName(FDane->Pol[data.iPol].kl);
        break;
    case tnWar:
        if (ValidConditionIndex(data.iPol, data.iWar))
            return zk::model::ConditionTypeName(FDane->Pol[data.iPol].war[data.iWar]);
        break;
    case tnRozk:
        if (ValidActionIndex(data.iPol, data.iRozk))
            return zk::model::ActionTypeName(FDane->Pol[data.iPol].rozk[data.iRozk]);
        break;
    }
    return {};
}

QString TreeModel::ItemSummary(const TNodeData& data) const {
    switch (data.typ) {
    case tnPol:
        if (ValidCommandIndex(data.iPol))
            return zk::model::TriggerSummary(FDane->Pol[data.iPol].kl);
        break;
    case tnWar:
        if (ValidConditionIndex(data.iPol, data.iWar))
            return zk::model::ConditionSummary(FDane->Pol[data.iPol].war[data.iWar]);
        break;
    case tnRozk:
        if (ValidActionIndex(data.iPol, data.iRozk))
            return zk::model::ActionSummary(FDane->Pol[data.iPol].rozk[data.iRozk]);
        break;
    }
    return {};
}

bool TreeModel::IsCommentNode(const QModelIndex& index) const {
    const auto nd = nodeData(index);
    return nd && nd->typ == tnPol && ValidCommandIndex(nd->iPol) && FDane->Pol[nd->iPol].kl.typ == tkKoment;
}

QString TreeModel::KindName(TTypNode kind) {
    switch (kind) {
    case tnPol:
        return QStringLiteral("Polecenie");
    case tnWar:
        return QStringLiteral("Warunek");
    case tnRozk:
        return QStringLiteral("Rozkaz");
    }
    return {};
}

QString TreeModel::AccessibleText(const TNodeData& data) const {
    return ItemTypeName(data) + QStringLiteral(" [") + ItemSummary(data) + QLatin1Char(']');
}

// withItems matters only for a command, where it selects FMarks->InCommand; a condition or action
// reports only its own mark.
std::optional<zk::analysis::Severity> TreeModel::problemAt(const TNodeData& data, bool withItems) const {
    using zk::analysis::ItemRef;
    if (!FMarks || !FDane || !ValidNodeData(*FDane, data))
        return std::nullopt;
    switch (data.typ) {
    case tnPol:
        return withItems ? FMarks->InCommand(data.iPol) : FMarks->At(ItemRef{data.iPol, ItemRef::Command, 0});
    case tnWar:
        return FMarks->At(ItemRef{data.iPol, ItemRef::Condition, data.iWar});
    case tnRozk:
        return FMarks->At(ItemRef{data.iPol, ItemRef::Action, data.iRozk});
    }
    return std::nullopt;
}

void TreeModel::applyExpanded(QTreeView* view) const {
    if (!view || view->model() != this || !FDane)
        return;
    const int n = commandRows();
    auto expanded = [this](int row) {
        const int i = commandAt(row);
        return i >= 0 && i < FDane->Pol.size() && FDane->Pol[i].expanded;
    };
    // When every shown command is expanded, a single expandAll replaces n separate calls; with no
    // rows, all starts false and the loop does nothing.
    bool all = n > 0;
    for (int r = 0; r < n && all; ++r)
        all = expanded(r);
    if (all) {
        // One layout pass for the whole tree.
        view->expandAll();
        return;
    }
    // Right after a reset the view's layout is pending, so each call only records the state.
    // Collapsing touches only items the view has open.
    for (int r = 0; r < n; ++r) {
        // Rows are numbered as shown, so commandAt maps a filtered row to its command's expanded
        // flag.
        const QModelIndex idx = createIndex(r, 0, kCommandMarker);
        const bool want = expanded(r);
        if (want)
            view->expand(idx);
        else if (view->isExpanded(idx))
            view->collapse(idx);
    }
}

const QIcon& TreeModel::icon(TTypNode kind) const {
    // The kind's value is used as the index into the three-entry FIcons; each image is drawn once,
    // at its first request.
    QIcon& ic = FIcons[kind];
    if (ic.isNull())
        ic = TreeIcon(kind);
    return ic;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    // Only column 0 exists; a top-level row gets id 0, and a child gets its command's number + 1,
    // found through commandAt so a filtered row reaches the right command.
    if (!parent.isValid())
        return row < commandRows() ? createIndex(row, 0, kCommandMarker) : QModelIndex();
    if (parent.model() != this || parent.internalId() != kCommandMarker || parent.column() != 0)
        return {};
    const int iPol = commandAt(parent.row());
    if (iPol < 0)
        return {};
    const Shape& s = FShape[iPol];
    if (row >= s.war + s.rozk)
        return {};
    return createIndex(row, 0, quintptr(iPol) + 1);
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kCommandMarker)
        return {};
    // Goes through FindCommandNode, so the parent carries its filtered row; a child of a command
    // the filter hides gets no parent.
    return FindCommandNode(int(child.internalId() - 1));
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return commandRows();
    // A condition or action (id other than 0) has no rows under it.
    if (parent.column() != 0 || parent.internalId() != kCommandMarker)
        return 0;
    const int iPol = commandAt(parent.row());
    if (iPol < 0)
        return 0;
    return FShape[iPol].war + FShape[iPol].rozk;
}

int TreeModel::columnCount(const QModelIndex& parent) const {
    // Children have no children; columnCount must then be 0 for the tester's consistency checks.
    if (parent.isValid() && parent.internalId() != kCommandMarker)
        return 0;
    return 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const auto nd = nodeData(index);
    if (!nd)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Gives only the type name; the delegate paints the summary itself.
        return ItemTypeName(*nd);
    case Qt::DecorationRole:
        return icon(nd->typ);
    case Qt::ForegroundRole:
        return KindColor(nd->typ);
    case Qt::AccessibleTextRole:
        return AccessibleText(*nd);
    case Qt::AccessibleDescriptionRole:
        // For example, an action with a finding gives "Rozkaz, " followed by SeverityName of its
        // severity; without a finding, just "Rozkaz".
        if (const auto problem = problemAt(*nd))
            return KindName(nd->typ) + QStringLiteral(", ") + zk::analysis::SeverityName(*problem);
        return KindName(nd->typ);
    case NodeKindRole:
        return int(nd->typ);
    case KindColorRole:
        return KindColor(nd->typ);
    case SummaryRole:
        return ItemSummary(*nd);
    case IsCommentRole:
        return nd->typ == tnPol && ValidCommandIndex(nd->iPol) && FDane->Pol[nd->iPol].kl.typ == tkKoment;
    case ExpandedRole:
        if (nd->typ == tnPol && ValidCommandIndex(nd->iPol))
            return FDane->Pol[nd->iPol].expanded;
        // Conditions and actions have no expansion state, so they get an empty QVariant.
        return {};
    case MatchRole:
        return matches(*nd);
    default:
        return {};
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
    const auto nd = nodeData(index);
    if (!nd)
        return Qt::NoItemFlags;
    // Every valid item can be dragged and can take drops; conditions and actions also get
    // ItemNeverHasChildren, so the view does not ask for their children.
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (nd->typ != tnPol)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

} // namespace zk::editor
