#include "editor/action_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zk::editor {

namespace {

enum class Glyph { Add, Remove, Up, Down, Retype, ClearAll, Save, Macro, Undo, Redo };

// Kind colours: commands black, conditions navy, actions maroon.
const QColor kCommand(0, 0, 0);
const QColor kCondition(0, 0, 128);
const QColor kAction(128, 0, 0);

QIcon Draw(Glyph glyph, const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (glyph) {
    case Glyph::Add:
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        break;
    case Glyph::Remove:
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        break;
    case Glyph::ClearAll:
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case Glyph::Up:
    case Glyph::Down: {
        QPainterPath arrow;
        const bool up = glyph == Glyph::Up;
        arrow.moveTo(8, up ? 2 : 14);
        arrow.lineTo(14, up ? 9 : 7);
        arrow.lineTo(2, up ? 9 : 7);
        arrow.closeSubpath();
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawPath(arrow);
        p.fillRect(QRectF(6, up ? 9 : 2, 4, 5), colour);
        break;
    }
    case Glyph::Retype: {
        QFont f;
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case Glyph::Save:
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.setBrush(QColor(40, 70, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.fillRect(QRectF(4, 9, 8, 5), QColor(220, 220, 220));
        break;
    case Glyph::Macro:
        p.setPen(QPen(colour, 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(0.5, 4.5, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(8.5, 4.5, 7, 7), 1.5, 1.5);
        break;
    case Glyph::Undo:
    case Glyph::Redo: {
        // A hooked arrow turning back (undo) or onwards (redo).
        const bool back = glyph == Glyph::Undo;
        const auto x = [back](qreal v) { return back ? v : 16 - v; };
        QPainterPath hook;
        hook.moveTo(x(5), 6);
        hook.lineTo(x(10), 6);
        hook.cubicTo(QPointF(x(15), 6), QPointF(x(15), 13), QPointF(x(10), 13));
        hook.lineTo(x(7), 13);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(hook);
        QPainterPath head;
        head.moveTo(x(1.5), 6);
        head.lineTo(x(6.5), 1.5);
        head.lineTo(x(6.5), 10.5);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(head);
        break;
    }
    }
    return QIcon(pm);
}

} // namespace

QIcon ActionIcon(int index) {
    switch (index) {
    case 0:
        return Draw(Glyph::Add, kCommand);
    case 1:
        return Draw(Glyph::Remove, kCommand);
    case 2:
        return Draw(Glyph::Down, kCommand);
    case 3:
        return Draw(Glyph::Up, kCommand);
    case 4:
        return Draw(Glyph::Add, kAction);
    case 5:
        return Draw(Glyph::Remove, kAction);
    case 6:
        return Draw(Glyph::Down, kAction);
    case 7:
        return Draw(Glyph::Up, kAction);
    case 8:
        return Draw(Glyph::Save, kCommand);
    case 9:
        return Draw(Glyph::Add, kCondition);
    case 10:
        return Draw(Glyph::Remove, kCondition);
    case 11:
        return Draw(Glyph::Retype, kCommand);
    case 12:
        return Draw(Glyph::Retype, kAction);
    case 13:
        return Draw(Glyph::Retype, kCondition);
    case 14:
        return Draw(Glyph::Macro, kCommand);
    case 15:
        return Draw(Glyph::ClearAll, kCondition);
    case 16:
        return Draw(Glyph::ClearAll, kAction);
    case 17:
        return Draw(Glyph::Undo, QColor(0, 90, 160));
    case 18:
        return Draw(Glyph::Redo, QColor(0, 90, 160));
    default:
        return {};
    }
}

} // namespace zk::editor
