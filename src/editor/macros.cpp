/*
 * Turns a recorded key macro into key actions and appends them to a command as one undoable step.
 * SpecialKeyIndex decides for each key whether it becomes a special-key action or a plain key
 * action.
 */
#include "editor/macros.h"

#include "editor/edit_step.h"
#include "model/catalogs.h"

namespace zk::editor {

// Linear search of the table; the first matching entry gives the index.
std::optional<int> SpecialKeyIndex(uint8_t vk) {
    for (int k = 0; k < TTypKeySpecCount; ++k)
        if (zk::model::KodyTypKeySpec[std::size_t(k)] == vk)
            return k;
    return std::nullopt;
}

TRozkazy MacroActions(const zk::model::TRecordedMacro& macro) {
    TRozkazy rozk;
    // Upper bound: each key may be preceded by one delay when the pauses are kept.
    rozk.reserve(macro.keys.size() * (macro.zapiszOdstepy ? 2 : 1));
    for (qsizetype n = 0; n < macro.keys.size(); ++n) {
        const TKeyCopyData& key = macro.keys[n];
        // A delay is considered only before the second and later keys, and only while a time
        // exists for the key; a shorter times list simply adds no more delays.
        if (macro.zapiszOdstepy && n > 0 && n < macro.times.size()) {
            // MacroDelayMs gives nothing for a pause too short, and then no delay is added.
            if (const auto ms = zk::model::MacroDelayMs(macro.times[n] - macro.times[n - 1])) {
                TRozkaz delay; // all fields zero
                delay.typ = trCzekaj;
                delay.cz_CzasMS = *ms;
                rozk.append(delay);
            }
        }
        TRozkaz r; // all fields zero
        const TOperMapKey oper = key.down ? tmkDown : tmkUp;
        // Only the virtual key's low byte is compared with the special-key table.
        if (const auto k = SpecialKeyIndex(uint8_t(key.Key.vkCode & 0xFF))) {
            r.typ = trMapSysKey;
            r.sk_TypKeySpec = TTypKeySpec(*k);
            r.sk_OperMapKey = oper;
        } else {
            r.typ = trMapKey;
            r.k_vkCode = key.Key.vkCode;
            r.k_OperMapKey = oper;
        }
        rozk.append(r);
    }
    return rozk;
}

void AppendMacro(EditorOperations& ops, int i, const TKeyCopyDataTab& keys) {
    AppendRecordedMacro(ops, i, {keys, {}, false});
}

void AppendRecordedMacro(EditorOperations& ops, int i, const zk::model::TRecordedMacro& macro) {
    if (!ops.ValidCommandIndex(i))
        return;
    // The command is built on a copy, so the step records it as one replacement of the whole
    // command.
    TPolecenie pol = ops.Dane().Pol[i];
    pol.rozk.append(MacroActions(macro));
    EditStep step(ops);
    step.SetCommand(i, std::move(pol));
    step.Finish(CommandItem(i));
}

} // namespace zk::editor
