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

} // namespace

QPixmap ProgramPixmap(Program program, int size) {
    if (program == Program::ZorvKonf) {
        // The rendering of that size, or the nearest larger one scaled down.
        const QPixmap pm = ProgramIcon(program).pixmap(size, size);
        return pm.width() == size ? pm : pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    PaintZorv(p, size);
    return pm;
}

QIcon ProgramIcon(Program program) {
    QIcon icon;
    if (program == Program::ZorvKonf) {
        for (int size : kProgramIconSizes)
            icon.addFile(QStringLiteral(":/icons/zorvkonf-%1.png").arg(size), QSize(size, size));
        return icon;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramPixmap(program, size));
    return icon;
}

} // namespace zk::editor
