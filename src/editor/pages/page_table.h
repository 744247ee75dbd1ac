#pragma once
// The property pages described as data: for each page the item types it serves, its special
// rules by name, and its controls in order, each with its kind, its caption, the record field it
// edits (by the field's element name in the field table of src/model) and what follows a change.
// The pages are built from this table; which page an item shows is derived from it; showing and
// storing a page are single loops over it.

#include "editor/node.h"

#include <QStringList>
#include <cstddef>
#include <optional>
#include <span>

namespace zk::editor::pages {

enum class Ctl : uint8_t {
    Note,      // a fixed text (`caption`)
    Check,     // check box, Boolean field
    Radio,     // group "Żądany stan" of two radio buttons, Boolean field (item 1 = True)
    List,      // drop-down list of `items`, the item index is the field's value
    Edit,      // text edit, string field, stored as typed
    NumEdit,   // text edit of a 32-bit signed number; text that does not convert leaves the field
    Spin,      // spin field limited to lo..hi, stored in the field's width
    NameCombo, // editable drop-down of names (`fill`), string field
    Drive,     // drop-down of the drive letters A: to Z:, character field
    Color,     // colour box, colour field
    KeyText,   // the key of the record as text (`key`); changed only by key capture
    PlaceText, // the placement text of a placement field
    ItemText,  // the entry of `items` for the field's value (shown only)
    Button,    // a button doing `click`
};

// What fills a name list each time its page is shown.
enum class Fill : uint8_t { None, Procedures, Variables };
// The special rules of the pages. A rule enables some controls of its page by values of the
// current action: the page applies it each time it is shown, and a change may apply it again
// (`Then::ApplyRule`, naming the rule).
enum class Rule : uint8_t {
    None,
    // The Winamp path and its browse button serve only Play and PlayPause. It reads the current
    // action whatever its type: the key mapping pages apply it too, and it only affects its page.
    WinampPath,
    // The mouse action's button action, position and wheel fields, by what it emulates (only for
    // a mouse action).
    MouseFields,
    // "Przejdź do procedury" serves only a CallProc whose name some procedure has (only for a
    // CallProc action).
    ProcedureExists,
};
inline constexpr std::size_t kRuleCount = std::size_t(Rule::ProcedureExists) + 1;
// What follows the store of a change.
enum class Then : uint8_t { Nothing, ApplyRule, ShowAgain };
// What a button does.
// GoToProcedure: the procedure the current CallProc names becomes the current item.
enum class Click : uint8_t { None, BrowseExe, BrowsePicture, Placement, Key, GoToProcedure };
// Which key text a KeyText shows.
enum class KeyTextKind : uint8_t { LongKey, VkCode, ShortKey };
// How a note looks.
enum class NoteStyle : uint8_t { Plain, Red, Blue, Centred };

struct CtlDef {
    const char* name; // objectName
    Ctl kind;
    // UTF-8: the label above the control; a note's, check box's or button's own text. An "&" marks
    // the letter that Alt takes to the control (shown underlined, not as "&").
    const char* caption = nullptr;
    const char* field = nullptr; // element name of the edited field; for buttons, the field they change
    QStringList (*items)() = nullptr;
    qint64 lo = 0, hi = 0; // Spin
    Then then = Then::Nothing;
    Rule rule = Rule::None; // Then::ApplyRule: the rule applied
    Click click = Click::None;
    const char* target = nullptr; // Browse: the edit that receives the path
    Fill fill = Fill::None;
    KeyTextKind key = KeyTextKind::LongKey;
    NoteStyle style = NoteStyle::Plain;
    // UTF-8: what a screen reader calls a control that has no caption of its own.
    const char* speech = nullptr;
    // Under its page's rule: enabled only when this holds for the current action (in the data).
    bool (*enabledWhen)(const TRozkaz&, const TWszystkieDane&) = nullptr;
};

// The item types a page serves: types of one kind, as a set of their ordinals.
struct Serves {
    TTypNode kind = tnPol;
    uint32_t types = 0; // bit t: the type of ordinal t

    constexpr bool Has(TTypNode k, int typ) const {
        return k == kind && typ >= 0 && typ < 32 && (types >> typ & 1u) != 0;
    }
};

struct PageDef {
    int index; // its place in the page stack
    // The trigger types (tnPol: the trigger of the current command), condition types (tnWar) or
    // action types (tnRozk) whose items show this page. Their records are the ones its fields edit.
    Serves serves;
    std::span<const CtlDef> controls;
    Rule rule = Rule::None; // applied each time the page is shown
    // The page of no item: shown when nothing is selected or the item's type has no page of its
    // own (a newer file); it has nothing to show or store.
    bool empty = false;

    TTypNode Owner() const { return serves.kind; }
};

// Every page, by index: entry i is page i. Each type of each kind is served by exactly one page.
std::span<const PageDef> PageTable();
const PageDef* FindPage(int index);
// The page of the type of ordinal `typ` of `kind`; the empty page for a type outside its
// enumeration.
const PageDef& PageFor(TTypNode kind, int typ);
const PageDef& EmptyPage();
// The page whose special rule is `rule`; null for Rule::None.
const PageDef* PageWithRule(Rule rule);
// Whether `rule` is to be applied with `action` current (the mouse field rule reads mouse actions
// only, the procedure rule CallProc actions only).
bool RuleReads(Rule rule, const TRozkaz& action);

} // namespace zk::editor::pages

namespace zk::editor {

// Index of the property page for a tree item (the empty page's for `data` nullopt or out of range).
int PageIndexFor(const TWszystkieDane& dane, std::optional<TNodeData> data);

} // namespace zk::editor
