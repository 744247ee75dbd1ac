/*
 * Tests reading, writing and checking zorv.dat. A TWszystkieDane value, a configuration plus a
 * list of TPolecenie each with a trigger, conditions and actions, becomes code-page bytes through
 * DataFileBytes, WriteDataFile, TDataFileWriter and TDataFileOutput, and comes back through
 * ReadDataBytes, ReadDataFile, ReadDataFileBytes and ReadDataDocument, while CheckDataBytes lists
 * what a reader would skip or change. The helpers build expected bytes by hand and data that sets
 * the fields of every type. With them, each writing path is compared with the whole document and
 * each reading path with the others, error messages included. Damaged, cut and hand-edited files
 * go through every reader, which must all fail or succeed the same way.
 */
#include "datafile/datafile.h"
#include "datafile/datafile_check.h"

#include "platform/codepage.h"
#include "platform/system_error.h"
#include "model/catalogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace zk::datafile;

namespace {

// Source literals are UTF-8, so Polish and other non-ASCII letters in the tests go through this
// before being compared with what the reader gives.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Encodes with the code page the writer uses, so hand-built expected bytes match a written file
// byte for byte, Polish letters included.
QByteArray Ansi(const QString& s) {
    return zk::platform::FromUnicode(s, zk::platform::CodePage::Ansi);
}

// Lines joined with CR LF, "\t" written as real tabs.
QByteArray Lines(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* l : lines)
        text += U(l) + QStringLiteral("\r\n");
    return Ansi(text);
}

// The three lines every written file starts with: the declaration with kParserMakerAddress put in
// place of "%1", the warning comment and version 0. Whole-file comparisons depend on this matching
// the writer exactly.
QByteArray Header() {
    return Lines({"<?xml encoding=\"WINDOWS-1250\" parser=\"duROZ@%1\"?>"})
               .replace("%1", QByteArray(zk::xml::kParserMakerAddress)) +
           Lines({"<!-- Zmian należy dokonywać tylko poprzez program ZorvKonf. W innym wypadku coś może nie "
                  "działać. -->",
                  "<ver>0</ver>"});
}

// One key trigger with vkCode 112 and ScanCode 59, a single UnblockKey action and no conditions;
// the exact file it gives is spelled out in ExampleFileByteForByte.
TWszystkieDane ExampleData() {
    TWszystkieDane d;
    TPolecenie pol;
    pol.expanded = true;
    pol.kl.typ = tkKey;
    pol.kl.k_Key = {112, 59};
    TRozkaz r;
    r.typ = trUnblockKey;
    pol.rozk.append(r);
    d.Pol.append(pol);
    return d;
}

// Drops the bool ReadDataBytes returns; tests that care whether the bytes read whole call
// ReadDataBytes themselves.
TWszystkieDane ReadBytes(const QByteArray& bytes) {
    TWszystkieDane d;
    ReadDataBytes(d, bytes);
    return d;
}

// A file body with the standard header and the given "Polecenia" content.
QByteArray WithCommands(const char* polecenia) {
    // No Konfiguracja element is added, so the configuration read stays at its defaults and only
    // the commands differ between cases.
    return Header() + QByteArray("<Polecenia>\r\n") + QByteArray(polecenia) + QByteArray("</Polecenia>\r\n");
}

} // namespace

