/*
 * Builds new commands, conditions and actions and applies the retyping rules the editing
 * operations use, including the single refused pairing of action and trigger type.
 */
#include "model/rules.h"

namespace zk::model {

TPolecenie NewCommand(TTypKlawisza typ) {
    TPolecenie pol;
    pol.kl.typ = typ;
    pol.expanded = true;
    // Only key and mouse triggers start with an action; every other trigger type starts with none.
    if (typ == tkKey || typ == tkMouse)
        pol.rozk.append(NewAction(trUnblockKey));
    return pol;
}

void ResetTrigger(TKlawisz& kl, TTypKlawisza typ) {
    // Assigning a fresh record clears every field of the old type before the new type is set.
    kl = TKlawisz{};
    kl.typ = typ;
}

TWarunek NewCondition(TTypWarunku typ) {
    TWarunek w;
    w.typ = typ;
    return w;
}

TRozkaz NewAction(TTypRozkazu typ) {
    TRozkaz r;
    r.typ = typ;
    return r;
}

void RetypeCondition(TWarunek& w, TTypWarunku typ) { w.typ = typ; }

void RetypeAction(TRozkaz& r, TTypRozkazu typ) { r.typ = typ; }

// Only a trProc action inside a tkProc command is refused; any other pairing passes.
bool ActionTypeAllowed(const TPolecenie& pol, TTypRozkazu typ) { return !(typ == trProc && pol.kl.typ == tkProc); }

QString ProcInProcMessage() { return QStringLiteral("Nie można wywoływać procedur w procedurach!"); }

} // namespace zk::model
