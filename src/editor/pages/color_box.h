#pragma once
// A drop-down of colours: the sixteen standard colours, any other colour the record holds (a
// custom or system colour keeps its exact value through a show and store), and "Inny kolor..."
// that asks for a custom colour.

#include "model/model.h"

#include <QComboBox>
#include <functional>
#include <optional>

namespace zk::editor {

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);

    // Selects `color`, adding it as an entry first when the list lacks it.
    void SetColor(TColor color);
    // The selected colour; 0 (black) when nothing is selected.
    TColor Color() const;

    // Asked for a custom colour when the user picks "Inny kolor...".
    void SetColorDialog(std::function<std::optional<TColor>(TColor)> ask) { FAsk = std::move(ask); }

    // The entries of the standard colours, in list order.
    static const QList<QPair<TColor, QString>>& StandardColors();
    // A colour value as the screen shows it; system colours (high byte 0xFF) as the window's.
    static QColor ToQColor(TColor color);

signals:
    // The user chose a colour (from the list or through the dialog).
    void colorChosen();

private:
    void Activated(int index);
    int CustomIndex() const { return count() - 1; }

    std::function<std::optional<TColor>(TColor)> FAsk;
    int FLast = -1;
};

} // namespace zk::editor
