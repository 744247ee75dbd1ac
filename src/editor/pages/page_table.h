#pragma once
// The property pages described as data: for each page its controls in order, each with its kind,
// its caption, the record field it edits (by the field's element name in the field table of
// src/model) and what follows a change. The pages are built from this table, and showing and
// storing a page are single loops over it.

#include "editor/node.h"

#include <QStringList>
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
// What follows the store of a change.
enum class Then : uint8_t { Nothing, WinampRule, MouseRule, ShowAgain };
// What a button does.
enum class Click : uint8_t { None, BrowseExe, BrowsePicture, Placement, Key };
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
    Click click = Click::None;
    const char* target = nullptr; // Browse: the edit that receives the path
    Fill fill = Fill::None;
    KeyTextKind key = KeyTextKind::LongKey;
    NoteStyle style = NoteStyle::Plain;
    // UTF-8: what a screen reader calls a control that has no caption of its own.
    const char* speech = nullptr;
};

struct PageDef {
    int index;
    TTypNode owner; // tnPol: the trigger of the current command; tnWar: condition; tnRozk: action
    std::span<const CtlDef> controls;
};

// Every page 0..31, by index; page 0 (nothing selected) and 16 (nothing to set) have notes only.
std::span<const PageDef> PageTable();
const PageDef* FindPage(int index);

inline constexpr int kPageCount = 32;

} // namespace zk::editor::pages
