#pragma once
// The core of the editing: the data, the history of their changes, the modified flag and the
// current item, as plain code over FDane. Changes are made through an EditStep (edit_step.h); the
// operations built on it live beside this class, one concern per file (structure_edits.h,
// copy_paste.h, drag_drop.h, macros.h), and the window's actions on the tree in tree_actions.h.
// The tree is reached through `TreeHost`, so the logic runs (and is tested) without any window.

#include "editor/action_table.h"
#include "editor/node.h"
#include "editor/questions.h"
#include "editor/undo_history.h"
#include "model/model.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace zk::editor {

class EditStep;

// Number of types of a kind (8 triggers, 7 conditions, 18 actions).
int TypeCount(TypeKind kind);

// The tree the operations rebuild and select in. SelectNode must make the item for `item` (found
// with the find operations) the tree's selection and report it back through
// EditorOperations::ShowNode, or report "none" when no item matches.
class TreeHost {
public:
    virtual ~TreeHost() = default;
    virtual void RebuildTree() = 0;
    // Repaints the items after a change of values only (the shape is unchanged).
    virtual void RepaintTree() = 0;
    virtual void SelectNode(std::optional<TNodeData> item) = 0;
    // The data of the tree's selected item; nullopt when nothing (or an item without data) is selected.
    virtual std::optional<TNodeData> SelectedData() const = 0;
};

// The edited data and every change to it. FDane lives here and is changed only through an open
// EditStep (edit_step.h), whose primitives record what they change as one step of the undo
// history; the step ends with the operation. Records are found by their indexes at the moment of
// use; no pointer into the data is kept, because QVector shares its data between copies and a kept
// pointer may end up in a copy.
class EditorOperations : public QObject {
    Q_OBJECT
public:
    // `tree` may be null: the operations then select by the data alone (an item exists exactly
    // when its indexes are valid).
    explicit EditorOperations(TreeHost* tree = nullptr, QObject* parent = nullptr);

    // The data, read-only; a copy is a snapshot that no later edit reaches.
    const TWszystkieDane& Dane() const { return FDane; }
    void SetTreeHost(TreeHost* tree) { FTree = tree; }

    // Takes `data` as the whole edited data (a file just read): the tree is rebuilt, nothing is
    // current and nothing counts as changed.
    void Load(TWszystkieDane data);
    // Replaces the whole data by `data` (a restored backup) as one step of the history, so undo
    // brings the data before it back; the tree is rebuilt and nothing is current.
    void ReplaceData(TWszystkieDane data);

    // --- bounds tests
    bool ValidCommandIndex(int i) const;
    bool ValidConditionIndex(int i, int j) const;
    bool ValidActionIndex(int i, int j) const;
    bool ValidData(const TNodeData& d) const;

    // --- the modified flag: set while the data differ from the state last saved (or loaded).
    // It follows the history: undoing back to the saved state clears it.
    bool Zmod() const { return FZmod; }
    // Marks the data as unsaved whatever the history says (until the next save), then UpdateActions.
    void SetModified();
    // The data as they stand are the saved state (a save is starting), then UpdateActions.
    void ClearModified();
    // A failed save: the saved state is the one before ClearModified again, then UpdateActions.
    void RestoreModified();

    // --- undo and redo
    const UndoHistory& History() const { return FHistory; }
    // True while an EditStep is open.
    bool StepOpen() const { return FStepOpen; }
    // Takes back (does again) the last step: the data, then the tree, with the item the step
    // changed made current and shown on its page. Nothing while the tree is being rebuilt or a step
    // is open.
    void Undo();
    void Redo();

    // --- typing
    // Successive edits of one field of one item (typing into it) make one step until the typing
    // ends: the focus leaves the field, Enter is pressed in it, or another change begins (an
    // EditStep with another merge key). The step is then closed, so the next change is a step of
    // its own, and typingEnded tells what the typing changed. Nothing while a step is open or the
    // tree is being rebuilt, or when the newest step is no typing.
    void EndTyping();

    // --- the current item
    const TBiezNode& BiezNode() const { return FBiezNode; }
    std::optional<TNodeData> Current() const { return FCurrent; }
    bool CurrentValid() const;
    int CurrentPageIndex() const { return FPageIndex; }
    // The records of the current item, looked up now; null when there is none of that kind.
    const TPolecenie* CurrentCommand() const;
    const TWarunek* CurrentCondition() const;
    const TRozkaz* CurrentAction() const;
    // Computes FBiezNode for the item (nullopt = none); `node` is the tree item, if any.
    void SetCurrentNode(std::optional<TNodeData> item, const QPersistentModelIndex& node = {});
    // SetCurrentNode, then fills the property page with ReadOnly set.
    void ShowNode(std::optional<TNodeData> item, const QPersistentModelIndex& node = {});
    // Makes the item the tree's selection and current (nullopt or an invalid item: none).
    void SelectNode(std::optional<TNodeData> item);
    // Rebuilds the tree with FOdswiezamTV set; neither the current item nor FZmod change.
    void RebuildTree();
    bool OdswiezamTV() const { return FOdswiezamTV; }
    // While it lives, OdswiezamTV() is true: the items of the tree are being reshuffled, and the
    // tree's own events (selection, expansion) are not acted on. Holds nest.
    class TreeHold {
    public:
        explicit TreeHold(EditorOperations& ops) : FFlag(ops.FOdswiezamTV), FWas(std::exchange(FFlag, true)) {}
        ~TreeHold() { FFlag = FWas; }
        TreeHold(const TreeHold&) = delete;
        TreeHold& operator=(const TreeHold&) = delete;

