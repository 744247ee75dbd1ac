#include "editor/tree_delegate.h"

#include "editor/severity_marks.h"
#include "editor/tree_icons.h"
#include "editor/tree_model.h"
#include "widgets/gradient_paint.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace zk::editor {

namespace {
const QColor kNavy(0, 0, 128);
const QColor kGray(128, 128, 128);
// Rows that match the search: a light yellow background, a darker frame round a comment row.
const QColor kSearchMark(255, 232, 130);
const QColor kSearchFrame(220, 150, 0);
constexpr int kNameBoxPad = 6; // box width = text width + 6
constexpr int kSummaryGap = 8; // from the name box to the summary
constexpr int kCommentIndent = 2;
// A row shows at most this much of a summary: far wider than any window, while drawing (and
// measuring) a text costs time in proportion to its whole length.
constexpr qsizetype kMaxShownChars = 1000;

QString Shown(const QString& summary) {
    if (summary.size() <= kMaxShownChars)
        return summary;
    qsizetype n = kMaxShownChars;
    if (summary[n - 1].isHighSurrogate())
        --n; // never half a character
    return summary.left(n) + QChar(0x2026);
}
// The key colours of the caption painting (never seen: the rows have no text gradient).
const QColor kKeyL(128, 0, 0);
const QColor kKeyT(0, 128, 0);

// The name box and the summary are drawn 8 and 7 points high beside the tree's font at the
// standard desktop size of 9 points; a larger tree font (a larger system font) makes them larger
// in proportion, so they stay readable and the rows grow with them.
constexpr qreal kStandardPointSize = 9;

QFont withPointSize(QFont f, qreal pt, bool bold) {
    const qreal size = f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
    f.setPointSizeF(pt * std::max<qreal>(1, size / kStandardPointSize));
    f.setBold(bold);
    return f;
}
} // namespace

TreeDelegate::TreeDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool TreeDelegate::isCurrent(const QModelIndex& index) const {
    if (!FCurrentNode || !index.isValid())
        return false;
    const QModelIndex cur = FCurrentNode();
    return cur.isValid() && cur == index;
}

QRect TreeDelegate::textRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
}

void TreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const auto* model = qobject_cast<const TreeModel*>(index.model());
    if (!model || !model->nodeData(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool selected = (option.state & QStyle::State_Selected) || isCurrent(index);
    if (model->IsCommentNode(index)) {
        // Only reached in a plain tree view; CommandTreeView paints Comment rows over the whole row.
        DrawCommentRow(painter, option.rect, option.font, index, selected, option.widget);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, w);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    if (!opt.icon.isNull() && iconRect.isValid())
        opt.icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::On);
    const QRect strip(QPoint(text.left(), option.rect.top()),
                      QPoint(option.rect.right(), option.rect.bottom()));
    DrawItemStrip(painter, strip, option.font, index, selected);
    if (const auto problem = ProblemShown(index, option.widget); problem && iconRect.isValid())
        PaintSeverityMark(*painter, ProblemMarkRect(iconRect), *problem);
}

QRect TreeDelegate::ProblemMarkRect(const QRect& icon) {
    // Over the image's lower right corner, reaching a little past it, as large as still leaves
    // the image recognisable.
    const int size = std::max(8, icon.height() * 5 / 8 + 1);
    return QRect(icon.right() + 3 - size, icon.bottom() + 2 - size, size, size);
}

std::optional<zk::analysis::Severity> TreeDelegate::ProblemShown(const QModelIndex& index,
                                                                 const QWidget* view) {
    const auto* model = qobject_cast<const TreeModel*>(index.model());
    const auto nd = model ? model->nodeData(index) : std::nullopt;
    if (!nd)
        return std::nullopt;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const bool collapsed = nd->typ == tnPol && !(tree && tree->isExpanded(index));
    return model->problemAt(*nd, collapsed);
}

