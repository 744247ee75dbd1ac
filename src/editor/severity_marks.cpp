/*
 * Draws the mark of a finding's severity: a colour for each severity, and a shape with a white
 * glyph painted into the largest square centred in a box. SeverityIcon paints that mark into
 * transparent pixmaps at two sizes.
 */
#include "editor/severity_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace zk::editor {

using zk::analysis::Severity;

QColor SeverityColor(Severity s) {
    switch (s) {
    case Severity::Blad:
        return QColor(204, 0, 0);
    case Severity::Ostrzezenie:
        return QColor(230, 140, 0);
    case Severity::Informacja:
        break;
    }
    // Informacja breaks out of the switch and ends here, and any other value does too.
    return QColor(0, 90, 200);
}

void PaintSeverityMark(QPainter& p, const QRectF& box, Severity s) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    // The drawing is laid out on a 16-unit grid. Example: a 32x20 box gives d = 20 and u = 1.25, a
    // square 20 wide, centred.
    const qreal u = d / 16; // the 16x16 drawing's unit
    // A thin white rim keeps the mark apart from whatever it is painted over.
    p.setPen(QPen(Qt::white, std::max<qreal>(1, u)));
    p.setBrush(SeverityColor(s));
    if (s == Severity::Ostrzezenie) {
        QPainterPath triangle;
        triangle.moveTo(r.left() + 8 * u, r.top() + 1 * u);
        triangle.lineTo(r.left() + 15.5 * u, r.top() + 14.5 * u);
        triangle.lineTo(r.left() + 0.5 * u, r.top() + 14.5 * u);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(r.adjusted(0.5 * u, 0.5 * u, -0.5 * u, -0.5 * u));
    }
    // The round cap lets drawPoint below draw a round dot 2u across, for the "!" and the "i".
    p.setPen(QPen(Qt::white, 2 * u, Qt::SolidLine, Qt::RoundCap));
    const qreal x = r.left() + 8 * u;
    switch (s) {
    case Severity::Blad:
        p.drawLine(QPointF(r.left() + 5 * u, r.top() + 5 * u), QPointF(r.left() + 11 * u, r.top() + 11 * u));
        p.drawLine(QPointF(r.left() + 11 * u, r.top() + 5 * u), QPointF(r.left() + 5 * u, r.top() + 11 * u));
        break;
    case Severity::Ostrzezenie:
        p.drawLine(QPointF(x, r.top() + 5.5 * u), QPointF(x, r.top() + 9.5 * u));
        p.drawPoint(QPointF(x, r.top() + 12.3 * u));
        break;
    case Severity::Informacja:
        p.drawPoint(QPointF(x, r.top() + 4.5 * u));
        p.drawLine(QPointF(x, r.top() + 7.5 * u), QPointF(x, r.top() + 12 * u));
        break;
    }
    p.restore();
}

QIcon SeverityIcon(Severity s) {
    QIcon icon;
    // QIcon chooses among its pixmaps by the size asked for, so both 16 and 32 are painted.
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            PaintSeverityMark(p, QRectF(0, 0, size, size), s);
        }
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace zk::editor
