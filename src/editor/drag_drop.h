#pragma once
// Drag and drop of the tree's items.

#include "editor/operations.h"

#include <optional>

namespace zk::editor {

// Drops `source` on `target`: moves it there, or copies it when `copy` (Ctrl down at the moment
// of the drop), as one step. Conditions and actions take the target's place when the target is of
// their kind, otherwise they go to the end of the target's command; a command only onto a
// command. No content rule is checked. OdswiezamTV() is held for the whole reshuffle; the dropped
// item ends up selected. Nothing while the tree is being rebuilt or for items that do not exist.
void DropItem(EditorOperations& ops, std::optional<TNodeData> source, std::optional<TNodeData> target,
              bool copy);

} // namespace zk::editor
