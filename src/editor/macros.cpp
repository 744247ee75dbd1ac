#include "editor/macros.h"

#include "editor/edit_step.h"
#include "model/catalogs.h"

namespace zk::editor {

std::optional<int> SpecialKeyIndex(uint8_t vk) {
    for (int k = 0; k < TTypKeySpecCount; ++k)
        if (zk::model::KodyTypKeySpec[std::size_t(k)] == vk)
            return k;
    return std::nullopt;
}

void AppendMacro(EditorOperations& ops, int i, const TKeyCopyDataTab& keys) {
    if (!ops.ValidCommandIndex(i))
        return;
    TPolecenie pol = ops.Dane().Pol[i];
    TRozkazy& rozk = pol.rozk;
    rozk.reserve(rozk.size() + keys.size());
    for (const TKeyCopyData& key : keys) {
        TRozkaz r; // all fields zero
        const TOperMapKey oper = key.down ? tmkDown : tmkUp;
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
    EditStep step(ops);
    step.SetCommand(i, std::move(pol));
    step.Finish(CommandItem(i));
}

} // namespace zk::editor
