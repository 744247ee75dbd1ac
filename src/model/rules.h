#pragma once
// The rules by which the editing operations create and retype items.

#include "model/model.h"

namespace zk::model {

// A new command of the chosen trigger type: everything zero, expanded, and for key and mouse
// triggers one `trUnblockKey` action so the key is not swallowed by default.
TPolecenie NewCommand(TTypKlawisza typ);

// Retyping a trigger resets the whole trigger, even when the type stays the same.
void ResetTrigger(TKlawisz& kl, TTypKlawisza typ);

// New conditions and actions are all zero with the chosen type.
TWarunek NewCondition(TTypWarunku typ);
TRozkaz NewAction(TTypRozkazu typ);

// Retyping a condition or action changes only `typ`: the other fields stay in memory.
void RetypeCondition(TWarunek& w, TTypWarunku typ);
void RetypeAction(TRozkaz& r, TTypRozkazu typ);

// A procedure cannot call procedures: `trProc` is refused in a `tkProc` command.
bool ActionTypeAllowed(const TPolecenie& pol, TTypRozkazu typ);

// The error shown when an action type is refused by the rule above.
QString ProcInProcMessage();

} // namespace zk::model