TEST(DataFile, ExampleFileByteForByte) {
    // The configuration is written even when it holds only defaults, each nesting level adds one
    // tab, and every typed item carries its type as the ordinal in "typ" plus a comment naming it:
    // trigger typ 0 is Key, action typ 11 is UnblockKey.
    const QByteArray expected = Header() + Lines({
                                               "<Konfiguracja>",
                                               "\t<Okienko>",
                                               "\t\t<ok_Pokazuj>F</ok_Pokazuj>",
                                               "\t\t<ok_Ust>",
                                               "\t\t\t<pozH>0</pozH>",
                                               "\t\t\t<pozV>0</pozV>",
                                               "\t\t\t<margines.X>0</margines.X>",
                                               "\t\t\t<margines.Y>0</margines.Y>",
                                               "\t\t\t<Transparent>F</Transparent>",
                                               "\t\t\t<CzasWysw>0</CzasWysw>",
                                               "\t\t</ok_Ust>",
                                               "\t</Okienko>",
                                               "\t<Pwd>",
                                               "\t</Pwd>",
                                               "</Konfiguracja>",
                                               "<Polecenia>",
                                               "\t<0>",
                                               "\t\t<expanded>T</expanded>",
                                               "\t\t<Klawisz typ=\"0\">",
                                               "\t\t\t<!-- Key -->",
                                               "\t\t\t<DzialajGdyKompBl>F</DzialajGdyKompBl>",
                                               "\t\t\t<vkCode>112</vkCode>",
                                               "\t\t\t<ScanCode>59</ScanCode>",
                                               "\t\t</Klawisz>",
                                               "\t\t<Rozkazy>",
                                               "\t\t\t<0 typ=\"11\">",
                                               "\t\t\t\t<!-- UnblockKey -->",
                                               "\t\t\t</0>",
                                               "\t\t</Rozkazy>",
                                               "\t</0>",
                                               "</Polecenia>",
                                           });
    // Compared as std::string so that a failure prints both files as text.
    EXPECT_EQ(DataFileBytes(ExampleData()).toStdString(), expected.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteDataFile(ExampleData(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file on disk must hold exactly what DataFileBytes gives: nothing is added or converted
    // on the way to disk.
    EXPECT_EQ(f.readAll(), expected);

    TWszystkieDane back;
    // Five default commands placed first show that a read replaces the list; appending would leave
    // six.
    back.Pol.resize(5); // whatever was there before is replaced
    ReadDataFile(back, path);
    EXPECT_EQ(back, ExampleData());
}

namespace {

// Records with every field set, whatever the type.
TKlawisz AllTrigger() {
    // Extreme values in every field: the largest unsigned key, the smallest int (written as
    // -2147483647 - 1 because 2147483648 alone does not fit an int), and texts with quotes, Polish
    // letters, a tab and CR LF that the writer must escape.
    TKlawisz kl;
    kl.DzialajGdyKompBl = true;
    kl.k_Key = {0xFFFFFFFFu, 4000000000u};
    kl.dm_Msg = -2147483647 - 1;
    kl.p_Nazwa = U("procedura \"ąę\"");
    kl.kom_Tekst = U("komentarz\tz tabem\r\ni nową linią");
    kl.m_Mouse = kmMove;
    kl.e_TypEventu = teScreenSaver_Off;
    kl.i_CzasS = 2147483647;
    kl.int_CzasS = 65535;
    return kl;
}

// Sets the fields of every condition type at once; the writer must pick by typ which of them reach
// the file.
TWarunek AllCondition() {
    TWarunek w;
    w.skd_KeyDown = kdScrollLock;
    w.skd_StanOn = true;
    w.ip_Path = U("C:\\Program Files\\a.exe");
    w.iv_Nazwa = U("licznik");
    w.iv_Por = tpWiekRow;
    w.iv_Wart = -3;
    w.icb_Blocked = true;
    w.ikd_Key = {65, 30};
    w.ikd_StanOn = true;
    w.ipm_Maska = U("255.255.0.0");
    w.ipm_Wart = U("10.1.0.0");
    w.ipm_Neg = true;
    w.ssr_Running = true;
    return w;
}

// Sets the fields of every action type at once, with negative coordinates and wheel, a path
// holding XML special characters and a colour with its top byte set.
TRozkaz AllAction() {
    TRozkaz r;
    r.k_vkCode = 368;
    r.k_OperMapKey = tmkUp;
    r.sk_TypKeySpec = ksRShift;
    r.sk_OperMapKey = tmkDown;
    r.r_Path = U("notepad.exe <a> & 'b'");
    r.w2_Rozk = w2PlayPause;
    r.w2_Path = U("C:\\a.m3u");
    r.p_Nazwa = U("proc");
    r.cd_Cmd = cdcToggle;
    r.cd_Dysk = u'Z';
    r.m_Mouse = mrMoveAbs;
    r.m_OperMapKey = tmkPress;
    r.m_pt = {-10, 20};
    r.m_wheel = -120;
    r.sw_Path = U("a.bmp");
    r.sw_Ust = {uhCenter, uvCenter, {1, 2}, true, 3};
    r.sv_Nazwa = U("x");
    r.sv_Wart = 42;
    r.sct_Tekst = U("schowek");
    r.wos_Tekst = U("Zażółć gęślą jaźń");
    // A colour with its top byte set goes into the file as a negative number and comes back as the
    // same 32 bits.
    r.wos_KolorTla = TColor(0xFF00000Fu);
    r.wos_KolorLiter = 0x00FF00;
    r.wos_Ust = {uhRight, uvTop, {0, -1}, false, 5};
    r.cz_CzasMS = 65535;
    r.wtm_Mode = wtmMaximizeMain;
    r.sbr_Value = -100;
    r.sbr_ValueAbs = true;
    r.spf_Ster = spfs_Next;
    return r;
}

// What a reload keeps of a record: its type and the fields that type owns.
TKlawisz OwnFields(const TKlawisz& a, TTypKlawisza typ) {
    // Mirrors what the reader keeps for each trigger type; DzialajGdyKompBl belongs to every type.
    // A field added to a type must be added here too, or the round-trip tests that compare with
    // FullData(false) fail.
    TKlawisz k;
    k.typ = typ;
    k.DzialajGdyKompBl = a.DzialajGdyKompBl;
    switch (typ) {
    case tkKey:
        k.k_Key = a.k_Key;
        break;
    case tkZorvMsg:
        k.dm_Msg = a.dm_Msg;
        break;
    case tkProc:
        k.p_Nazwa = a.p_Nazwa;
        break;
    case tkKoment:
        k.kom_Tekst = a.kom_Tekst;
        break;
    case tkMouse:
        k.m_Mouse = a.m_Mouse;
        break;
    case tkEvent:
        k.e_TypEventu = a.e_TypEventu;
        break;
    case tkUserIdle:
        k.i_CzasS = a.i_CzasS;
        break;
    case tkInterval:
        k.int_CzasS = a.int_CzasS;
        break;
    }
    return k;
}

// The condition counterpart: only the fields of typ are copied, the rest keep their defaults.
TWarunek OwnFields(const TWarunek& a, TTypWarunku typ) {
    TWarunek w;
    w.typ = typ;
    switch (typ) {
    case twSysKeyDown:
        w.skd_KeyDown = a.skd_KeyDown, w.skd_StanOn = a.skd_StanOn;
        break;
    case twIfProgram:
        w.ip_Path = a.ip_Path;
        break;
    case twIfVar:
        w.iv_Nazwa = a.iv_Nazwa, w.iv_Por = a.iv_Por, w.iv_Wart = a.iv_Wart;
        break;
    case twIfCompBlocked:
        w.icb_Blocked = a.icb_Blocked;
        break;
    case twIfKeyDown:
        w.ikd_Key = a.ikd_Key, w.ikd_StanOn = a.ikd_StanOn;
        break;
    case twIPMask:
        w.ipm_Maska = a.ipm_Maska, w.ipm_Wart = a.ipm_Wart, w.ipm_Neg = a.ipm_Neg;
        break;
    case twScreenSaverRunning:
        w.ssr_Running = a.ssr_Running;
        break;
    }
    return w;
}

// The action counterpart; HideWindow, CompBlock and UnblockKey own no fields, so only their typ
// survives.
TRozkaz OwnFields(const TRozkaz& a, TTypRozkazu typ) {
    TRozkaz r;
    r.typ = typ;
    switch (typ) {
    case trMapKey:
        r.k_vkCode = a.k_vkCode, r.k_OperMapKey = a.k_OperMapKey;
        break;
    case trMapSysKey:
        r.sk_TypKeySpec = a.sk_TypKeySpec, r.sk_OperMapKey = a.sk_OperMapKey;
        break;
    case trRun:
        r.r_Path = a.r_Path;
        break;
    case trWinamp2:
        r.w2_Rozk = a.w2_Rozk, r.w2_Path = a.w2_Path;
        break;
    case trProc:
        r.p_Nazwa = a.p_Nazwa;
        break;
    case trCD:
        r.cd_Dysk = a.cd_Dysk, r.cd_Cmd = a.cd_Cmd;
        break;
    case trMouse:
        r.m_Mouse = a.m_Mouse, r.m_OperMapKey = a.m_OperMapKey, r.m_pt = a.m_pt, r.m_wheel = a.m_wheel;
        break;
    case trShowWindow:
        r.sw_Path = a.sw_Path, r.sw_Ust = a.sw_Ust;
        break;
    case trHideWindow:
    case trCompBlock:
    case trUnblockKey:
        break;
    case trSetVar:
        r.sv_Nazwa = a.sv_Nazwa, r.sv_Wart = a.sv_Wart;
        break;
    case trSetClprText:
        r.sct_Tekst = a.sct_Tekst;
        break;
    case trWriteOnScreen:
        r.wos_Tekst = a.wos_Tekst, r.wos_KolorTla = a.wos_KolorTla, r.wos_KolorLiter = a.wos_KolorLiter;
        r.wos_Ust = a.wos_Ust;
        break;
    case trCzekaj:
        r.cz_CzasMS = a.cz_CzasMS;
        break;
    case trWindowToMonitor:
        r.wtm_Mode = a.wtm_Mode;
        break;
    case trScreenBrightness:
        r.sbr_Value = a.sbr_Value, r.sbr_ValueAbs = a.sbr_ValueAbs;
        break;
    case trSpotify:
        r.spf_Ster = a.spf_Ster;
        break;
    }
    return r;
}

// One command per trigger type; the first holds one condition and one action of every type.
// keepAll: every record carries the fields of all types (as retyping leaves them in memory).
TWszystkieDane FullData(bool keepAll) {
    // Every configuration field is moved off its default, and pwd_Pwd holds characters the writer
    // has to escape.
    TWszystkieDane d;
    d.konf.ok_Pokazuj = true;
    d.konf.ok_Ust = {uhRight, uvBottom, {-5, 7}, true, 12};
    d.konf.pwd_Pwd = U("Zakodowane&<hasło>");
    for (int t = 0; t < TTypKlawiszaCount; ++t) {
        TPolecenie pol;
        // expanded alternates between commands, so both T and F go through the writer.
        pol.expanded = t % 2;
        pol.kl = keepAll ? AllTrigger() : OwnFields(AllTrigger(), TTypKlawisza(t));
        // AllTrigger never sets typ, so with keepAll the copy carries the default type until this
        // line gives it its own.
        pol.kl.typ = TTypKlawisza(t);
        d.Pol.append(pol);
    }
    for (int t = 0; t < TTypWarunkuCount; ++t) {
        TWarunek w = keepAll ? AllCondition() : OwnFields(AllCondition(), TTypWarunku(t));
        w.typ = TTypWarunku(t);
        d.Pol[0].war.append(w);
    }
    for (int t = 0; t < TTypRozkazuCount; ++t) {
        TRozkaz r = keepAll ? AllAction() : OwnFields(AllAction(), TTypRozkazu(t));
        r.typ = TTypRozkazu(t);
        d.Pol[0].rozk.append(r);
    }
    return d;
}

} // namespace

// The second check writes what was read and expects the first bytes, so nothing is normalised
// differently on a second pass.
TEST(DataFile, EveryTypeRoundTrips) {
    const TWszystkieDane d = FullData(false);
    EXPECT_EQ(ReadBytes(DataFileBytes(d)), d);
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(DataFileBytes(ReadBytes(DataFileBytes(d))), DataFileBytes(d));
}

// FullData(true) leaves fields of other types in every record; as the writer writes only each
// typ's own fields, the reload equals FullData(false), compared item by item so a failure names
// the item.
TEST(DataFile, FieldsOfOtherTypesAreGoneAfterReload) {
    const TWszystkieDane dirty = FullData(true);
    const TWszystkieDane back = ReadBytes(DataFileBytes(dirty));
    const TWszystkieDane clean = FullData(false);
    ASSERT_EQ(back.Pol.size(), clean.Pol.size());
    for (int i = 0; i < clean.Pol.size(); ++i)
        EXPECT_EQ(back.Pol[i].kl, clean.Pol[i].kl) << "trigger " << i;
    for (int i = 0; i < clean.Pol[0].war.size(); ++i)
        EXPECT_EQ(back.Pol[0].war[i], clean.Pol[0].war[i]) << "condition " << i;
    for (int i = 0; i < clean.Pol[0].rozk.size(); ++i)
        EXPECT_EQ(back.Pol[0].rozk[i], clean.Pol[0].rozk[i]) << "action " << i;
}

TEST(DataFile, EdgeCasesOfReading) {
    // Blanks around a string are trimmed by the parser; tabs and line breaks are references.
    TWszystkieDane d = ExampleData();
    d.Pol[0].kl = {};
    d.Pol[0].kl.typ = tkKoment;
    d.Pol[0].kl.kom_Tekst = U("  dwa\tpola\r\nlinia  ");
    EXPECT_EQ(ReadBytes(DataFileBytes(d)).Pol[0].kl.kom_Tekst, U("dwa\tpola\r\nlinia"));
    // Tabs at both ends are kept: written as character references, they are not blanks the parser
    // trims.
    d.Pol[0].kl.kom_Tekst = U("\tz tabem\t");
    EXPECT_EQ(ReadBytes(DataFileBytes(d)).Pol[0].kl.kom_Tekst, U("\tz tabem\t"));

    // "cd_Open" wins over "cd_Cmd"; with neither: open, drive 'A'.
    TWszystkieDane cd = ReadBytes(WithCommands("<0><Rozkazy>"
                                               "<0 typ=\"5\"><cd_Open>T</cd_Open><cd_Cmd>2</cd_Cmd></0>"
                                               "<1 typ=\"5\"><cd_Open>F</cd_Open><cd_Dysk>E</cd_Dysk></1>"
                                               "<2 typ=\"5\"></2>"
                                               "<3 typ=\"5\"><cd_Cmd>2</cd_Cmd><cd_Dysk>XY</cd_Dysk></3>"
                                               "</Rozkazy></0>"));
    // Traced: item 0 has cd_Open T and cd_Cmd 2 and gives open; item 1's cd_Open F gives close
    // with drive E; item 2, empty, gives open and drive A; item 3, without cd_Open, takes cd_Cmd 2
    // as toggle and only the first letter of "XY".
    ASSERT_EQ(cd.Pol.size(), 1);
    ASSERT_EQ(cd.Pol[0].rozk.size(), 4);
    EXPECT_EQ(cd.Pol[0].rozk[0].cd_Cmd, cdcOpen);
    EXPECT_EQ(cd.Pol[0].rozk[1].cd_Cmd, cdcClose);
    EXPECT_EQ(cd.Pol[0].rozk[1].cd_Dysk, QChar(u'E'));
    EXPECT_EQ(cd.Pol[0].rozk[2].cd_Cmd, cdcOpen);
    EXPECT_EQ(cd.Pol[0].rozk[2].cd_Dysk, QChar(u'A'));
    EXPECT_EQ(cd.Pol[0].rozk[3].cd_Cmd, cdcToggle);
    EXPECT_EQ(cd.Pol[0].rozk[3].cd_Dysk, QChar(u'X'));

    // Background white unless given as a number; text colour black.
    TWszystkieDane wos = ReadBytes(WithCommands("<0><Rozkazy>"
                                                "<0 typ=\"13\"><wos_Tekst>a</wos_Tekst></0>"
                                                "<1 typ=\"13\"><wos_KolorTla>zielony</wos_KolorTla>"
                                                "<wos_KolorLiter>zielony</wos_KolorLiter></1>"
                                                "<2 typ=\"13\"><wos_KolorTla>0</wos_KolorTla></2>"
                                                "<3 typ=\"13\"><wos_KolorTla>-16777201</wos_KolorTla></3>"
                                                "</Rozkazy></0>"));
    // Traced: item 0 sets no colour and item 1 gives "zielony", not a number, so both read
    // background 0xFFFFFF and text 0; item 2's 0 is kept; item 3's -16777201 is the signed form of
    // 0xFF00000F.
    ASSERT_EQ(wos.Pol[0].rozk.size(), 4);
    EXPECT_EQ(wos.Pol[0].rozk[0].wos_KolorTla, 0xFFFFFF);
    EXPECT_EQ(wos.Pol[0].rozk[0].wos_KolorLiter, 0);
    EXPECT_EQ(wos.Pol[0].rozk[1].wos_KolorTla, 0xFFFFFF);
    EXPECT_EQ(wos.Pol[0].rozk[1].wos_KolorLiter, 0);
    EXPECT_EQ(wos.Pol[0].rozk[2].wos_KolorTla, 0);
    EXPECT_EQ(uint32_t(wos.Pol[0].rozk[3].wos_KolorTla), 0xFF00000Fu);

    // Any extra child of a list is one more item; without "typ" an action is a MapKey.
    TWszystkieDane extra = ReadBytes(WithCommands("<0><Rozkazy>"
                                                  "<0 typ=\"11\"></0>"
                                                  "<dodatkowy><k_vkCode>65</k_vkCode></dodatkowy>"
                                                  "<!-- komentarz też -->"
                                                  "</Rozkazy></0><cokolwiek/>"));
    // The command gives three actions: the typed one, <dodatkowy> without typ read as MapKey with
    // vkCode 65, and the comment as one more default MapKey; <cokolwiek/> after the command
    // becomes a second, empty command.
    ASSERT_EQ(extra.Pol.size(), 2);
    ASSERT_EQ(extra.Pol[0].rozk.size(), 3);
    EXPECT_EQ(extra.Pol[0].rozk[1].typ, trMapKey);
    EXPECT_EQ(extra.Pol[0].rozk[1].k_vkCode, 65u);
    EXPECT_EQ(extra.Pol[0].rozk[2].typ, trMapKey);
    EXPECT_EQ(extra.Pol[1], TPolecenie{});

    // Numbers store into the field's width; unreadable ones give 0.
    TWszystkieDane widths = ReadBytes(WithCommands("<0><Klawisz typ=\"260\"><m_Mouse>2</m_Mouse></Klawisz>"
                                                   "<Rozkazy>"
                                                   "<0 typ=\"14\"><cz_CzasMS>65537</cz_CzasMS></0>"
                                                   "<1 typ=\"16\"><sbr_Value>200</sbr_Value></1>"
                                                   "<2 typ=\"9\"><sv_Wart>12x</sv_Wart></2>"
                                                   "<3 typ=\"x\"><k_vkCode>4294967297</k_vkCode></3>"
                                                   "</Rozkazy></0>"));
    // Each value is cut to the field's width: trigger typ 260 keeps its low byte 4; cz_CzasMS
    // 65537 keeps 1 in 16 bits; sbr_Value 200 as a signed byte is -56; "12x" is no number and
    // gives 0; typ "x" gives 0, MapKey; k_vkCode 4294967297 keeps 1 in 32 bits.
    EXPECT_EQ(widths.Pol[0].kl.typ, tkMouse); // 260 = 256 + 4
    EXPECT_EQ(widths.Pol[0].kl.m_Mouse, kmRBtn);
    EXPECT_EQ(widths.Pol[0].rozk[0].cz_CzasMS, 1);
    EXPECT_EQ(widths.Pol[0].rozk[1].sbr_Value, -56);
    EXPECT_EQ(widths.Pol[0].rozk[2].sv_Wart, 0);
    EXPECT_EQ(widths.Pol[0].rozk[3].typ, trMapKey);
    EXPECT_EQ(widths.Pol[0].rozk[3].k_vkCode, 1u);
}

// A written file with only its names upper-cased must read as the same data.
TEST(DataFile, NamesMatchInAnyCase) {
    const QByteArray lower = DataFileBytes(FullData(false));
    // Upper-case every element and attribute name (the part of a tag before blanks or '>').
    QByteArray upper;
    // inName turns on at '<' unless the next byte is '!' or '?', so comments and the declaration
    // keep their case; it turns off at '>' or a space, so texts and attribute values stay as
    // written. End tags are caught too, since '/' has no case.
    bool inName = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char c = lower[i];
        if (c == '<' && i + 1 < lower.size() && lower[i + 1] != '!' && lower[i + 1] != '?')
            inName = true;
        else if (c == '>' || c == ' ')
            inName = false;
        upper += inName ? char(std::toupper(uchar(c))) : c;
    }
    // Attribute names follow the space that ended inName, so typ is upper-cased separately.
    upper.replace(" typ=", " TYP=");
    // Guards against a loop that changed nothing, which would let the read pass without testing
    // anything.
    ASSERT_NE(upper, lower);
    ASSERT_TRUE(upper.contains("<POLECENIA>"));
    EXPECT_EQ(ReadBytes(upper), FullData(false));
}

// The writer fills in what a user never set: a CD drive left as character 0 goes out as "A" and no
// NUL byte reaches the file; a colour with its top byte set goes out signed, -16777201 for
// 0xFF00000F; types outside the tables keep their ordinal, but an unknown action loses its fields
// and becomes the empty element "<2 typ="200"/>".
TEST(DataFile, WriterChoices) {
    TWszystkieDane d = ExampleData();
    TRozkaz cd;
    cd.typ = trCD; // never edited: drive is the character 0
    TRozkaz wos;
    wos.typ = trWriteOnScreen;
    wos.wos_KolorTla = TColor(0xFF00000Fu); // clBtnFace
    TRozkaz unknown;
    unknown.typ = TTypRozkazu(200);
    unknown.r_Path = U("nie zapisane");
    d.Pol[0].rozk = {cd, wos, unknown};
    d.Pol[0].war.append(TWarunek{});
    d.Pol[0].war[0].typ = TTypWarunku(99);
    d.Pol[0].kl.typ = TTypKlawisza(77);
    const QByteArray bytes = DataFileBytes(d);
    EXPECT_TRUE(bytes.contains("<cd_Dysk>A</cd_Dysk>"));
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_TRUE(bytes.contains("<wos_KolorTla>-16777201</wos_KolorTla>"));
    EXPECT_TRUE(bytes.contains("<2 typ=\"200\"/>"));
    EXPECT_FALSE(bytes.contains("nie zapisane"));
    EXPECT_TRUE(bytes.contains("<Klawisz typ=\"77\">"));
    EXPECT_TRUE(bytes.contains("<0 typ=\"99\"/>"));

    // Unknown types come back as the same ordinals and are written again unchanged.
    const TWszystkieDane back = ReadBytes(bytes);
    // Ordinals 77, 99 and 200 survive the read unchanged, and writing them again gives the same
    // bytes.
    EXPECT_EQ(int(back.Pol[0].kl.typ), 77);
    EXPECT_EQ(int(back.Pol[0].war[0].typ), 99);
    EXPECT_EQ(int(back.Pol[0].rozk[2].typ), 200);
    EXPECT_EQ(back.Pol[0].rozk[0].cd_Dysk, QChar(u'A'));
    EXPECT_EQ(DataFileBytes(back), bytes);

    // An empty list, and a command without conditions and actions.
    TWszystkieDane empty;
    // No commands means no Polecenia element at all, and reading that back gives the empty data.
    const QByteArray emptyBytes = DataFileBytes(empty);
    EXPECT_FALSE(emptyBytes.contains("Polecenia"));
    EXPECT_EQ(ReadBytes(emptyBytes), empty);
    TWszystkieDane bare;
    bare.Pol.append(TPolecenie{});
    bare.Pol[0].kl.typ = tkEvent;
    // A command with empty lists writes neither Warunki nor Rozkazy and reads back with both lists
    // empty.
    const QByteArray bareBytes = DataFileBytes(bare);
    EXPECT_FALSE(bareBytes.contains("Warunki"));
    EXPECT_FALSE(bareBytes.contains("Rozkazy"));
    EXPECT_EQ(ReadBytes(bareBytes), bare);
}

TEST(DataFile, MissingAndMalformedFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TWszystkieDane d = FullData(false);
    // A missing file is no error: the data, full before, becomes empty, while a folder in the
    // file's place throws.
    ReadDataFile(d, dir.filePath(QStringLiteral("brak.dat")));
    EXPECT_EQ(d, TWszystkieDane{});

    // A wrong end tag in the second command: the first one and the configuration are read.
    const QByteArray full = DataFileBytes(FullData(false));
    // "\t<2>" with one tab starts list item 2; the bytes end 20 past it and then a stray end tag.
    // ReadDataBytes reports failure yet keeps the configuration and the complete items 0 and 1;
    // the size check allows the partly read item as well.
    const qsizetype cut = full.indexOf("\t<2>");
    ASSERT_GT(cut, 0);
    TWszystkieDane part;
    EXPECT_FALSE(ReadDataBytes(part, full.left(cut + 20) + "</zly>"));
    EXPECT_EQ(part.konf, FullData(false).konf);
    ASSERT_GE(part.Pol.size(), 2);
    EXPECT_EQ(part.Pol[0], FullData(false).Pol[0]);
    EXPECT_EQ(part.Pol[1], FullData(false).Pol[1]);

    // Garbage of any kind reads as something, never crashes.
    for (const char* junk : {"", "<", "<<<>>>", "\xff\xfe<\x00", "<Polecenia><0><Rozkazy><0 typ=\"5\">"})
        ReadDataBytes(part, QByteArray(junk));
}

TEST(DataFileCheck, WrittenFilesAreClean) {
    // FullData(true) is included: the stale fields it carries are dropped when writing, so its
    // file gives no issue either.
    for (const TWszystkieDane& d : {TWszystkieDane{}, ExampleData(), FullData(false), FullData(true)}) {
        const auto issues = CheckDataBytes(DataFileBytes(d));
        for (const auto& i : issues)
            ADD_FAILURE() << i.Text().toStdString();
    }
}

TEST(DataFileCheck, ReportsEachKindOfProblem) {
    // Each kind of issue occurs once: "tak" is no Boolean, pozH 3 is past 0..2, margines.X is one
    // past the int range, trigger typ 9 is past the eight types, cd_Dysk has two letters with
    // cd_Cmd beside cd_Open, item 1 lacks typ and has vkCode -1, the comment is item 2 with
    // neither field, sbr_Value is one below a signed byte, and item 4 sets only its background.
    const QByteArray bytes =
        Header() +
        Lines({"<Konfiguracja><Okienko><ok_Pokazuj>tak</ok_Pokazuj><ok_Ust><pozH>3</pozH><pozV>2</pozV>"
               "<margines.X>2147483648</margines.X><margines.Y>0</margines.Y><Transparent>F</Transparent>"
               "<CzasWysw>0</CzasWysw></ok_Ust></Okienko><Pwd/></Konfiguracja>",
               "<Inne/>",
               "<Polecenia><0><expanded>T</expanded><Klawisz typ=\"9\"/><Rozkazy>"
               "<0 typ=\"5\"><cd_Dysk>DE</cd_Dysk><cd_Cmd>1</cd_Cmd><cd_Open>T</cd_Open></0>"
               "<1><k_vkCode>-1</k_vkCode><k_OperMapKey>0</k_OperMapKey></1>"
               "<!-- x -->"
               "<3 typ=\"16\"><sbr_Value>-129</sbr_Value></3>"
               "<4 typ=\"13\"><wos_KolorTla>4278190095</wos_KolorTla></4>"
               "</Rozkazy></0></Polecenia>"});
    QStringList got;
    for (const auto& i : CheckDataBytes(bytes))
        got << i.Text();
    const QStringList expected = {
        U("Inne: unknown element, not read"),
        U("Konfiguracja/Okienko/ok_Pokazuj: \"tak\" is not a Boolean, read as F"),
        U("Konfiguracja/Okienko/ok_Ust/pozH: value 3 outside its range 0..2"),
        U("Konfiguracja/Okienko/ok_Ust/margines.X: value 2147483648 outside its range "
          "-2147483648..2147483647"),
        U("Polecenia/0/Klawisz: typ 9 outside its enumeration (0..7)"),
        U("Polecenia/0/Rozkazy/0/cd_Dysk: more than one character, only the first is read"),
        U("Polecenia/0/Rozkazy/0/cd_Cmd: ignored, cd_Open decides"),
        U("Polecenia/0/Rozkazy/1: no typ, read as action 0"),
        U("Polecenia/0/Rozkazy/1/k_vkCode: value -1 outside its range 0..4294967295"),
        U("Polecenia/0/Rozkazy/2: not an element, still read as one item"),
        U("Polecenia/0/Rozkazy/2: no typ, read as action 0"),
        U("Polecenia/0/Rozkazy/2/k_vkCode: missing, read as 0"),
        U("Polecenia/0/Rozkazy/2/k_OperMapKey: missing, read as 0"),
        U("Polecenia/0/Rozkazy/3/sbr_Value: value -129 outside its range -128..127"),
        U("Polecenia/0/Rozkazy/4/wos_KolorLiter: missing, read as 0"),
        U("Polecenia/0/Rozkazy/4/wos_Ust/pozH: missing, read as 0"),
    };
    // Only presence is checked here; order and repetition are checked by
    // ReportsInOrderWhereverTheListStands.
    for (const QString& e : expected)
        EXPECT_TRUE(got.contains(e)) << e.toStdString() << "\n got:\n" << got.join(u'\n').toStdString();
    // 4278190095 is 0xFF00000F written unsigned; it is accepted, so no line names wos_KolorTla.
    EXPECT_FALSE(got.join(u'\n').contains(U("wos_KolorTla"))); // the unsigned form of a colour is fine
    // The bytes are well-formed, so ParseErrorLine gives 0 and every issue above comes from
    // content.
    EXPECT_EQ(ParseErrorLine(bytes), 0);
    // The editor shows every one of them in Polish.
    QStringList polish;
    for (const auto& i : CheckDataBytes(bytes)) {
        // Every issue carries Polish text as well as English; a few are compared word for word
        // below.
        EXPECT_FALSE(i.polish.isEmpty()) << i.Text().toStdString();
        polish << i.PolishText();
    }
    for (const char* e : {"Inne: nieznany element, nie wczytany",
                          "Konfiguracja/Okienko/ok_Pokazuj: \"tak\" to nie wartość logiczna, wczytano F",
                          "Polecenia/0/Klawisz: typ 9 poza wyliczeniem (0..7)",
                          "Polecenia/0/Rozkazy/0/cd_Cmd: pominięty, rozstrzyga cd_Open",
                          "Polecenia/0/Rozkazy/2/k_vkCode: brak, wczytano 0"})
        EXPECT_TRUE(polish.contains(U(e))) << e << "\n got:\n" << polish.join(u'\n').toStdString();
}

// The commands are checked as the parser completes them, the rest of the file after the parse:
// still the first list and the first configuration count wherever they stand, and the lines come
// in the order of the whole file's check (the file, the top level, the configuration, the
// commands), each once.
TEST(DataFileCheck, ReportsInOrderWhereverTheListStands) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<const char*> inOrder; // these lines, in this order (others may lie between)
        std::vector<const char*> absent;  // no line contains these
    };
    // In the first case the list comes before the configuration and both are still read; the later
    // POLECENIA and konfiguracja, names in another case, are reported as repeated and not looked
    // into, so "typ 99" and "nie" appear nowhere, and Inne is reported once without its children.
    const Case cases[] = {
        {"list before the configuration, repeated parts after",
         Header() + Lines({"<Polecenia><0><Klawisz typ=\"9\"/></0></Polecenia>",
                           "<Konfiguracja><Okienko><ok_Pokazuj>tak</ok_Pokazuj></Okienko></Konfiguracja>",
                           "<POLECENIA><0><Klawisz typ=\"99\"/></0></POLECENIA>",
                           "<konfiguracja><Okienko><ok_Pokazuj>nie</ok_Pokazuj></Okienko></konfiguracja>",
                           "<Inne><x><y>1</y></x></Inne>"}),
         {"POLECENIA: repeated element, ignored", "konfiguracja: repeated element, ignored",
          "Inne: unknown element, not read",
          "Konfiguracja/Okienko/ok_Pokazuj: \"tak\" is not a Boolean, read as F",
          "Polecenia/0/Klawisz: typ 9 outside its enumeration (0..7)"},
         {"typ 99", "POLECENIA/", "\"nie\"", "Inne/"}},
        {"no declaration: the list is the first node",
         QByteArray("<Polecenia><0><Klawisz typ=\"9\"/></0><1><Klawisz typ=\"8\"/></1></Polecenia>\r\n"),
         {"Konfiguracja/Okienko/ok_Pokazuj: missing, read as F",
          "Polecenia/0/Klawisz: typ 9 outside its enumeration (0..7)",
          "Polecenia/1/Klawisz: typ 8 outside its enumeration (0..7)"},
         {}},
        {"parse error inside the second command",
         Header() + Lines({"<Polecenia><0><Klawisz typ=\"9\"/></0><1><Klawisz typ=\"8\"/><zly></1></Polecenia>"}),
         {"parse error at line 4, the rest of the file is not read",
          "Polecenia/0/Klawisz: typ 9 outside its enumeration (0..7)",
          "Polecenia/1/zly: unknown element, not read", "Polecenia/1/Klawisz: typ 8 outside its enumeration (0..7)"},
         {}},
        {"a command cut short by the end of the file",
         Header() + Lines({"<Konfiguracja/>", "<Polecenia><0><Klawisz typ=\"9\"/></0><1><Klawisz typ=\"8\"/>"}),
         {"the file ends at line 6 inside an element: it is cut short",
          "Konfiguracja/Okienko/ok_Pokazuj: missing, read as F",
          "Polecenia/0/Klawisz: typ 9 outside its enumeration (0..7)",
          "Polecenia/1/Klawisz: typ 8 outside its enumeration (0..7)"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const auto& i : CheckDataBytes(c.bytes))
            got << i.Text();
        const std::string all = got.join(u'\n').toStdString();
        qsizetype from = 0;
        // Each line is searched from just past the previous match, which checks the order; count 1
        // checks it appears once; a line not found leaves from unchanged so the later lines are
        // still checked.
        for (const char* line : c.inOrder) {
            const qsizetype at = got.indexOf(U(line), from);
            EXPECT_GE(at, from) << "not found in order: " << line << "\n got:\n" << all;
            EXPECT_EQ(got.count(U(line)), 1) << line << "\n got:\n" << all;
            from = at < 0 ? from : at + 1;
        }
        // Every line about a command follows every line about the rest.
        qsizetype firstCommand = 0;
        // Finds the first line about a command; every line after it must be one too, and the
        // ASSERT requires each case to report at least one command.
        while (firstCommand < got.size() && !got[firstCommand].startsWith(QStringLiteral("Polecenia/")))
            ++firstCommand;
        ASSERT_LT(firstCommand, got.size()) << all;
        for (qsizetype i = firstCommand; i < got.size(); ++i)
            EXPECT_TRUE(got[i].startsWith(QStringLiteral("Polecenia/"))) << got[i].toStdString() << "\n got:\n" << all;
        for (const char* text : c.absent)
            EXPECT_FALSE(got.join(u'\n').contains(U(text))) << text << "\n got:\n" << all;
    }
}

// A damaged file is not quietly read in part: the error names the line and what was read.
TEST(DataFile, ADamagedFileRaisesWhereReadingStopped) {
    // The stray end tag goes before list item 2, so the reported line is the newlines before it
    // plus one, the tag's own line. After the throw d holds what was read, which Commands() must
    // match: at least items 0 and 1, fewer than the whole list.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    QByteArray bytes = DataFileBytes(FullData(false));
    const qsizetype cut = bytes.indexOf("\t<2>");
    ASSERT_GT(cut, 0);
    bytes.insert(cut, "</zly>\r\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    TWszystkieDane d;
    try {
        ReadDataFile(d, path);
        FAIL() << "no error";
    } catch (const zk::datafile::EDataFileDamaged& e) {
        EXPECT_EQ(e.Line(), bytes.left(cut).count('\n') + 1);
        EXPECT_EQ(e.Commands(), d.Pol.size());
        EXPECT_GE(e.Commands(), 2);
        EXPECT_LT(e.Commands(), FullData(false).Pol.size());
        EXPECT_EQ(e.Message(), QStringLiteral("Plik \"%1\" jest uszkodzony: odczyt zatrzymał się w wierszu %2 "
                                              "(odczytane polecenia: %3).")
                                   .arg(path)
                                   .arg(e.Line())
                                   .arg(e.Commands()));
    }
    // An empty file is an empty configuration, not a damaged one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    ReadDataFile(d, path);
    EXPECT_EQ(d, TWszystkieDane{});
}

// A save writes only what the reader takes back: bytes over the read limit are refused before
// anything is written (a small limit stands in for the real one), the old file stays, and a file
// at the limit is written and read again.
TEST(DataFile, ASaveNeverWritesWhatTheReaderRefuses) {
    // The limits are size - 1 and size: with the first the save throws naming both numbers and the
    // example file stays; with the second it writes and returns exactly size bytes. Either way the
    // file then on disk fits the limit, so the read with it does not throw.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteDataFile(ExampleData(), path);
    const QByteArray old = zk::platform::ReadFileIfExists(path).value();
    const TWszystkieDane big = FullData(false);
    const qint64 size = DataFileBytes(big).size();
    for (const qint64 limit : {size - 1, size}) {
        SCOPED_TRACE(limit);
        bool written = false;
        try {
            // WriteDataFile returns the bytes it wrote.
            EXPECT_EQ(WriteDataFile(big, path, limit).size(), size);
            written = true;
        } catch (const EDataFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("Nie można zapisać pliku \"%1\": zapisany plik miałby "
                               "%2 bajtów, a program odczytuje pliki danych tylko do %3 "
                               "bajtów")
                    .arg(path)
                    .arg(size)
                    .arg(limit)))
                << e.what();
            EXPECT_EQ(zk::platform::ReadFileIfExists(path).value(), old);
        }
        EXPECT_EQ(written, limit >= size);
        // The reader with the same limit takes exactly what the writer wrote.
        EXPECT_NO_THROW(zk::platform::ReadFileIfExists(path, limit));
    }
}

