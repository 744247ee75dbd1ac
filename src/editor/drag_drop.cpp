#include "editor/drag_drop.h"

#include "editor/copy_paste.h"
#include "editor/edit_step.h"

namespace zk::editor {

namespace {
// Moves (or copies) element `a` of `from` into `to`: onto place `p` when the target is an element
// of that list (the target then follows it), otherwise to the end. `from` and `to` may be one list.
// Returns the dropped element's index.
template <class T>
int DropListItem(QVector<T>& from, int a, QVector<T>& to, int p, bool ontoElement, bool copy) {
    const T item = from[a];
    if (!copy) {
        from.removeAt(a);
        if (&from == &to && a < p)
            --p;
    }
    to.append(item);
    if (!ontoElement)
        return int(to.size()) - 1;
    to.move(to.size() - 1, p);
    return p;
}

// Drops an element of the lists `list` of command `si` into command `ti` (DropItem); returns its
// index there.
template <class T>
int DropInCommands(EditStep& step, QVector<T> TPolecenie::*list, int si, int a, int ti, int p,
                   bool ontoElement, bool copy) {
    if (si == ti) {
        int at = 0;
        step.ChangeCommand(
            si, [&](TPolecenie& pol) { at = DropListItem(pol.*list, a, pol.*list, p, ontoElement, copy); });
        return at;
    }
    TPolecenie from = step.Dane().Pol[si];
    TPolecenie to = step.Dane().Pol[ti];
    const int at = DropListItem(from.*list, a, to.*list, p, ontoElement, copy);
    step.SetCommand(si, std::move(from));
    step.SetCommand(ti, std::move(to));
    return at;
}

} // namespace

void DropItem(EditorOperations& ops, std::optional<TNodeData> source, std::optional<TNodeData> target,
              bool copy) {
    if (ops.OdswiezamTV() || !source || !target || *source == *target || !ops.ValidData(*source) ||
        !ops.ValidData(*target))
        return;
    const TNodeData s = *source;
    const TNodeData t = *target;
    if (s.typ == tnPol && t.typ != tnPol)
        return; // a command goes only onto a command
    const EditorOperations::TreeHold hold(ops);
    EditStep step(ops);
    std::optional<TNodeData> dropped;
    switch (s.typ) {
    case tnWar:
        dropped = ConditionItem(t.iPol, DropInCommands(step, &TPolecenie::war, s.iPol, s.iWar, t.iPol, t.iWar,
                                                       t.typ == tnWar, copy));
        break;
    case tnRozk:
        dropped = ActionItem(t.iPol, DropInCommands(step, &TPolecenie::rozk, s.iPol, s.iRozk, t.iPol, t.iRozk,
                                                    t.typ == tnRozk, copy));
        break;
    case tnPol:
        // The dropped command takes the target's place; the target follows it.
        if (copy) {
            step.InsertCommand(t.iPol, CopyCommand(ops.Dane().Pol[s.iPol]));
            dropped = CommandItem(t.iPol);
        } else {
            const int at = s.iPol < t.iPol ? t.iPol - 1 : t.iPol;
            step.MoveCommand(s.iPol, at);
            dropped = CommandItem(at);
        }
        break;
    }
    // Still held: the tree's own events of the rebuild and the selection are ignored.
    step.Finish(dropped);
}
} // namespace zk::editor
