/*
 * Builds and reads the checkable command lists of the transfer windows. FillCommandList adds one
 * top-level row per command, with its conditions and actions as child rows. CheckedCommands and
 * CheckAllCommands work on the top-level rows only. Each top-level row keeps its command's index
 * in Qt::UserRole of column 0, so checks map back to indices into the commands whatever subset or
 * order was shown.
 */
#include "dialogs/command_list.h"

#include "model/summaries.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace zk::dialogs {

namespace {

// Both parts go through OneLine before joining, so a type name "T" and summary "s" that OneLine
// leaves unchanged give "T [s]".
QString Line(const QString& typeName, const QString& summary) {
    return zk::model::OneLine(typeName) + QStringLiteral(" [") + zk::model::OneLine(summary) + u']';
}

} // namespace

QTreeWidget* NewCommandList(QWidget* parent, const QString& name, const QString& accessibleName) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Polecenie")});
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    list->setUniformRowHeights(true);
    return list;
}

void FillCommandList(QTreeWidget* list, const TPolecenia& commands, const QVector<int>* shown, bool checked) {
    list->clear();
    const auto add = [&](int i) {
        const TPolecenie& pol = commands[i];
        auto* item = new QTreeWidgetItem(
            list, {QString::number(i + 1), Line(zk::model::TriggerTypeName(pol.kl), zk::model::TriggerSummary(pol.kl))});
        item->setData(0, Qt::UserRole, i);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        for (const TWarunek& w : pol.war)
            new QTreeWidgetItem(item, {QString(), Line(zk::model::ConditionTypeName(w), zk::model::ConditionSummary(w))});
        for (const TRozkaz& r : pol.rozk)
            new QTreeWidgetItem(item, {QString(), Line(zk::model::ActionTypeName(r), zk::model::ActionSummary(r))});
    };
    // Indices outside the commands are skipped rather than read. A duplicate index in `shown`
    // gives a duplicate row.
    if (shown) {
        for (int i : *shown)
            if (i >= 0 && i < commands.size())
                add(i);
    } else {
        for (int i = 0; i < commands.size(); ++i)
            add(i);
    }
    // The first row becomes current so the keyboard starts on a row; an empty list gets no current
    // item.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

QVector<int> CheckedCommands(const QTreeWidget* list) {
    QVector<int> out;
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        if (const QTreeWidgetItem* item = list->topLevelItem(k); item->checkState(0) == Qt::Checked)
            out.append(item->data(0, Qt::UserRole).toInt());
    return out;
}

void CheckAllCommands(QTreeWidget* list, bool checked) {
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        list->topLevelItem(k)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace zk::dialogs
