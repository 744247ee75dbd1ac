/*
 * A collapsible list of findings: a checkable header button that shows their count and opens or
 * closes the list, and a two-column tree of severity and text. Show rebuilds every row from the
 * findings, keeps a parallel list of the item each row names, and restores the selection.
 * Activating a row emits itemChosen with that item. UpdateShape hides the list when the panel is
 * closed or has no rows, caps the panel's height to the header, and emits shapeChanged only when
 * that state flips. sizeHint asks for OpenHeight only while the list is shown.
 */
#include "editor/problems_panel.h"

#include "editor/severity_marks.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zk::editor {

using zk::analysis::ItemRef;
using zk::analysis::Problem;

namespace {
enum Column { ColSeverity, ColText };

// A row shows at most this much of a text (a conflict of thousands of commands names them all):
// far wider than any window, while measuring a text costs time in proportion to its length.
constexpr qsizetype kMaxShownChars = 1000;

// Cuts a text to kMaxShownChars and adds an ellipsis. For example, 1500 characters give the first
// 1000 plus the ellipsis, or the first 999 when the 1000th is a high surrogate, so that a
// surrogate pair is never split.
QString Shown(const QString& text) {
    if (text.size() <= kMaxShownChars)
        return text;
    qsizetype n = kMaxShownChars;
    if (text[n - 1].isHighSurrogate())
        --n; // never half a character
    return text.left(n) + QChar(0x2026);
}
} // namespace

ProblemsPanel::ProblemsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelProblemy"));
    tbProblemy = new QToolButton(this);
    tbProblemy->setObjectName(QStringLiteral("tbProblemy"));
    tbProblemy->setCheckable(true);
    tbProblemy->setChecked(true);
    tbProblemy->setAutoRaise(true);
    tbProblemy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbProblemy->setArrowType(Qt::DownArrow);
    tbProblemy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The count reads 0 until the first Show.
    tbProblemy->setText(Title(0));
    tbProblemy->setAccessibleDescription(QStringLiteral("Pokazuje lub ukrywa listę problemów (F8)"));
    // Opening or closing only flips the arrow and reshapes; the rows stay as they are.
    connect(tbProblemy, &QToolButton::toggled, this, [this](bool open) {
        tbProblemy->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        UpdateShape();
    });

    lvProblemy = new QTreeWidget(this);
    lvProblemy->setObjectName(QStringLiteral("lvProblemy"));
    lvProblemy->setAccessibleName(QStringLiteral("Problemy"));
    lvProblemy->setAccessibleDescription(
        QStringLiteral("Enter lub dwukrotne kliknięcie przechodzi do elementu, którego dotyczy problem"));
    lvProblemy->setColumnCount(2);
    lvProblemy->setHeaderHidden(true);
    lvProblemy->setRootIsDecorated(false);
    lvProblemy->setUniformRowHeights(true);
    lvProblemy->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProblemy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProblemy->setIconSize(QSize(16, 16));
    lvProblemy->header()->setStretchLastSection(false);
    lvProblemy->header()->setSectionResizeMode(ColSeverity, QHeaderView::ResizeToContents);
    lvProblemy->header()->setSectionResizeMode(ColText, QHeaderView::ResizeToContents);
    lvProblemy->setMinimumHeight(lvProblemy->fontMetrics().height() * 2);
    // Enter and a double click (or a single click where the desktop opens items with one).
    connect(lvProblemy, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { Activated(row); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbProblemy);
    layout->addWidget(lvProblemy, 1);
    setTabOrder(tbProblemy, lvProblemy);
    // The list starts empty, so this hides it and the panel takes only the header's height.
    UpdateShape();
}

QString ProblemsPanel::Title(int count) {
    return QStringLiteral("Problemy (%1)").arg(count);
}

bool ProblemsPanel::IsOpen() const {
    return tbProblemy->isChecked();
}

void ProblemsPanel::SetOpen(bool open) {
    tbProblemy->setChecked(open);
}

bool ProblemsPanel::ShowsList() const {
    return FShowsList;
}

