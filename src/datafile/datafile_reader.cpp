// Reads zorv.dat. Elements are looked up by name (any letter case) without changing the parsed
// tree: a missing element reads as empty text, exactly as if it had been created empty.
#include "datafile/datafile.h"

#include "daemon/data_file_path.h"

namespace zk::datafile {

using zk::xml::TqxXMLNode;

namespace {

const TqxXMLNode* Child(const TqxXMLNode* parent, const char* name) {
    return parent ? parent->NodeByName(QString::fromLatin1(name)) : nullptr;
}

// The element text as a decimal integer; ok false when it is missing or not a number.
qint64 ParseInt(const TqxXMLNode* node, bool* ok = nullptr) {
    const QString raw = node ? node->ValueRAW() : QString();
    const qint64 a = zk::xml::XMLTextToInt(raw, 0);
    const bool parsed = a != 0 || zk::xml::XMLTextToInt(raw, 1) != 1;
    if (ok)
        *ok = node && parsed;
    return parsed ? a : 0;
}

qint64 Int(const TqxXMLNode* parent, const char* name) {
    return ParseInt(Child(parent, name));
}
bool Bool(const TqxXMLNode* parent, const char* name) {
    const TqxXMLNode* n = Child(parent, name);
    return n && n->ValueDf(false);
}
QString Text(const TqxXMLNode* parent, const char* name) {
    const TqxXMLNode* n = Child(parent, name);
    return n ? n->Value() : QString();
}
uint8_t Typ(const TqxXMLNode* item) {
    return uint8_t(item->Attr().AttrValueDf(QStringLiteral("typ"), qint64(0)));
}

TUstOkienka Placement(const TqxXMLNode* group) {
    TUstOkienka ust;
    ust.pozH = TUstOkienkaH(uint8_t(Int(group, "pozH")));
    ust.pozV = TUstOkienkaV(uint8_t(Int(group, "pozV")));
    ust.margines.X = int32_t(Int(group, "margines.X"));
    ust.margines.Y = int32_t(Int(group, "margines.Y"));
    ust.Transparent = Bool(group, "Transparent");
    ust.CzasWysw = int32_t(Int(group, "CzasWysw"));
    return ust;
}

TKey Key(const TqxXMLNode* owner) {
    return TKey{uint32_t(Int(owner, "vkCode")), uint32_t(Int(owner, "ScanCode"))};
}

void ReadTrigger(const TqxXMLNode* node, TKlawisz& kl) {
    kl.typ = node ? TTypKlawisza(Typ(node)) : tkKey;
    kl.DzialajGdyKompBl = Bool(node, "DzialajGdyKompBl");
    switch (kl.typ) {
    case tkKey:
        kl.k_Key = Key(node);
        break;
    case tkZorvMsg:
        kl.dm_Msg = int32_t(Int(node, "dm_Msg"));
        break;
    case tkProc:
        kl.p_Nazwa = Text(node, "p_Nazwa");
        break;
    case tkKoment:
        kl.kom_Tekst = Text(node, "kom_Tekst");
        break;
    case tkMouse:
        kl.m_Mouse = TKeyMouse(uint8_t(Int(node, "m_Mouse")));
        break;
    case tkEvent:
        kl.e_TypEventu = TTypEventu(uint8_t(Int(node, "e_TypEventu")));
        break;
    case tkUserIdle:
        kl.i_CzasS = int32_t(Int(node, "i_CzasS"));
        break;
    case tkInterval:
        kl.int_CzasS = int32_t(Int(node, "int_CzasS"));
        break;
    }
}

void ReadCondition(const TqxXMLNode* node, TWarunek& w) {
    w.typ = TTypWarunku(Typ(node));
    switch (w.typ) {
    case twSysKeyDown:
        w.skd_KeyDown = TTypKeyDown(uint8_t(Int(node, "skd_KeyDown")));
        w.skd_StanOn = Bool(node, "skd_StanOn");
        break;
    case twIfProgram:
        w.ip_Path = Text(node, "ip_Path");
        break;
    case twIfVar:
        w.iv_Nazwa = Text(node, "iv_Nazwa");
        w.iv_Por = TTypPorownania(uint8_t(Int(node, "iv_Por")));
        w.iv_Wart = int32_t(Int(node, "iv_Wart"));
        break;
    case twIfCompBlocked:
        w.icb_Blocked = Bool(node, "icb_Blocked");
        break;
    case twIfKeyDown:
        w.ikd_Key = Key(node);
        w.ikd_StanOn = Bool(node, "ikd_StanOn");
        break;
    case twIPMask:
        w.ipm_Maska = Text(node, "ipm_Maska");
        w.ipm_Wart = Text(node, "ipm_Wart");
        w.ipm_Neg = Bool(node, "ipm_Neg");
        break;
    case twScreenSaverRunning:
        w.ssr_Running = Bool(node, "ssr_Running");
        break;
    }
}

void ReadAction(const TqxXMLNode* node, TRozkaz& r) {
    r.typ = TTypRozkazu(Typ(node));
    switch (r.typ) {
    case trMapKey:
        r.k_vkCode = uint32_t(Int(node, "k_vkCode"));
        r.k_OperMapKey = TOperMapKey(uint8_t(Int(node, "k_OperMapKey")));
        break;
    case trMapSysKey:
        r.sk_TypKeySpec = TTypKeySpec(uint8_t(Int(node, "sk_TypKeySpec")));
        r.sk_OperMapKey = TOperMapKey(uint8_t(Int(node, "sk_OperMapKey")));
        break;
    case trRun:
        r.r_Path = Text(node, "r_Path");
        break;
    case trWinamp2:
        r.w2_Rozk = TRozk_Winamp2(uint8_t(Int(node, "w2_Rozk")));
        r.w2_Path = Text(node, "w2_Path");
        break;
    case trProc:
        r.p_Nazwa = Text(node, "p_Nazwa");
        break;
    case trCD: {
        const QString dysk = Text(node, "cd_Dysk");
        r.cd_Dysk = dysk.isEmpty() ? QChar(u'A') : dysk.at(0);
        // The older form of the operation: open (true) or close.
        if (const TqxXMLNode* open = Child(node, "cd_Open"))
            r.cd_Cmd = open->ValueDf(false) ? cdcOpen : cdcClose;
        else
            r.cd_Cmd = TCDCommand(uint8_t(Int(node, "cd_Cmd")));
        break;
    }
    case trMouse:
        r.m_Mouse = TMouseRozk(uint8_t(Int(node, "m_Mouse")));
        r.m_OperMapKey = TOperMapKey(uint8_t(Int(node, "m_OperMapKey")));
        r.m_pt.X = int32_t(Int(node, "m_pt.x"));
        r.m_pt.Y = int32_t(Int(node, "m_pt.y"));
        r.m_wheel = int32_t(Int(node, "m_wheel"));
        break;
    case trShowWindow:
        r.sw_Path = Text(node, "sw_Path");
        r.sw_Ust = Placement(Child(node, "sw_Ust"));
        break;
    case trHideWindow:
    case trCompBlock:
    case trUnblockKey:
        break;
    case trSetVar:
        r.sv_Nazwa = Text(node, "sv_Nazwa");
        r.sv_Wart = int32_t(Int(node, "sv_Wart"));
        break;
    case trSetClprText:
        r.sct_Tekst = Text(node, "sct_Tekst");
        break;
    case trWriteOnScreen: {
        r.wos_Tekst = Text(node, "wos_Tekst");
        bool ok = false;
        const qint64 tla = ParseInt(Child(node, "wos_KolorTla"), &ok);
        r.wos_KolorTla = ok ? TColor(tla) : TColor(0xFFFFFF); // white unless given
        r.wos_KolorLiter = TColor(Int(node, "wos_KolorLiter"));
        r.wos_Ust = Placement(Child(node, "wos_Ust"));
        break;
    }
    case trCzekaj:
        r.cz_CzasMS = uint16_t(Int(node, "cz_CzasMS"));
        break;
    case trWindowToMonitor:
        r.wtm_Mode = TWindowToMonitor(uint8_t(Int(node, "wtm_Mode")));
        break;
    case trScreenBrightness:
        r.sbr_Value = int8_t(Int(node, "sbr_Value"));
        r.sbr_ValueAbs = Bool(node, "sbr_ValueAbs");
        break;
    case trSpotify:
        r.spf_Ster = TSpotifySter(uint8_t(Int(node, "spf_Ster")));
        break;
    }
}

} // namespace

void ReadDataDocument(TWszystkieDane& data, const TqxXMLNode& root) {
    data = TWszystkieDane{};
    const TqxXMLNode* konf = Child(&root, "Konfiguracja");
    const TqxXMLNode* okienko = Child(konf, "Okienko");
    data.konf.ok_Pokazuj = Bool(okienko, "ok_Pokazuj");
    data.konf.ok_Ust = Placement(Child(okienko, "ok_Ust"));
    data.konf.pwd_Pwd = Text(Child(konf, "Pwd"), "Pwd");

    const TqxXMLNode* polecenia = Child(&root, "Polecenia");
    if (!polecenia)
        return;
    // Every child is one item, whatever its name or kind.
    const auto& items = polecenia->Children();
    data.Pol.resize(qsizetype(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const TqxXMLNode* item = items[i].get();
        TPolecenie& pol = data.Pol[qsizetype(i)];
        pol.expanded = Bool(item, "expanded");
        ReadTrigger(Child(item, "Klawisz"), pol.kl);
        if (const TqxXMLNode* war = Child(item, "Warunki")) {
            pol.war.resize(qsizetype(war->Children().size()));
            for (size_t j = 0; j < war->Children().size(); ++j)
                ReadCondition(war->Children()[j].get(), pol.war[qsizetype(j)]);
        }
        if (const TqxXMLNode* rozk = Child(item, "Rozkazy")) {
            pol.rozk.resize(qsizetype(rozk->Children().size()));
            for (size_t j = 0; j < rozk->Children().size(); ++j)
                ReadAction(rozk->Children()[j].get(), pol.rozk[qsizetype(j)]);
        }
    }
}

bool ReadDataBytes(TWszystkieDane& data, const QByteArray& bytes) {
    zk::xml::TqxXML doc(false);
    const bool ok = doc.LoadFromBuf(bytes);
    ReadDataDocument(data, *doc.MainNode());
    return ok;
}

void ReadDataFileFrom(TWszystkieDane& data, const QString& filePath) {
    zk::xml::TqxXML doc(false);
    try {
        doc.LoadFromFile(filePath);
    } catch (const zk::xml::EqxXMLError& e) {
        throw EDataFileError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                                 .arg(filePath, QString::fromUtf8(e.what()))
                                 .toStdString());
    }
    ReadDataDocument(data, *doc.MainNode());
}

void ReadDataFile(TWszystkieDane& data, const QString& exePath) {
    ReadDataFileFrom(data, zk::daemon::DataFilePath(exePath));
}

} // namespace zk::datafile
