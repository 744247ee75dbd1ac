#pragma once
// A recorded macro of keys turned into key actions of a command.

#include "editor/operations.h"
#include "model/key_input.h"

#include <cstdint>
#include <optional>

namespace zk::editor {

// The actions of a recording: one key action per recorded key event (special keys as MapSysKey
// actions, the others as MapKey); when the pauses are kept, a Delay action between two key
// actions wherever the pause was long enough (zk::model::MacroDelayMs).
TRozkazy MacroActions(const zk::model::TRecordedMacro& macro);

// Appends MacroActions to command `i` as one step, then rebuilds, selects the command and sets
// the flag, even for an empty recording. Nothing for an invalid index.
void AppendRecordedMacro(EditorOperations& ops, int i, const zk::model::TRecordedMacro& macro);
// The same for key events without their times: key actions only.
void AppendMacro(EditorOperations& ops, int i, const TKeyCopyDataTab& keys);

// The position of a virtual-key byte in the special-key table (left/right Control, Alt, Shift),
// nullopt for any other key.
std::optional<int> SpecialKeyIndex(uint8_t vk);

} // namespace zk::editor