void ProblemsPanel::Show(const std::vector<Problem>& problems) {
    // The selected finding, found again by its text.
    QTreeWidgetItem* selected = lvProblemy->currentItem();
    const QString selectedText = selected ? selected->text(ColText) : QString();
    // The row index is kept as a fallback for when no new row has the same text.
    const int selectedRow = selected ? lvProblemy->indexOfTopLevelItem(selected) : -1;

    // All rows are replaced while painting is off, so the list is repainted once, not once per
    // row.
    lvProblemy->setUpdatesEnabled(false);
    lvProblemy->clear();
    FTargets.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(problems.size()));
    QTreeWidgetItem* again = nullptr;
    for (const Problem& p : problems) {
        auto* row = new QTreeWidgetItem;
        const QString severity = zk::analysis::SeverityName(p.severity);
        // Each severity's icon is built the first time it is needed and reused for later rows and
        // later calls.
        QIcon& icon = FIcons[std::size_t(p.severity)];
        if (icon.isNull())
            icon = SeverityIcon(p.severity);
        row->setIcon(ColSeverity, icon);
        row->setText(ColSeverity, severity);
        row->setForeground(ColSeverity, SeverityColor(p.severity));
        const QString text = Shown(p.text);
        row->setText(ColText, text);
        row->setToolTip(ColText, text);
        // What a screen reader says of the row: the severity, then the text.
        row->setData(ColText, Qt::AccessibleTextRole, severity + QStringLiteral(": ") + text);
        // The shown (shortened) texts are compared, as the old selection's text was shortened in
        // the same way; the first match wins.
        if (!again && !selectedText.isEmpty() && text == selectedText)
            again = row;
        rows << row;
        // FTargets[i] belongs to row i. It holds only the finding's first item, and none when the
        // finding names no item.
        FTargets.push_back(p.items.isEmpty() ? std::nullopt : std::optional(p.items.first()));
    }
    lvProblemy->addTopLevelItems(rows);
    // The old row position is clamped to the last row. For example, row 5 selected before and 3
    // rows now selects row 2.
    if (!again && selectedRow >= 0 && !rows.isEmpty())
        again = rows.value(std::min<int>(selectedRow, int(rows.size()) - 1));
    if (again)
        lvProblemy->setCurrentItem(again);
    lvProblemy->setUpdatesEnabled(true);
    tbProblemy->setText(Title(int(problems.size())));
    UpdateShape();
}

void ProblemsPanel::FocusList() {
    SetOpen(true);
    // With no rows the list is hidden, so the focus goes to the header button instead.
    if (lvProblemy->topLevelItemCount() == 0) {
        tbProblemy->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!lvProblemy->currentItem())
        lvProblemy->setCurrentItem(lvProblemy->topLevelItem(0));
    lvProblemy->setFocus(Qt::ShortcutFocusReason);
}

int ProblemsPanel::OpenHeight() const {
    // Between 2 and kOpenRows rows are counted, plus room for the sideways scroll bar. A row is at
    // least the font's height plus 4 or the icon's height plus 2; for example, a font 16 pixels
    // high and a 16-pixel icon give max(20, 18) = 20.
    const int rows = std::clamp(lvProblemy->topLevelItemCount(), 2, kOpenRows);
    const int rowHeight =
        std::max(lvProblemy->fontMetrics().height() + 4, lvProblemy->iconSize().height() + 2);
    return tbProblemy->sizeHint().height() + rows * rowHeight + 2 * lvProblemy->frameWidth() +
           lvProblemy->horizontalScrollBar()->sizeHint().height();
}

QSize ProblemsPanel::sizeHint() const {
    return QSize(tbProblemy->sizeHint().width(),
                 ShowsList() ? OpenHeight() : tbProblemy->sizeHint().height());
}

void ProblemsPanel::Activated(QTreeWidgetItem* row) {
    // A finding about the file as a whole names no item: nothing to show.
    const int i = lvProblemy->indexOfTopLevelItem(row);
    // The bounds check also covers a row that is not in the list (index -1).
    if (i >= 0 && std::size_t(i) < FTargets.size() && FTargets[std::size_t(i)])
        emit itemChosen(*FTargets[std::size_t(i)]);
}

void ProblemsPanel::UpdateShape() {
    const bool shows = IsOpen() && lvProblemy->topLevelItemCount() > 0;
    lvProblemy->setVisible(shows);
    // Closed or empty: only the header line takes room.
    setMaximumHeight(shows ? QWIDGETSIZE_MAX : tbProblemy->sizeHint().height());
    // Geometry is updated and the signal sent only on a change, so repeated calls with the same
    // state cost nothing.
    if (shows != FShowsList) {
        FShowsList = shows;
        updateGeometry();
        emit shapeChanged(shows);
    }
}

} // namespace zk::editor
