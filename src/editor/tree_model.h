#pragma once
// The command tree as an item model over the edited data.
//
// Top-level rows are the commands of FDane.Pol; the children of command i are its conditions,
// then its actions. The model copies no item data: names and summaries are read from FDane at
// every call. Only the shape (how many conditions and actions each command had) is taken at
// construction and at every rebuild(), which is a model reset: between an edit of FDane and the
// next rebuild() the rows stay those of the last rebuild, like the items of a tree control, and
// the texts of rows that no longer exist come out empty.
//
// Index encoding: internalId 0 marks a command row; a child row carries iPol + 1, so index(),
// parent() and nodeData() are O(1).
//
// The search: with a filter set, the top-level rows are only the commands that match it (the
// command itself or any of its items, see search_text.h) plus one pinned command (the current
// one), in their order; a shown command shows all its items, and MatchRole marks the rows that
// match themselves. The filter changes rows, never the data: every row still names its record
// by its indexes in FDane.

#include "analysis/analysis.h"
#include "editor/node.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QVector>
#include <optional>

class QTreeView;

namespace zk::editor {

class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        NodeKindRole = Qt::UserRole + 1, // int: the TTypNode of the item
        KindColorRole,                   // QColor: black, navy or maroon by kind
        SummaryRole,                     // QString: ItemSummary
        IsCommentRole,                   // bool: a command whose trigger type is tkKoment
        ExpandedRole,                    // bool: the command's `expanded` (command rows only)
        MatchRole,                       // bool: with a filter set, the item itself matches it
    };

    // `dane` is not owned and must outlive the model; the model only reads it.
    explicit TreeModel(const TWszystkieDane* dane, QObject* parent = nullptr);

    const TWszystkieDane* dane() const { return FDane; }

    // Reads the data afresh: a model reset. Persistent indexes (FBiezNode.node) become invalid.
    void rebuild();

    // The search text (empty or blanks: no filter). Takes effect at the next rebuild().
    void setFilter(const QString& text);
    bool filtering() const { return !FNeedle.isEmpty(); }
    // A command shown whatever the filter (-1: none). Takes effect at the next rebuild().
    void setPinned(int iPol) { FPinned = iPol; }
    int pinned() const { return FPinned; }
    // Whether the filter set by setFilter, not yet in effect, is one that no command matches (false
    // without a filter). Stops at the first match.
    bool nextFilterMatchesNothing() const;
    // Whether the item (not its children) matches the filter; false without a filter.
    bool matches(const TNodeData& data) const;
    // The top-level row of command iPol; -1 when the filter hides it.
    int rowOf(int iPol) const;

    // The data of an item of this model, none for an invalid or foreign index.
    std::optional<TNodeData> nodeData(const QModelIndex& index) const;

    // The item for the given data; invalid when no item matches.
    QModelIndex FindCommandNode(int iPol) const;
    QModelIndex FindConditionNode(int iPol, int iWar) const;
    QModelIndex FindActionNode(int iPol, int iRozk) const;
    QModelIndex FindNode(const TNodeData& data) const;

    // Bounds tests against the current contents of FDane.
    bool ValidCommandIndex(int i) const;
    bool ValidConditionIndex(int i, int j) const;
    bool ValidActionIndex(int i, int j) const;

    // Type name and summary of the record the data refer to; empty when the indexes are not valid.
    QString ItemTypeName(const TNodeData& data) const;
    QString ItemSummary(const TNodeData& data) const;

    // The findings' marks to show (not owned, kept up to date by their owner; null: none). Read at
    // every call, like the data; the owner repaints the view when they change.
    void setProblemMarks(const zk::analysis::ProblemMarks* marks) { FMarks = marks; }
    // The worst finding on the item itself; for a command with `withItems` (a collapsed command
    // line), on the command or any of its conditions and actions.
    std::optional<zk::analysis::Severity> problemAt(const TNodeData& data, bool withItems = false) const;

    // True for a command item whose trigger type is tkKoment.
    bool IsCommentNode(const QModelIndex& index) const;

    // What a screen reader says of an item: its whole line as painted, the type name followed by
    // the summary in brackets (Qt::AccessibleTextRole), and its kind, "Polecenie", "Warunek" or
    // "Rozkaz" (Qt::AccessibleDescriptionRole), followed by the severity of the worst finding on
    // the item, if any ("Rozkaz, błąd").
    QString AccessibleText(const TNodeData& data) const;
    static QString KindName(TTypNode kind);

    // Expands in the view exactly the commands whose `expanded` is set (and collapses the rest).
    // Call it right after rebuild(), with the window's rebuild guard (FOdswiezamTV) set, because
    // the view reports each expansion through its expanded() signal. Linear in the item count.
    void applyExpanded(QTreeView* view) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Shape {
        int war = 0;
        int rozk = 0;
    };
    void takeShape();
    void takeRows();
    // The command of a top-level row; -1 for a row that does not exist.
    int commandAt(int row) const;
    int commandRows() const;
    bool commandMatches(int iPol, const QString& needle) const;
    const QIcon& icon(TTypNode kind) const;

    const TWszystkieDane* FDane;
    QVector<Shape> FShape; // per command at the last rebuild
    // With a filter: the shown commands in order, and each command's row (-1: hidden).
    QString FNeedle;     // folded, in effect since the last rebuild
    QString FNextNeedle; // set by setFilter
    int FPinned = -1;
    QVector<int> FRows;
    QVector<int> FRowOf;
    // The folded search text of each command with the command it was made from; a command equal
    // to its entry's (cheap when they share their data) reuses the text.
    struct SearchEntry {
        TPolecenie pol;
        QString text;
    };
    mutable QVector<SearchEntry> FSearch;
    mutable QIcon FIcons[3];
    const zk::analysis::ProblemMarks* FMarks = nullptr;
};

} // namespace zk::editor
