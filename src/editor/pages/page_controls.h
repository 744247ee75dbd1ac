#pragma once
// The kinds of control the property pages are made of (pages::Ctl). Each kind has one triple:
// building its widgets onto a page, showing a field's value in them, and storing their value into
// the field. The field is resolved from the field table before (once, when the pages are built),
// so showing and storing look nothing up.

#include "editor/pages/page_table.h"
#include "editor/questions.h"
#include "model/field_table.h"

#include <functional>
#include <span>
#include <vector>

class QButtonGroup;
class QLabel;
class QObject;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace zk::editor::pages {

// A control as built: its widget and the widgets that serve it.
struct BuiltControl {
    QWidget* widget = nullptr;
    QLabel* longTextNote = nullptr;    // Edit, NameCombo: the note shown for a text too long to edit
    QLabel* numberNote = nullptr;      // NumEdit: the note shown while its text is not a number
    QLineEdit* browseTarget = nullptr; // a browse button's edit, which receives the chosen path
    QButtonGroup* radioGroup = nullptr; // Radio: the group of its two buttons
};

// Where a control is built: its page, the controls built on it before, and what its signals reach.
struct ControlSite {
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    const Prompts* prompts = nullptr;
    std::span<const CtlDef> defs;          // the page's controls
    const std::vector<BuiltControl>* built; // those of them built so far, in order
    QObject* receiver = nullptr;            // the context of the two below: they end with it
    std::function<void()> changed;          // the user changed the control
    std::function<void()> clicked;          // the user clicked the button
};

BuiltControl BuildControl(const CtlDef& def, const ControlSite& site);

// Fills the control from `field` of `record` (`dane`: the whole data, for the name lists). A
// control whose kind edits a field does nothing without one.
template <class R>
void ShowControl(const CtlDef& def, const BuiltControl& control, const zk::model::TField<R>* field,
                 const R& record, const TWszystkieDane& dane);
// Writes the control's value into `field` of `record`; nothing for a kind that edits nothing.
template <class R>
void StoreControl(const CtlDef& def, const BuiltControl& control, const zk::model::TField<R>* field,
                  R& record);

// Whether successive changes of a control of this kind are typing into one field (one undo step).
bool IsTyping(Ctl kind);
// Whether a control of this kind takes input (a note just above it describes one without a caption).
bool IsInput(Ctl kind);
// Whether a button can do its click with these prompts.
bool ButtonAvailable(const CtlDef& def, const Prompts& prompts);
// Enables or disables a control, with the background an enabled or disabled edit has.
void SetEnabledLook(QWidget* w, bool enabled);

} // namespace zk::editor::pages