// A file cut short is damaged wherever the cut falls: the editor and zorvdat then refuse to take
// what was read for the whole file. Files this program writes close every element, so a cut at
// the very end after the list's end tag, or none, reads whole.
TEST(DataFile, AFileCutShortIsDamagedWhereverItEnds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    const QByteArray whole = DataFileBytes(FullData(false));
    struct Case {
        const char* name;
        const char* at; // the cut falls this many bytes after the first occurrence of `at`
        qsizetype offset;
        bool damaged;
    };
    // "between commands" cuts right before "\t<1>", after item 0 closed, yet the list is still
    // open, so it is damage; "after the list" drops only the final CR LF, 12 being the length of
    // "</Polecenia>", and reads whole; "whole" with 14 keeps every byte.
    const Case cases[] = {
        {"element name", "<DzialajGdyKompBl>", 5, true},
        {"attribute name", "<Klawisz typ=", 10, true},
        {"attribute value", "<Klawisz typ=\"", 14, true},
        {"text", "<r_Path>", 10, true},
        {"comment", "<!-- Key", 6, true},
        {"end tag", "</Rozkazy>", 2, true},
        {"configuration", "<Okienko>", 9, true},
        {"between items", "</0>\r\n\t\t\t<1 typ=", 6, true},
        {"between commands", "\t<1>", 0, true},
        {"list end tag", "</Polecenia>", 5, true},
        {"after the list", "</Polecenia>", 12, false},
        {"whole", "</Polecenia>\r\n", 14, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = whole.indexOf(c.at);
        ASSERT_GE(at, 0);
        const QByteArray cut = whole.left(at + c.offset);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cut);
        f.close();
        TWszystkieDane d, fromBytes;
        // ReadDataBytes reports with its bool what ReadDataFile reports with a throw.
        EXPECT_EQ(ReadDataBytes(fromBytes, cut), !c.damaged);
        try {
            ReadDataFile(d, path);
            EXPECT_FALSE(c.damaged) << "read as whole";
            EXPECT_EQ(d, FullData(false));
        } catch (const EDataFileDamaged& e) {
            EXPECT_TRUE(c.damaged) << e.what();
            EXPECT_EQ(e.Line(), cut.count('\n') + 1); // where the input ends
            EXPECT_EQ(e.Commands(), d.Pol.size());
            // What the throwing read left in d equals the partial data the bytes give.
            EXPECT_EQ(d, fromBytes);
        }
        // CheckDataBytes finds nothing only for the two whole cases, so every cut gives at least
        // one issue.
        EXPECT_EQ(CheckDataBytes(cut).isEmpty(), !c.damaged);
    }
}

