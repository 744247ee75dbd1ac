#pragma once
// How a finding's severity looks wherever it is shown (the problems list, the tree's marks): an
// error is a red disc with a white cross, a warning an orange triangle with "!", information a
// blue disc with "i". Shape and colour both tell them apart.

#include "analysis/analysis.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace zk::editor {

QColor SeverityColor(zk::analysis::Severity s);
// The mark filling `box` (a square works best).
void PaintSeverityMark(QPainter& painter, const QRectF& box, zk::analysis::Severity s);
// The mark as a 16x16 image. Needs a QGuiApplication.
QIcon SeverityIcon(zk::analysis::Severity s);

} // namespace zk::editor
