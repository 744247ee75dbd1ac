#pragma once
// The structural edits of the command list and the current-item bookkeeping, as plain code over
// FDane. The widgets only forward to this class; its questions go through `Questions` and the tree
// is reached through `TreeHost`, so the logic runs (and is tested) without any window.

#include "editor/node.h"
#include "model/model.h"

#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zk::editor {

// Which of the three type lists a type choice is about.
enum class TypeKind { Command, Condition, Action };

// Number of types of a kind (8 triggers, 7 conditions, 18 actions).
int TypeCount(TypeKind kind);

// Everything the editor asks the user. The window answers with real boxes and the type dialog;
// tests answer with scripted values.
class Questions {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~Questions() = default;
    // A Yes/No question (question icon); true for Yes.
    virtual bool Ask(const QString& text, const QString& caption) = 0;
    // A Yes/No/Cancel question (question icon).
    virtual Answer AskYesNoCancel(const QString& text, const QString& caption) = 0;
    // The type selection dialog with `preselected` selected; nullopt when cancelled.
    virtual std::optional<int> ChooseType(TypeKind kind, int preselected) = 0;
    // An error box (error icon, OK).
    virtual void Error(const QString& text, const QString& caption) = 0;
};

inline const QString kCaptionConfirm = QStringLiteral("Potwierdzenie");
inline const QString kCaptionError = QStringLiteral("Błąd");

// The tree the operations rebuild and select in. SelectNode must make the item for `item` (found
// with the find operations) the tree's selection and report it back through
// EditorOperations::ShowNode, or report "none" when no item matches.
class TreeHost {
public:
    virtual ~TreeHost() = default;
    virtual void RebuildTree() = 0;
    virtual void SelectNode(std::optional<TNodeData> item) = 0;
    // The data of the tree's selected item; nullopt when nothing (or an item without data) is selected.
    virtual std::optional<TNodeData> SelectedData() const = 0;
};

// Enabled state of every UI action of the tree's action list (and of bbKonf_Zapisz).
struct ActionStates {
    bool aDodajPol = true;
    bool aUsunPol = false;
    bool aPolWGore = false;
    bool aPolWDol = false;
    bool aPolZmTyp = false;
    bool aDodajWar = false;
    bool aUsunWar = false;
    bool aUsunAllWar = false;
    bool aWarZmTyp = false;
    bool aDodajRozk = false;
    bool aUsunRozk = false;
    bool aUsunAllRozk = false;
    bool aRozkWGore = false;
    bool aRozkWDol = false;
    bool aRozkZmTyp = false;
    bool aMakroKey = false;
    bool aZapisz = false;
    bool bbKonf_Zapisz = false;

    // (objectName, enabled) of every entry, for applying the states to widgets by name.
    std::vector<std::pair<const char*, bool>> Entries() const;
    bool operator==(const ActionStates&) const = default;
};

// Index of the property page for a tree item (0 = the empty page); `data` nullopt or out of range
// gives 0.
int PageIndexFor(const TWszystkieDane& dane, std::optional<TNodeData> data);

class EditorOperations : public QObject {
    Q_OBJECT
public:
    // `dane` is FDane, owned by the window; it must outlive this object. `tree` may be null: the
    // operations then select by the data alone (an item exists exactly when its indexes are valid).
    EditorOperations(TWszystkieDane& dane, Questions& questions, TreeHost* tree = nullptr,
                     QObject* parent = nullptr);

    TWszystkieDane& Dane() { return FDane; }
    const TWszystkieDane& Dane() const { return FDane; }
    void SetTreeHost(TreeHost* tree) { FTree = tree; }

    // --- bounds tests
    bool ValidCommandIndex(int i) const;
    bool ValidConditionIndex(int i, int j) const;
    bool ValidActionIndex(int i, int j) const;
    bool ValidData(const TNodeData& d) const;

    // --- the modified flag
    bool Zmod() const { return FZmod; }
    void SetModified();     // FZmod := True, then UpdateActions
    void ClearModified();   // FZmod := False, then UpdateActions (after a save)
    void RestoreModified(); // a failed save: FZmod := True again, then UpdateActions

    // --- the current item
    const TBiezNode& BiezNode() const { return FBiezNode; }
    std::optional<TNodeData> Current() const { return FCurrent; }
    bool CurrentValid() const;
    int CurrentPageIndex() const { return FPageIndex; }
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

    // `iPol` of the selected item, -1 when nothing is selected.
    int SelectedCommandIndex() const;

signals:
    // The current item changed (page index, title and info texts must follow).
    void currentChanged();
    // The property page is to be filled from the current record (FBiezNode.ReadOnly is set).
    void showSettings();
    // The enabled states were recomputed.
    void actionsChanged(const zk::editor::ActionStates& states);

private:
    std::optional<TNodeData> Selected() const;
    // RebuildTree, SelectNode(item), set the modified flag: the end of every completed operation.
    void Finish(std::optional<TNodeData> item);

    TWszystkieDane& FDane;
    Questions& FQuestions;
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
