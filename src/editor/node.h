#pragma once
// What each tree item stands for, and the description of the current item.

#include "model/model.h"

#include <QPersistentModelIndex>

enum TTypNode : uint8_t { tnPol, tnWar, tnRozk };

// The data every tree item carries: its kind and the indexes of the record in FDane.
// Fields that do not belong to the kind are 0.
struct TNodeData {
    TTypNode typ = tnPol;
    int32_t iPol = 0;
    int32_t iRozk = 0;
    int32_t iWar = 0;
    bool operator==(const TNodeData&) const = default;
};

// The current item: its kind, its tree item and where it stands in its lists. The records are
// found by index when they are used (EditorOperations::CurrentCommand and its siblings).
struct TBiezNode {
    TTypNode typ = tnPol;
    QPersistentModelIndex node; // invalid when there is no current item
    bool polFirst = false;
    bool polLast = false;
    bool rozkFirst = false;
    bool rozkLast = false;
    bool ReadOnly = false;
};

// Bounds tests of the indexes an item carries, against the data as they stand now.
inline bool ValidCommandIndex(const TWszystkieDane& dane, int i) {
    return i >= 0 && i < dane.Pol.size();
}
inline bool ValidConditionIndex(const TWszystkieDane& dane, int i, int j) {
    return ValidCommandIndex(dane, i) && j >= 0 && j < dane.Pol[i].war.size();
}
inline bool ValidActionIndex(const TWszystkieDane& dane, int i, int j) {
    return ValidCommandIndex(dane, i) && j >= 0 && j < dane.Pol[i].rozk.size();
}
inline bool ValidNodeData(const TWszystkieDane& dane, const TNodeData& d) {
    switch (d.typ) {
    case tnPol:
        return ValidCommandIndex(dane, d.iPol);
    case tnWar:
        return ValidConditionIndex(dane, d.iPol, d.iWar);
    case tnRozk:
        return ValidActionIndex(dane, d.iPol, d.iRozk);
    }
    return false;
}
