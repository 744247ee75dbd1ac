/*
 * Connects the window's actions and the tree's keys to StructureEdits, PasteEdits, the clipboard
 * and the callers list. Handlers take their item from Selected(), which prefers the tree's
 * selection and falls back to the operations' current item. The key handler uses only the current
 * item, and only while it is valid. Deletes and clears ask first, while a cut deletes without
 * asking once it has copied. Handlers that ask check their item before the question, so no box
 * appears for an item that cannot be edited.
 */
#include "editor/tree_actions.h"

#include "editor/procedure_calls.h"

namespace zk::editor {

namespace {

const QString kAskDeleteCommand = QStringLiteral("Czy chcesz usunąć zaznaczone polecenie?");
const QString kAskDeleteCondition = QStringLiteral("Czy chcesz usunąć zaznaczony warunek?");
const QString kAskDeleteAction = QStringLiteral("Czy chcesz usunąć zaznaczony rozkaz?");
const QString kAskClearConditions = QStringLiteral("Czy chcesz usunąć wszystkie warunki z tego polecenia?");
const QString kAskClearActions = QStringLiteral("Czy chcesz usunąć wszystkie rozkazy z tego polecenia?");

// The same type is used for SetText and Text, so copy and paste meet on one format.
QString FragmentMimeType() {
    return QString::fromLatin1(zk::datafile::kFragmentMimeType);
}

} // namespace

// ---------------------------------------------------------------- handlers

TreeActions::TreeActions(EditorOperations& ops, Questions& questions, TypeChoice& types, Clipboard& clipboard,
                         const TreeHost* selection, CallerChoice* callers)
    : FOps(ops), FQuestions(questions), FClipboard(clipboard), FSelection(selection), FCallers(callers),
      FEdits(ops, questions, types), FPaste(ops, questions) {}

// With a tree given, its selection wins even when nothing is selected there (then nullopt).
// FOps.Current() is used only when no tree was given.
std::optional<TNodeData> TreeActions::Selected() const {
    return FSelection ? FSelection->SelectedData() : FOps.Current();
}

// Any kind of item yields its command's index, so adding a condition or action also works from a
// condition or an action.
int TreeActions::SelectedCommandIndex() const {
    const auto s = Selected();
    return s ? s->iPol : -1;
}

void TreeActions::aDodajPolExecute() {
    FEdits.AddCommand();
}

void TreeActions::aUsunPolExecute() {
    const auto s = Selected();
    // Checked before the question so no box appears for a stale or wrong-kind selection.
    if (!s || s->typ != tnPol || !FOps.ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskDeleteCommand, kCaptionConfirm))
        FEdits.DeleteCommand(s->iPol);
}

void TreeActions::aPolWGoreExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        FEdits.MoveCommand(s->iPol, true);
}

void TreeActions::aPolWDolExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        FEdits.MoveCommand(s->iPol, false);
}

void TreeActions::aPolZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnPol)
        FEdits.RetypeCommand(s->iPol);
}

void TreeActions::aDodajWarExecute() {
    if (const int i = SelectedCommandIndex(); i != -1)
        FEdits.AddCondition(i);
}

void TreeActions::aUsunWarExecute() {
    const auto s = Selected();
    if (!s || s->typ != tnWar || !FOps.ValidConditionIndex(s->iPol, s->iWar))
        return;
    if (FQuestions.Ask(kAskDeleteCondition, kCaptionConfirm))
        FEdits.DeleteCondition(s->iPol, s->iWar);
}

void TreeActions::aUsunAllWarExecute() {
    const auto s = Selected();
    // Any kind of selected item works; its iPol names the command that is cleared.
    if (!s || !FOps.ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskClearConditions, kCaptionConfirm))
        FEdits.ClearConditions(s->iPol);
}

void TreeActions::aWarZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnWar)
        FEdits.RetypeCondition(s->iPol, s->iWar);
}

void TreeActions::aDodajRozkExecute() {
    if (const int i = SelectedCommandIndex(); i != -1)
        FEdits.AddAction(i);
}

void TreeActions::aUsunRozkExecute() {
    const auto s = Selected();
    if (!s || s->typ != tnRozk || !FOps.ValidActionIndex(s->iPol, s->iRozk))
        return;
    if (FQuestions.Ask(kAskDeleteAction, kCaptionConfirm))
        FEdits.DeleteAction(s->iPol, s->iRozk);
}

void TreeActions::aUsunAllRozkExecute() {
    const auto s = Selected();
    if (!s || !FOps.ValidCommandIndex(s->iPol))
        return;
    if (FQuestions.Ask(kAskClearActions, kCaptionConfirm))
        FEdits.ClearActions(s->iPol);
}

