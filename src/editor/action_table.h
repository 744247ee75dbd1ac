#pragma once
// The window's UI actions as a typed set: one enumerator and one table row per action. Which are
// enabled is computed from the editing (ActionStates, action_states.h); the window makes one
// QAction per row and runs its handler on TreeActions.

#include <array>
#include <cstdint>

namespace zk::editor {

class TreeActions;

// In the order of the table in action_table.cpp.
enum class UiAction : uint8_t {
    aDodajPol,
    aUsunPol,
    aPolWGore,
    aPolWDol,
    aPolZmTyp,
    aDodajWar,
    aUsunWar,
    aUsunAllWar,
    aWarZmTyp,
    aDodajRozk,
    aUsunRozk,
    aUsunAllRozk,
    aRozkWGore,
    aRozkWDol,
    aRozkZmTyp,
    aMakroKey,
    aZapisz,
    bbKonf_Zapisz, // the configuration tab's save button: enabled like aZapisz
    aCofnij,
    aPonow,
    aKopiuj,
    aWytnij,
    aWklej,
    aPowiel,
    aPokazWywolania,
    aEksport, // the window runs the two itself: export and import of commands
    aImport,
};
inline constexpr int kUiActionCount = 27;

struct UiActionInfo {
    UiAction id;
    const char* name;    // objectName of the QAction (and of its tool button, with "tb_" before it)
    const char* caption; // UTF-8; also the hint
    int image;           // index into ActionIcon, -1 for none
    // The action it runs on the tree's selected item; null for the actions the window runs itself.
    void (TreeActions::*handler)();
    bool isAction; // false for a plain button that only shares the enabled state
};

const UiActionInfo& ActionInfo(UiAction id);

// Enabled state of every entry of the table.
class ActionStates {
public:
    bool operator[](UiAction id) const { return FOn[static_cast<std::size_t>(id)]; }
    bool& operator[](UiAction id) { return FOn[static_cast<std::size_t>(id)]; }
    bool operator==(const ActionStates&) const = default;

private:
    std::array<bool, kUiActionCount> FOn{};
};

// Every id, in table order.
std::array<UiAction, kUiActionCount> AllUiActions();

} // namespace zk::editor
