/*
 * Follows which modifier keys are held from key reports and turns them into text and SysKeyDown
 * conditions. One table pairs each side-specific virtual-key code with its TTypKeyDown and display
 * name, and ModifierOfKey and FindModifier search it. HeldModifiers keeps one bit per held
 * modifier as reports arrive, and Held, CombinationText and AddModifierConditions work from that
 * table. MacroDelayMs separately maps a pause between recorded keys to a rounded Delay.
 */
#include "model/key_input.h"

#include "model/catalogs.h"

#include <algorithm>
#include <array>

namespace zk::model {

namespace {

struct Modifier {
    uint8_t vk;
    TTypKeyDown key;
    const char* text;
};

// In the order of TTypKeyDown, which is also the order of a combination's text.
constexpr std::array<Modifier, 8> kModifiers{{
    {162, kdLCtrl, "Ctrl"},
    {163, kdRCtrl, "RCtrl"},
    {164, kdLAlt, "Alt"},
    {165, kdRAlt, "RAlt"},
    {160, kdLShift, "Shift"},
    {161, kdRShift, "RShift"},
    {91, kdLWin, "Win"},
    {92, kdRWin, "RWin"},
}};

// A linear search by TTypKeyDown; a value missing from the table gives null.
const Modifier* FindModifier(TTypKeyDown key) {
    for (const Modifier& m : kModifiers)
        if (m.key == key)
            return &m;
    return nullptr;
}

} // namespace

std::optional<TTypKeyDown> ModifierOfKey(uint32_t vkCode) {
    // Only the low byte is compared, e.g. 0x1A2 matches 162, left Control.
    const auto vk = uint8_t(vkCode & 0xFF);
    for (const Modifier& m : kModifiers)
        if (m.vk == vk)
            return m.key;
    return std::nullopt;
}

void HeldModifiers::Report(const TKeyCopyData& kcd) {
    const auto m = ModifierOfKey(kcd.Key.vkCode);
    if (!m)
        return;
    // The bit's position is the modifier's TTypKeyDown ordinal; a down report sets it, an up
    // report clears it, and a repeated down leaves it set.
    const uint32_t bit = 1u << unsigned(*m);
    FHeld = kcd.down ? FHeld | bit : FHeld & ~bit;
}

QVector<TTypKeyDown> HeldModifiers::Held(const TKey& key) const {
    const auto self = ModifierOfKey(key.vkCode);
    QVector<TTypKeyDown> held;
    for (const Modifier& m : kModifiers)
        if ((FHeld & (1u << unsigned(m.key))) && m.key != self)
            held.append(m.key);
    return held;
}

QString CombinationText(const QVector<TTypKeyDown>& modifiers, const TKey& key) {
    QStringList parts;
    // A modifier missing from the table is left out of the text.
    for (TTypKeyDown m : modifiers)
        if (const Modifier* found = FindModifier(m))
            parts << QString::fromLatin1(found->text);
    if (const auto m = ModifierOfKey(key.vkCode)) {
        // Ctrl+Alt, not Ctrl+LMENU.
        parts << QString::fromLatin1(FindModifier(*m)->text);
    } else {
        // "SHIFT " and "SPACE " end with a blank that has no place inside a combination.
        const QString name = NazwaKlawisza(uint8_t(key.vkCode & 0xFF)).trimmed();
        // The fallback prints the full vkCode, not only its low byte, e.g. code 255, which has no
        // name, gives "255".
        parts << (name.isEmpty() ? QString::number(key.vkCode) : name);
    }
    return parts.join(u'+');
}

bool AddModifierConditions(TWarunki& war, const QVector<TTypKeyDown>& modifiers) {
    bool changed = false;
    for (TTypKeyDown m : modifiers) {
        // Only the first condition asking about m is considered; later duplicates are left as they
        // are.
        auto same = std::find_if(war.begin(), war.end(), [m](const TWarunek& w) {
            return w.typ == twSysKeyDown && w.skd_KeyDown == m;
        });
        if (same == war.end()) {
            TWarunek w; // all fields zero
            w.typ = twSysKeyDown;
            w.skd_KeyDown = m;
            w.skd_StanOn = true;
            war.append(w);
            changed = true;
        } else if (!same->skd_StanOn) {
            same->skd_StanOn = true;
            changed = true;
        }
    }
    return changed;
}

std::optional<uint16_t> MacroDelayMs(qint64 gapMs) {
    constexpr qint64 kThreshold = 30, kStep = 10, kCap = 10000;
    if (gapMs <= kThreshold)
        return std::nullopt;
    // Rounds half up to the nearest 10 ms: 34 gives 30 and 35 gives 40, while 30 or less gives
    // none; 12345 rounds to 12350 and is capped at 10000, which fits in uint16_t.
    const qint64 rounded = (gapMs + kStep / 2) / kStep * kStep;
    return uint16_t(std::min(rounded, kCap));
}

} // namespace zk::model
