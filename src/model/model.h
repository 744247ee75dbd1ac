#pragma once
// The records and enumerations of everything the editor edits: commands (trigger, conditions,
// actions) and the global configuration. Plain value types, copied as wholes.
//
// Every item type is an 8-bit ordinal. A `typ` read from a hand-edited or newer file may lie
// outside its enumeration: it is kept as it is (the enumerations have a fixed uint8_t base, so
// any byte is a valid value), written back unchanged, and every display table is reached only
// through the bounds-checked helpers of catalogs.h.

#include <QString>
#include <QVector>
#include <cstdint>

// Trigger type of a command.
enum TTypKlawisza : uint8_t {
    tkKey,
    tkZorvMsg,
    tkProc,
    tkKoment,
    tkMouse,
    tkEvent,
    tkUserIdle,
    tkInterval,
};
inline constexpr int TTypKlawiszaCount = 8;

// Condition type.
enum TTypWarunku : uint8_t {
    twSysKeyDown,
    twIfProgram,
    twIfVar,
    twIfCompBlocked,
    twIfKeyDown,
    twIPMask,
    twScreenSaverRunning,
};
inline constexpr int TTypWarunkuCount = 7;

// Action type.
enum TTypRozkazu : uint8_t {
    trMapKey,
    trMapSysKey,
    trRun,
    trWinamp2,
    trProc,
    trCD,
    trMouse,
    trShowWindow,
    trHideWindow,
    trSetVar,
    trCompBlock,
    trUnblockKey,
    trSetClprText,
    trWriteOnScreen,
    trCzekaj,
    trWindowToMonitor,
    trScreenBrightness,
    trSpotify,
};
inline constexpr int TTypRozkazuCount = 18;

enum TCDCommand : uint8_t { cdcOpen, cdcClose, cdcToggle };
inline constexpr int TCDCommandCount = 3;

enum TOperMapKey : uint8_t { tmkAuto, tmkPress, tmkDown, tmkUp };
inline constexpr int TOperMapKeyCount = 4;

enum TTypKeySpec : uint8_t { ksLCtrl, ksRCtrl, ksLAlt, ksRAlt, ksLShift, ksRShift };
inline constexpr int TTypKeySpecCount = 6;

enum TTypKeyDown : uint8_t {
    kdLCtrl,
    kdRCtrl,
    kdLAlt,
    kdRAlt,
    kdLShift,
    kdRShift,
    kdLWin,
    kdRWin,
    kdApps,
    kdCapsLock,
    kdNumLock,
    kdScrollLock,
};
inline constexpr int TTypKeyDownCount = 12;

enum TKeyMouse : uint8_t { kmLBtn, kmMBtn, kmRBtn, kmWheelFw, kmWheelBk, kmMove };
inline constexpr int TKeyMouseCount = 6;

enum TMouseRozk : uint8_t { mrLBtn, mrMBtn, mrRBtn, mrMove, mrWheel, mrMoveAbs };
inline constexpr int TMouseRozkCount = 6;

enum TRozk_Winamp2 : uint8_t {
    w2Prev,
    w2Next,
    w2Play,
    w2Pause,
    w2Stop,
    w2FadeOutStop,
    w2StopAfterCurr,
    w2FastForward5s,
    w2FastRewind5s,
    w2RaiseVol,
    w2LowerVol,
    w2CloseWinamp,
    w2PlayAudioCD,
    w2PlayPause,
};
inline constexpr int TRozk_Winamp2Count = 14;

enum TUstOkienkaH : uint8_t { uhLeft, uhCenter, uhRight };
inline constexpr int TUstOkienkaHCount = 3;

enum TUstOkienkaV : uint8_t { uvTop, uvCenter, uvBottom };
inline constexpr int TUstOkienkaVCount = 3;

enum TTypPorownania : uint8_t { tpRow, tpRozn, tpMn, tpMnRow, tpWiek, tpWiekRow };
inline constexpr int TTypPorownaniaCount = 6;

enum TTypEventu : uint8_t { teInit, teCompBlock, teCompUnblock, teScreenSaver_On, teScreenSaver_Off };
inline constexpr int TTypEventuCount = 5;

enum TWindowToMonitor : uint8_t { wtmResizeCurrent, wtmResizeLeft, wtmResizeRight, wtmMaximizeMain };
inline constexpr int TWindowToMonitorCount = 4;

enum TSpotifySter : uint8_t { spfs_Play, spfs_Pause, spfs_PlayPause, spfs_Stop, spfs_Prev, spfs_Next };
inline constexpr int TSpotifySterCount = 6;