// An item's "typ" that is not a whole number, or whose name was damaged, would be read as type 0
// and its fields dropped: the file is damaged at that command. A number outside the table and a
// missing "typ" read as they always did.
TEST(DataFile, ADamagedTypIsDamage) {
    const QByteArray command = "<0><Klawisz typ=\"3\"><kom_Tekst>x</kom_Tekst></Klawisz><Rozkazy><0 "
                               "typ=\"2\"><r_Path>C:\\a.exe</r_Path>"
                               "</0></Rozkazy></0>";
    struct Case {
        const char* from;
        const char* to;
        bool damaged;
    };
    // The first six damage a typ: a '<' in the value, a '<' in the name, an empty value, a second
    // attribute, letters after the trigger's number, and a condition whose typ starts with '<'. An
    // upper-case name, a number past the table, a missing typ and no change read fine.
    const Case cases[] = {
        {"<0 typ=\"2\">", "<0 typ=\"2<\">", true},
        {"<0 typ=\"2\">", "<0 t<yp=\"2\">", true},
        {"<0 typ=\"2\">", "<0 typ=\"\">", true},
        {"<0 typ=\"2\">", "<0 typ=\"2\" x=\"1\">", true},
        {"typ=\"3\"", "typ=\"3x\"", true},
        {"<Rozkazy>", "<Warunki><0 typ=\"<1\"/></Warunki><Rozkazy>", true},
        {"<0 typ=\"2\">", "<0 TYP=\"2\">", false},
        {"<0 typ=\"2\">", "<0 typ=\"40\">", false},
        {"<0 typ=\"2\">", "<0>", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.to));
        QByteArray one = command;
        one.replace(c.from, c.to);
        // The damaged command is the second of three, on the second line.
        const QByteArray bytes = "<Polecenia>" + command + "\n" + one + "\n" + command + "</Polecenia>";
        TWszystkieDane d;
        EXPECT_EQ(ReadDataBytes(d, bytes), !c.damaged);
        // On damage reading stops in the second command, which still counts: two commands are
        // held, as Commands() also reports; otherwise all three.
        EXPECT_EQ(d.Pol.size(), c.damaged ? 2 : 3);
        // The first command reads in full in every case, r_Path included.
        EXPECT_EQ(d.Pol[0].rozk[0].r_Path, "C:\\a.exe");
        QStringList found;
        for (const auto& issue : CheckDataBytes(bytes))
            found << issue.Text();
        // Only the damaged cases make the checker say "the file is damaged here".
        EXPECT_EQ(found.join(u'\n').contains(QStringLiteral("the file is damaged here")), c.damaged)
            << found.join(u'\n').toStdString();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zorv.dat"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        try {
            ReadDataFile(d, path);
            EXPECT_FALSE(c.damaged);
        } catch (const EDataFileDamaged& e) {
            EXPECT_TRUE(c.damaged);
            // e.Line() is 2 because the damaged command stands after the only newline before it.
            EXPECT_EQ(e.Line(), 2);
            EXPECT_EQ(e.Commands(), 2);
        }
    }
}

