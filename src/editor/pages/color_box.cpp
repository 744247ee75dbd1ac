/*
 * Builds a combo box of colour entries whose item data hold the colour value, with a last entry
 * that asks for a custom colour through a callback. SetColor searches the entries before that last
 * one and inserts a missing colour just above it. Activated handles the last entry by asking FAsk,
 * then either selects the answer or returns to FLast, the index last chosen. Colour values keep
 * red in the low byte, and a high byte of 0xFF marks a system colour, drawn in the palette's
 * button colour.
 */
#include "editor/pages/color_box.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>

namespace zk::editor {

namespace {
QIcon Swatch(TColor color) {
    QPixmap pm(16, 12);
    pm.fill(TColorBox::ToQColor(color));
    return QIcon(pm);
}

QString CustomText(TColor color) {
    // A system colour is shown as the number in its low 24 bits; any other colour as its red,
    // green and blue parts.
    if (uint32_t(color) >> 24 == 0xFF)
        return QStringLiteral("Kolor systemowy %1").arg(color & 0xFFFFFF);
    const QColor c = TColorBox::ToQColor(color);
    return QStringLiteral("RGB(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

const QList<QPair<TColor, QString>>& TColorBox::StandardColors() {
    static const QList<QPair<TColor, QString>> colors = {
        {0x000000, QStringLiteral("Czarny")},    {0x000080, QStringLiteral("Kasztanowy")},
        {0x008000, QStringLiteral("Zielony")},   {0x008080, QStringLiteral("Oliwkowy")},
        {0x800000, QStringLiteral("Granatowy")}, {0x800080, QStringLiteral("Purpurowy")},
        {0x808000, QStringLiteral("Morski")},    {0x808080, QStringLiteral("Szary")},
        {0xC0C0C0, QStringLiteral("Srebrny")},   {0x0000FF, QStringLiteral("Czerwony")},
        {0x00FF00, QStringLiteral("Limonkowy")}, {0x00FFFF, QStringLiteral("Żółty")},
        {0xFF0000, QStringLiteral("Niebieski")}, {0xFF00FF, QStringLiteral("Fuksja")},
        {0xFFFF00, QStringLiteral("Błękitny")},  {0xFFFFFF, QStringLiteral("Biały")},
    };
    return colors;
}

QColor TColorBox::ToQColor(TColor color) {
    if (uint32_t(color) >> 24 == 0xFF)
        return QApplication::palette().color(QPalette::Button);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    for (const auto& [color, name] : StandardColors())
        addItem(Swatch(color), name, QVariant::fromValue<qint64>(color));
    addItem(QStringLiteral("Inny kolor..."));
    connect(this, &QComboBox::activated, this, &TColorBox::Activated);
}

void TColorBox::SetColor(TColor color) {
    int index = -1;
    // Only entries before the custom one are searched, and these include colours inserted earlier,
    // so each colour is added at most once.
    for (int i = 0; i < CustomIndex() && index < 0; ++i)
        if (itemData(i).toLongLong() == color)
            index = i;
    if (index < 0) {
        index = CustomIndex();
        insertItem(index, Swatch(color), CustomText(color), QVariant::fromValue<qint64>(color));
    }
    setCurrentIndex(index);
    FLast = index;
}

TColor TColorBox::Color() const {
    const int i = currentIndex();
    // The custom entry carries no colour data, so selecting it, or nothing, gives 0.
    return i >= 0 && i < CustomIndex() ? TColor(itemData(i).toLongLong()) : 0;
}

void TColorBox::Activated(int index) {
    if (index == CustomIndex()) {
        // The colour selected before the custom entry was picked is passed to the dialog as its
        // starting value.
        const TColor before = FLast >= 0 && FLast < CustomIndex() ? TColor(itemData(FLast).toLongLong()) : 0;
        const std::optional<TColor> chosen = FAsk ? FAsk(before) : std::nullopt;
        if (!chosen) {
            // A cancelled or missing dialog restores the previous selection and emits nothing.
            setCurrentIndex(FLast);
            return;
        }
        SetColor(*chosen);
    }
    FLast = currentIndex();
    emit colorChosen();
}

} // namespace zk::editor
