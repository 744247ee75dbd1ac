// Builds the document of zorv.dat. Every element of the tree is appended directly: the names
// within one parent are all different, so appending gives the same tree as finding-or-creating,
// and a list of thousands of items costs no lookups among its siblings.
#include "datafile/atomic_file.h"
#include "datafile/datafile.h"

#include "daemon/data_file_path.h"
#include "model/catalogs.h"

namespace zk::datafile {

using namespace zk::model;
using zk::xml::TqxXML;
using zk::xml::TqxXMLNode;

namespace {

void Int(TqxXMLNode* parent, const char* name, qint64 value) {
    parent->Append(QString::fromLatin1(name), value);
}
void Bool(TqxXMLNode* parent, const char* name, bool value) {
    parent->Append(QString::fromLatin1(name), value);
}
void Text(TqxXMLNode* parent, const char* name, const QString& value) {
    parent->Append(QString::fromLatin1(name), value);
}

// The comment naming an item's type; an unknown type has no name and gets no comment.
void TypeComment(TqxXMLNode* item, const QString& typeName) {
    if (typeName.isEmpty())
        return;
    TqxXMLNode* comment = item->Append(QStringLiteral("a"));
    comment->SetNodeType(zk::xml::nComment);
    comment->SetValue(typeName);
}

void Placement(TqxXMLNode* group, const TUstOkienka& ust) {
    Int(group, "pozH", ust.pozH);
    Int(group, "pozV", ust.pozV);
    Int(group, "margines.X", ust.margines.X);
    Int(group, "margines.Y", ust.margines.Y);
    Bool(group, "Transparent", ust.Transparent);
    Int(group, "CzasWysw", ust.CzasWysw);
}

void Key(TqxXMLNode* owner, const TKey& key) {
    Int(owner, "vkCode", key.vkCode);
    Int(owner, "ScanCode", key.ScanCode);
}

// An item whose list position names it, with its "typ" attribute.
TqxXMLNode* ListItem(TqxXMLNode* list, int index, int typ) {
    TqxXMLNode* item = list->Append(QString::number(index));
    item->Attr().Append(QStringLiteral("typ"), qint64(typ));
    return item;
}

void WriteTrigger(TqxXMLNode* node, const TKlawisz& kl) {
    node->Attr().Append(QStringLiteral("typ"), qint64(kl.typ));
    TypeComment(node, NazwyTypKlawisza[kl.typ]);
    Bool(node, "DzialajGdyKompBl", kl.DzialajGdyKompBl);
    switch (kl.typ) {
    case tkKey:
        Key(node, kl.k_Key);
        break;
    case tkZorvMsg:
        Int(node, "dm_Msg", kl.dm_Msg);
        break;
    case tkProc:
        Text(node, "p_Nazwa", kl.p_Nazwa);
        break;
    case tkKoment:
        Text(node, "kom_Tekst", kl.kom_Tekst);
        break;
    case tkMouse:
        Int(node, "m_Mouse", kl.m_Mouse);
        break;
    case tkEvent:
        Int(node, "e_TypEventu", kl.e_TypEventu);
        break;
    case tkUserIdle:
        Int(node, "i_CzasS", kl.i_CzasS);
        break;
    case tkInterval:
        Int(node, "int_CzasS", kl.int_CzasS);
        break;
    }
}

void WriteCondition(TqxXMLNode* node, const TWarunek& w) {
    TypeComment(node, NazwyTypWarunku[w.typ]);
    switch (w.typ) {
    case twSysKeyDown:
        Int(node, "skd_KeyDown", w.skd_KeyDown);
        Bool(node, "skd_StanOn", w.skd_StanOn);
        break;
    case twIfProgram:
        Text(node, "ip_Path", w.ip_Path);
        break;
    case twIfVar:
        Text(node, "iv_Nazwa", w.iv_Nazwa);
        Int(node, "iv_Por", w.iv_Por);
        Int(node, "iv_Wart", w.iv_Wart);
        break;
    case twIfCompBlocked:
        Bool(node, "icb_Blocked", w.icb_Blocked);
        break;
    case twIfKeyDown:
        Key(node, w.ikd_Key);
        Bool(node, "ikd_StanOn", w.ikd_StanOn);
        break;
    case twIPMask:
        Text(node, "ipm_Maska", w.ipm_Maska);
        Text(node, "ipm_Wart", w.ipm_Wart);
        Bool(node, "ipm_Neg", w.ipm_Neg);
        break;
    case twScreenSaverRunning:
        Bool(node, "ssr_Running", w.ssr_Running);
        break;
    }
}

void WriteAction(TqxXMLNode* node, const TRozkaz& r) {
    TypeComment(node, NazwyTypRozkazu[r.typ]);
    switch (r.typ) {
    case trMapKey:
        Int(node, "k_vkCode", r.k_vkCode);
        Int(node, "k_OperMapKey", r.k_OperMapKey);
        break;
    case trMapSysKey:
        Int(node, "sk_TypKeySpec", r.sk_TypKeySpec);
        Int(node, "sk_OperMapKey", r.sk_OperMapKey);
        break;
    case trRun:
        Text(node, "r_Path", r.r_Path);
        break;
    case trWinamp2:
        Int(node, "w2_Rozk", r.w2_Rozk);
        Text(node, "w2_Path", r.w2_Path);
        break;
    case trProc:
        Text(node, "p_Nazwa", r.p_Nazwa);
        break;
    case trCD:
        // A drive never chosen (the character 0) is stored as 'A', what its page shows and what
        // the reader makes of a missing letter; a NUL character has no place in a text file.
        Text(node, "cd_Dysk", r.cd_Dysk.isNull() ? QStringLiteral("A") : QString(r.cd_Dysk));
        Int(node, "cd_Cmd", r.cd_Cmd);
        break;
    case trMouse:
        Int(node, "m_Mouse", r.m_Mouse);
        Int(node, "m_OperMapKey", r.m_OperMapKey);
        Int(node, "m_pt.x", r.m_pt.X);
        Int(node, "m_pt.y", r.m_pt.Y);
        Int(node, "m_wheel", r.m_wheel);
        break;
    case trShowWindow:
        Text(node, "sw_Path", r.sw_Path);
        Placement(node->Append(QStringLiteral("sw_Ust")), r.sw_Ust);
        break;
    case trHideWindow:
    case trCompBlock:
    case trUnblockKey:
        break;
    case trSetVar:
        Text(node, "sv_Nazwa", r.sv_Nazwa);
        Int(node, "sv_Wart", r.sv_Wart);
        break;
    case trSetClprText:
        Text(node, "sct_Tekst", r.sct_Tekst);
        break;
    case trWriteOnScreen:
        Text(node, "wos_Tekst", r.wos_Tekst);
        Int(node, "wos_KolorTla", r.wos_KolorTla);
        Int(node, "wos_KolorLiter", r.wos_KolorLiter);
        Placement(node->Append(QStringLiteral("wos_Ust")), r.wos_Ust);
        break;
    case trCzekaj:
        Int(node, "cz_CzasMS", r.cz_CzasMS);
        break;
    case trWindowToMonitor:
        Int(node, "wtm_Mode", r.wtm_Mode);
        break;
    case trScreenBrightness:
        Int(node, "sbr_Value", r.sbr_Value);
        Bool(node, "sbr_ValueAbs", r.sbr_ValueAbs);
        break;
    case trSpotify:
        Int(node, "spf_Ster", r.spf_Ster);
        break;
    }
}

} // namespace

QString DataFileComment() {
    return QString::fromUtf8(
        "Zmian należy dokonywać tylko poprzez program ZorvKonf. W innym wypadku coś może nie działać.");
}

std::unique_ptr<TqxXML> BuildDataDocument(const TWszystkieDane& data) {
    auto doc = std::make_unique<TqxXML>(false);
    TqxXMLNode* root = doc->MainNode();
    TqxXMLNode* comment = root->Append(QString(), zk::xml::nComment);
    comment->SetValue(DataFileComment());
    Int(root, "ver", 0);

    TqxXMLNode* konf = root->Append(QStringLiteral("Konfiguracja"));
    TqxXMLNode* okienko = konf->Append(QStringLiteral("Okienko"));
    Bool(okienko, "ok_Pokazuj", data.konf.ok_Pokazuj);
    Placement(okienko->Append(QStringLiteral("ok_Ust")), data.konf.ok_Ust);
    Text(konf->Append(QStringLiteral("Pwd")), "Pwd", data.konf.pwd_Pwd);

    TqxXMLNode* polecenia = root->Append(QStringLiteral("Polecenia"));
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TPolecenie& pol = data.Pol[i];
        TqxXMLNode* item = polecenia->Append(QString::number(i));
        Bool(item, "expanded", pol.expanded);
        WriteTrigger(item->Append(QStringLiteral("Klawisz")), pol.kl);
        TqxXMLNode* war = item->Append(QStringLiteral("Warunki"));
        for (int j = 0; j < pol.war.size(); ++j)
            WriteCondition(ListItem(war, j, pol.war[j].typ), pol.war[j]);
        TqxXMLNode* rozk = item->Append(QStringLiteral("Rozkazy"));
        for (int j = 0; j < pol.rozk.size(); ++j)
            WriteAction(ListItem(rozk, j, pol.rozk[j].typ), pol.rozk[j]);
    }
    doc->SetUnicode(false);
    return doc;
}

QByteArray DataFileBytes(const TWszystkieDane& data) {
    return BuildDataDocument(data)->SaveToBytes();
}

void WriteDataFileTo(const TWszystkieDane& data, const QString& filePath) {
    QByteArray bytes;
    try {
        bytes = DataFileBytes(data);
    } catch (const zk::xml::EqxXMLError& e) {
        throw EDataFileError(QStringLiteral("Nie można zapisać pliku \"%1\": %2")
                                 .arg(filePath, QString::fromUtf8(e.what()))
                                 .toStdString());
    }
    WriteFileAtomically(filePath, bytes);
}

void WriteDataFile(const TWszystkieDane& data, const QString& exePath) {
    WriteDataFileTo(data, zk::daemon::DataFilePath(exePath));
}

} // namespace zk::datafile
