#pragma once
// Painting of the command tree's items.
//
// Ordinary items get a strip from the left edge of their text area to the row's right edge: the
// type name in a box (navy with white text when selected or current), then the summary in gray
// brackets. Comment commands are painted over their whole row (see CommandTreeView) with a
// gray-to-white gradient and the comment text, or navy when current. Everything is read from the
// model at paint time. An item with a finding (see analysis.h) carries its severity's mark over the
// corner of its image (a Comment command at the row's right end); a collapsed command shows the
// worst finding of all its items.
//
// The strips are painted straight into the view: Qt widgets already paint into a back buffer that
// reaches the screen in one piece, so there is no flicker to avoid with a per-item bitmap.

#include <QColor>
#include <QModelIndex>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

#include "analysis/analysis.h"

namespace zk::editor {

class TreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Gives the window's current item (FBiezNode.node); that item is painted as selected.
    using CurrentNodeFn = std::function<QModelIndex()>;

    explicit TreeDelegate(QObject* parent = nullptr);

    void setCurrentNodeFn(CurrentNodeFn fn) { FCurrentNode = std::move(fn); }
    // True when the index is the window's current item.
    bool isCurrent(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The strip of an ordinary item, from `left` to `right` (row coordinates) with the row's height.
    void DrawItemStrip(QPainter* painter, const QRect& strip, const QFont& treeFont, const QModelIndex& index,
                       bool selected) const;
    // A Comment command over the whole row rectangle; `view` tells whether it is collapsed.
    void DrawCommentRow(QPainter* painter, const QRect& row, const QFont& treeFont, const QModelIndex& index,
                        bool selected, const QWidget* view = nullptr) const;

    // Where the severity mark of an item goes, given its image's rectangle.
    static QRect ProblemMarkRect(const QRect& icon);
    // The mark to paint on the item in `view` (a collapsed command: the worst of its items).
    static std::optional<zk::analysis::Severity> ProblemShown(const QModelIndex& index, const QWidget* view);

    // The text area of an item in the view's geometry (icon excluded).
    QRect textRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    CurrentNodeFn FCurrentNode;
};

} // namespace zk::editor