// Both reads of a file take each command as the parser completes it: they read what the whole
// tree gives (ReadDataDocument), the second shows the very bytes the first returns, and both fail
// the same way: for a whole, a missing and a damaged file, and the shapes of a hand-edited one.
TEST(DataFile, ReadingCommandByCommandGivesWhatTheWholeTreeGives) {
    // The reads compared are ReadDataFile keeping the data and returning the bytes, ReadDataFile
    // handing the bytes to a callback, ReadDataBytes, and ReadDataDocument over a TqxXML tree
    // loaded from the same bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray whole = DataFileBytes(FullData(false));
    QByteArray damaged = whole;
    damaged.insert(damaged.indexOf("\t<2>"), "</zly>\r\n");
    struct Case {
        const char* name;
        std::optional<QByteArray> content;
    };
    // Shapes a hand-edited file may have: no declaration, the list twice or in another case, the
    // configuration after it, comments and a nested list inside a command, a list cut short.
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n";
    const QByteArray cmd = "<0><Klawisz typ=\"1\"><vkCode>65</vkCode></Klawisz><Rozkazy><0 typ=\"2\">"
                           "<d_CzasMS>5</d_CzasMS></0></Rozkazy></0>";
    const std::vector<Case> cases = {
        {"whole", whole},
        {"missing", std::nullopt},
        {"damaged", damaged},
        {"bare", "<Polecenia>" + cmd + "<!-- x -->" + cmd + "</Polecenia>"},
        {"twice", decl + "<polecenia>" + cmd + "</polecenia><Polecenia>" + cmd + cmd + "</Polecenia>"},
        {"konf_after", decl + "<Polecenia>" + cmd + "<1><Polecenia>" + cmd + "</Polecenia></1></Polecenia>" +
                           "<Konfiguracja><Pwd><Pwd>abc</Pwd></Pwd></Konfiguracja>"},
        {"cut", decl + "<Polecenia>" + cmd + cmd.left(cmd.size() - 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".dat");
        if (c.content) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }
        // Both start full, so a read must replace everything; the reference starts empty, so
        // equality shows nothing old is kept.
        TWszystkieDane kept = FullData(true), let = FullData(true);
        std::optional<QByteArray> returned;
        QString keptError, letError;
        try {
            returned = ReadDataFile(kept, path);
        } catch (const zk::datafile::EDataFileError& e) {
            keptError = e.Message();
        }
        std::optional<QByteArray> seen;
        int calls = 0;
        try {
            ReadDataFile(let, path, [&](const QByteArray& b) {
                seen = b;
                ++calls;
            });
        } catch (const zk::datafile::EDataFileError& e) {
            letError = e.Message();
        }
        TWszystkieDane reference, fromBytes;
        zk::xml::TqxXML tree(false);
        // Without a file the tree is never loaded and ReadDataDocument reads it as constructed,
        // which must equal what a missing file gives.
        const bool parsed = c.content && tree.LoadFromBuf(*c.content);
        ReadDataDocument(reference, *tree.MainNode());
        EXPECT_EQ(kept, reference);
        EXPECT_EQ(let, reference);
        // ReadDataBytes returns true exactly when the tree loaded the bytes, and fills the same
        // data.
        EXPECT_EQ(ReadDataBytes(fromBytes, c.content.value_or(QByteArray())), parsed);
        EXPECT_EQ(fromBytes, reference);
        EXPECT_EQ(letError, keptError);
        // Only the damaged and the cut file throw; the hand-edited shapes and a missing file do
        // not.
        EXPECT_EQ(letError.isEmpty(), c.content != damaged && std::string_view(c.name) != "cut");
        if (c.content && c.content != damaged) {
            // Each shape reads as it should, not merely as the other read does.
            const std::map<std::string, int> commands = {{"whole", int(FullData(false).Pol.size())},
                {"bare", 3}, {"twice", 1}, {"konf_after", 2}, {"cut", 2}};
            EXPECT_EQ(let.Pol.size(), commands.at(c.name));
        }
        if (std::string_view(c.name) == "konf_after") {
            // The configuration after the list is still read; the inner Pwd of Pwd gives "abc".
            EXPECT_EQ(let.konf.pwd_Pwd, "abc");
            EXPECT_EQ(let.Pol[1].war.size(), 0);
        }
        // The callback runs once with the exact file bytes whenever the file exists, damaged or
        // not, and never without a file.
        EXPECT_EQ(calls, c.content ? 1 : 0);
        EXPECT_EQ(seen, c.content);
        if (keptError.isEmpty()) {
            // With no error the returned bytes are the file's too.
            EXPECT_EQ(returned, c.content);
        }
    }
}

