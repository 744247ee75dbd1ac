#pragma once
// Which UI actions are enabled, from the state of the editing: the modified flag, the history and
// the current item. EditorOperations keeps its Actions() up to date with this.

#include "editor/action_table.h"

namespace zk::editor {

class EditorOperations;

ActionStates ComputeActions(const EditorOperations& ops);

} // namespace zk::editor
