#pragma once
// The images of the tree's UI actions (the image list ilAct), drawn in code.

#include <QIcon>

namespace zk::editor {

// Image `index` of the action list (0..18, as the action table numbers them); a null icon for
// other indexes. Needs a QGuiApplication.
QIcon ActionIcon(int index);

} // namespace zk::editor
