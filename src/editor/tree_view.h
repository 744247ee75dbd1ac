#pragma once
// The tree view `tv` of the command tree: one column, no header, indent 30, single selection,
// no in-place editing, no tool tips. Items are dragged onto other items of the same tree; the
// drop and the keys are reported to the window, which hands them to the operations. It owns a TreeDelegate
// and paints Comment commands over their whole row (indentation and image area included).

#include "editor/tree_delegate.h"
#include "editor/tree_model.h"

#include <QTreeView>

namespace zk::editor {

class CommandTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CommandTreeView(QWidget* parent = nullptr);

    TreeDelegate* treeDelegate() const { return FDelegate; }
    // The model as a TreeModel (null when another model or none is set).
    TreeModel* treeModel() const;

    // Rebuilds the model and expands exactly the commands whose `expanded` is set. The view emits
    // expanded() for them: the window's rebuild guard must be set around this call.
    void rebuild();

    // Makes the item the tree's only selection and its current index, opening its command and
    // scrolling it into view; an invalid index clears the selection. Then repaints. The view's
    // selection signals fire as for a user's choice (the window's tvChange).
    void selectIndex(const QModelIndex& index);
    // The selected item, invalid when there is none.
    QModelIndex selectedIndex() const;
    // True while an item is being dragged from this tree (the drag runs its own event loop).
    bool Dragging() const { return FDragging; }

signals:
    // An item was dropped on `target` (the source is the selected item). `copy`: Ctrl was down at
    // the moment of the drop, as the keyboard state says.
    void itemDropped(const QModelIndex& target, bool copy);
    // A key went down in the tree; the tree handles it in its usual way afterwards.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TreeDelegate* FDelegate;
    bool FDragging = false;
};

} // namespace zk::editor
