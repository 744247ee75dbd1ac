#pragma once
// The edits of the command list and the current-item bookkeeping, as plain code over FDane. The
// widgets only forward to this class; its questions go through the interfaces of questions.h and
// the tree is reached through `TreeHost`, so the logic runs (and is tested) without any window.

#include "datafile/fragment.h"
#include "editor/action_table.h"
#include "editor/node.h"
#include "editor/questions.h"
#include "editor/undo_history.h"
#include "model/model.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zk::editor {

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

// The edited data and every change to it. FDane lives here and is changed only by the methods
// of this class: the structural operations below and the edit path (EditCurrentTrigger and its
// siblings). Each of them changes the data through the edit primitives (SetCommand,
// InsertCommand, RemoveCommand, MoveCommandTo, SetConfig), which record what they change as one
// step of the undo history; the step ends with the operation. Records are found by their indexes
// at the moment of use; no pointer into the data is kept, because QVector shares its data between
// copies and a kept pointer may end up in a copy.
class EditorOperations : public QObject {
    Q_OBJECT
public:
    // `tree` may be null: the operations then select by the data alone (an item exists exactly
    // when its indexes are valid).
    EditorOperations(Questions& questions, TypeChoice& types, TreeHost* tree = nullptr,
                     QObject* parent = nullptr);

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
    // Takes back (does again) the last step: the data, then the tree, with the item the step
    // changed made current and shown on its page. Nothing while the tree is being rebuilt.
    void Undo();
    void Redo();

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

    // --- UI action states
    ActionStates ComputeActions() const;
    void UpdateActions();
    const ActionStates& Actions() const { return FActions; }

    // --- type questions (in/out type; false when cancelled or the answer is no type)
    bool AskCommandType(TTypKlawisza& typ);
    bool AskConditionType(TTypWarunku& typ);
    bool AskActionType(TTypRozkazu& typ);
    // False, after the error box, when a procedure would call a procedure.
    bool CheckProcedureRule(const TPolecenie& pol, TTypRozkazu typ);

    // --- the operations (each does nothing for invalid indexes)
    void AddCommand();
    void DeleteCommand(int i); // without the question
    void MoveCommand(int i, bool up);
    void RetypeCommand(int i);
    void AddCondition(int i);
    void DeleteCondition(int i, int j);
    void RetypeCondition(int i, int j);
    void ClearConditions(int i);
    void AddAction(int i);
    void DeleteAction(int i, int j);
    void MoveAction(int i, int j, bool up);
    void RetypeAction(int i, int j);
    void ClearActions(int i);
    // DeleteCommand, DeleteCondition or DeleteAction by the item's kind (without the question).
    void DeleteItem(const TNodeData& item);

    // --- handlers of the UI actions: they act on the tree's selected item
    void aDodajPolExecute();
    void aUsunPolExecute();
    void aPolWGoreExecute();
    void aPolWDolExecute();
    void aPolZmTypExecute();
    void aDodajWarExecute();
    void aUsunWarExecute();
    void aUsunAllWarExecute();
    void aWarZmTypExecute();
    void aDodajRozkExecute();
    void aUsunRozkExecute();
    void aUsunAllRozkExecute();
    void aRozkWGoreExecute();
    void aRozkWDolExecute();
    void aRozkZmTypExecute();
    void aCofnijExecute() { Undo(); }
    void aPonowExecute() { Redo(); }
    void aKopiujExecute();
    void aWytnijExecute();
    void aWklejExecute();
    void aPowielExecute();

    // --- copy and paste
    // The selected item (a command with everything in it, a condition or an action) as a
    // fragment; nullopt when nothing is selected.
    std::optional<zk::datafile::Fragment> CopyItem(std::optional<TNodeData> item) const;
    // Inserts copies of the fragment's items: commands after the current command, conditions and
    // actions after the current one of their kind or at the end of the current command. The
    // pasted items become one step and the first of them current. False, after an error box, when
    // nothing could be pasted (no command to paste into, a procedure call inside a procedure).
    bool Paste(const zk::datafile::Fragment& fragment);
    // Paste of the text of a fragment; a text that is not one gives an error box and changes nothing.
    bool PasteText(const QString& text);
    // A copy of the item right after it (a command with everything in it), made current.
    void Duplicate(std::optional<TNodeData> item);

