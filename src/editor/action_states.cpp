/*
 * Fills an ActionStates from the operations: the actions that need no selected item (adding,
 * saving, history, paste, import, export) first, then, only when a command is current, those that
 * depend on the selected node's kind and place.
 */
#include "editor/action_states.h"

#include "editor/operations.h"

namespace zk::editor {

ActionStates ComputeActions(const EditorOperations& ops) {
    using enum UiAction;
    ActionStates s;
    s[aDodajPol] = true;
    s[aZapisz] = ops.Zmod();
    s[bbKonf_Zapisz] = ops.Zmod();
    s[aCofnij] = ops.History().CanUndo();
    s[aPonow] = ops.History().CanRedo();
    s[aWklej] = true;
    s[aImport] = true;
    s[aEksport] = !ops.Dane().Pol.isEmpty();
    const TPolecenie* pol = ops.CurrentCommand();
    // With no current command, every item-dependent action keeps the false that ActionStates
    // starts with.
    if (!pol)
        return s;
    s[aKopiuj] = s[aWytnij] = s[aPowiel] = true;
    const TBiezNode& b = ops.BiezNode();
    const TTypNode typ = b.typ;
    const bool isComment = typ == tnPol && pol->kl.typ == tkKoment;
    s[aUsunPol] = s[aPolZmTyp] = typ == tnPol;
    s[aPokazWywolania] = typ == tnPol && pol->kl.typ == tkProc;
    s[aPolWGore] = typ == tnPol && !b.polFirst;
    s[aPolWDol] = typ == tnPol && !b.polLast;
    // Adding conditions, actions and macro keys is disabled only when the selected node is itself
    // a comment command; a condition or action node never counts as a comment here.
    s[aDodajWar] = s[aDodajRozk] = s[aMakroKey] = !isComment;
    s[aUsunWar] = s[aWarZmTyp] = typ == tnWar;
    s[aUsunAllWar] = s[aUsunAllRozk] = true;
    s[aUsunRozk] = s[aRozkZmTyp] = typ == tnRozk;
    s[aRozkWGore] = typ == tnRozk && !b.rozkFirst;
    s[aRozkWDol] = typ == tnRozk && !b.rozkLast;
    return s;
}

} // namespace zk::editor
