/*
 * Applies a chosen trigger key in two ways: as a conflict note computed on a changed copy of the
 * command, and as a real edit made as one history step through EditStep. Both set the key and add
 * the modifiers' conditions in the same way, so the note describes the command as the edit leaves
 * it (`store` aside).
 */
#include "editor/trigger_key.h"

#include "analysis/analysis.h"
#include "editor/edit_step.h"

namespace zk::editor {

QString ConflictNoteText(const TWszystkieDane& data, int i, const zk::model::TTriggerKey& chosen) {
    if (i < 0 || i >= data.Pol.size())
        return {};
    // A copy: the data is left as it is, and the conflict check sees the command as if the key
    // were already set.
    TPolecenie pol = data.Pol[i];
    pol.kl.k_Key = chosen.key;
    zk::model::AddModifierConditions(pol.war, chosen.modifiers);
    const QVector<int> others = zk::analysis::ConflictingCommands(data, pol.kl, pol.war, i);
    if (others.isEmpty())
        return {};
    if (others.size() == 1)
        return QStringLiteral("Już używany przez polecenie %1").arg(others.first() + 1);
    QStringList numbers;
    for (int other : others)
        numbers << QString::number(other + 1);
    // E.g. others {4, 6, 8} become "5", "7", "9"; "9" is taken off and joined last, giving "5, 7 i
    // 9".
    const QString last = numbers.takeLast();
    return QStringLiteral("Już używany przez polecenia %1 i %2")
        .arg(numbers.join(QStringLiteral(", ")), last);
}

void SetTriggerKey(EditorOperations& ops, int i, const zk::model::TTriggerKey& chosen,
                   const std::function<void(TKlawisz&)>& store) {
    if (!ops.ValidCommandIndex(i))
        return;
    EditStep step(ops);
    step.ChangeCommand(i, [&](TPolecenie& pol) {
        pol.kl.k_Key = chosen.key;
        if (store)
            store(pol.kl);
        zk::model::AddModifierConditions(pol.war, chosen.modifiers);
    });
    step.Finish(CommandItem(i));
}

} // namespace zk::editor
