/*
 * Holds the fixed display tables of the model and turns key codes into text. Each kind of command,
 * condition or event has a names catalog and often a descriptions catalog sized by the same count
 * constant. The smaller option lists use their own count constants or a literal 2. A table of
 * virtual-key names is built at compile time by MakeKeyNames. NazwaKlawisza, TekstKodu and
 * TekstKlawisza read it to make a key's label.
 */
#include "model/catalogs.h"

namespace zk::model {

// Names and descriptions share TTypKlawiszaCount. Adding a key type means an entry in both
// catalogs at the same position.
const TCatalog<TTypKlawiszaCount> NazwyTypKlawisza{
    {"Key", "ZorvMsg", "Procedure", "Comment", "Mouse", "Event", "UserIdle", "Interval"}};

const TCatalog<TTypKlawiszaCount> OpisyTypKlawisza{{
    "Polecenie wywoła przyciśnięcie ustawionego klawisza.",
    "Polecenie wywoła przesłanie komunikatu o podanym numerze z programu ZorvMsg.",
    "Definiuje grupe warunków i rozkazów które mogą być wywołane jako rozkaz z innego polecenia.",
    "Komentarz. Nie robi nic",
    "Polecenie wywoła określona akcja myszki.",
    "Wywoływane przy wystąpieniu danego zdarzenia.",
    "Wywołane przy zadanej bezczynności użytkownika.",
    "Wywoływane co zadaną ilość sekund.",
}};

// These strings are display names used as they stand, including the one with a blank.
const TCatalog<TTypWarunkuCount> NazwyTypWarunku{
    {"SysKeyDown", "IfProgram", "IfVar", "IfCompBlocked", "KeyDown", "Maska IP", "IfScreenSaverRunning"}};

const TCatalog<TTypWarunkuCount> OpisyTypWarunku{{
    "warunek: klawisz specjalny odpowiada ustawionemu stanowi (puszczony/wciśnięty)",
    "warunek: użytkownik pracuje w zadanym programie (ścieżka do programu zawiera podany tekst)",
    "warunek: porównanie wartości zmiennej z zadaną daje logiczną prawde",
    "warunek: komputer jest (nie)zablokowany",
    "warunek: klawisz jest wciśnięty",
    "warunek: maska bieżącego adresu IP pasuje do zdefiniowanej",
    "warunek: pracuje wygaszacz ekranu",
}};

// Entries keep the order written here. A new command kind needs its name here and its description
// at the same position in OpisyTypRozkazu.
const TCatalog<TTypRozkazuCount> NazwyTypRozkazu{{
    "MapKey",
    "MapSysKey",
    "Run",
    "Winamp2",
    "CallProc",
    "CD",
    "Mouse",
    "ShowWindowBMP",
    "HideWindowBMP",
    "SetVar",
    "CompBlock",
    "UnblockKey",
    "SetClipboardText",
    "WriteOnScreen",
    "Delay",
    "WindowToMonitor",
    "MonitorBrightness",
    "Spotify",
}};

const TCatalog<TTypRozkazuCount> OpisyTypRozkazu{{
    "Emuluje wciśnięcie dowolnego przycisku.",
    "Emuluje wciśnięcie przycisku specjalnego.",
    "Uruchamia dany program/plik/polecenie.",
    "Wysyła komende do Winampa (v2 i kompatybilne)",
    "Wykonuje polecenia (i sprawdza warunki) z procedury o podanej nazwie, tak jakby były one zapisane "
    "bezpośrednio w tym poleceniu.",
    "Otwiera/zamyka czytnik CD.",
    "Emuluje pracę myszki.",
    "Pokazuje okno na ekranie.",
    "Ukrywa okno.",
    "Ustawia wartość zmiennej. Wartość tej zmiennej mozna potem sprawdzać w warunkach.",
    "Blokuje komputer. Odblokowanie polega na wpisaniu hasła ustawionego w zakładce \"konfiguracja\".",
    "Odblokowuje klawisz/przycisk - jego wciśnięcie nie jest maskowane w systemie.",
    "Ustawia tekst w schowku.",
    "Pisze tekst w okienku",
    "Przerywa wykonanie skryptu na zadany czas.",
    "Rozszerza okno na kolejny monitor.",
    "Modyfikuje jasność ekranów",
    "Steruje odtwarzaniem w Spotify",
}};

// Short option lists. Each is sized by its own count constant, so the number of strings must agree
// with that constant.
const TCatalog<TCDCommandCount> NazwyCDCommand{{"Otwórz", "Zamknij", "Otwórz/Zamknij"}};
const TCatalog<TOperMapKeyCount> NazwyOperMapKey{{"Automatycznie", "Wciśnij i puść", "Wciśnij", "Puść"}};
const TCatalog<TTypKeySpecCount> NazwyTypKeySpec{{"LCtrl", "RCtrl", "LAlt", "RAlt", "LShift", "RShift"}};
const TCatalog<TTypKeyDownCount> NazwyTypKeyDown{{"LCtrl", "RCtrl", "LAlt", "RAlt", "LShift", "RShift",
                                                  "LWin", "RWin", "Apps", "CapsLock", "NumLock",
                                                  "ScrollLock"}};
// The two-state lists use a literal 2: the first string is state 0 and the second is state 1.
const TCatalog<2> NazwyStanuKlawisza{{"puszczony", "wciśnięty"}};
const TCatalog<TKeyMouseCount> NazwyKeyMouse{
    {"LButton", "MButton", "RButton", "Wheel - forward", "Wheel - backward", "Move"}};
const TCatalog<TMouseRozkCount> NazwyMouseRozk{
    {"LButton", "MButton", "RButton", "Move", "Whell", "MoveAbsolute"}};
const TCatalog<TRozk_Winamp2Count> NazwyRozk_Winamp2{
    {"Prev", "Next", "Play", "Pause", "Stop", "FadeOutStop", "StopAfterCurr", "FastForward5s", "FastRewind5s",
     "RaiseVol", "LowerVol", "CloseWinamp", "PlayAudioCD", "PlayPause"}};
const TCatalog<TUstOkienkaHCount> NazwyUstOkienkaH{{"Lewo", "Środek", "Prawo"}};
const TCatalog<TUstOkienkaVCount> NazwyUstOkienkaV{{"Góra", "Środek", "Dół"}};
const TCatalog<TTypPorownaniaCount> NazwyTypPorownania{{"==", "!=", "<", "<=", ">", ">="}};
const TCatalog<TTypEventuCount> NazwyTypEventu{
    {"OnProgInit", "OnCompBlock", "OnCompUnblock", "OnScreenSaver_On", "OnScreenSaver_Off"}};
const TCatalog<TTypEventuCount> OpisyTypEventu{{
    "Raz przy włączeniu programu Zorv.",
    "Po zablokowaniu komputera poleceniem CompBlock.",
    "Po odblokowaniu komputera.",
    "Przy uruchamianiu wygaszacza ekranu.",
    "Przy zamknięciu wygaszacza ekranu.",
}};
// The braces and colon are part of the displayed text.
const TCatalog<2> NazwyGdyKompZabl{{"{gdyKompZabl: nie działa}", "{gdyKompZabl: działa}"}};
const TCatalog<2> NazwyStanuBlokady{{"stan = odblokowany", "stan = zablokowany"}};
const TCatalog<TWindowToMonitorCount> NazwyWindowToMonitor{
    {"ResizeCurrent", "ResizeLeft", "ResizeRight", "MaximizeMain"}};
const TCatalog<2> NazwyJasnosci{{"+/- Jasność", "= Jasność"}};
const TCatalog<TSpotifySterCount> NazwySpotifySter{{"Play", "Pause", "PlayPause", "Stop", "Prev", "Next"}};

namespace {

// Names of the virtual-key codes that are neither digits nor capital letters; null: no name.
constexpr std::array<const char*, 256> MakeKeyNames() {
    // `{}` sets every slot to null, so any code not assigned below has no name and NazwaKlawisza
    // returns an empty string for it.
    std::array<const char*, 256> n{};
    n[1] = "LBUTTON";
    n[2] = "RBUTTON";
    n[3] = "CANCEL";
    n[4] = "MBUTTON";
    n[5] = "XBUTTON1";
    n[6] = "XBUTTON2";
    n[8] = "BACK";
    n[9] = "TAB";
    n[12] = "CLEAR";
    n[13] = "RETURN";
    n[16] = "SHIFT "; // the trailing blank belongs to the name
    n[17] = "CONTROL";
    n[18] = "MENU";
    n[19] = "PAUSE";
    n[20] = "CAPITAL";
    n[21] = "KANA";
    n[23] = "JUNJA";
    n[24] = "FINAL";
    n[25] = "HANJA";
    n[27] = "ESCAPE";
    n[28] = "CONVERT";
    n[29] = "NONCONVERT";
    n[30] = "ACCEPT";
    n[31] = "MODECHANGE";
    n[32] = "SPACE "; // likewise
    n[33] = "PRIOR";
    n[34] = "NEXT";
    n[35] = "END";
    n[36] = "HOME";
    n[37] = "LEFT";
    n[38] = "UP";
    n[39] = "RIGHT";
    n[40] = "DOWN";
    n[41] = "SELECT";
    n[42] = "PRINT";
    n[43] = "EXECUTE";
    n[44] = "SNAPSHOT";
    n[45] = "INSERT";
    n[46] = "DELETE";
    n[47] = "HELP";
    n[91] = "LWIN";
    n[92] = "RWIN";
    n[93] = "APPS";
    n[95] = "SLEEP";
    constexpr const char* numpad[10] = {"NUMPAD0", "NUMPAD1", "NUMPAD2", "NUMPAD3", "NUMPAD4",
                                        "NUMPAD5", "NUMPAD6", "NUMPAD7", "NUMPAD8", "NUMPAD9"};
    // Fills slots 96 to 105 in order from the ten-name list.
    for (int i = 0; i < 10; ++i)
        n[96 + i] = numpad[i];
    n[106] = "MULTIPLY";
    n[107] = "ADD";
    n[108] = "SEPARATOR";
    n[109] = "SUBTRACT";
    n[110] = "DECIMAL";
    n[111] = "DIVIDE";
    constexpr const char* fkeys[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                       "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                       "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    // Fills slots 112 to 135 from the twenty-four function-key names.
    for (int i = 0; i < 24; ++i)
        n[112 + i] = fkeys[i];
    n[144] = "NUMLOCK";
    n[145] = "SCROLL";
    n[160] = "LSHIFT";
    n[161] = "RSHIFT";
    n[162] = "LCONTROL";
    n[163] = "RCONTROL";
    n[164] = "LMENU";
    n[165] = "RMENU";
    n[166] = "BROWSER_BACK";
    n[167] = "BROWSER_FORWARD";
    n[168] = "BROWSER_REFRESH";
    n[169] = "BROWSER_STOP";
    n[170] = "BROWSER_SEARCH";
    n[171] = "BROWSER_FAVORITES";
    n[172] = "BROWSER_HOME";
    n[173] = "VOLUME_MUTE";
    n[174] = "VOLUME_DOWN";
    n[175] = "VOLUME_UP";
    n[176] = "MEDIA_NEXT_TRACK";
    n[177] = "MEDIA_PREV_TRACK";
    n[178] = "MEDIA_STOP";
    n[179] = "MEDIA_PLAY_PAUSE";
    n[180] = "LAUNCH_MAIL";
    n[181] = "LAUNCH_MEDIA_SELECT";
    n[182] = "LAUNCH_APP1";
    n[183] = "LAUNCH_APP2";
    n[186] = "OEM_1";
    n[187] = "OEM_PLUS";
    n[188] = "OEM_COMMA";
    n[189] = "OEM_MINUS";
    n[190] = "OEM_PERIOD";
    n[191] = "OEM_2";
    n[192] = "OEM_3";
    n[219] = "OEM_4";
    n[220] = "OEM_5";
    n[221] = "OEM_6";
    n[222] = "OEM_7";
    n[223] = "OEM_8";
    n[226] = "OEM_102";
    n[229] = "PROCESSKEY";
    n[231] = "PACKET";
    n[246] = "ATTN";
    n[247] = "CRSEL";
    n[248] = "EXSEL";
    n[249] = "EREOF";
    n[250] = "PLAY";
    n[251] = "ZOOM";
    n[252] = "NONAME";
    n[253] = "PA1";
    n[254] = "OEM_CLEAR";
    return n;
}

// MakeKeyNames is constexpr, so the table is fixed at compile time and costs nothing at startup.
constexpr std::array<const char*, 256> KeyNames = MakeKeyNames();

} // namespace

// Codes 48 to 57 and 65 to 90 are printed as their own character, so 65 gives "A". Other codes
// come from the table: 13 gives "RETURN", and an unassigned code such as 7 gives an empty string.
QString NazwaKlawisza(uint8_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return QString(QChar(code));
    const char* name = KeyNames[code];
    return name ? QString::fromLatin1(name) : QString();
}

// For example, 13 gives "RETURN (13)" and an unnamed 7 gives " (7)".
QString TekstKodu(uint8_t code) {
    return NazwaKlawisza(code) + QStringLiteral(" (") + QString::number(int(code)) + QLatin1Char(')');
}

// The name comes from the low byte of vkCode only. A vkCode of 0x141 is named "A" but printed as
// 321, so the short form is "A (321)" and, with ScanCode 30, the long form is "A (321, 30)".
QString TekstKlawisza(const TKey& key, bool krotki) {
    const QString name = NazwaKlawisza(uint8_t(key.vkCode & 0xFF));
    // The numbers print as signed 32-bit values.
    const auto vk = int32_t(key.vkCode);
    if (krotki)
        return name + QStringLiteral(" (") + QString::number(vk) + QLatin1Char(')');
    return name + QStringLiteral(" (") + QString::number(vk) + QStringLiteral(", ") +
           QString::number(int32_t(key.ScanCode)) + QLatin1Char(')');
}

} // namespace zk::model
