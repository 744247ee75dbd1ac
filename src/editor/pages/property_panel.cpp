#include "editor/pages/property_panel.h"

#include "editor/named_widget.h"
#include "widgets/qx_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zk::editor {

PropertyPanel::PropertyPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelRight"));
    setMinimumWidth(kMinWidth);
    auto* header = MakeLabel(QStringLiteral("Label8"), QStringLiteral("Nastawy wybranej pozycji"), this);
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("QLabel { background: gray; color: lime; font-weight: bold; }"));
    // 26 pixels high, or as much as a larger font needs.
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFixedHeight(std::max(26, QFontMetrics(headerFont).height() + 8));
    // Navy bold on the gray-to-button-face gradient.
    QXLNtbTit = Named(new zk::widgets::TQXLabel(this), QStringLiteral("QXLNtbTit"));
    QXLNtbTit->setFixedHeight(std::max(18, QFontMetrics(QXLNtbTit->font()).height() + 2));
    QXLNtbTit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pc = new QStackedWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    for (const pages::PageDef& def : pages::PageTable()) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("pcPage%1").arg(def.index));
        pc->addWidget(page);
    }
    pc->setCurrentIndex(pages::EmptyPage().index);
    // The stack is as wide as the shown page needs, not as the widest page: a hidden page's size
    // is ignored, so a large font on one page does not push the others out of sight.
    auto fitShown = [this](int shown) {
        for (int i = 0; i < pc->count(); ++i)
            pc->widget(i)->setSizePolicy(i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                         i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        pc->updateGeometry();
    };
    fitShown(pc->currentIndex());
    connect(pc, &QStackedWidget::currentChanged, this, fitShown);
    auto* panelInfo = new QFrame(this);
    panelInfo->setObjectName(QStringLiteral("PanelInfo"));
    // Black on silver whatever the palette; at least 49 pixels high, more when a larger font
    // wraps the description to more lines.
    panelInfo->setMinimumHeight(49);
    panelInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    panelInfo->setStyleSheet(QStringLiteral("QFrame#PanelInfo { background: silver; } "
                                            "QFrame#PanelInfo QLabel { color: black; background: transparent; }"));
    l_Info = MakeLabel(QStringLiteral("l_Info"), QString(), panelInfo);
    l_Info->setWordWrap(true);
    l_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* infoLayout = new QVBoxLayout(panelInfo);
    infoLayout->setContentsMargins(4, 2, 4, 2);
    infoLayout->addWidget(l_Info);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(QXLNtbTit);
    // A page taller than the room scrolls instead of making the window taller.
    auto* scroll = FScroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pcScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from the tree straight to the page's controls; the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    // A page wider than the panel (a narrow panel, a large font) scrolls sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(pc);
    layout->addWidget(scroll, 1);
    layout->addWidget(panelInfo);
}

QWidget* PropertyPanel::Page(int page) const {
    return page >= 0 && page < pc->count() ? pc->widget(page) : nullptr;
}

void PropertyPanel::ShowItem(int page, const QString& title, const QColor& color, const QString& info) {
    pc->setCurrentIndex(page >= 0 && page < pc->count() ? page : pages::EmptyPage().index);
    QXLNtbTit->SetCaption(title);
    // The letters stay navy; the kind's colour is the first colour of a text gradient, which the
    // title does not draw.
    if (color.isValid())
        QXLNtbTit->SetKolorLiter1(color);
    l_Info->setText(info);
}

QWidget* PropertyPanel::FirstControl() const {
    QWidget* page = pc->currentWidget();
    if (!page)
        return nullptr;
    // The focus chain runs through the whole window; the page's controls come in it in Tab's order.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled() && !w->focusProxy())
            return w;
    }
    return nullptr;
}

void PropertyPanel::FocusControl(QWidget* control) {
    if (!control)
        return;
    control->setFocus(Qt::ShortcutFocusReason);
    FScroll->ensureWidgetVisible(control);
}

QSize PropertyPanel::sizeHint() const {
    return {kWidth, QFrame::sizeHint().height()};
}

} // namespace zk::editor
