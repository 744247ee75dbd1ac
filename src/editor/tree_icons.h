#pragma once
// The images of the three kinds of tree items and the colour of each kind.

#include "editor/node.h"

#include <QColor>
#include <QIcon>

namespace zk::editor {

// Colour of an item kind, used for its type name and for the title label:
// command black, condition navy, action maroon.
QColor KindColor(TTypNode kind);

// The 16x16 image of an item kind (a key for commands, a question diamond for conditions,
// a play arrow for actions). Needs a QGuiApplication.
QIcon TreeIcon(TTypNode kind);

} // namespace zk::editor
