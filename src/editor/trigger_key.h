#pragma once
// The key of a Key trigger chosen as people press it: the key with the modifiers held down, which
// become SysKeyDown conditions of the command in the same step, and the note about the other
// commands that already fire on it.

#include "editor/operations.h"
#include "model/key_input.h"

#include <functional>

namespace zk::editor {

// "Już używany przez polecenie 5" (several: "Już używany przez polecenia 5, 7 i 9"; numbers as
// the tree and `zorvdat show` count, from 1): the commands other than `i` that would fire on the
// same key while their conditions can hold together with command i's own and the modifiers' new
// ones. Empty when there are none or `i` is no command.
QString ConflictNoteText(const TWszystkieDane& data, int i, const zk::model::TTriggerKey& chosen);

// Stores `chosen.key` in the trigger of command `i` and adds the modifiers' conditions
// (zk::model::AddModifierConditions), as one step of the history. `store` is applied to the
// trigger after the key (the page writes its other controls). The tree is rebuilt (conditions may
// have come) and the command is current afterwards. Nothing for an invalid index.
void SetTriggerKey(EditorOperations& ops, int i, const zk::model::TTriggerKey& chosen,
                   const std::function<void(TKlawisz&)>& store = {});

} // namespace zk::editor
