/*
 * Checks the key and type catalogs: how TekstKlawisza and TekstKodu format a key, which of the 256
 * codes NazwaKlawisza names, that each catalog has one non-empty entry per enumerator, and sample
 * exact texts. Out-of-range ordinals must give an empty string.
 */
#include "model/catalogs.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zk::model;

namespace {
// Literals are decoded as UTF-8 so the Polish letters compare correctly with the catalog QStrings.
QString U(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TEST(KeyText, ExamplesAndEdgeCases) {
    struct Case {
        TKey key;
        bool krotki;
        const char* expected;
    };
    // The format is the name, a space, then the numbers as signed 32-bit values in parentheses;
    // krotki keeps only the first number. For example, 368 is 0x170, whose low byte 112 gives
    // "F1". 0xFFFFFFFF prints as -1, and an unnamed low byte leaves an empty name followed by the
    // space.
    const Case cases[] = {
        {{112, 59}, false, "F1 (112, 59)"},
        {{112, 59}, true, "F1 (112)"},
        {{368, 7}, false, "F1 (368, 7)"},                          // named by its low byte
        {{0xFFFFFFFFu, 0x80000000u}, false, " (-1, -2147483648)"}, // unnamed low byte, signed numbers
        {{32, 57}, true, "SPACE  (32)"},                           // the name ends with a blank
        {{16, 42}, false, "SHIFT  (16, 42)"},
        {{255, 0}, true, " (255)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TekstKlawisza(c.key, c.krotki), U(c.expected)) << c.expected;
    }
}

TEST(KeyText, CodeText) {
    // The code follows its name in parentheses. Codes 0 and 255 have no name, so the text starts
    // with the space.
    EXPECT_EQ(TekstKodu(65), U("A (65)"));
    EXPECT_EQ(TekstKodu(48), U("0 (48)"));
    EXPECT_EQ(TekstKodu(32), U("SPACE  (32)"));
    EXPECT_EQ(TekstKodu(255), U(" (255)"));
    EXPECT_EQ(TekstKodu(0), U(" (0)"));
}

TEST(KeyName, EveryCode) {
    // Codes without a name.
    const int unnamedRanges[][2] = {{0, 0},     {7, 7},     {10, 11},   {14, 15},   {22, 22},   {26, 26},
                                    {58, 64},   {94, 94},   {136, 143}, {146, 159}, {184, 185}, {193, 218},
                                    {224, 225}, {227, 228}, {230, 230}, {232, 245}, {255, 255}};
    // Every code from 0 to 255 outside these ranges must have a name, and digits and capital
    // letters are named by their own character.
    QSet<int> unnamed;
    for (const auto& r : unnamedRanges)
        for (int c = r[0]; c <= r[1]; ++c)
            unnamed.insert(c);
    for (int c = 0; c < 256; ++c) {
        const QString name = NazwaKlawisza(uint8_t(c));
        EXPECT_EQ(name.isEmpty(), unnamed.contains(c)) << c;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            EXPECT_EQ(name, QString(QChar(c)));
        }
    }
    // SHIFT and SPACE carry a trailing blank in their names.
    const std::pair<int, const char*> named[] = {
        {1, "LBUTTON"},   {6, "XBUTTON2"}, {13, "RETURN"},     {16, "SHIFT "},       {31, "MODECHANGE"},
        {32, "SPACE "},   {47, "HELP"},    {93, "APPS"},       {95, "SLEEP"},        {96, "NUMPAD0"},
        {105, "NUMPAD9"}, {111, "DIVIDE"}, {112, "F1"},        {135, "F24"},         {144, "NUMLOCK"},
        {145, "SCROLL"},  {160, "LSHIFT"}, {165, "RMENU"},     {183, "LAUNCH_APP2"}, {186, "OEM_1"},
        {192, "OEM_3"},   {219, "OEM_4"},  {223, "OEM_8"},     {226, "OEM_102"},     {229, "PROCESSKEY"},
        {231, "PACKET"},  {246, "ATTN"},   {254, "OEM_CLEAR"},
    };
    for (const auto& [code, name] : named)
        EXPECT_EQ(NazwaKlawisza(uint8_t(code)), U(name)) << code;
}

TEST(Catalogs, SizesMatchTheEnumerations) {
    // Each catalog's size is its last enumerator plus one, so appending an enumerator without a
    // text fails here.
    EXPECT_EQ(NazwyTypKlawisza.size(), tkInterval + 1);
    EXPECT_EQ(OpisyTypKlawisza.size(), tkInterval + 1);
    EXPECT_EQ(NazwyTypWarunku.size(), twScreenSaverRunning + 1);
    EXPECT_EQ(OpisyTypWarunku.size(), twScreenSaverRunning + 1);
    EXPECT_EQ(NazwyTypRozkazu.size(), trSpotify + 1);
    EXPECT_EQ(OpisyTypRozkazu.size(), trSpotify + 1);
    EXPECT_EQ(NazwyRozk_Winamp2.size(), w2PlayPause + 1);
    EXPECT_EQ(NazwyTypKeyDown.size(), kdScrollLock + 1);
    EXPECT_EQ(NazwySpotifySter.size(), spfs_Next + 1);
    // No entry is left empty by mistake.
    for (const QString& s : NazwyTypRozkazu.toList() + OpisyTypRozkazu.toList() + NazwyTypKlawisza.toList() +
                                OpisyTypKlawisza.toList() + NazwyTypWarunku.toList() +
                                OpisyTypWarunku.toList())
        EXPECT_FALSE(s.isEmpty());
}

TEST(Catalogs, ExactTexts) {
    EXPECT_EQ(NazwyTypKlawisza[tkKoment], U("Comment"));
    EXPECT_EQ(OpisyTypKlawisza[tkMouse], U("Polecenie wywoła określona akcja myszki."));
    EXPECT_EQ(NazwyTypWarunku[twIPMask], U("Maska IP"));
    EXPECT_EQ(NazwyTypWarunku[twIfKeyDown], U("KeyDown"));
    EXPECT_EQ(NazwyTypRozkazu[trProc], U("CallProc"));
    EXPECT_EQ(NazwyTypRozkazu[trCzekaj], U("Delay"));
    EXPECT_EQ(NazwyTypRozkazu[trScreenBrightness], U("MonitorBrightness"));
    EXPECT_EQ(OpisyTypRozkazu[trCompBlock],
              U("Blokuje komputer. Odblokowanie polega na wpisaniu hasła ustawionego w zakładce "
                "\"konfiguracja\"."));
    EXPECT_EQ(NazwyMouseRozk[mrWheel], U("Whell"));
    EXPECT_EQ(NazwyKeyMouse[kmWheelBk], U("Wheel - backward"));
    EXPECT_EQ(NazwyUstOkienkaV[uvBottom], U("Dół"));
    EXPECT_EQ(NazwyGdyKompZabl[false], U("{gdyKompZabl: nie działa}"));
    EXPECT_EQ(NazwyGdyKompZabl[true], U("{gdyKompZabl: działa}"));
    EXPECT_EQ(NazwyJasnosci[true], U("= Jasność"));
    EXPECT_EQ(NazwyStanuBlokady[true], U("stan = zablokowany"));
    EXPECT_EQ(OpisyTypEventu[teScreenSaver_Off], U("Przy zamknięciu wygaszacza ekranu."));
    EXPECT_EQ(NazwyCDCommand.toList(), QStringList({U("Otwórz"), U("Zamknij"), U("Otwórz/Zamknij")}));
    EXPECT_EQ(NazwyOperMapKey.toList(),
              QStringList({U("Automatycznie"), U("Wciśnij i puść"), U("Wciśnij"), U("Puść")}));
    // The special key codes must appear in exactly this order.
    const std::array<uint8_t, 6> codes{162, 163, 164, 165, 160, 161};
    EXPECT_EQ(KodyTypKeySpec, codes);
    for (int i = 0; i < TTypKeySpecCount; ++i) // each special key's code has its own name
        EXPECT_FALSE(NazwaKlawisza(KodyTypKeySpec[i]).isEmpty());
}

TEST(Catalogs, OutOfRangeOrdinalGivesEmptyText) {
    // Ordinal 8, ordinal 255 and index -1 give an empty QString, while the last valid ordinal,
    // trSpotify, still has its text.
    EXPECT_EQ(NazwyTypKlawisza[static_cast<TTypKlawisza>(8)], QString());
    EXPECT_EQ(NazwyTypRozkazu[static_cast<TTypRozkazu>(255)], QString());
    EXPECT_EQ(NazwyCDCommand[-1], QString());
    EXPECT_EQ(NazwyTypRozkazu[trSpotify], U("Spotify"));
}
