#pragma once
// A data set that reaches every property page: a command of every trigger type, the first one
// also holding a condition of every type and an action of every type; and every tree item of it.

#include "editor/operations.h"
#include "model/model.h"
#include "model/rules.h"

#include <vector>

namespace zk::editor::test {

inline TWszystkieDane EveryType() {
    TWszystkieDane data;
    for (int t = 0; t < TTypKlawiszaCount; ++t)
        data.Pol.append(zk::model::NewCommand(TTypKlawisza(t)));
    TPolecenie& all = data.Pol[0];
    all.war.clear();
    all.rozk.clear();
    for (int t = 0; t < TTypWarunkuCount; ++t)
        all.war.append(zk::model::NewCondition(TTypWarunku(t)));
    for (int t = 0; t < TTypRozkazuCount; ++t)
        all.rozk.append(zk::model::NewAction(TTypRozkazu(t)));
    return data;
}

inline std::vector<TNodeData> EveryItem(const TWszystkieDane& data) {
    std::vector<TNodeData> items;
    for (int i = 0; i < data.Pol.size(); ++i)
        items.push_back(CommandItem(i));
    for (int j = 0; j < data.Pol[0].war.size(); ++j)
        items.push_back(ConditionItem(0, j));
    for (int j = 0; j < data.Pol[0].rozk.size(); ++j)
        items.push_back(ActionItem(0, j));
    return items;
}

} // namespace zk::editor::test
