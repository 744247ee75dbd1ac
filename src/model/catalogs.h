#pragma once
// Display texts of every enumeration of the data model, indexed by ordinal, and the key names.
//
// Each catalog is a constant table with one entry per member (Boolean catalogs: false first).
// Indexing goes through `operator[]`, which gives the empty text for an ordinal outside the
// table, so a hand-edited file with an unknown value can never read past a table.

#include "model/model.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zk::model {

template <std::size_t N> struct TCatalog {
    std::array<const char*, N> texts; // UTF-8

    static constexpr int size() { return int(N); }
    static constexpr bool contains(int ordinal) { return ordinal >= 0 && ordinal < int(N); }
    // The entry for an ordinal, or the empty text when it lies outside the table.
    QString operator[](int ordinal) const {
        return contains(ordinal) ? QString::fromUtf8(texts[std::size_t(ordinal)]) : QString();
    }
    // Every entry in ordinal order (for filling combo boxes so that an index is the ordinal).
    QStringList toList() const {
        QStringList list;
        for (const char* t : texts)
            list << QString::fromUtf8(t);
        return list;
    }
};

// Item types: names (tree lines, title label, type dialog, data file comments) and descriptions.
extern const TCatalog<TTypKlawiszaCount> NazwyTypKlawisza;
extern const TCatalog<TTypKlawiszaCount> OpisyTypKlawisza;
extern const TCatalog<TTypWarunkuCount> NazwyTypWarunku;
extern const TCatalog<TTypWarunkuCount> OpisyTypWarunku;
extern const TCatalog<TTypRozkazuCount> NazwyTypRozkazu;
extern const TCatalog<TTypRozkazuCount> OpisyTypRozkazu;

// Options of the parameters.
extern const TCatalog<TCDCommandCount> NazwyCDCommand;
extern const TCatalog<TOperMapKeyCount> NazwyOperMapKey;
extern const TCatalog<TTypKeySpecCount> NazwyTypKeySpec;
extern const TCatalog<TTypKeyDownCount> NazwyTypKeyDown;
extern const TCatalog<2> NazwyStanuKlawisza; // by skd_StanOn / ikd_StanOn
extern const TCatalog<TKeyMouseCount> NazwyKeyMouse;
extern const TCatalog<TMouseRozkCount> NazwyMouseRozk;
extern const TCatalog<TRozk_Winamp2Count> NazwyRozk_Winamp2;
extern const TCatalog<TUstOkienkaHCount> NazwyUstOkienkaH;
extern const TCatalog<TUstOkienkaVCount> NazwyUstOkienkaV;
extern const TCatalog<TTypPorownaniaCount> NazwyTypPorownania;
extern const TCatalog<TTypEventuCount> NazwyTypEventu;
extern const TCatalog<TTypEventuCount> OpisyTypEventu;
extern const TCatalog<2> NazwyGdyKompZabl;  // by DzialajGdyKompBl
extern const TCatalog<2> NazwyStanuBlokady; // by icb_Blocked
extern const TCatalog<TWindowToMonitorCount> NazwyWindowToMonitor;
extern const TCatalog<2> NazwyJasnosci; // by sbr_ValueAbs
extern const TCatalog<TSpotifySterCount> NazwySpotifySter;

// Virtual-key code of each special key (left/right Control, Alt, Shift).
inline constexpr std::array<uint8_t, TTypKeySpecCount> KodyTypKeySpec{162, 163, 164, 165, 160, 161};

// The name of a virtual-key code: "0".."9", "A".."Z", the constant name without "VK_", or empty.
QString NazwaKlawisza(uint8_t code);
// "name (code)", e.g. "A (65)"; a code without a name gives " (255)".
QString TekstKodu(uint8_t code);
// Named by the low byte of vkCode; krotki: "name (vk)", otherwise "name (vk, scan)".
QString TekstKlawisza(const TKey& key, bool krotki);

} // namespace zk::model
