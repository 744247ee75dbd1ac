/*
 * Checks the text that the summary functions produce for triggers, conditions, actions, window
 * placements, the configuration and the whole data. Each case builds a record with a few members
 * set and compares the entire string. These tests therefore fix the spacing, the separators and
 * the suffix about a blocked computer. Values outside their enumerations yield empty pieces of
 * text rather than failing.
 */
#include "model/summaries.h"

#include "model/rules.h"

#include <gtest/gtest.h>

using namespace zk::model;

namespace {
// The expected texts contain Polish letters, so they are read as UTF-8.
QString Utf8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Most trigger summaries end with the gdyKompZabl suffix, which follows DzialajGdyKompBl. Comment
// and event summaries have no suffix.
TEST(Summaries, Triggers) {
    TKlawisz kl;
    kl.typ = tkKey;
    kl.k_Key = {112, 59};
    EXPECT_EQ(TriggerTypeName(kl), Utf8("Key"));
    EXPECT_EQ(TriggerSummary(kl), Utf8("F1 (112, 59), {gdyKompZabl: nie działa}"));

    // Assigning {} restores a default record, so members set in the previous case cannot leak into
    // this one.
    kl = {};
    kl.typ = tkInterval;
    kl.int_CzasS = 30;
    kl.DzialajGdyKompBl = true;
    EXPECT_EQ(TriggerSummary(kl), Utf8("30s, {gdyKompZabl: działa}"));

    kl = {};
    kl.typ = tkZorvMsg;
    kl.dm_Msg = -5;
    EXPECT_EQ(TriggerSummary(kl), Utf8("-5, {gdyKompZabl: nie działa}"));

    kl = {};
    kl.typ = tkKoment;
    EXPECT_EQ(TriggerSummary(kl), QString());
    // The %1 and %s come out unchanged, so no argument substitution is applied to user text.
    kl.kom_Tekst = Utf8("uwaga %1 %s");
    EXPECT_EQ(TriggerSummary(kl), Utf8("uwaga %1 %s"));
    EXPECT_EQ(TriggerTypeName(kl), Utf8("Comment"));

    kl = {};
    kl.typ = tkProc;
    kl.p_Nazwa = Utf8("%1 proc");
    EXPECT_EQ(TriggerSummary(kl), Utf8("%1 proc, {gdyKompZabl: nie działa}"));

    kl = {};
    kl.typ = tkMouse;
    kl.m_Mouse = kmWheelFw;
    EXPECT_EQ(TriggerSummary(kl), Utf8("Wheel - forward, {gdyKompZabl: nie działa}"));

    kl = {};
    kl.typ = tkEvent;
    kl.e_TypEventu = teCompUnblock;
    EXPECT_EQ(TriggerSummary(kl), Utf8("OnCompUnblock"));

    kl = {};
    kl.typ = tkUserIdle;
    kl.i_CzasS = 600;
    EXPECT_EQ(TriggerSummary(kl), Utf8("600s, {gdyKompZabl: nie działa}"));
}

// Condition summaries show the compared values with an operator or a state word, and no suffix.
TEST(Summaries, Conditions) {
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = Utf8("licznik");
    w.iv_Por = tpMnRow;
    w.iv_Wart = 5;
    EXPECT_EQ(ConditionSummary(w), Utf8("'licznik' <= 5"));
    EXPECT_EQ(ConditionTypeName(w), Utf8("IfVar"));

    w = {};
    w.typ = twIfKeyDown;
    w.ikd_Key = {65, 30};
    w.ikd_StanOn = true;
    // A key condition shows the key name and the first number only, 65 and not 30, unlike the key
    // trigger, which shows both numbers.
    EXPECT_EQ(ConditionSummary(w), Utf8("A (65), wciśnięty"));

    w = {};
    w.typ = twSysKeyDown;
    w.skd_KeyDown = kdScrollLock;
    EXPECT_EQ(ConditionSummary(w), Utf8("ScrollLock puszczony"));

    w = {};
    w.typ = twIPMask;
    w.ipm_Maska = Utf8("255.255.255.0");
    w.ipm_Wart = Utf8("192.168.1.0");
    EXPECT_EQ(ConditionSummary(w), Utf8("(IP & 255.255.255.0) = 192.168.1.0"));
    // ipm_Neg switches the operator from = to <>.
    w.ipm_Neg = true;
    EXPECT_EQ(ConditionSummary(w), Utf8("(IP & 255.255.255.0) <> 192.168.1.0"));
    EXPECT_EQ(ConditionTypeName(w), Utf8("Maska IP"));

    w = {};
    w.typ = twIfCompBlocked;
    w.icb_Blocked = true;
    EXPECT_EQ(ConditionSummary(w), Utf8("stan = zablokowany"));

    w = {};
    w.typ = twScreenSaverRunning;
    EXPECT_EQ(ConditionSummary(w), Utf8("not running"));
    w.ssr_Running = true;
    EXPECT_EQ(ConditionSummary(w), Utf8("running"));

    w = {};
    w.typ = twIfProgram;
    w.ip_Path = Utf8("notepad.exe");
    EXPECT_EQ(ConditionSummary(w), Utf8("notepad.exe"));
}

// Each case builds a record of the given type, lets setup fill in members, and stores the expected
// text. All cases are checked in one loop, which prints the expected text when one fails.
TEST(Summaries, Actions) {
    struct Case {
        TRozkaz r;
        const char* expected;
    };
    std::vector<Case> cases;
    auto add = [&](TTypRozkazu typ, auto setup, const char* expected) {
        TRozkaz r;
        r.typ = typ;
        setup(r);
        cases.push_back({r, expected});
    };
    add(
        trMouse, [](TRozkaz& r) { r.m_Mouse = mrWheel, r.m_wheel = -120; }, "Whell -> -120");
    add(
        trMouse, [](TRozkaz& r) { r.m_Mouse = mrLBtn, r.m_OperMapKey = tmkPress; },
        "LButton, Wciśnij i puść");
    add(
        trMouse,
        [](TRozkaz& r) {
            r.m_Mouse = mrMoveAbs, r.m_pt = {10, -3};
        },
        "MoveAbsolute -> 10, -3");
    // A default brightness shows as +0%. A negative value shows its own sign, and sbr_ValueAbs
    // changes the sign to =.
    add(
        trScreenBrightness, [](TRozkaz&) {}, "+0%");
    add(
        trScreenBrightness, [](TRozkaz& r) { r.sbr_Value = -20; }, "-20%");
    add(
        trScreenBrightness, [](TRozkaz& r) { r.sbr_Value = 50, r.sbr_ValueAbs = true; }, "=50%");
    // With w2Stop the path is left out; with w2Play it is appended after a comma.
    add(
        trWinamp2, [](TRozkaz& r) { r.w2_Rozk = w2Stop, r.w2_Path = "C:\\a.m3u"; }, "Stop");
    add(
        trWinamp2, [](TRozkaz& r) { r.w2_Rozk = w2Play, r.w2_Path = "C:\\a.m3u"; }, "Play, C:\\a.m3u");
    add(
        trWinamp2, [](TRozkaz& r) { r.w2_Rozk = w2PlayPause; }, "PlayPause");
    add(
        trCD, [](TRozkaz& r) { r.cd_Dysk = 'D'; }, "D:, Otwórz");
    add(
        trCD, [](TRozkaz& r) { r.cd_Dysk = 'E', r.cd_Cmd = cdcToggle; }, "E:, Otwórz/Zamknij");
    add(
        trSetVar, [](TRozkaz&) {}, "'' = 0");
    add(
        trRun, [](TRozkaz&) {}, "");
    // k_vkCode 65 + 256 shows as A (65), so only the low 8 bits appear in the summary.
    add(
        trMapKey, [](TRozkaz& r) { r.k_vkCode = 65 + 256, r.k_OperMapKey = tmkUp; }, "A (65), Puść");
    add(
        trMapSysKey, [](TRozkaz& r) { r.sk_TypKeySpec = ksRShift, r.sk_OperMapKey = tmkDown; },
        "RShift, Wciśnij");
    add(
        trCzekaj, [](TRozkaz& r) { r.cz_CzasMS = 65535; }, "65535ms");
    add(
        trWindowToMonitor, [](TRozkaz& r) { r.wtm_Mode = wtmMaximizeMain; }, "MaximizeMain");
    add(
        trSpotify, [](TRozkaz& r) { r.spf_Ster = spfs_Next; }, "Next");
    add(
        trUnblockKey, [](TRozkaz&) {}, "");
    add(
        trWriteOnScreen,
        [](TRozkaz& r) {
            r.wos_Tekst = "Hej";
            r.wos_Ust = {uhRight, uvCenter, {3, 4}, true, 7};
        },
        "Hej, (7s; x:Prawo, y:Środek (3,4))");
    // A placement appears in parentheses with the same text as TekstUstOkienka gives; a default
    // placement still shows all its parts.
    add(
        trShowWindow, [](TRozkaz& r) { r.sw_Path = "a.bmp"; }, "a.bmp, (0s; x:Lewo, y:Góra (0,0))");
    for (const Case& c : cases)
        EXPECT_EQ(ActionSummary(c.r), Utf8(c.expected)) << c.expected;

    // A default trCD action has cd_Dysk 0, which appears as a NUL character before the colon.
    TRozkaz never;
    never.typ = trCD;
    EXPECT_EQ(ActionSummary(never), QString(QChar(0)) + Utf8(":, Otwórz"));
}

TEST(Summaries, PlacementText) {
    TUstOkienka u{uhLeft, uvBottom, {10, 20}, false, 5};
    EXPECT_EQ(TekstUstOkienka(u), Utf8("5s; x:Lewo, y:Dół (10,20)"));
}

// The configuration as previews show it: every setting, and the password only as set or not and
// as differing from the compared version's, never its stored text.
TEST(Summaries, ConfigurationTextNeverShowsThePassword) {
    // The first expectation shows every line of the configuration text, ending with the password
    // line when no password is set.
    TKonfiguracja k;
    k.ok_Pokazuj = true;
    k.ok_Ust = TUstOkienka{uhLeft, uvBottom, {10, 20}, false, 5};
    EXPECT_EQ(KonfText(k),
              Utf8("Konfiguracja:\n  Wyświetlaj okno: tak\n  Ustawienia okna: 5s; x:Lewo, y:Dół (10,20)\n"
                "  Hasło: brak\n"));
    struct Case {
        const char* pwd;
        std::optional<QString> other;
        const char* line;
    };
    // other is the password of the compared version. When it is absent or equal, no difference
    // note is added; when it differs or is a null string, the note is added. An empty password
    // gives the same line whatever other holds.
    const Case cases[] = {
        {"", std::nullopt, "brak"},
        {"", QStringLiteral("CECDCC"), "brak"},
        {"CECDCC", std::nullopt, "ustawione"},
        {"CECDCC", QStringLiteral("CECDCC"), "ustawione"},
        {"CECDCC", QStringLiteral("CECD"), "ustawione, inne niż w edytorze"},
        {"CECDCC", QString(), "ustawione, inne niż w edytorze"},
    };
    for (const Case& c : cases) {
        k.pwd_Pwd = QString::fromLatin1(c.pwd);
        const QString text = KonfText(k, c.other, QStringLiteral("w edytorze"));
        EXPECT_TRUE(text.endsWith(Utf8("\n  Hasło: ") + Utf8(c.line) + u'\n')) << text.toStdString();
        // Whatever is shown, the stored password text itself must never appear.
        if (!k.pwd_Pwd.isEmpty()) {
            EXPECT_FALSE(text.contains(k.pwd_Pwd)) << text.toStdString();
        }
    }
    // The whole data: the tree first, then the configuration after an empty line.
    TWszystkieDane d;
    d.konf = k;
    d.Pol = {zk::model::NewCommand(tkKoment)};
    EXPECT_EQ(DataText(d), TreeText(d) + u'\n' + KonfText(k));
}

// Out-of-range types and values give empty names and empty pieces. An unknown comparison leaves
// two spaces where the operator would go, and unknown directions leave empty names in the
// placement text.
TEST(Summaries, OutOfRangeValuesGiveEmptyEntries) {
    TRozkaz r;
    r.typ = static_cast<TTypRozkazu>(200);
    EXPECT_EQ(ActionTypeName(r), QString());
    EXPECT_EQ(ActionSummary(r), QString());
    r.typ = trMouse;
    r.m_Mouse = static_cast<TMouseRozk>(99);
    EXPECT_EQ(ActionSummary(r), QString());
    r.typ = trWinamp2;
    r.w2_Rozk = static_cast<TRozk_Winamp2>(255);
    EXPECT_EQ(ActionSummary(r), QString());

    TKlawisz kl;
    kl.typ = static_cast<TTypKlawisza>(9);
    EXPECT_EQ(TriggerTypeName(kl), QString());
    EXPECT_EQ(TriggerSummary(kl), QString());
    kl.typ = tkMouse;
    kl.m_Mouse = static_cast<TKeyMouse>(6);
    EXPECT_EQ(TriggerSummary(kl), Utf8(", {gdyKompZabl: nie działa}"));

    TWarunek w;
    w.typ = twIfVar;
    w.iv_Por = static_cast<TTypPorownania>(6);
    EXPECT_EQ(ConditionSummary(w), Utf8("''  0"));
    w.typ = static_cast<TTypWarunku>(7);
    EXPECT_EQ(ConditionTypeName(w), QString());

    TUstOkienka u;
    u.pozH = static_cast<TUstOkienkaH>(3);
    u.pozV = static_cast<TUstOkienkaV>(200);
    EXPECT_EQ(TekstUstOkienka(u), Utf8("0s; x:, y: (0,0)"));
}
