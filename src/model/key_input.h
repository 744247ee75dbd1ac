#pragma once
// Keys as people press them. A combination such as Ctrl+Alt+T reaches the editor as separate key
// reports (Ctrl down, Alt down, T down, ...); the modifiers held when a key went down are worked out
// from the reports before it, and become SysKeyDown conditions of a Key trigger. A recorded macro
// keeps when each report arrived, so the pauses between keys can become Delay actions.
//
// Only the side-specific codes count as modifiers (left/right Control, Alt, Shift and Windows):
// they are what Zorv reports, and a SysKeyDown condition names one side.

#include "model/model.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace zk::model {

// The SysKeyDown key of a modifier's virtual-key code (its low byte), nullopt for other keys.
std::optional<TTypKeyDown> ModifierOfKey(uint32_t vkCode);

// The modifiers held down, followed report by report: a down report of a modifier holds it (a
// repeated down changes nothing), its up report lets it go.
class HeldModifiers {
public:
    void Report(const TKeyCopyData& kcd);
    void Clear() { FHeld = 0; }
    // The modifiers held now, in the order of TTypKeyDown, except `key` itself when it is one.
    QVector<TTypKeyDown> Held(const TKey& key) const;

private:
    uint32_t FHeld = 0; // bit per TTypKeyDown ordinal
};

// "Ctrl+Alt+T": the modifiers (left ones as Ctrl, Alt, Shift, Win; right ones as RCtrl, RAlt,
// RShift, RWin), then the key: a modifier by the same names, another key by its name, or its
// code when it has none.
QString CombinationText(const QVector<TTypKeyDown>& modifiers, const TKey& key);

// One SysKeyDown condition "pressed" per modifier, appended to `war`, except where the conditions
// already ask about that modifier: one asking for it pressed is kept as it is, one asking for it
// released is turned to pressed (a command cannot want both). Returns true when `war` changed.
bool AddModifierConditions(TWarunki& war, const QVector<TTypKeyDown>& modifiers);

// A key chosen for a Key trigger, with the held modifiers that are to become its conditions
// (empty when there are none or the user declined them).
struct TTriggerKey {
    TKey key;
    QVector<TTypKeyDown> modifiers;
    bool operator==(const TTriggerKey&) const = default;
};

// The note the key dialog shows about a trigger key before OK: which other commands it would
// clash with; empty when none.
using ConflictNote = std::function<QString(const TTriggerKey& chosen)>;

// A recorded macro: the reports in arrival order, when each arrived (milliseconds of a monotonic
// clock, one per report), and whether the pauses between them are to be kept.
struct TRecordedMacro {
    TKeyCopyDataTab keys;
    QVector<qint64> times;
    bool zapiszOdstepy = false;
    bool operator==(const TRecordedMacro&) const = default;
};

// The Delay, in milliseconds, that stands for a pause of `gapMs` between two recorded keys: none
// for 30 ms or less (the time a hand takes between keys of a chord), else rounded to 10 ms and at
// most 10 s.
std::optional<uint16_t> MacroDelayMs(qint64 gapMs);

} // namespace zk::model
