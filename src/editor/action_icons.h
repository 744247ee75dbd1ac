#pragma once
// The images of the tree's UI actions (the image list ilAct), drawn in code for a palette: the
// glyphs take the palette's text colour, the kinds' colours are lightened on a dark window colour,
// and the disabled image is a faint grey copy, so a disabled button looks disabled.

#include <QIcon>
#include <QPalette>

namespace zk::editor {

// Image `index` of the action list (0..18, as the action table numbers them) for buttons on
// `palette`; a null icon for other indexes. Needs a QGuiApplication.
QIcon ActionIcon(int index, const QPalette& palette);

} // namespace zk::editor
