/*
 * Holds the one constant table that describes every UI action, with its lookups. Each row gives
 * the id, object name, caption, icon index, TreeActions handler and whether it is a real action.
 * Compile-time checks tie the table to the enumeration: one row per enumerator, with row i holding
 * the enumerator whose value is i. That lets ActionInfo index the table directly by the id's
 * value.
 */
#include "editor/action_table.h"

#include "editor/tree_actions.h"

namespace zk::editor {

namespace {

using Ops = TreeActions;

// Icon indexes point into ActionIcon's list, and -1 means no image. A null handler marks the
// entries the window runs itself: macro recording, saving, bbKonf_Zapisz, export and import.
// bbKonf_Zapisz alone is a plain button rather than a QAction.
constexpr UiActionInfo kActions[] = {
    {UiAction::aDodajPol, "aDodajPol", "Dodaj polecenie", 0, &Ops::aDodajPolExecute, true},
    {UiAction::aUsunPol, "aUsunPol", "Usuń polecenie", 1, &Ops::aUsunPolExecute, true},
    {UiAction::aPolWGore, "aPolWGore", "Polecenie w górę", 3, &Ops::aPolWGoreExecute, true},
    {UiAction::aPolWDol, "aPolWDol", "Polecenie w dół", 2, &Ops::aPolWDolExecute, true},
    {UiAction::aPolZmTyp, "aPolZmTyp", "Zmień typ polecenia", 11, &Ops::aPolZmTypExecute, true},
    {UiAction::aDodajWar, "aDodajWar", "Dodaj warunek", 9, &Ops::aDodajWarExecute, true},
    {UiAction::aUsunWar, "aUsunWar", "Usuń warunek", 10, &Ops::aUsunWarExecute, true},
    {UiAction::aUsunAllWar, "aUsunAllWar", "Usuń wszystkie warunki", 15, &Ops::aUsunAllWarExecute, true},
    {UiAction::aWarZmTyp, "aWarZmTyp", "Zmień typ warunku", 13, &Ops::aWarZmTypExecute, true},
    {UiAction::aDodajRozk, "aDodajRozk", "Dodaj rozkaz", 4, &Ops::aDodajRozkExecute, true},
    {UiAction::aUsunRozk, "aUsunRozk", "Usuń rozkaz", 5, &Ops::aUsunRozkExecute, true},
    {UiAction::aUsunAllRozk, "aUsunAllRozk", "Usuń wszystkie rozkazy", 16, &Ops::aUsunAllRozkExecute, true},
    {UiAction::aRozkWGore, "aRozkWGore", "Rozkaz w górę", 7, &Ops::aRozkWGoreExecute, true},
    {UiAction::aRozkWDol, "aRozkWDol", "Rozkaz w dół", 6, &Ops::aRozkWDolExecute, true},
    {UiAction::aRozkZmTyp, "aRozkZmTyp", "Zmień typ rozkazu", 12, &Ops::aRozkZmTypExecute, true},
    {UiAction::aMakroKey, "aMakroKey", "Zarejestruj makro klawiszy", -1, nullptr, true},
    {UiAction::aZapisz, "aZapisz", "Zapisz", 8, nullptr, true},
    {UiAction::bbKonf_Zapisz, "bbKonf_Zapisz", "Zapisz i zastosuj zmiany", -1, nullptr, false},
    {UiAction::aCofnij, "aCofnij", "Cofnij", 17, &Ops::aCofnijExecute, true},
    {UiAction::aPonow, "aPonow", "Ponów", 18, &Ops::aPonowExecute, true},
    {UiAction::aKopiuj, "aKopiuj", "Kopiuj", -1, &Ops::aKopiujExecute, true},
    {UiAction::aWytnij, "aWytnij", "Wytnij", -1, &Ops::aWytnijExecute, true},
    {UiAction::aWklej, "aWklej", "Wklej", -1, &Ops::aWklejExecute, true},
    {UiAction::aPowiel, "aPowiel", "Powiel", -1, &Ops::aPowielExecute, true},
    {UiAction::aPokazWywolania, "aPokazWywolania", "Pokaż wywołania", -1, &Ops::aPokazWywolaniaExecute, true},
    {UiAction::aEksport, "aEksport", "Eksportuj polecenia…", -1, nullptr, true},
    {UiAction::aImport, "aImport", "Importuj polecenia…", -1, nullptr, true},
};
// Adding an enumerator without a row, or a row without an enumerator, stops the build here.
static_assert(std::size(kActions) == kUiActionCount);

// Row i must hold the enumerator whose value is i; row 3, for example, is aPolWDol. Swapping two
// rows fails the static_assert below.
constexpr bool InEnumOrder() {
    for (int i = 0; i < kUiActionCount; ++i)
        if (static_cast<int>(kActions[i].id) != i)
            return false;
    return true;
}
static_assert(InEnumOrder(), "the table follows the enumeration");

} // namespace

const UiActionInfo& ActionInfo(UiAction id) {
    const auto i = static_cast<std::size_t>(id);
    // An id beyond the table, which needs a cast to exist, falls back to row 0 (aDodajPol) instead
    // of reading past the end.
    return kActions[i < std::size(kActions) ? i : 0];
}

// Reads the ids from the table; the order static_assert makes this the same as counting through
// the enumeration.
std::array<UiAction, kUiActionCount> AllUiActions() {
    std::array<UiAction, kUiActionCount> all{};
    for (int i = 0; i < kUiActionCount; ++i)
        all[static_cast<std::size_t>(i)] = kActions[i].id;
    return all;
}

} // namespace zk::editor
