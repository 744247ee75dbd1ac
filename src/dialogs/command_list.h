#pragma once
// A list of commands with check boxes, as the export, import and backups windows show them: one
// row per command, its number and its line of the command tree (type name and summary), with its
// conditions and actions as closed rows below it.

#include "model/model.h"

#include <QVector>

class QString;
class QTreeWidget;
class QWidget;

namespace zk::dialogs {

QTreeWidget* NewCommandList(QWidget* parent, const QString& name, const QString& accessibleName);
// Lists the commands `shown` (indices into `commands`; all of them when `shown` is nullptr), each
// checked or not. The number shown is the index + 1.
void FillCommandList(QTreeWidget* list, const TPolecenia& commands, const QVector<int>* shown, bool checked);
// The indices of the checked commands, in the list's order.
QVector<int> CheckedCommands(const QTreeWidget* list);
// Checks (or unchecks) every command of the list.
void CheckAllCommands(QTreeWidget* list, bool checked);

} // namespace zk::dialogs
