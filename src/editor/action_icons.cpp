/*
 * Draws the editor's action icons in code. ActionIcon looks an index up in kImages, which pairs a
 * glyph with a colour kind. DrawPixmap paints that glyph on a transparent 16×16 pixmap in the
 * colour that Colour derives from the palette, and Faded builds the disabled image from the same
 * pixmap. Icons are built afresh on every call, so passing the current palette gives colours for
 * that palette.
 */
#include "editor/action_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <iterator>

namespace zk::editor {

namespace {

enum class Glyph { Add, Remove, Up, Down, Retype, ClearAll, Save, Macro, Undo, Redo };

// Kind colours: commands in the text colour (black on the usual palette), conditions navy,
// actions maroon; undo and redo blue.
enum class Hue { Command, Condition, Action, History };

bool IsDark(const QColor& c) {
    // qGray weights the channels by luminance. A mid-grey (128, 128, 128) gives exactly 128, so it
    // counts as light.
    return qGray(c.rgb()) < 128;
}

// `c` moved a share `t` of the way towards `to`.
QColor Mix(const QColor& c, const QColor& to, qreal t) {
    // For example, navy (0, 0, 128) moved 0.55 of the way towards white gives about (140, 140,
    // 198).
    return QColor::fromRgbF(c.redF() + (to.redF() - c.redF()) * t, c.greenF() + (to.greenF() - c.greenF()) * t,
                            c.blueF() + (to.blueF() - c.blueF()) * t);
}

QColor Colour(Hue hue, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    QColor kind;
    switch (hue) {
    case Hue::Command:
        // Commands use the text colour unchanged, so they follow any palette without mixing.
        return text;
    case Hue::Condition:
        kind = QColor(0, 0, 128);
        break;
    case Hue::Action:
        kind = QColor(128, 0, 0);
        break;
    case Hue::History:
        kind = QColor(0, 90, 160);
        break;
    }
    // The dark kind colours would vanish on a dark window: halfway to the (light) text colour.
    return IsDark(palette.color(QPalette::Active, QPalette::Window)) ? Mix(kind, text, 0.55) : kind;
}

// The disabled image: the glyph in grey, faint.
QPixmap Faded(const QPixmap& normal) {
    // Converted so that each scan line can be read as 32-bit QRgb values, whatever format the
    // pixmap had.
    QImage img = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            // Alpha is kept at 35 per cent: 255 becomes 89 and a transparent pixel stays 0, so the
            // glyph keeps its shape.
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 35 / 100);
        }
    }
    return QPixmap::fromImage(img);
}

QPixmap DrawPixmap(Glyph glyph, const QColor& colour, const QPalette& palette) {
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
        // The triangle's tip is at y 2 for up and y 14 for down, with its base at y 9 or y 7. The
        // 4×5 stem is drawn on the other side of the base.
        arrow.moveTo(8, up ? 2 : 14);
        arrow.lineTo(14, up ? 9 : 7);
        arrow.lineTo(2, up ? 9 : 7);
        arrow.closeSubpath();
        p.setBrush(colour);
        // The pen is turned off so that an outline does not thicken the filled arrow.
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
        // Save paints its body and label in fixed colours whatever the hue; only its thin outline
        // follows the text colour.
        p.setPen(QPen(palette.color(QPalette::Active, QPalette::WindowText), 1));
        p.setBrush(QColor(40, 70, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.fillRect(QRectF(4, 9, 8, 5), QColor(220, 220, 220));
        break;
    case Glyph::Macro:
        p.setPen(QPen(colour, 1));
        // The two boxes are filled with the button colour and outlined in the kind colour.
        p.setBrush(palette.color(QPalette::Active, QPalette::Button));
        p.drawRoundedRect(QRectF(0.5, 4.5, 7, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(8.5, 4.5, 7, 7), 1.5, 1.5);
        break;
    case Glyph::Undo:
    case Glyph::Redo: {
        // A hooked arrow turning back (undo) or onwards (redo).
        const bool back = glyph == Glyph::Undo;
        // x mirrors the drawing for redo: x(5) is 5 for undo and 11 for redo.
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
    // Ends painting before pm is returned; otherwise the painter would still be active on it when
    // the result is made.
    p.end();
    return pm;
}

struct Image {
    Glyph glyph;
    Hue hue;
};

// The images by index, as the action table numbers them.
constexpr Image kImages[] = {
    {Glyph::Add, Hue::Command},         {Glyph::Remove, Hue::Command},    {Glyph::Down, Hue::Command},
    {Glyph::Up, Hue::Command},          {Glyph::Add, Hue::Action},        {Glyph::Remove, Hue::Action},
    {Glyph::Down, Hue::Action},         {Glyph::Up, Hue::Action},         {Glyph::Save, Hue::Command},
    {Glyph::Add, Hue::Condition},       {Glyph::Remove, Hue::Condition},  {Glyph::Retype, Hue::Command},
    {Glyph::Retype, Hue::Action},       {Glyph::Retype, Hue::Condition},  {Glyph::Macro, Hue::Command},
    {Glyph::ClearAll, Hue::Condition},  {Glyph::ClearAll, Hue::Action},   {Glyph::Undo, Hue::History},
    {Glyph::Redo, Hue::History},
};

} // namespace

QIcon ActionIcon(int index, const QPalette& palette) {
    // Indices that are negative or 19 and above, past the table's 19 entries, give a null QIcon.
    if (index < 0 || index >= int(std::size(kImages)))
        return {};
    const Image& image = kImages[index];
    const QPixmap normal = DrawPixmap(image.glyph, Colour(image.hue, palette), palette);
    QIcon icon;
    // The same image serves Normal, Active and Selected, so hovering and selection leave the glyph
    // unchanged.
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(normal, QIcon::Selected);
    icon.addPixmap(Faded(normal), QIcon::Disabled);
    return icon;
}

} // namespace zk::editor