// A file nested deeper than the XML library reads says so, at the line where the limit was passed.
TEST(DataFile, AFileNestedTooDeepIsDamagedAndSaysWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ver>0</ver>\n<Polecenia>\n<0>\n" + QByteArray("<a>").repeated(100000));
    f.close();
    TWszystkieDane d;
    try {
        ReadDataFile(d, path);
        FAIL() << "no error";
    } catch (const zk::datafile::EDataFileDamaged& e) {
        EXPECT_EQ(e.Line(), 4);
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" Elementy są w nim zagnieżdżone głębiej niż 1000 poziomów.")))
            << e.what();
    }
}

// A folder in the file's place is not taken for a missing file: the read throws with the system's
// reason in Polish.
TEST(DataFile, ExistingFileThatCannotBeReadRaisesTheError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("zorv.dat")));
    TWszystkieDane d;
    try {
        ReadDataFile(d, dir.filePath(QStringLiteral("zorv.dat")));
        FAIL() << "no error";
    } catch (const EDataFileError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nie można odczytać pliku \"%1\": to jest folder, a nie plik.")
                                   .arg(dir.filePath(QStringLiteral("zorv.dat"))));
    }
}

// Characters the code page lacks are written as "?", each one: none is dropped (U+FEFF and the
// other characters an encoder may treat as ignorable included), so writing what was read gives
// the same bytes the second time.
TEST(DataFile, WritingWhatWasReadIsStable) {
    // Each character the code page lacks becomes one '?': U+FEFF alone or between letters, the
    // joiner and the zero-width space after a soft hyphen, which the code page has and keeps; a
    // surrogate pair becomes one '?' and a lone low half another.
    const QString bom = QString(QChar(0xFEFF));
    struct Case {
        const char* name;
        QString text;     // r_Path of a Run action
        QString readBack; // what the written file holds
    };
    const Case cases[] = {
        {"only U+FEFF", bom, U("?")},
        {"U+FEFF inside", U("a") + bom + U("b"), U("a?b")},
        {"soft hyphen and joiners", U("x") + QChar(0x00AD) + QChar(0x200D) + QChar(0x200B) + U("y"),
         U("x") + QChar(0x00AD) + U("??y")},
        {"a pair and a lone half", QString::fromUcs4(U"\U0001F600") + QChar(0xDC00), U("??")},
        {"Polish letters", U("żółw"), U("żółw")},
    };
    for (const Case& c : cases) {
        TWszystkieDane d = ExampleData();
        TRozkaz run;
        run.typ = trRun;
        run.r_Path = c.text;
        d.Pol[0].rozk = {run};
        const QByteArray once = DataFileBytes(d);
        const TWszystkieDane back = ReadBytes(once);
        ASSERT_EQ(back.Pol.size(), 1) << c.name;
        ASSERT_EQ(back.Pol[0].rozk.size(), 1) << c.name;
        EXPECT_EQ(back.Pol[0].rozk[0].r_Path, c.readBack) << c.name;
        // Writing the read data again gives the first bytes, '?' included, so saving a loaded file
        // changes nothing.
        EXPECT_EQ(DataFileBytes(back), once) << c.name;
        // TextsOutsideCodePage lists something exactly when the text would change, so the Polish
        // case lists nothing.
        EXPECT_EQ(TextsOutsideCodePage(d).isEmpty(), c.text == c.readBack) << c.name;
    }
    // A UTF-8 file whose only text is U+FEFF, normalized twice.
    const QByteArray utf8 = "<?xml encoding=\"UTF-8\"?><Polecenia><0><Klawisz typ=\"0\"></Klawisz><Rozkazy>"
                            "<0 typ=\"2\"><r_Path>\xEF\xBB\xBF</r_Path></0></Rozkazy></0></Polecenia>";
    // The first save turns the character into '?'; reading and saving that again gives the same
    // bytes.
    const QByteArray once = DataFileBytes(ReadBytes(utf8));
    EXPECT_TRUE(once.contains("<r_Path>?</r_Path>")) << once.toStdString();
    EXPECT_EQ(DataFileBytes(ReadBytes(once)), once);
}