    private:
        bool& FFlag;
        bool FWas;
    };
    // The tree's expand/collapse of a command item: store it and set the modified flag. Ignored
    // while the tree is being rebuilt and for anything but a valid command item.
    void SetExpanded(const TNodeData& item, bool expanded);

    // --- the edit path of the property pages
    // Each applies `edit` to the record of the current item (the trigger of the current command;
    // the current condition; the current action), sets the modified flag and repaints the tree. Nothing
    // happens, and false comes back, while the page is being filled (BiezNode().ReadOnly) or when the current
    // item has no such record.
    // An edit that changes nothing is no step. Successive edits with the same `control` (>= 0: the
    // page's control being typed into) of the same item become one step.
    bool EditCurrentTrigger(const std::function<void(TKlawisz&)>& edit, int control = -1);
    bool EditCurrentCondition(const std::function<void(TWarunek&)>& edit, int control = -1);
    bool EditCurrentAction(const std::function<void(TRozkaz&)>& edit, int control = -1);
    // The configuration tab's edit: the same, without a tree to repaint.
    bool EditConfig(const std::function<void(TKonfiguracja&)>& edit, int control = -1);
    // After a save that wrote characters the data file lacks as "?": the texts and characters
    // become what the file holds, as one step (undo brings the typed ones back); the tree, the
    // page and the configuration tab follow. False when nothing had to change.
    bool ToStoredForm();

    // A new item, or an item given a new type, has just become current: its page is where the
    // user goes on (newItemShown).
    void AnnounceNewItem() { emit newItemShown(); }

    // --- the enabled states of the UI actions (ComputeActions, action_states.h), kept up to date
    void UpdateActions();
    const ActionStates& Actions() const { return FActions; }

signals:
    // The current item changed (page index, title and info texts must follow).
    void currentChanged();
    // The property page is to be filled from the current record (FBiezNode.ReadOnly is set).
    void showSettings();
    // The enabled states were recomputed.
    void actionsChanged(const zk::editor::ActionStates& states);
    // Load replaced the whole data.
    void dataLoaded();
    // An edit, undo or redo changed the data (also the configuration).
    void dataEdited();
    // Undo or redo changed the configuration.
    void configRestored();
    // The configuration changed outside its tab (the tab shows it again).
    void configChanged();
    // AnnounceNewItem: the window moves the focus to the first control of the item's page.
    void newItemShown();
    // EndTyping closed `step`, the step that the typing made (the newest of the history). A handler
    // may complete it: EditStep::Join.
    void typingEnded(const zk::editor::UndoStep& step);

private:
    friend class EditStep;
    // Ends the open step (none when nothing changed; the data then still count as changed);
    // `after` is the item current after it.
    void EndStep(std::optional<TNodeData> after, std::optional<MergeKey> merge = std::nullopt);
    void UpdateModified();
    // After undo or redo: the tree and the current item follow the data.
    void AfterHistory(const UndoStep& step, bool undo);

    // Applies an edit of a value (not of the shape) to a copy of the current command when the
    // current item `fits` it and the page is not being filled, and ends it: step and repaint.
    template <class Fn> bool EditValue(bool fits, int control, Fn&& edit);

    TWszystkieDane FDane;
    UndoHistory FHistory;
    bool FStepOpen = false;               // an EditStep is open
    std::optional<TNodeData> FStepBefore; // the current item when the open step began
    uint64_t FSaved = 0;                  // the history position of the saved state
    uint64_t FSavedBefore = 0;            // and before the save that is running
    bool FUnsaved = false;                // unsaved whatever the history says (SetModified, view)
    bool FUnsavedBefore = false;
    TreeHost* FTree;
    bool FZmod = false;
    bool FOdswiezamTV = false;
    TBiezNode FBiezNode;
    std::optional<TNodeData> FCurrent;
    int FPageIndex = 0;
    ActionStates FActions;
};

// Tree item data for each kind.
inline TNodeData CommandItem(int i) {
    return TNodeData{tnPol, i, 0, 0};
}
inline TNodeData ConditionItem(int i, int j) {
    return TNodeData{tnWar, i, 0, j};
}
inline TNodeData ActionItem(int i, int j) {
    return TNodeData{tnRozk, i, j, 0};
}

} // namespace zk::editor
