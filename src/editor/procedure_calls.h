#pragma once
// Procedures kept whole: the CallProc actions that name a procedure follow it when it is renamed,
// and the editor goes from a procedure to its callers and from a CallProc to its procedure. Names
// compare as the analysis compares them (zk::analysis::SameName).

#include "editor/node.h"
#include "editor/questions.h"
#include "editor/undo_history.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zk::editor {

class EditorOperations;

// "Procedurę „x” wywołuje 1 rozkaz CallProc", "... wywołują 3 rozkazy CallProc", "... wywołuje 5
// rozkazów CallProc": the sentence with the count in its Polish form.
QString CallersSentence(const QString& procedure, int count);
// "Procedurę „stara” wywołują 2 rozkazy CallProc. Zmienić je na „nowa”?"
QString RenameCallersQuestion(const QString& oldName, const QString& newName, int count);
// "Procedury „x” nic nie wywołuje."
QString NoCallersText(const QString& procedure);

// The CallProc actions naming `name`, as tree items, in the order of the tree.
QVector<TNodeData> CallersOf(const TWszystkieDane& data, const QString& name);
// Their names as the findings name items: "Polecenie 3, rozkaz 2 (CallProc)".
QStringList CallerNames(const TWszystkieDane& data, const QVector<TNodeData>& callers);

// When the typing into a procedure's name has ended (EditorOperations::typingEnded) and the
// procedure has a new name, other than the old one by the comparison of names and not blank, and
// some CallProc names the old one: asks whether they are to name the new one. Yes: they do, and
// the rename and the callers' change are one step of the history. No: only the rename stays.
class CallerRenames : public QObject {
    Q_OBJECT
public:
    CallerRenames(EditorOperations& ops, Questions& questions, QObject* parent = nullptr);

private:
    void TypingEnded(const UndoStep& step);

    EditorOperations& FOps;
    Questions& FQuestions;
};

} // namespace zk::editor
