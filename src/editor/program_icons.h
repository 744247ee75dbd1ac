#pragma once
// The icons of the two programs: ZorvKonf's own (the window's and the desktop's icon, rendered from
// data/icons/zorvkonf.svg into the program's resources at the icon theme's sizes) and Zorv's, drawn
// at any size, told apart by shape and colour.

#include <QIcon>
#include <QPixmap>

namespace zk::editor {

enum class Program { Zorv, ZorvKonf };

// The icon of `program`, `size` pixels square, on a transparent background.
QPixmap ProgramPixmap(Program program, int size);

// The icon at the usual sizes of window decorations and launchers.
QIcon ProgramIcon(Program program);

// The sizes at which ZorvKonf's icon is stored (":/icons/zorvkonf-<size>.png"), smallest first.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace zk::editor