void TreeDelegate::DrawItemStrip(QPainter* painter, const QRect& strip, const QFont& treeFont,
                                 const QModelIndex& index, bool selected) const {
    if (strip.width() <= 0 || strip.height() <= 0)
        return;
    const auto* model = qobject_cast<const TreeModel*>(index.model());
    const auto nd = model ? model->nodeData(index) : std::nullopt;
    if (!nd)
        return;
    painter->save();
    painter->setClipRect(strip, Qt::IntersectClip);
    // A row that matches the search is marked by a light background.
    const QColor back = model->matches(*nd) ? kSearchMark : QColor(Qt::white);
    painter->fillRect(strip, back);

    // Name box.
    const QFont nameFont = withPointSize(treeFont, 8, nd->typ == tnPol);
    const QFontMetrics nfm(nameFont);
    const QString name = model->ItemTypeName(*nd);
    const int boxW = nfm.horizontalAdvance(name) + kNameBoxPad;
    const QRect box(strip.left(), strip.top(), boxW, strip.height());
    painter->fillRect(box, selected ? kNavy : back);
    painter->setFont(nameFont);
    painter->setPen(selected ? QColor(Qt::white) : KindColor(nd->typ));
    const int nameX = box.left() + (boxW - nfm.horizontalAdvance(name)) / 2;
    const int nameY = box.top() + (box.height() - nfm.height()) / 2;
    painter->drawText(QPoint(nameX, nameY + nfm.ascent()), name);

    // Summary.
    const QFont sumFont = withPointSize(treeFont, 7, false);
    const QFontMetrics sfm(sumFont);
    const QString summary = QLatin1Char('[') + Shown(model->ItemSummary(*nd)) + QLatin1Char(']');
    painter->setFont(sumFont);
    painter->setPen(kGray);
    const int sumY = strip.top() + (strip.height() - sfm.height()) / 2;
    painter->drawText(QPoint(box.right() + 1 + kSummaryGap, sumY + sfm.ascent()), summary);
    painter->restore();
}

void TreeDelegate::DrawCommentRow(QPainter* painter, const QRect& row, const QFont& treeFont,
                                  const QModelIndex& index, bool selected, const QWidget* view) const {
    if (row.width() <= 0 || row.height() <= 0)
        return;
    const auto* model = qobject_cast<const TreeModel*>(index.model());
    const auto nd = model ? model->nodeData(index) : std::nullopt;
    if (!nd)
        return;
    painter->save();
    painter->setClipRect(row, Qt::IntersectClip);
    QFont font = treeFont;
    font.setBold(true);
    // The whole row: gray towards white with black text, or navy with white text when current.
    // "&" is shown as typed, not taken as an accelerator mark.
    const QString text = Shown(model->ItemSummary(*nd)).replace(u'&', QStringLiteral("&&"));
    const int textHeight = zk::widgets::CaptionTextSize(font, text, false, 0).height();
    const QColor back1 = selected ? kNavy : kGray, back2 = selected ? kNavy : QColor(Qt::white);
    const QColor letters = selected ? QColor(Qt::white) : QColor(Qt::black);
    zk::widgets::RysujTekstGradient(*painter, text, row, row.left() + kCommentIndent,
                                    row.top() + (row.height() - textHeight) / 2, letters, letters, back1, back2,
                                    kKeyL, kKeyT, zk::widgets::tgPionowy, zk::widgets::tgBrak, false, false, font);
    if (model->matches(*nd)) {
        painter->setPen(QPen(kSearchFrame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    // The text fills the row from its left end: the mark goes to the right end.
    if (const auto problem = ProblemShown(index, view)) {
        const int size = std::max(8, row.height() - 4);
        PaintSeverityMark(*painter, QRect(row.right() - 3 - size, row.center().y() - size / 2, size, size),
                          *problem);
    }
    painter->restore();
}

QSize TreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto* model = qobject_cast<const TreeModel*>(index.model());
    const auto nd = model ? model->nodeData(index) : std::nullopt;
    if (!nd)
        return size;
    // Room for the name box and the summary beside the icon.
    const QFontMetrics nfm(withPointSize(option.font, 8, nd->typ == tnPol));
    const QFontMetrics sfm(withPointSize(option.font, 7, false));
    const int w = 22 + nfm.horizontalAdvance(model->ItemTypeName(*nd)) + kNameBoxPad + kSummaryGap +
                  sfm.horizontalAdvance(QLatin1Char('[') + Shown(model->ItemSummary(*nd)) + QLatin1Char(']'));
    size.setWidth(std::max(size.width(), w));
    size.setHeight(std::max(size.height(), nfm.height() + 2));
    return size;
}

} // namespace zk::editor
