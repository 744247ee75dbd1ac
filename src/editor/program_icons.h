#pragma once
// The icons of the two programs, drawn at any size: ZorvKonf's own (the window's icon) and Zorv's,
// told apart by shape and colour.

#include <QIcon>
#include <QPixmap>

namespace zk::editor {

enum class Program { Zorv, ZorvKonf };

// The icon of `program`, `size` pixels square, on a transparent background.
QPixmap ProgramPixmap(Program program, int size);

// The icon at the usual sizes of window decorations and launchers.
QIcon ProgramIcon(Program program);

} // namespace zk::editor
