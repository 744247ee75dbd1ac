#include "editor/tree_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>

namespace zk::editor {

namespace {
// Only the left button (select, drag) and the right one (select, pop-up menu) act on the tree; the
// middle and the extra buttons do nothing.
bool TreeButton(Qt::MouseButton button) {
    return button == Qt::LeftButton || button == Qt::RightButton;
}
bool TreeButtons(Qt::MouseButtons buttons) {
    return buttons == Qt::NoButton || (buttons & (Qt::LeftButton | Qt::RightButton));
}

// Like the platform's tree control, a selection marks only the item, not its indentation.
class TreeStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == QStyle::SH_ItemView_ShowDecorationSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

CommandTreeView::CommandTreeView(QWidget* parent) : QTreeView(parent), FDelegate(new TreeDelegate(this)) {
    setObjectName(QStringLiteral("tv"));
    setAccessibleName(QStringLiteral("Polecenia"));
    auto* style = new TreeStyle;
    style->setParent(this);
    setStyle(style);
    setItemDelegate(FDelegate);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setIndentation(30);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height: the view then lays out thousands of rows without asking
    // the delegate for each of them.
    setUniformRowHeights(true);
    // Drags start by themselves and end on an item of this tree.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

TreeModel* CommandTreeView::treeModel() const {
    return qobject_cast<TreeModel*>(model());
}

void CommandTreeView::rebuild() {
    TreeModel* m = treeModel();
    if (!m)
        return;
    m->rebuild();
    // With the layout pending, each expansion is only recorded and the next paint lays out the
    // whole tree once.
    scheduleDelayedItemsLayout();
    m->applyExpanded(this);
}

void CommandTreeView::selectIndex(const QModelIndex& index) {
    QItemSelectionModel* sel = selectionModel();
    if (!sel)
        return;
    if (index.isValid() && index.model() == model()) {
        sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        sel->clear();
    }
    viewport()->update();
}

QModelIndex CommandTreeView::selectedIndex() const {
    const QItemSelectionModel* sel = selectionModel();
    if (!sel)
        return {};
    const QModelIndexList rows = sel->selectedIndexes();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void CommandTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const TreeModel* m = treeModel();
    if (m && m->IsCommentNode(index)) {
        const bool selected =
            (selectionModel() && selectionModel()->isSelected(index)) || FDelegate->isCurrent(index);
        const QRect row(0, option.rect.top(), std::max(option.rect.right() + 1, viewport()->width()),
                        option.rect.height());
        FDelegate->DrawCommentRow(painter, row, option.font, index, selected, this);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

void CommandTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // Each strip reaches the right edge of its row.
    viewport()->update();
}

bool CommandTreeView::viewportEvent(QEvent* event) {
    // No tool tips on the items.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QTreeView::viewportEvent(event);
}

bool CommandTreeView::event(QEvent* event) {
    // The Menu key opens the pop-up menu at the current item's row, not at the mouse pointer.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && contextMenuPolicy() == Qt::CustomContextMenu) {
            scrollTo(current);
            emit customContextMenuRequested(visualRect(current).center());
        }
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void CommandTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CommandTreeView::dragMoveEvent(QDragMoveEvent* event) {
    // Accepted over any item while something is selected; kinds are checked by the drop itself.
    QTreeView::dragMoveEvent(event);
    const bool ok = event->source() == this && selectedIndex().isValid() &&
                    indexAt(event->position().toPoint()).isValid();
    if (ok)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CommandTreeView::startDrag(Qt::DropActions supportedActions) {
    FDragging = true;
    QTreeView::startDrag(supportedActions);
    FDragging = false;
}

void CommandTreeView::dropEvent(QDropEvent* event) {
    const QModelIndex target = indexAt(event->position().toPoint());
    if (event->source() != this || !target.isValid()) {
        event->ignore();
        return;
    }
    // The data change is the window's; the drag itself removes nothing.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const bool copy = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    emit itemDropped(target, copy);
}

void CommandTreeView::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 is the other key of the pop-up menu; the platform turns only the Menu key into a
    // context menu request, so it is made one here.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), event->modifiers());
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    emit keyDown(event->key(), event->modifiers());
    // Ctrl+arrows only scroll in the platform's tree control; Qt's would move the current item
    // away from the one just moved.
    const bool ctrlArrow = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
                           event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrlArrow) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CommandTreeView::mousePressEvent(QMouseEvent* event) {
    if (!TreeButton(event->button())) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CommandTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!TreeButton(event->button())) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CommandTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (!TreeButton(event->button())) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CommandTreeView::mouseMoveEvent(QMouseEvent* event) {
    if (!TreeButtons(event->buttons())) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

} // namespace zk::editor