void TreeActions::aRozkWGoreExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        FEdits.MoveAction(s->iPol, s->iRozk, true);
}

void TreeActions::aRozkWDolExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        FEdits.MoveAction(s->iPol, s->iRozk, false);
}

void TreeActions::aRozkZmTypExecute() {
    if (const auto s = Selected(); s && s->typ == tnRozk)
        FEdits.RetypeAction(s->iPol, s->iRozk);
}

void TreeActions::aKopiujExecute() {
    // CopyItem gets the optional selection; with no fragment the clipboard is left as it was.
    const auto fragment = CopyItem(FOps.Dane(), Selected());
    if (!fragment)
        return;
    FClipboard.SetText(FragmentMimeType(), zk::datafile::FragmentText(*fragment));
}

void TreeActions::aWytnijExecute() {
    const auto s = Selected();
    // Checked before the copy, so an invalid item or a rebuild leaves both the clipboard and the
    // data unchanged.
    if (!s || !FOps.ValidData(*s) || FOps.OdswiezamTV())
        return;
    aKopiujExecute();
    FEdits.DeleteItem(*s);
}

void TreeActions::aWklejExecute() {
    if (const std::optional<QString> text = FClipboard.Text(FragmentMimeType()))
        FPaste.PasteText(*text, Selected());
}

void TreeActions::aPowielExecute() {
    FPaste.Duplicate(Selected());
}

void TreeActions::aPokazWywolaniaExecute() {
    const auto s = Selected();
    if (!FCallers || !s || s->typ != tnPol || !FOps.ValidCommandIndex(s->iPol))
        return;
    const TKlawisz& kl = FOps.Dane().Pol[s->iPol].kl;
    if (kl.typ != tkProc)
        return;
    const QString name = kl.p_Nazwa;
    const QVector<TNodeData> callers = CallersOf(FOps.Dane(), name);
    // With 3 callers the heading is the sentence for 3 plus a colon; with none it is the note
    // alone, and the list still opens, empty.
    const QString heading = callers.isEmpty() ? NoCallersText(name)
                                              : CallersSentence(name, int(callers.size())) + QStringLiteral(":");
    const std::optional<int> chosen = FCallers->ChooseCaller(heading, CallerNames(FOps.Dane(), callers));
    // The data cannot change while the list is open (it is modal), but the answer is checked.
    if (chosen && *chosen >= 0 && *chosen < callers.size() && FOps.ValidData(callers[*chosen]))
        FOps.SelectNode(callers[*chosen]);
}

// ---------------------------------------------------------------- keys of the tree

bool TreeActions::TreeKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // During a rebuild no key is taken; false lets it go on.
    if (FOps.OdswiezamTV())
        return false;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // The keypad flag is read apart and left out of mods, so Ctrl with a keypad arrow still counts
    // as Ctrl alone.
    const auto mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool onlyCtrl = mods == Qt::ControlModifier;
    // An invalid current item counts as none, so Insert then adds a command.
    const std::optional<TNodeData> cur = FOps.CurrentValid() ? FOps.Current() : std::nullopt;
    const bool insert = key == Qt::Key_Insert || (key == Qt::Key_Plus && keypad);
    const bool remove = key == Qt::Key_Delete || (key == Qt::Key_Minus && keypad);
    // Insert adds a condition only on a condition; on a command or an action it adds an action.
    // The key counts as taken even if the dialog is cancelled.
    if (insert) {
        if (!cur)
            FEdits.AddCommand();
        else if (cur->typ == tnWar)
            FEdits.AddCondition(cur->iPol);
        else
            FEdits.AddAction(cur->iPol);
        return true;
    }
    if (!cur)
        return false;
    const TNodeData c = *cur;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (c.typ == tnPol)
            FEdits.RetypeCommand(c.iPol);
        else if (c.typ == tnWar)
            FEdits.RetypeCondition(c.iPol, c.iWar);
        else
            FEdits.RetypeAction(c.iPol, c.iRozk);
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && onlyCtrl) {
        const bool up = key == Qt::Key_Up;
        if (c.typ == tnPol)
            FEdits.MoveCommand(c.iPol, up);
        else if (c.typ == tnRozk)
            FEdits.MoveAction(c.iPol, c.iRozk, up);
        // Conditions have no move, so Ctrl+Up or Down on one does nothing and the key is not
        // taken.
        return c.typ != tnWar;
    }
    if (remove) {
        const QString& question = c.typ == tnPol   ? kAskDeleteCommand
                                  : c.typ == tnWar ? kAskDeleteCondition
                                                   : kAskDeleteAction;
        // Answering no still takes the key.
        if (!FQuestions.Ask(question, kCaptionConfirm))
            return true;
        FEdits.DeleteItem(c);
        return true;
    }
    return false;
}

} // namespace zk::editor
