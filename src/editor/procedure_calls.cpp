/*
 * Builds the Polish sentences about a procedure's callers, finds the CallProc actions that name a
 * procedure, and, through CallerRenames, offers to carry a procedure's rename over to them.
 * CallerRenames listens for EditorOperations::typingEnded, checks that the finished step renamed
 * one procedure command, asks the user with RenameCallersQuestion, and on Yes rewrites the callers
 * through an EditStep that it joins to the rename's step.
 */
#include "editor/procedure_calls.h"

#include "analysis/analysis.h"
#include "editor/edit_step.h"
#include "editor/operations.h"

namespace zk::editor {

namespace {

QString Quoted(const QString& name) {
    return QStringLiteral("„%1”").arg(name.trimmed());
}

// 2, 3, 4, 22, 23, 24, ... but not 12, 13, 14: "rozkazy", "wywołują".
bool Paucal(int n) {
    return n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
}

} // namespace

QString CallersSentence(const QString& procedure, int count) {
    // The defaults cover 0 and 5 to 21 ("wywołuje 5 rozkazów"); 1 changes only the noun, and the
    // paucal counts change both words.
    QString verb = QStringLiteral("wywołuje"), noun = QStringLiteral("rozkazów");
    if (count == 1)
        noun = QStringLiteral("rozkaz");
    else if (Paucal(count))
        verb = QStringLiteral("wywołują"), noun = QStringLiteral("rozkazy");
    // The first arg fills %1 and %2, and the chained ones fill %3 with the count and %4 with the
    // noun.
    return QStringLiteral("Procedurę %1 %2 %3 %4 CallProc").arg(Quoted(procedure), verb).arg(count).arg(noun);
}

QString RenameCallersQuestion(const QString& oldName, const QString& newName, int count) {
    return CallersSentence(oldName, count) +
           QStringLiteral(". Zmienić %1 na %2?").arg(count == 1 ? QStringLiteral("go") : QStringLiteral("je"),
                                                    Quoted(newName));
}

QString NoCallersText(const QString& procedure) {
    return QStringLiteral("Procedury %1 nic nie wywołuje.").arg(Quoted(procedure));
}

QVector<TNodeData> CallersOf(const TWszystkieDane& data, const QString& name) {
    QVector<TNodeData> callers;
    for (const zk::analysis::ItemRef& r : zk::analysis::ProcedureCallers(data, name))
        callers.push_back(ActionItem(r.command, r.index));
    return callers;
}

QStringList CallerNames(const TWszystkieDane& data, const QVector<TNodeData>& callers) {
    QStringList names;
    for (const TNodeData& c : callers)
        names << zk::analysis::ItemName(data, {c.iPol, zk::analysis::ItemRef::Action, c.iRozk});
    return names;
}

CallerRenames::CallerRenames(EditorOperations& ops, Questions& questions, QObject* parent)
    : QObject(parent), FOps(ops), FQuestions(questions) {
    connect(&ops, &EditorOperations::typingEnded, this, &CallerRenames::TypingEnded);
}

void CallerRenames::TypingEnded(const UndoStep& step) {
    // A rename is a step that changed one procedure command, its name among what changed.
    if (step.edits.size() != 1)
        return;
    const UndoEdit& e = step.edits.front();
    if (e.kind != UndoEdit::Replace || e.before.kl.typ != tkProc || e.after.kl.typ != tkProc)
        return;
    const QString oldName = e.before.kl.p_Nazwa.trimmed();
    const QString newName = e.after.kl.p_Nazwa.trimmed();
    // Both names are trimmed before they are compared, so a change only in the surrounding spaces,
    // or a blanked name, asks nothing.
    if (newName.isEmpty() || zk::analysis::SameName(oldName, newName))
        return;
    const std::optional<TNodeData> after = step.after;
    const QVector<TNodeData> callers = CallersOf(FOps.Dane(), oldName);
    if (callers.isEmpty() || !FQuestions.Ask(RenameCallersQuestion(oldName, newName, int(callers.size())),
                                             kCaptionConfirm))
        return;
    // One change per calling command, completing the rename's step.
    EditStep edit(FOps);
    // k advances only inside the lambda. Callers come in tree order, so those of one command are
    // adjacent and that command gets a single change. Example: callers (3,1), (3,4) and (5,0) make
    // two changes, with command 3 setting actions 1 and 4.
    for (qsizetype k = 0; k < callers.size();) {
        const int i = callers[k].iPol;
        edit.ChangeCommand(i, [&](TPolecenie& pol) {
            for (; k < callers.size() && callers[k].iPol == i; ++k)
                pol.rozk[callers[k].iRozk].p_Nazwa = newName;
        });
    }
    edit.Join(after);
}

} // namespace zk::editor
