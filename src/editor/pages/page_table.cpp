/*
 * Declares, as constant data, the editor's 32 property pages. Each page has a list of control
 * definitions and the node kind and set of type ordinals it serves. Compile-time checks keep the
 * table consistent: entry i has index i, exactly one empty page serves nothing, and each trigger,
 * condition and action type is served by exactly one page, with no page naming a type past its
 * enumeration. Per-kind arrays derived from the table map a type to its page, and PageFor and
 * PageIndexFor fall back to the empty page for an unknown kind, an out-of-range type or an invalid
 * node. PageWithRule and RuleReads link a Rule to its page and to the actions it reads.
 */
#include "editor/pages/page_table.h"

#include "analysis/analysis.h"
#include "model/catalogs.h"

#include <array>
#include <concepts>
#include <limits>

namespace zk::editor::pages {

namespace {

using zk::model::TCatalog;

// The full 32-bit range, used as the spin range of page 7's message identifier.
constexpr qint64 kInt32Min = std::numeric_limits<int32_t>::min();
constexpr qint64 kInt32Max = std::numeric_limits<int32_t>::max();

// Caption of the checkboxes on pages 1, 7, 8, 13, 23 and 31, all of which edit the field
// DzialajGdyKompBl.
constexpr char kDzKompBl[] = "&Działaj gdy komputer jest zablokowany";
// kNoteKey sits on pages 1, 23 and 31, and kNoteButton on page 13. Each stands under its page's
// checkbox.
constexpr char kNoteKey[] =
    "(gdy komputer jest zablokowany, ewentualne odblokowanie klawisza zależy jeszcze od "
    "wszystkich warunków w tym poleceniu!)";
constexpr char kNoteButton[] =
    "(gdy komputer jest zablokowany, ewentualne odblokowanie przycisku zależy jeszcze od "
    "wszystkich warunków w tym poleceniu!)";
constexpr char kNoteWinamp[] =
    "Ś&cieżka do pliku który ma zostać uruchomiony gdy Winamp będzie zamknięty (działa "
    "dla Play i PlayPause):";
constexpr char kNoteWheel[] = "Standardowo jedno \"kliknięcie\" kółka to ruch o 120 jednostek.";
constexpr char kNotePriority[] = "UWAGA! To okno ma wyższy priorytet niż okna programu (np ikony Winampa)";

// The conditions of the rules' controls.
constexpr bool WinampPlays(const TRozkaz& r, const TWszystkieDane&) {
    return r.w2_Rozk == w2Play || r.w2_Rozk == w2PlayPause;
}
constexpr bool MouseButton(const TRozkaz& r, const TWszystkieDane&) {
    return r.m_Mouse == mrLBtn || r.m_Mouse == mrMBtn || r.m_Mouse == mrRBtn;
}
constexpr bool MouseMove(const TRozkaz& r, const TWszystkieDane&) {
    return r.m_Mouse == mrMove || r.m_Mouse == mrMoveAbs;
}
constexpr bool MouseWheel(const TRozkaz& r, const TWszystkieDane&) {
    return r.m_Mouse == mrWheel;
}
// True when FindProcedure finds a procedure named p_Nazwa (index 0 or above). It searches the
// data, so it cannot be constexpr.
bool ProcedureNamed(const TRozkaz& r, const TWszystkieDane& data) {
    return zk::analysis::FindProcedure(data, r.p_Nazwa) >= 0;
}

// The one page marked empty in kPages, shown when no node, or no valid one, is selected.
constexpr CtlDef kPage0[] = {
    {.name = "l_NicNieWybrano",
     .kind = Ctl::Note,
     .caption = "Nie wybrano elementu.",
     .style = NoteStyle::Centred},
};

constexpr CtlDef kPage1[] = {
    {.name = "l_Key_Wart",
     .kind = Ctl::KeyText,
     .caption = "Klawisz:",
     .field = "vkCode",
     .key = KeyTextKind::LongKey},
    {.name = "I_Key_Zmien", .kind = Ctl::Button, .caption = "&Zmień", .field = "vkCode", .click = Click::Key},
    {.name = "cb_k_DzKompBl", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
    {.name = "Label44", .kind = Ctl::Note, .caption = kNoteKey},
};

constexpr CtlDef kPage2[] = {
    {.name = "R_MapKey_Wart",
     .kind = Ctl::KeyText,
     .caption = "Klawisz:",
     .field = "k_vkCode",
     .key = KeyTextKind::VkCode},
    {.name = "R_MapKey_Zmien",
     .kind = Ctl::Button,
     .caption = "&Zmień",
     .field = "k_vkCode",
     .click = Click::Key},
    {.name = "cb_mk_Akcja",
     .kind = Ctl::List,
     .caption = "&Akcja:",
     .field = "k_OperMapKey",
     .items = [] { return zk::model::NazwyOperMapKey.toList(); },
     .then = Then::ApplyRule,
     .rule = Rule::WinampPath},
};

// Both lists here carry Rule::WinampPath, as do page 2's action list and page 6's command list.
constexpr CtlDef kPage3[] = {
    {.name = "cb_MapSpecKey",
     .kind = Ctl::List,
     .caption = "&Klawisz:",
     .field = "sk_TypKeySpec",
     .items = [] { return zk::model::NazwyTypKeySpec.toList(); },
     .then = Then::ApplyRule,
     .rule = Rule::WinampPath},
    {.name = "cb_msk_Akcja",
     .kind = Ctl::List,
     .caption = "&Akcja:",
     .field = "sk_OperMapKey",
     .items = [] { return zk::model::NazwyOperMapKey.toList(); },
     .then = Then::ApplyRule,
     .rule = Rule::WinampPath},
};

constexpr CtlDef kPage4[] = {
    {.name = "cb_skd_SysKey",
     .kind = Ctl::List,
     .caption = "&Klawisz:",
     .field = "skd_KeyDown",
     .items = [] { return zk::model::NazwyTypKeyDown.toList(); }},
    {.name = "rg_skd_StanOn", .kind = Ctl::Radio, .caption = "Żądany &stan", .field = "skd_StanOn"},
};

// The browse button's target is the edit defined just before it, so the edit is already built when
// the button looks it up.
constexpr CtlDef kPage5[] = {
    {.name = "e_r_Run", .kind = Ctl::Edit, .caption = "&Polecenie:", .field = "r_Path"},
    {.name = "bb_r_Przegl",
     .kind = Ctl::Button,
     .caption = "...",
     .click = Click::BrowseExe,
     .target = "e_r_Run"},
};

// The note and the path edit describe one input: the edit has no caption, and the edit and its
// browse button are enabled only for Play and PlayPause.
constexpr CtlDef kPage6[] = {
    {.name = "cb_r_Winamp2",
     .kind = Ctl::List,
     .caption = "&Polecenie:",
     .field = "w2_Rozk",
     .items = [] { return zk::model::NazwyRozk_Winamp2.toList(); },
     .then = Then::ApplyRule,
     .rule = Rule::WinampPath},
    {.name = "Label5", .kind = Ctl::Note, .caption = kNoteWinamp},
    {.name = "e_w2_Path", .kind = Ctl::Edit, .field = "w2_Path", .enabledWhen = WinampPlays},
    {.name = "bb_w2_Przegl",
     .kind = Ctl::Button,
     .caption = "...",
     .click = Click::BrowseExe,
     .target = "e_w2_Path",
     .enabledWhen = WinampPlays},
};

constexpr CtlDef kPage7[] = {
    {.name = "se_dm_Msg",
     .kind = Ctl::Spin,
     .caption = "&Identyfikator:",
     .field = "dm_Msg",
     .lo = kInt32Min,
     .hi = kInt32Max},
    {.name = "cb_dm_DzKompBl", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
};

constexpr CtlDef kPage8[] = {
    {.name = "e_p_Nazwa", .kind = Ctl::Edit, .caption = "&Nazwa:", .field = "p_Nazwa"},
    {.name = "cb_p_DzKompBl", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
};

// The combo lists the procedures and carries the rule that checks one exists. The jump button is
// enabled by ProcedureNamed.
constexpr CtlDef kPage9[] = {
    {.name = "cb_p_Nazwa",
     .kind = Ctl::NameCombo,
     .caption = "&Wykonaj procedure:",
     .field = "p_Nazwa",
     .then = Then::ApplyRule,
     .rule = Rule::ProcedureExists,
     .fill = Fill::Procedures},
    {.name = "bb_p_Przejdz",
     .kind = Ctl::Button,
     .caption = "Przejdź &do procedury",
     .click = Click::GoToProcedure,
     .enabledWhen = ProcedureNamed},
};

constexpr CtlDef kPage10[] = {
    {.name = "e_koment_Tekst", .kind = Ctl::Edit, .caption = "&Komentarz:", .field = "kom_Tekst"},
};

constexpr CtlDef kPage11[] = {
    {.name = "e_ip_Path",
     .kind = Ctl::Edit,
     .caption = "Ś&cieżka do programu bądź nazwa pliku EXE:",
     .field = "ip_Path"},
    {.name = "bb_ip_Przegl",
     .kind = Ctl::Button,
     .caption = "...",
     .click = Click::BrowseExe,
     .target = "e_ip_Path"},
};

constexpr CtlDef kPage12[] = {
    {.name = "cb_cd_Dysk", .kind = Ctl::Drive, .caption = "&Stacja CD:", .field = "cd_Dysk"},
    {.name = "cb_cd_Open",
     .kind = Ctl::List,
     .caption = "&Operacja:",
     .field = "cd_Cmd",
     .items = [] { return zk::model::NazwyCDCommand.toList(); }},
};

constexpr CtlDef kPage13[] = {
    {.name = "cb_k_Myszka",
     .kind = Ctl::List,
     .caption = "&Reaguj na:",
     .field = "m_Mouse",
     .items = [] { return zk::model::NazwyKeyMouse.toList(); }},
    {.name = "cb_km_DzKompBl", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
    {.name = "Label45", .kind = Ctl::Note, .caption = kNoteButton},
};

// The m_Mouse list decides which of the other fields are enabled: the action only for a button, X
// and Y only for a move, the wheel only for wheel movement.
constexpr CtlDef kPage14[] = {
    {.name = "cb_rMouse_Rozk",
     .kind = Ctl::List,
     .caption = "&Emuluj:",
     .field = "m_Mouse",
     .items = [] { return zk::model::NazwyMouseRozk.toList(); },
     .then = Then::ApplyRule,
     .rule = Rule::MouseFields},
    {.name = "cb_rMouse_Akcja",
     .kind = Ctl::List,
     .caption = "&Akcja:",
     .field = "m_OperMapKey",
     .items = [] { return zk::model::NazwyOperMapKey.toList(); },
     .enabledWhen = MouseButton},
    {.name = "e_rMouse_X", .kind = Ctl::NumEdit, .caption = "&X:", .field = "m_pt.x", .enabledWhen = MouseMove},
    {.name = "e_rMouse_Y", .kind = Ctl::NumEdit, .caption = "&Y:", .field = "m_pt.y", .enabledWhen = MouseMove},
    {.name = "e_rMouse_Wheel",
     .kind = Ctl::NumEdit,
     .caption = "&Ruch kółka:",
     .field = "m_wheel",
     .enabledWhen = MouseWheel},
    {.name = "Label51", .kind = Ctl::Note, .caption = kNoteWheel},
};

// The placement label and its Edit button both name sw_Ust. The button needs prompts.placement to
// be enabled.
constexpr CtlDef kPage15[] = {
    {.name = "e_sw_Path", .kind = Ctl::Edit, .caption = "Ś&cieżka do obrazka (BMP):", .field = "sw_Path"},
    {.name = "bb_sw_Przegl",
     .kind = Ctl::Button,
     .caption = "...",
     .click = Click::BrowsePicture,
     .target = "e_sw_Path"},
    {.name = "l_sw_ObrUst", .kind = Ctl::PlaceText, .caption = "Ustawienia:", .field = "sw_Ust"},
    {.name = "bb_sw_ZmienUst",
     .kind = Ctl::Button,
     .caption = "&Edytuj",
     .field = "sw_Ust",
     .click = Click::Placement},
    {.name = "Label36", .kind = Ctl::Note, .caption = kNotePriority, .style = NoteStyle::Red},
};

constexpr CtlDef kPage16[] = {
    {.name = "l_NieMaCoUstawiac",
     .kind = Ctl::Note,
     .caption = "(nie ma co ustawiać)",
     .style = NoteStyle::Centred},
};

// Pages 17 and 18 use editable name lists filled with the variables, and their values are 32-bit
// number edits.
constexpr CtlDef kPage17[] = {
    {.name = "cb_sv_Nazwa",
     .kind = Ctl::NameCombo,
     .caption = "&Nazwa zmiennej:",
     .field = "sv_Nazwa",
     .fill = Fill::Variables},
    {.name = "e_sv_Wart", .kind = Ctl::NumEdit, .caption = "Nowa &wartość:", .field = "sv_Wart"},
};

constexpr CtlDef kPage18[] = {
    {.name = "cb_iv_Nazwa",
     .kind = Ctl::NameCombo,
     .caption = "&Zmienna:",
     .field = "iv_Nazwa",
     .fill = Fill::Variables},
    {.name = "cb_iv_Oper",
     .kind = Ctl::List,
     .caption = "&Operacja porównania:",
     .field = "iv_Por",
     .items = [] { return zk::model::NazwyTypPorownania.toList(); }},
    {.name = "e_iv_Wart", .kind = Ctl::NumEdit, .caption = "&Wartość:", .field = "iv_Wart"},
};

// Both controls read e_TypEventu: the list edits it, and the label shows the entry of
// OpisyTypEventu at the same index. For example, value 2 selects the third name and shows the
// third description.
constexpr CtlDef kPage19[] = {
    {.name = "cb_e_Zdarzenie",
     .kind = Ctl::List,
     .caption = "&Zdarzenie:",
     .field = "e_TypEventu",
     .items = [] { return zk::model::NazwyTypEventu.toList(); },
     .then = Then::ShowAgain},
    {.name = "l_e_ZdarzenieOpis",
     .kind = Ctl::ItemText,
     .field = "e_TypEventu",
     .items = [] { return zk::model::OpisyTypEventu.toList(); }},
};

// The list has no caption, so `speech` gives it an accessible name.
constexpr CtlDef kPage20[] = {
    {.name = "cb_icb_Blocked",
     .kind = Ctl::List,
     .field = "icb_Blocked",
     .items = [] { return zk::model::NazwyStanuBlokady.toList(); },
     .speech = "Stan blokady komputera"},
};

constexpr CtlDef kPage21[] = {
    {.name = "l_ikd_Wart",
     .kind = Ctl::KeyText,
     .caption = "Klawisz:",
     .field = "vkCode",
     .key = KeyTextKind::ShortKey},
    {.name = "bb_ikd_Zmien", .kind = Ctl::Button, .caption = "&Zmień", .field = "vkCode", .click = Click::Key},
    {.name = "rg_ikd_StanOn", .kind = Ctl::Radio, .caption = "Żądany &stan", .field = "ikd_StanOn"},
};

constexpr CtlDef kPage22[] = {
    {.name = "e_r_sct_Tekst",
     .kind = Ctl::Edit,
     .caption = "&Tekst do ustawienia w schowku:",
     .field = "sct_Tekst"},
};

constexpr CtlDef kPage23[] = {
    {.name = "e_kl_i_CzasS",
     .kind = Ctl::NumEdit,
     .caption = "&Czas nieaktywności systemu [s]:",
     .field = "i_CzasS"},
    {.name = "cb_k_ui_DzKompB", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
    {.name = "Label27", .kind = Ctl::Note, .caption = kNoteKey},
};

constexpr CtlDef kPage24[] = {
    {.name = "e_wos_Tekst", .kind = Ctl::Edit, .caption = "&Tekst do napisania:", .field = "wos_Tekst"},
    {.name = "l_wos_ObrUst", .kind = Ctl::PlaceText, .caption = "Ustawienia:", .field = "wos_Ust"},
    {.name = "bb_wos_EdytujUst",
     .kind = Ctl::Button,
     .caption = "&Edytuj",
     .field = "wos_Ust",
     .click = Click::Placement},
    {.name = "cb_wos_KolorTla", .kind = Ctl::Color, .caption = "&Kolor tła:", .field = "wos_KolorTla"},
    {.name = "cb_wos_KolorLiter", .kind = Ctl::Color, .caption = "Kolor &liter:", .field = "wos_KolorLiter"},
    {.name = "Label49", .kind = Ctl::Note, .caption = kNotePriority, .style = NoteStyle::Red},
};

// A wait of 0 to 65535 milliseconds; the spin clamps values outside it on show and on store.
constexpr CtlDef kPage25[] = {
    {.name = "se_cz_CzasMS",
     .kind = Ctl::Spin,
     .caption = "&Czekaj: [ms]",
     .field = "cz_CzasMS",
     .lo = 0,
     .hi = 65535},
};

constexpr CtlDef kPage26[] = {
    {.name = "cb_wtm_Typ",
     .kind = Ctl::List,
     .caption = "&Rozkaz:",
     .field = "wtm_Mode",
     .items = [] { return zk::model::NazwyWindowToMonitor.toList(); },
     .then = Then::ShowAgain},
};

// The brightness spin allows -100 to 100; the list beside it edits sbr_ValueAbs.
constexpr CtlDef kPage27[] = {
    {.name = "se_sbr_Value",
     .kind = Ctl::Spin,
     .caption = "&Jasność [%]:",
     .field = "sbr_Value",
     .lo = -100,
     .hi = 100},
    {.name = "cb_sbr_ValueAbs",
     .kind = Ctl::List,
     .caption = "&Działanie:",
     .field = "sbr_ValueAbs",
     .items = [] { return zk::model::NazwyJasnosci.toList(); }},
};

constexpr CtlDef kPage28[] = {
    {.name = "cb_spf_Ster",
     .kind = Ctl::List,
     .caption = "&Rozkaz:",
     .field = "spf_Ster",
     .items = [] { return zk::model::NazwySpotifySter.toList(); },
     .then = Then::ShowAgain},
};

constexpr CtlDef kPage29[] = {
    {.name = "e_ipm_Maska",
     .kind = Ctl::Edit,
     .caption = "&Maska IP:",
     .field = "ipm_Maska",
     .then = Then::ShowAgain},
    {.name = "e_ipm_Wart",
     .kind = Ctl::Edit,
     .caption = "&IP do porównania:",
     .field = "ipm_Wart",
     .then = Then::ShowAgain},
    {.name = "l_ipm_Format", .kind = Ctl::Note, .caption = "format: 192.168.1.1", .style = NoteStyle::Blue},
    {.name = "cb_ipm_Neg",
     .kind = Ctl::Check,
     .caption = "&Negacja wyniku",
     .field = "ipm_Neg",
     .then = Then::ShowAgain},
};

constexpr CtlDef kPage30[] = {
    {.name = "cb_ssr_Running",
     .kind = Ctl::Check,
     .caption = "&Wygaszacz pracuje",
     .field = "ssr_Running",
     .then = Then::ShowAgain},
};

// An interval of 1 to 65535 seconds; a stored 0 shows as 1.
constexpr CtlDef kPage31[] = {
    {.name = "se_k_int_Czas",
     .kind = Ctl::Spin,
     .caption = "&Interwał [s]:",
     .field = "int_CzasS",
     .lo = 1,
     .hi = 65535,
     .then = Then::ShowAgain},
    {.name = "cb_k_int_DzKompB", .kind = Ctl::Check, .caption = kDzKompBl, .field = "DzialajGdyKompBl"},
    {.name = "Label61", .kind = Ctl::Note, .caption = kNoteKey},
};

// The types a page serves.
constexpr Serves Trigger(TTypKlawisza t) {
    // One bit per type ordinal, so an ordinal of 3 gives the mask 8. A set holds only ordinals 0
    // to 31.
    return {tnPol, 1u << t};
}
constexpr Serves Condition(TTypWarunku t) {
    return {tnWar, 1u << t};
}
// ORs one bit per listed action type. same_as keeps values of other enumerations out of the fold.
template <std::same_as<TTypRozkazu>... More> constexpr Serves Actions(TTypRozkazu t, More... more) {
    return {tnRozk, ((1u << t) | ... | (1u << more))};
}

// Page 16 serves three action types at once. Page 0 serves no type and is the empty page.
constexpr PageDef kPages[] = {
    {.index = 0, .serves = {}, .controls = kPage0, .empty = true},
    {.index = 1, .serves = Trigger(tkKey), .controls = kPage1},
    {.index = 2, .serves = Actions(trMapKey), .controls = kPage2},
    {.index = 3, .serves = Actions(trMapSysKey), .controls = kPage3},
    {.index = 4, .serves = Condition(twSysKeyDown), .controls = kPage4},
    {.index = 5, .serves = Actions(trRun), .controls = kPage5},
    {.index = 6, .serves = Actions(trWinamp2), .controls = kPage6, .rule = Rule::WinampPath},
    {.index = 7, .serves = Trigger(tkZorvMsg), .controls = kPage7},
    {.index = 8, .serves = Trigger(tkProc), .controls = kPage8},
    {.index = 9, .serves = Actions(trProc), .controls = kPage9, .rule = Rule::ProcedureExists},
    {.index = 10, .serves = Trigger(tkKoment), .controls = kPage10},
    {.index = 11, .serves = Condition(twIfProgram), .controls = kPage11},
    {.index = 12, .serves = Actions(trCD), .controls = kPage12},
    {.index = 13, .serves = Trigger(tkMouse), .controls = kPage13},
    {.index = 14, .serves = Actions(trMouse), .controls = kPage14, .rule = Rule::MouseFields},
    {.index = 15, .serves = Actions(trShowWindow), .controls = kPage15},
    {.index = 16, .serves = Actions(trHideWindow, trCompBlock, trUnblockKey), .controls = kPage16},
    {.index = 17, .serves = Actions(trSetVar), .controls = kPage17},
    {.index = 18, .serves = Condition(twIfVar), .controls = kPage18},
    {.index = 19, .serves = Trigger(tkEvent), .controls = kPage19},
    {.index = 20, .serves = Condition(twIfCompBlocked), .controls = kPage20},
    {.index = 21, .serves = Condition(twIfKeyDown), .controls = kPage21},
    {.index = 22, .serves = Actions(trSetClprText), .controls = kPage22},
    {.index = 23, .serves = Trigger(tkUserIdle), .controls = kPage23},
    {.index = 24, .serves = Actions(trWriteOnScreen), .controls = kPage24},
    {.index = 25, .serves = Actions(trCzekaj), .controls = kPage25},
    {.index = 26, .serves = Actions(trWindowToMonitor), .controls = kPage26},
    {.index = 27, .serves = Actions(trScreenBrightness), .controls = kPage27},
    {.index = 28, .serves = Actions(trSpotify), .controls = kPage28},
    {.index = 29, .serves = Condition(twIPMask), .controls = kPage29},
    {.index = 30, .serves = Condition(twScreenSaverRunning), .controls = kPage30},
    {.index = 31, .serves = Trigger(tkInterval), .controls = kPage31},
};
constexpr int kPageCount = int(std::size(kPages));

constexpr bool InIndexOrder() {
    for (int i = 0; i < kPageCount; ++i)
        if (kPages[i].index != i)
            return false;
    return true;
}
// FindPage and PageFor index kPages by page index, so this check makes a page's index its position
// in the array.
static_assert(InIndexOrder(), "page i is entry i");

constexpr int EmptyPageIndex() {
    int found = -1;
    for (const PageDef& page : kPages)
        if (page.empty)
            found = found == -1 && page.serves.types == 0 ? page.index : -2;
    return found;
}
static_assert(EmptyPageIndex() >= 0, "one empty page, serving no type");

// The page of each type of `kind` (count types), derived from the table: -1 where no page serves
// the type, -2 where more than one does.
template <int Count> constexpr std::array<int, Count> PagesOf(TTypNode kind) {
    // The mask is 32 bits, so an enumeration with more types could not be described.
    static_assert(Count <= 32, "a page's set of types holds ordinals 0 to 31");
    std::array<int, Count> at{};
    at.fill(-1);
    for (const PageDef& page : kPages)
        for (int t = 0; t < Count; ++t)
            if (page.serves.Has(kind, t))
                at[std::size_t(t)] = at[std::size_t(t)] == -1 ? page.index : -2;
    return at;
}
template <int Count> constexpr bool EachTypeOnce(const std::array<int, Count>& at, TTypNode kind) {
    for (int page : at)
        if (page < 0)
            return false;
    // No page names a type outside the enumeration.
    for (const PageDef& page : kPages)
        if (page.serves.kind == kind && Count < 32 && (page.serves.types >> Count) != 0)
            return false;
    return true;
}
// Computed at compile time. After the checks below, every entry is a valid page index.
constexpr auto kTriggerPage = PagesOf<TTypKlawiszaCount>(tnPol);
constexpr auto kConditionPage = PagesOf<TTypWarunkuCount>(tnWar);
constexpr auto kActionPage = PagesOf<TTypRozkazuCount>(tnRozk);
static_assert(EachTypeOnce<TTypKlawiszaCount>(kTriggerPage, tnPol), "every trigger type has one page");
static_assert(EachTypeOnce<TTypWarunkuCount>(kConditionPage, tnWar), "every condition type has one page");
static_assert(EachTypeOnce<TTypRozkazuCount>(kActionPage, tnRozk), "every action type has one page");

template <std::size_t Count> int PageOf(const std::array<int, Count>& pages, int typ) {
    // A type outside 0..Count-1, such as -1 or an ordinal beyond the enumeration, gets the empty
    // page instead of an out-of-range read.
    return typ >= 0 && typ < int(Count) ? pages[std::size_t(typ)] : EmptyPageIndex();
}

} // namespace

std::span<const PageDef> PageTable() {
    return kPages;
}

const PageDef* FindPage(int index) {
    // Returns null for any index outside 0..kPageCount-1.
    return index >= 0 && index < kPageCount ? &kPages[index] : nullptr;
}

const PageDef& EmptyPage() {
    return kPages[EmptyPageIndex()];
}

const PageDef& PageFor(TTypNode kind, int typ) {
    // A node kind not listed here also gets the empty page.
    switch (kind) {
    case tnPol:
        return kPages[PageOf(kTriggerPage, typ)];
    case tnWar:
        return kPages[PageOf(kConditionPage, typ)];
    case tnRozk:
        return kPages[PageOf(kActionPage, typ)];
    }
    return EmptyPage();
}

const PageDef* PageWithRule(Rule rule) {
    // Rule::None matches no page. Otherwise the first page with the rule is returned: here page 6
    // for WinampPath, 9 for ProcedureExists and 14 for MouseFields.
    if (rule == Rule::None)
        return nullptr;
    for (const PageDef& page : kPages)
        if (page.rule == rule)
            return &page;
    return nullptr;
}

bool RuleReads(Rule rule, const TRozkaz& action) {
    // WinampPath answers true for every action. The other two rules read only actions of their own
    // type: trMouse and trProc.
    switch (rule) {
    case Rule::None:
        return false;
    case Rule::WinampPath:
        return true;
    case Rule::MouseFields:
        return action.typ == trMouse;
    case Rule::ProcedureExists:
        return action.typ == trProc;
    }
    return false;
}

} // namespace zk::editor::pages

namespace zk::editor {

int PageIndexFor(const TWszystkieDane& dane, std::optional<TNodeData> data) {
    using pages::PageFor;
    // No node, or one that ValidNodeData rejects, shows the empty page.
    if (!data || !ValidNodeData(dane, *data))
        return pages::EmptyPage().index;
    const TPolecenie& pol = dane.Pol[data->iPol];
    // The node's own indices pick the trigger of command iPol, its condition iWar or its action
    // iRozk. The type of that item then selects the page through PageFor.
    switch (data->typ) {
    case tnPol:
        return PageFor(tnPol, pol.kl.typ).index;
    case tnWar:
        return PageFor(tnWar, pol.war[data->iWar].typ).index;
    case tnRozk:
        return PageFor(tnRozk, pol.rozk[data->iRozk].typ).index;
    }
    return pages::EmptyPage().index;
}

} // namespace zk::editor
