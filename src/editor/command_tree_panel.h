#pragma once
// The left side of the commands tab: the tool bar, the search field and the command tree with its
// pop-up menu. It is the tree the operations rebuild and select in (TreeHost): with a search text
// the tree shows only what matches, and an item an operation selects is pinned, shown whatever the
// text. The window makes the actions and hands them in; this panel only places them. When nothing
// is there to show, a line over the tree says why: no commands at all, or none matching the search.

#include "editor/action_table.h"
#include "editor/operations.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace zk::editor {

class CommandTreeView;
class TreeModel;

class TCommandTreePanel : public QWidget, public TreeHost {
    Q_OBJECT
public:
    // The panel's least width, tool bar included.
    static constexpr int kMinWidth = 160;

    // `action` gives the window's action for an id. `macros`: whether macros can be recorded (key
    // capture is there), which enables the "Makra" button.
    TCommandTreePanel(EditorOperations& ops, std::function<QAction*(UiAction)> action, bool macros,
                      QWidget* parent = nullptr);

    CommandTreeView* Tree() const { return tv; }
    TreeModel* Model() const { return FModel; }
    QLineEdit* SearchField() const { return eSzukaj; }
    // The tool bar: above the search field, unless the window places it elsewhere (a layout that
    // adopts it takes it out of the panel's).
    QToolBar* ToolBar() const { return ToolBarTV; }
    // The line shown over an empty tree (hidden while the tree shows commands).
    QLabel* EmptyNote() const { return l_TreePusty; }
    static inline const QString kNoCommandsText =
        QStringLiteral("Brak poleceń. Dodaj pierwsze przyciskiem „Dodaj polecenie” (+).");
    static inline const QString kNoMatchText = QStringLiteral("Brak pasujących poleceń");
    // Puts the focus into the search field with its text selected (Ctrl+F).
    void FocusSearch();

    // TreeHost
    void RebuildTree() override;
    void RepaintTree() override;
    void SelectNode(std::optional<TNodeData> item) override;
    std::optional<TNodeData> SelectedData() const override;

private:
    void BuildToolBar(bool macros);
    void BuildTree();
    void BuildSearch();
    void BuildPopup();
    void AddActions(QWidget* target, std::initializer_list<UiAction> ids);

    void tvChange(const QModelIndex& current);
    void tvExpanded(const QModelIndex& index);
    void tvCollapsed(const QModelIndex& index);
    void pmTreePopup(const QPoint& pos);
    // The tree shows what matches the search text; the current item stays current.
    void ApplySearch(const QString& text);
    // Rebuilds the tree with command iPol shown whatever the search text.
    void RebuildPinned(int iPol);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Shows or hides the line over the tree, after every rebuild.
    void UpdateEmptyNote();

    EditorOperations& FOps;
    std::function<QAction*(UiAction)> FAction;
    bool FSelecting = false;
    bool FPinning = false;
    // The current item while a search matches nothing (and so shows nothing): current again when
    // the search finds something or is cleared. Forgotten at every change of the data.
    std::optional<TNodeData> FHeld;

    QToolBar* ToolBarTV = nullptr;
    QToolButton* tbMakra = nullptr;
    QAction* FMakraAction = nullptr;
    QMenu* pmTreeMakra = nullptr;
    QMenu* pmMakra = nullptr;
    CommandTreeView* tv = nullptr;
    TreeModel* FModel = nullptr;
    QLineEdit* eSzukaj = nullptr;
    QLabel* l_TreePusty = nullptr;
    QMenu* pmTree = nullptr;
    QAction* pmNazwa = nullptr;
};

} // namespace zk::editor
