#pragma once
// The property pages: built from the page table into the panel's page stack, filled from the
// current record (ShowSettings) and written back through the operations' edit path on every
// change (StoreSettings, which writes all controls of the page).

#include "editor/pages/page_controls.h"
#include "editor/pages/page_table.h"
#include "editor/questions.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <vector>

class QComboBox;
class QContextMenuEvent;
class QLineEdit;
class QWidget;

namespace zk::editor {

class EditorOperations;
class PropertyPanel;

class PropertyPages : public QObject {
    Q_OBJECT
public:
    // Builds every page into `panel`. The prompts' files, colors, placement and keys answer the
    // browse buttons, the colour boxes, the placement buttons and the key buttons (a null one
    // disables its buttons).
    PropertyPages(PropertyPanel& panel, EditorOperations& ops, const Prompts& prompts,
                  QObject* parent = nullptr);

    // Fills the controls of the current item's page from its record.
    void ShowSettings();
    // Writes all controls of the current item's page into its record (nothing while the page is
    // being filled).
    // `control`: the control being typed into (its index on the page), whose successive changes
    // make one undo step; -1 for any other change.
    void StoreSettings(int control = -1);

    // A text longer than this is not edited in its page: laying out a line of millions of
    // characters would freeze the window. The edit shows its start, read-only, with a note, and
    // the text is stored whole, as it is.
    static constexpr qsizetype kLongTextChars = 200000;

    // The control of the page table named `name`, null when there is none.
    QWidget* Control(const QString& name) const;

    // The name lists of the pages, rebuilt each time their page is filled.
    static void FillProcedureNames(QComboBox* combo, const TWszystkieDane& dane);
    static void FillVariableNames(QComboBox* combo, const TWszystkieDane& dane, const QString& current);
    // The drives A: to Z:, and the letter itself as a 27th item when it is another character (a
    // hand-edited file), so that DriveFromList gives it back.
    static void FillDriveList(QComboBox* combo, QChar letter);
    static QChar DriveFromList(const QComboBox* combo);

protected:
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z (and the undo and redo items of an edit's context menu) in a
    // page's text field act on the editor's history; the field's own undo is not a second one.
    // Leaving a text field, or Enter in it, ends the typing into it (EditorOperations::EndTyping).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The field each control of a type's page edits, resolved from the field table when the pages
    // are built: [type][control], null for a control that edits none.
    template <class R> using FieldRows = std::vector<std::vector<const zk::model::TField<R>*>>;
    // A control a rule enables.
    struct RuleTarget {
        const pages::CtlDef* def;
        QWidget* widget;
    };

    void Build(PropertyPanel& panel);
    void BuildPage(const pages::PageDef& page, QWidget* w);
    void ResolveFields();
    const pages::PageDef* CurrentPage() const;
    void Changed(const pages::PageDef& page, int ctlIndex);
    void Clicked(const pages::PageDef& page, int ctlIndex);
    void ChooseFile(const pages::CtlDef& def, const pages::BuiltControl& button);
    void EditPlacement(const pages::PageDef& page, int ctlIndex);
    void CaptureKey(const pages::PageDef& page);
    // The key of a Key trigger, with the modifiers held as conditions and the conflict note.
    void CaptureTriggerKey(const pages::PageDef& page);
    // "Przejdź do procedury": the procedure the current CallProc names becomes the current item.
    void GoToProcedure();
    void ApplyRule(pages::Rule rule);
    void KeepHistory(QWidget* control);
    void HistoryMenu(QLineEdit* edit, QContextMenuEvent* event);
    template <class R> const std::vector<const zk::model::TField<R>*>* FieldsOf(const R& record) const;
    template <class R> void Show(const pages::PageDef& page, const R& record);
    template <class R> void Store(const pages::PageDef& page, R& record);

    EditorOperations& FOps;
    QPointer<EditorOperations> FOpsAlive; // null once the operations are gone (the window closing)
    Prompts FPrompts;
    std::vector<std::vector<pages::BuiltControl>> FControls; // [page][control], as the table lists them
    FieldRows<TKlawisz> FTriggerFields;
    FieldRows<TWarunek> FConditionFields;
    FieldRows<TRozkaz> FActionFields;
    std::array<std::vector<RuleTarget>, pages::kRuleCount> FRuleTargets; // by pages::Rule
    bool FShowing = false;
};

} // namespace zk::editor
