#pragma once
// A recorded macro of keys turned into key actions of a command.

#include "editor/operations.h"

#include <cstdint>
#include <optional>

namespace zk::editor {

// Appends one key action per recorded key event to command `i` (special keys as MapSysKey
// actions, the others as MapKey) as one step, then rebuilds, selects the command and sets the
// flag, even for an empty recording. Nothing for an invalid index.
void AppendMacro(EditorOperations& ops, int i, const TKeyCopyDataTab& keys);

// The position of a virtual-key byte in the special-key table (left/right Control, Alt, Shift),
// nullopt for any other key.
std::optional<int> SpecialKeyIndex(uint8_t vk);

} // namespace zk::editor