// Every text and character field a save would change is listed, with its item and element.
TEST(DataFile, EveryTextAndCharacterOutsideTheCodePageIsListed) {
    // The list runs configuration first, then for each command its conditions before its actions,
    // numbered from 1 with the type name from NazwyTypWarunku or NazwyTypRozkazu; "żółw" and 'Ż'
    // fit and are not listed.
    TWszystkieDane d = ExampleData();
    d.konf.pwd_Pwd = U("ключ");
    d.Pol[0].kl.typ = tkKoment;
    d.Pol[0].kl.kom_Tekst = U("żółw"); // fits
    TRozkaz cd;
    cd.typ = trCD;
    cd.cd_Dysk = QChar(0x0416); // Ж
    TRozkaz cdFits;
    cdFits.typ = trCD;
    cdFits.cd_Dysk = QChar(u'Ż');
    TRozkaz wos;
    wos.typ = trWriteOnScreen;
    wos.wos_Tekst = QString(QChar(0xFEFF));
    TWarunek var;
    var.typ = twIfVar;
    var.iv_Nazwa = QString::fromUcs4(U"\U0001F600");
    d.Pol[0].rozk = {cd, cdFits, wos};
    d.Pol[0].war = {var};
    const QString cdName = zk::model::NazwyTypRozkazu[trCD];
    const QStringList expected = {
        U("Konfiguracja: Pwd"),
        U("Polecenie 1, warunek 1 (%1): iv_Nazwa").arg(zk::model::NazwyTypWarunku[twIfVar]),
        U("Polecenie 1, rozkaz 1 (%1): cd_Dysk").arg(cdName),
        U("Polecenie 1, rozkaz 3 (%1): wos_Tekst").arg(zk::model::NazwyTypRozkazu[trWriteOnScreen]),
    };
    EXPECT_EQ(TextsOutsideCodePage(d), expected);
    // The listed character is written as '?'.
    EXPECT_TRUE(DataFileBytes(d).contains("<cd_Dysk>?</cd_Dysk>"));
}

