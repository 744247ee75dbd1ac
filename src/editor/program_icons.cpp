#include "editor/program_icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zk::editor {

namespace {

// A bold letter group centred in `box`, as large as the box allows.
void DrawLetters(QPainter& p, const QRectF& box, const QString& text, const QColor& color) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(1, int(box.height())));
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF r = path.boundingRect();
    const qreal scale = qMin(box.width() / r.width(), box.height() / r.height());
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    p.fillPath(path, color);
    p.restore();
}

// Zorv: a green disc with a white Z, the program that runs in the background.
void PaintZorv(QPainter& p, qreal s) {
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(0x3c, 0xb3, 0x71));
    g.setColorAt(1, QColor(0x1e, 0x6b, 0x3f));
    p.setPen(QPen(QColor(0x14, 0x4d, 0x2d), qMax(1.0, s / 32)));
    p.setBrush(g);
    const qreal m = s / 16;
    p.drawEllipse(QRectF(m, m, s - 2 * m, s - 2 * m));
    DrawLetters(p, QRectF(s * 0.3, s * 0.27, s * 0.4, s * 0.46), QStringLiteral("Z"), Qt::white);
}

// ZorvKonf: a navy rounded square with "ZK" over three setting sliders.
void PaintZorvKonf(QPainter& p, qreal s) {
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(0x2a, 0x4f, 0x9e));
    g.setColorAt(1, QColor(0x10, 0x23, 0x5c));
    p.setPen(QPen(QColor(0x0a, 0x16, 0x3a), qMax(1.0, s / 32)));
    p.setBrush(g);
    const qreal m = s / 16;
    p.drawRoundedRect(QRectF(m, m, s - 2 * m, s - 2 * m), s / 6, s / 6);
    DrawLetters(p, QRectF(s * 0.2, s * 0.17, s * 0.6, s * 0.36), QStringLiteral("ZK"), Qt::white);
    const qreal knobs[] = {0.35, 0.65, 0.5};
    for (int i = 0; i < 3; ++i) {
        const qreal y = s * (0.64 + 0.1 * i);
        p.setPen(QPen(QColor(0xc8, 0xd6, 0xf0), qMax(1.0, s / 24), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.22, y), QPointF(s * 0.78, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xa5, 0x00));
        p.drawEllipse(QPointF(s * (0.22 + 0.56 * knobs[i]), y), s / 18, s / 18);
    }
}

} // namespace

QPixmap ProgramPixmap(Program program, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (program == Program::Zorv)
        PaintZorv(p, size);
    else
        PaintZorvKonf(p, size);
    return pm;
}

QIcon ProgramIcon(Program program) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramPixmap(program, size));
    return icon;
}

} // namespace zk::editor
