/*
 * Draws the 16x16 image of each tree item kind into a transparent, antialiased pixmap and gives
 * the colour of each kind. TreeIcon picks one of three private drawing routines by kind, and the
 * condition and action images are filled with KindColor, so an item's image has the same colour as
 * its type name.
 */
#include "editor/tree_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zk::editor {

QColor KindColor(TTypNode kind) {
    // A command (tnPol) falls out of the switch to black, as does any value that is none of the
    // three kinds.
    switch (kind) {
    case tnWar:
        return QColor(0, 0, 128);
    case tnRozk:
        return QColor(128, 0, 0);
    case tnPol:
        break;
    }
    return QColor(0, 0, 0);
}

namespace {

// A command: a key cap.
void drawCommand(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(235, 235, 235));
    // Coordinates are pixels of the 16x16 pixmap; the .5 offsets put the 1-pixel outlines on pixel
    // centres, so they stay sharp under antialiasing.
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 7), 1.5, 1.5);
    p.setPen(QPen(QColor(0, 0, 0), 1.4));
    p.drawLine(QPointF(6, 5.5), QPointF(6, 9));
    p.drawLine(QPointF(6, 9), QPointF(10, 9));
}

// A condition: a navy diamond with a question mark.
void drawCondition(QPainter& p) {
    QPainterPath diamond;
    diamond.moveTo(8, 1);
    diamond.lineTo(15, 8);
    diamond.lineTo(8, 15);
    diamond.lineTo(1, 8);
    diamond.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 80), 1));
    p.setBrush(KindColor(tnWar));
    p.drawPath(diamond);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(6, 6.5);
    q.cubicTo(6, 4, 10, 4, 10, 6.5);
    q.cubicTo(10, 8, 8, 8, 8, 9.5);
    p.drawPath(q);
    p.drawPoint(QPointF(8, 11.5));
}

// An action: a maroon play arrow.
void drawAction(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(3, 2);
    arrow.lineTo(14, 8);
    arrow.lineTo(3, 14);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(80, 0, 0), 1));
    p.setBrush(KindColor(tnRozk));
    p.drawPath(arrow);
}

} // namespace

QIcon TreeIcon(TTypNode kind) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        switch (kind) {
        case tnPol:
            drawCommand(p);
            break;
        case tnWar:
            drawCondition(p);
            break;
        case tnRozk:
            drawAction(p);
            break;
        }
    }
    QIcon icon;
    // The selected-state image is the same as the normal one.
    icon.addPixmap(pm, QIcon::Normal);
    icon.addPixmap(pm, QIcon::Selected);
    return icon;
}

} // namespace zk::editor