namespace {

// Data the writer treats in different ways: no commands at all, empty lists, texts to escape,
// characters the code page lacks, a character never set, a text longer than the writer's blocks,
// and enough commands to fill many of its blocks.
std::vector<std::pair<const char*, TWszystkieDane>> WriterCases() {
    std::vector<std::pair<const char*, TWszystkieDane>> cases;
    cases.emplace_back("nothing", TWszystkieDane{});
    TWszystkieDane konfOnly;
    konfOnly.konf = FullData(false).konf;
    cases.emplace_back("configuration only", konfOnly);
    cases.emplace_back("example", ExampleData());
    cases.emplace_back("every type", FullData(false));
    cases.emplace_back("every field of every type", FullData(true));
    TWszystkieDane edges = ExampleData();
    edges.Pol[0].rozk.clear(); // empty lists
    TPolecenie texts;
    texts.kl.typ = tkKoment;
    texts.kl.kom_Tekst = U("<a> & \"b\" 'c' ż ключ \U0001F600 ") + QString(QChar(0xFEFF));
    TRozkaz cd;
    cd.typ = trCD;
    cd.cd_Dysk = QChar(0); // never set: written as its fallback
    TRozkaz run;
    run.typ = trRun;
    run.r_Path = QString(70000, QChar(u'x')) + U("ł");
    texts.rozk = {cd, run};
    texts.war.append(TWarunek{});
    edges.Pol.append(texts);
    edges.konf.pwd_Pwd = U("ключ & <x>");
    cases.emplace_back("edges", edges);
    TWszystkieDane many = FullData(false);
    while (many.Pol.size() < 3000)
        many.Pol.append(many.Pol[many.Pol.size() % TTypKlawiszaCount]);
    cases.emplace_back("many", many);
    return cases;
}

QStringList FolderEntries(const QString& folder) {
    // QDir::Hidden shows hidden entries too, and QDir::Name sorts, so a listing compares with a
    // fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Written command by command, to bytes, to a device or to a file, the data gives the bytes of the
// whole document saved at once.
TEST(DataFile, WritingCommandByCommandGivesTheBytesOfTheWholeTree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, data] : WriterCases()) {
        SCOPED_TRACE(name);
        // The whole tree saved at once; every other writing path must give these bytes.
        const QByteArray whole = BuildDataDocument(data)->SaveToBytes();
        EXPECT_EQ(DataFileBytes(data), whole);

        QByteArray onDevice;
        QBuffer buffer(&onDevice);
        buffer.open(QIODevice::WriteOnly);
        // TDataFileWriter takes the configuration when built, then Add for each command in order,
        // then Finish.
        TDataFileWriter writer(&buffer, data.konf);
        for (const TPolecenie& pol : data.Pol)
            writer.Add(pol);
        writer.Finish();
        EXPECT_EQ(onDevice, whole);

        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".dat"));
        // TDataFileOutput writes to a path: Begin with the configuration, Add for each command,
        // then Commit to put the file in place.
        TDataFileOutput out(path);
        out.Begin(data.konf);
        for (const TPolecenie& pol : data.Pol)
            out.Add(pol);
        out.Commit();
        EXPECT_EQ(zk::platform::ReadFileIfExists(path), std::optional(whole));
        // WriteDataFile over the file just written returns the same bytes.
        EXPECT_EQ(WriteDataFile(data, path), whole);
    }
}

// A file written as it comes fails as a whole save does, in the same words, and leaves the old file
// and no temporary one; so does one given up before Commit.
TEST(DataFile, WritingCommandByCommandFailsAsTheWholeSave) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zorv.dat"));
    WriteDataFile(ExampleData(), path);
    const QByteArray old = zk::platform::ReadFileIfExists(path).value();
    const TWszystkieDane big = FullData(true);
    const qint64 size = DataFileBytes(big).size();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    const QString folder = dir.filePath(QStringLiteral("folder.dat"));
    struct Case {
        const char* name;
        QString path;
        qint64 limit;
    };
    // A limit one byte short or far too small, a folder where the file should go, a file where a
    // folder should be, and both a small limit and a folder at once, where both paths must report
    // the same cause.
    const Case cases[] = {
        {"one byte too many", path, size - 1},
        {"far too many", path, 100},
        {"a folder in the way", folder, size},
        {"a file in the way of the folder", path + QStringLiteral("/x.dat"), size},
        {"too large and nowhere to go", folder, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString wholeError, streamedError;
        try {
            WriteDataFile(big, c.path, c.limit);
        } catch (const EDataFileError& e) {
            wholeError = e.Message();
        }
        try {
            TDataFileOutput out(c.path, c.limit);
            out.Begin(big.konf);
            for (const TPolecenie& pol : big.Pol)
                out.Add(pol);
            out.Commit();
        } catch (const EDataFileError& e) {
            streamedError = e.Message();
        }
        EXPECT_FALSE(wholeError.isEmpty());
        // The streamed save must raise the same message as the whole one.
        EXPECT_EQ(streamedError, wholeError);
        // After every case the example file is unchanged and the folder holds only its two
        // entries, so no temporary file is left behind.
        EXPECT_EQ(zk::platform::ReadFileIfExists(path), std::optional(old));
        EXPECT_EQ(FolderEntries(dir.path()), QStringList({QStringLiteral("folder.dat"), QStringLiteral("zorv.dat")}));
        EXPECT_EQ(FolderEntries(folder), QStringList());
    }
    {
        // Given up after the first blocks went to the temporary file.
        TDataFileOutput unfinished(path);
        unfinished.Begin(big.konf);
        for (int i = 0; i < 300; ++i)
            for (const TPolecenie& pol : big.Pol)
                unfinished.Add(pol);
        // Adding the list 300 times gives 300 × size bytes, more than 1 << 20 = 1048576, before
        // the entries are counted.
        ASSERT_GT(300 * size, 1 << 20);
        EXPECT_EQ(FolderEntries(dir.path()).size(), 3); // the temporary file beside the two
    }
    // Leaving the block without Commit removes the temporary file and keeps the old one.
    EXPECT_EQ(zk::platform::ReadFileIfExists(path), std::optional(old));
    EXPECT_EQ(FolderEntries(dir.path()), QStringList({QStringLiteral("folder.dat"), QStringLiteral("zorv.dat")}));
}

namespace {

// Keeps what a read hands over, and the order it came in.
class Taken : public TDataFileConsumer {
public:
    // Counts hand-overs and flags a configuration that arrives after any command.
    void Configuration(const TKonfiguracja& konf) override {
        ++configurations;
        if (!data.Pol.isEmpty())
            configurationAfterCommands = true;
        data.konf = konf;
    }
    void Command(TPolecenie&& pol) override {
        // A command arriving before any configuration is flagged too, so the flag catches the
        // wrong order either way.
        if (configurations == 0)
            configurationAfterCommands = true;
        data.Pol.append(std::move(pol));
    }
    TWszystkieDane data;
    int configurations = 0;
    bool configurationAfterCommands = false;
};

} // namespace

// A read that hands the data over as it goes hands over exactly what the read that keeps it keeps,
// the configuration first and once, whatever the shape of the file, damage included.
TEST(DataFile, ReadingIntoAConsumerHandsOverWhatTheReadKeeps) {
    const QByteArray whole = DataFileBytes(FullData(false));
    QByteArray damaged = whole;
    damaged.insert(damaged.indexOf("\t<2>"), "</zly>\r\n");
    QByteArray badTyp = whole;
    // Replaces the six bytes at the first typ=" after "\t<1>", that command's trigger typ="1, with
    // typ="x, a typ that is no number and so damage.
    badTyp.replace(badTyp.indexOf("typ=\"", badTyp.indexOf("\t<1>")), 6, "typ=\"x");
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n";
    const QByteArray cmd = "<0><Klawisz typ=\"1\"><vkCode>65</vkCode></Klawisz><Rozkazy><0 typ=\"2\">"
                           "<d_CzasMS>5</d_CzasMS></0></Rozkazy></0>";
    const QByteArray konf = "<konfiguracja><Pwd><Pwd>abc</Pwd></Pwd></konfiguracja>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"whole", whole},
        {"empty", ""},
        {"one byte", "<"},
        {"damaged", damaged},
        {"damaged typ", badTyp},
        {"bare", "<Polecenia>" + cmd + "<!-- x -->" + cmd + "</Polecenia>"},
        {"configuration first", decl + konf + "<Polecenia>" + cmd + cmd + "</Polecenia>"},
        {"configuration after", decl + "<Polecenia>" + cmd + cmd + "</Polecenia>" + konf},
        {"configuration twice", decl + konf + "<Polecenia>" + cmd + "</Polecenia><Konfiguracja/>"},
        {"list twice", decl + "<polecenia>" + cmd + "</polecenia>" + konf + "<Polecenia>" + cmd + cmd +
                           "</Polecenia>"},
        {"cut", decl + konf + "<Polecenia>" + cmd + cmd.left(cmd.size() - 20)},
        {"not xml", decl + konf + "<Polecenia>" + cmd + "<1 <2>"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TWszystkieDane kept = FullData(true);
        QString keptError, takenError;
        try {
            // ReadDataFileBytes reads bytes held in memory, with "in.dat" given as the file's
            // name.
            ReadDataFileBytes(kept, bytes, QStringLiteral("in.dat"));
        } catch (const EDataFileError& e) {
            keptError = e.Message();
        }
        Taken taken;
        try {
            ReadDataFileBytes(taken, bytes, QStringLiteral("in.dat"));
        } catch (const EDataFileError& e) {
            takenError = e.Message();
        }
        EXPECT_EQ(taken.data, kept);
        // Even an empty or unreadable input hands over one configuration, before any command.
        EXPECT_EQ(taken.configurations, 1);
        EXPECT_FALSE(taken.configurationAfterCommands);
        EXPECT_EQ(takenError, keptError);
    }
}