    // `iPol` of the selected item, -1 when nothing is selected.
    int SelectedCommandIndex() const;

    // --- macro recording
    // Appends one key action per recorded key event to command `i` (special keys as MapSysKey
    // actions, the others as MapKey), then rebuilds, selects the command and sets the flag, even
    // for an empty recording. Nothing for an invalid index.
    void AppendMacro(int i, const TKeyCopyDataTab& keys);
    // The position of a virtual-key byte in the special-key table (left/right Control, Alt,
    // Shift), nullopt for any other key.
    static std::optional<int> SpecialKeyIndex(uint8_t vk);

    // --- drag and drop, keys of the tree
    // Drops `source` on `target`: moves it there, or copies it when `copy` (Ctrl down at the
    // moment of the drop). Conditions and actions take the target's place when the target is of
    // their kind, otherwise they go to the end of the target's command; a command only onto a
    // command. No content rule is checked. FOdswiezamTV is held for the whole reshuffle.
    void DropItem(std::optional<TNodeData> source, std::optional<TNodeData> target, bool copy);
    // A command holding copies of everything of `pol`, sharing no data with it.
    static TPolecenie CopyCommand(const TPolecenie& pol);
    // A key pressed in the tree, acting on the current item by the tree's key table, whatever the
    // enabled states of the UI actions. Returns true when it ran an operation.
    bool TreeKeyDown(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The current item changed (page index, title and info texts must follow).
    void currentChanged();
    // The property page is to be filled from the current record (FBiezNode.ReadOnly is set).
    void showSettings();
    // The enabled states were recomputed.
    void actionsChanged(const zk::editor::ActionStates& states);
    // Load replaced the whole data.
    void dataLoaded();
    // Undo or redo changed the configuration.
    void configRestored();
    // The configuration changed outside its tab (the tab shows it again).
    void configChanged();

private:
    // The only writable access to FDane; every change is made through it, by the primitives.
    TWszystkieDane& Change() { return FDane; }
    // --- the edit primitives: each changes the data and records the change in the open step
    void SetCommand(int i, TPolecenie pol);
    // SetCommand(i, command i after `change`) on a copy of it.
    template <class Fn> void ChangeCommand(int i, Fn&& change);
    void InsertCommand(int i, TPolecenie pol);
    void RemoveCommand(int i);
    void MoveCommandTo(int from, int to);
    void SetConfig(TKonfiguracja konf);
    void Record(UndoEdit edit);
    // Ends the open step (none when nothing changed; the data then still count as changed);
    // `after` is the item current after it.
    void EndStep(std::optional<TNodeData> after, std::optional<MergeKey> merge = std::nullopt);
    void UpdateModified();
    // After undo or redo: the tree and the current item follow the data.
    void AfterHistory(const UndoStep& step, bool undo);

    // Applies an edit of a value (not of the shape) to a copy of the current command when the
    // current item `fits` it and the page is not being filled, and ends it: step and repaint.
    template <class Fn> bool EditValue(bool fits, int control, Fn&& edit);
    // Drops an element of one of the lists `list` of command `si` into command `ti` (DropItem).
    template <class T>
    int DropInCommands(QVector<T> TPolecenie::*list, int si, int a, int ti, int p, bool ontoElement, bool copy);
    // Paste with `at` as the current item.
    bool PasteAt(const zk::datafile::Fragment& fragment, std::optional<TNodeData> at);
    std::optional<TNodeData> Selected() const;
    // EndStep(item), RebuildTree, SelectNode(item): the end of every completed operation.
    void Finish(std::optional<TNodeData> item);

    TWszystkieDane FDane;
    UndoHistory FHistory;
    std::optional<TNodeData> FStepBefore; // the current item when the open step began
    uint64_t FSaved = 0;                  // the history position of the saved state
    uint64_t FSavedBefore = 0;            // and before the save that is running
    bool FUnsaved = false;                // unsaved whatever the history says (SetModified, view)
    bool FUnsavedBefore = false;
    Questions& FQuestions;
    TypeChoice& FTypes;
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