// A colour: 0x00BBGGRR, or a system colour with the high byte 0xFF.
using TColor = int32_t;

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// A key as the system reports it; names are looked up by the low 8 bits of vkCode.
struct TKey {
    uint32_t vkCode = 0;
    uint32_t ScanCode = 0;
    bool operator==(const TKey&) const = default;
};

// One key event reported by Zorv while the key dialog is open (13 bytes on the wire).
struct TKeyCopyData {
    TKey Key;
    uint32_t flags = 0;
    bool down = false;
    bool operator==(const TKeyCopyData&) const = default;
};
using TKeyCopyDataTab = QVector<TKeyCopyData>;

// Placement of one of Zorv's on-screen windows.
struct TUstOkienka {
    TUstOkienkaH pozH = uhLeft;
    TUstOkienkaV pozV = uvTop;
    TPoint margines;
    bool Transparent = false;
    int32_t CzasWysw = 0;
    bool operator==(const TUstOkienka&) const = default;
};

// The trigger of a command; `typ` says which of the fields mean something.
struct TKlawisz {
    bool DzialajGdyKompBl = false;
    TTypKlawisza typ = tkKey;
    TKey k_Key;
    int32_t dm_Msg = 0;
    QString p_Nazwa;
    QString kom_Tekst;
    TKeyMouse m_Mouse = kmLBtn;
    TTypEventu e_TypEventu = teInit;
    int32_t i_CzasS = 0;
    int32_t int_CzasS = 0;
    bool operator==(const TKlawisz&) const = default;
};

// One condition; `typ` says which of the fields mean something.
struct TWarunek {
    TTypWarunku typ = twSysKeyDown;
    TTypKeyDown skd_KeyDown = kdLCtrl;
    bool skd_StanOn = false;
    QString ip_Path;
    QString iv_Nazwa;
    TTypPorownania iv_Por = tpRow;
    int32_t iv_Wart = 0;
    bool icb_Blocked = false;
    TKey ikd_Key;
    bool ikd_StanOn = false;
    QString ipm_Maska;
    QString ipm_Wart;
    bool ipm_Neg = false;
    bool ssr_Running = false;
    bool operator==(const TWarunek&) const = default;
};
using TWarunki = QVector<TWarunek>;
using PWarunek = TWarunek*;

// One action; `typ` says which of the fields mean something.
struct TRozkaz {
    TTypRozkazu typ = trMapKey;
    uint32_t k_vkCode = 0;
    TOperMapKey k_OperMapKey = tmkAuto;
    TTypKeySpec sk_TypKeySpec = ksLCtrl;
    TOperMapKey sk_OperMapKey = tmkAuto;
    QString r_Path;
    TRozk_Winamp2 w2_Rozk = w2Prev;
    QString w2_Path;
    QString p_Nazwa;
    TCDCommand cd_Cmd = cdcOpen;
    QChar cd_Dysk;  // drive letter 'A'..'Z'; a new action holds the character 0
    TMouseRozk m_Mouse = mrLBtn;
    TOperMapKey m_OperMapKey = tmkAuto;
    TPoint m_pt;
    int32_t m_wheel = 0;
    QString sw_Path;
    TUstOkienka sw_Ust;
    QString sv_Nazwa;
    int32_t sv_Wart = 0;
    QString sct_Tekst;
    QString wos_Tekst;
    TColor wos_KolorTla = 0;
    TColor wos_KolorLiter = 0;
    TUstOkienka wos_Ust;
    uint16_t cz_CzasMS = 0;
    TWindowToMonitor wtm_Mode = wtmResizeCurrent;
    int8_t sbr_Value = 0;
    bool sbr_ValueAbs = false;
    TSpotifySter spf_Ster = spfs_Play;
    bool operator==(const TRozkaz&) const = default;
};
using TRozkazy = QVector<TRozkaz>;
using PRozkaz = TRozkaz*;

// One command: a trigger, its conditions and its actions.
struct TPolecenie {
    TKlawisz kl;
    TWarunki war;
    TRozkazy rozk;
    bool expanded = false;
    bool operator==(const TPolecenie&) const = default;
};
using TPolecenia = QVector<TPolecenie>;

// The global configuration.
struct TKonfiguracja {
    bool ok_Pokazuj = false;
    TUstOkienka ok_Ust;
    QString pwd_Pwd;  // the password in the encoded text form of the password dialog
    bool operator==(const TKonfiguracja&) const = default;
};

// All edited data.
struct TWszystkieDane {
    TKonfiguracja konf;
    TPolecenia Pol;
    bool operator==(const TWszystkieDane&) const = default;
};
