#pragma once
// The right panel of the command tab: the header "Nastawy wybranej pozycji", the title of the
// current item (`QXLNtbTit`), the stack of property pages `pc` (one page of the page table each,
// left for the property pages to fill) and the info panel `l_Info` with the type's description.

#include "editor/pages/page_table.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QScrollArea;

namespace zk::widgets {
class TQXLabel;
}
class QStackedWidget;

namespace zk::editor {

class PropertyPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 289;    // the width the pages are laid out for
    static constexpr int kMinWidth = 200; // narrower than kWidth, a page scrolls sideways

    explicit PropertyPanel(QWidget* parent = nullptr);

    // Shows page `page` (an index outside the stack shows the empty page of the page table), the title with
    // `color` as its first letter colour `KolorLiter1` (an invalid colour leaves it as it was; the title's
    // letters are navy whatever it is) and the info text.
    void ShowItem(int page, const QString& title, const QColor& color, const QString& info);

    QStackedWidget* Pages() const { return pc; }
    // The page widget of index `page` (null outside the stack), for the pages to fill in.
    QWidget* Page(int page) const;
    zk::widgets::TQXLabel* Title() const { return QXLNtbTit; }
    QLabel* Info() const { return l_Info; }
    // The first control of the shown page that Tab can reach; null when it has none.
    QWidget* FirstControl() const;
    // Gives the control the focus and scrolls the page to it.
    void FocusControl(QWidget* control);

    QSize sizeHint() const override;

private:
    QStackedWidget* pc = nullptr;
    QScrollArea* FScroll = nullptr;
    zk::widgets::TQXLabel* QXLNtbTit = nullptr;
    QLabel* l_Info = nullptr;
};

} // namespace zk::editor
