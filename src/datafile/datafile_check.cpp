#include "datafile/datafile_check.h"

#include "model/model.h"
#include "xml/xml_document.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace zk::datafile {

using zk::xml::TqxXMLNode;

namespace {

enum class Kind { Bool, Int32, UInt32, Word, ShortInt, Enum, Color, String, Char, Placement };

struct Field {
    const char* name;
    Kind kind;
    int enumCount = 0;
    bool optional = false; // looked up without being created: missing is normal
};

using Fields = std::vector<Field>;

const Fields kPlacement = {{"pozH", Kind::Enum, TUstOkienkaHCount},
                           {"pozV", Kind::Enum, TUstOkienkaVCount},
                           {"margines.X", Kind::Int32},
                           {"margines.Y", Kind::Int32},
                           {"Transparent", Kind::Bool},
                           {"CzasWysw", Kind::Int32}};

Fields TriggerFields(int typ) {
    Fields f = {{"DzialajGdyKompBl", Kind::Bool}};
    switch (typ) {
    case tkKey:
        f.insert(f.end(), {{"vkCode", Kind::UInt32}, {"ScanCode", Kind::UInt32}});
        break;
    case tkZorvMsg:
        f.push_back({"dm_Msg", Kind::Int32});
        break;
    case tkProc:
        f.push_back({"p_Nazwa", Kind::String});
        break;
    case tkKoment:
        f.push_back({"kom_Tekst", Kind::String});
        break;
    case tkMouse:
        f.push_back({"m_Mouse", Kind::Enum, TKeyMouseCount});
        break;
    case tkEvent:
        f.push_back({"e_TypEventu", Kind::Enum, TTypEventuCount});
        break;
    case tkUserIdle:
        f.push_back({"i_CzasS", Kind::Int32});
        break;
    case tkInterval:
        f.push_back({"int_CzasS", Kind::Int32});
        break;
    }
    return f;
}

Fields ConditionFields(int typ) {
    switch (typ) {
    case twSysKeyDown:
        return {{"skd_KeyDown", Kind::Enum, TTypKeyDownCount}, {"skd_StanOn", Kind::Bool}};
    case twIfProgram:
        return {{"ip_Path", Kind::String}};
    case twIfVar:
        return {{"iv_Nazwa", Kind::String},
                {"iv_Por", Kind::Enum, TTypPorownaniaCount},
                {"iv_Wart", Kind::Int32}};
    case twIfCompBlocked:
        return {{"icb_Blocked", Kind::Bool}};
    case twIfKeyDown:
        return {{"vkCode", Kind::UInt32}, {"ScanCode", Kind::UInt32}, {"ikd_StanOn", Kind::Bool}};
    case twIPMask:
        return {{"ipm_Maska", Kind::String}, {"ipm_Wart", Kind::String}, {"ipm_Neg", Kind::Bool, 0, true}};
    case twScreenSaverRunning:
        return {{"ssr_Running", Kind::Bool, 0, true}};
    }
    return {};
}

Fields ActionFields(int typ) {
    switch (typ) {
    case trMapKey:
        return {{"k_vkCode", Kind::UInt32}, {"k_OperMapKey", Kind::Enum, TOperMapKeyCount}};
    case trMapSysKey:
        return {{"sk_TypKeySpec", Kind::Enum, TTypKeySpecCount},
                {"sk_OperMapKey", Kind::Enum, TOperMapKeyCount}};
    case trRun:
        return {{"r_Path", Kind::String}};
    case trWinamp2:
        return {{"w2_Rozk", Kind::Enum, TRozk_Winamp2Count}, {"w2_Path", Kind::String}};
    case trProc:
        return {{"p_Nazwa", Kind::String}};
    case trCD:
        return {{"cd_Dysk", Kind::Char},
                {"cd_Cmd", Kind::Enum, TCDCommandCount},
                {"cd_Open", Kind::Bool, 0, true}};
    case trMouse:
        return {{"m_Mouse", Kind::Enum, TMouseRozkCount},
                {"m_OperMapKey", Kind::Enum, TOperMapKeyCount},
                {"m_pt.x", Kind::Int32},
                {"m_pt.y", Kind::Int32},
                {"m_wheel", Kind::Int32}};
    case trShowWindow:
        return {{"sw_Path", Kind::String}, {"sw_Ust", Kind::Placement}};
    case trSetVar:
        return {{"sv_Nazwa", Kind::String}, {"sv_Wart", Kind::Int32}};
    case trSetClprText:
        return {{"sct_Tekst", Kind::String}};
    case trWriteOnScreen:
        return {{"wos_Tekst", Kind::String},
                {"wos_KolorTla", Kind::Color},
                {"wos_KolorLiter", Kind::Color},
                {"wos_Ust", Kind::Placement}};
    case trCzekaj:
        return {{"cz_CzasMS", Kind::Word, 0, true}};
    case trWindowToMonitor:
        return {{"wtm_Mode", Kind::Enum, TWindowToMonitorCount, true}};
    case trScreenBrightness:
        return {{"sbr_Value", Kind::ShortInt, 0, true}, {"sbr_ValueAbs", Kind::Bool, 0, true}};
    case trSpotify:
        return {{"spf_Ster", Kind::Enum, TSpotifySterCount, true}};
    }
    return {}; // trHideWindow, trCompBlock, trUnblockKey and unknown types
}

bool IsElement(const TqxXMLNode* n) {
    return n->NodeType() == zk::xml::nNormal || n->NodeType() == zk::xml::nByteData;
}

// Parses like the reader: ok false when the text is not a number.
qint64 ParseNumber(const QString& raw, bool& ok) {
    const qint64 a = zk::xml::XMLTextToInt(raw, 0);
    ok = a != 0 || zk::xml::XMLTextToInt(raw, 1) != 1;
    return a;
}

class Checker {
public:
    QVector<TDataFileIssue> issues;

    void Report(const QString& path, const QString& message) { issues.append({path, message}); }

    // Checks the children of `node` against `fields`; comments are allowed anywhere.
    void CheckFields(const TqxXMLNode* node, const QString& path, const Fields& fields,
                     const QString& unknownNote = QString()) {
        std::vector<const TqxXMLNode*> seen(fields.size(), nullptr);
        for (const auto& child : node->Children()) {
            const TqxXMLNode* c = child.get();
            if (!IsElement(c))
                continue;
            const QString childPath = path + u'/' + c->Name();
            const auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) {
                return zk::xml::SameXMLName(QString::fromLatin1(f.name), c->Name());
            });
            if (it == fields.end()) {
                Report(childPath, QStringLiteral("unknown element, not read") + unknownNote);
                continue;
            }
            const size_t i = size_t(it - fields.begin());
            if (seen[i]) {
                Report(childPath, QStringLiteral("repeated element, ignored"));
                continue;
            }
            seen[i] = c;
            CheckValue(c, childPath, *it);
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            if (seen[i] || f.optional || f.kind == Kind::String)
                continue;
            const QString fieldPath = path + u'/' + QString::fromLatin1(f.name);
            if (f.kind == Kind::Placement)
                CheckFields(&empty_, fieldPath, kPlacement);
            else if (f.kind == Kind::Char)
                Report(fieldPath, QStringLiteral("missing, read as A"));
            else if (f.kind == Kind::Color && QByteArrayView(f.name) == "wos_KolorTla")
                Report(fieldPath, QStringLiteral("missing, read as white"));
            else
                Report(fieldPath, f.kind == Kind::Bool ? QStringLiteral("missing, read as F")
                                                       : QStringLiteral("missing, read as 0"));
        }
        if (fields.size() > 0 && QByteArrayView(fields.back().name) == "cd_Open") {
            const size_t cmd = 1, open = 2;
            if (seen[open] && seen[cmd])
                Report(path + u'/' + seen[cmd]->Name(), QStringLiteral("ignored, cd_Open decides"));
        }
    }

    void CheckValue(const TqxXMLNode* node, const QString& path, const Field& f) {
        const QString raw = node->ValueRAW();
        switch (f.kind) {
        case Kind::Bool:
            if (zk::xml::XMLTextToBool(raw, false) != zk::xml::XMLTextToBool(raw, true))
                Report(path, QStringLiteral("\"%1\" is not a Boolean, read as F").arg(raw.left(40)));
            return;
        case Kind::String:
            return;
        case Kind::Char:
            if (node->Value().isEmpty())
                Report(path, QStringLiteral("empty, read as A"));
            else if (node->Value().size() > 1)
                Report(path, QStringLiteral("more than one character, only the first is read"));
            return;
        case Kind::Placement:
            CheckFields(node, path, kPlacement);
            return;
        default:
            break;
        }
        bool ok = false;
        const qint64 v = ParseNumber(raw, ok);
        if (!ok) {
            const bool white = f.kind == Kind::Color && QByteArrayView(f.name) == "wos_KolorTla";
            Report(path, QStringLiteral("\"%1\" is not a number, read as %2")
                             .arg(raw.left(40), white ? "white" : "0"));
            return;
        }
        qint64 lo = 0, hi = 0;
        switch (f.kind) {
        case Kind::Int32:
            lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
            break;
        case Kind::Color: // written signed; the unsigned form of the same bits reads the same
            lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<uint32_t>::max();
            break;
        case Kind::UInt32:
            lo = 0, hi = std::numeric_limits<uint32_t>::max();
            break;
        case Kind::Word:
            lo = 0, hi = 65535;
            break;
        case Kind::ShortInt:
            lo = -128, hi = 127;
            break;
        case Kind::Enum:
            lo = 0, hi = f.enumCount - 1;
            break;
        default:
            return;
        }
        if (v < lo || v > hi)
            Report(path, QStringLiteral("value %1 outside its range %2..%3").arg(v).arg(lo).arg(hi));
    }

    // The "typ" attribute of an item; returns the ordinal the reader stores (low 8 bits).
    int CheckTyp(const TqxXMLNode* item, const QString& path, int count, const char* what) {
        const zk::xml::TqxXMLAttr* attr = item->Attr().AttrByName(QStringLiteral("typ"));
        if (!attr) {
            Report(path, QStringLiteral("no typ, read as %1 0").arg(QLatin1String(what)));
            return 0;
        }
        bool ok = false;
        const qint64 v = ParseNumber(attr->ValueRAW(), ok);
        if (!ok) {
            Report(path,
                   QStringLiteral("typ \"%1\" is not a number, read as 0").arg(attr->ValueRAW().left(40)));
            return 0;
        }
        const int stored = int(uint8_t(v));
        if (v < 0 || v >= count)
            Report(path, QStringLiteral("typ %1 outside its enumeration (0..%2)%3")
                             .arg(v)
                             .arg(count - 1)
                             .arg(stored < count ? QStringLiteral(", read as %1").arg(stored) : QString()));
        return stored;
    }

    template <typename FieldsOf>
    void CheckList(const TqxXMLNode* list, const QString& path, int count, const char* what,
                   FieldsOf fieldsOf) {
        int i = 0;
        for (const auto& child : list->Children()) {
            const TqxXMLNode* item = child.get();
            const QString itemPath = path + u'/' + QString::number(i);
            if (!IsElement(item))
                Report(itemPath, QStringLiteral("not an element, still read as one item"));
            else if (item->Name() != QString::number(i))
                Report(itemPath,
                       QStringLiteral("element <%1> read as item %2").arg(item->Name().left(40)).arg(i));
            const int typ = CheckTyp(item, itemPath, count, what);
            CheckFields(item, itemPath, fieldsOf(typ),
                        typ < count ? QString() : QStringLiteral(" (unknown type)"));
            ++i;
        }
    }

    void CheckCommand(const TqxXMLNode* item, const QString& path) {
        // The three parts are plain names here; their contents are checked below.
        CheckFields(item, path,
                    {{"expanded", Kind::Bool},
                     {"Klawisz", Kind::String},
                     {"Warunki", Kind::String},
                     {"Rozkazy", Kind::String}});
        const TqxXMLNode* parts[3] = {item->NodeByName(QStringLiteral("Klawisz")),
                                      item->NodeByName(QStringLiteral("Warunki")),
                                      item->NodeByName(QStringLiteral("Rozkazy"))};
        const QString klPath = path + QStringLiteral("/Klawisz");
        if (!parts[0]) {
            Report(klPath, QStringLiteral("missing, read as a Key trigger with no key"));
        } else {
            const int typ = CheckTyp(parts[0], klPath, TTypKlawiszaCount, "trigger");
            CheckFields(parts[0], klPath, TriggerFields(typ),
                        typ < TTypKlawiszaCount ? QString() : QStringLiteral(" (unknown type)"));
        }
        if (parts[1])
            CheckList(parts[1], path + u'/' + parts[1]->Name(), TTypWarunkuCount, "condition",
                      ConditionFields);
        if (parts[2])
            CheckList(parts[2], path + u'/' + parts[2]->Name(), TTypRozkazuCount, "action", ActionFields);
    }

    void CheckDocument(const TqxXMLNode& root) {
        const TqxXMLNode* konf = nullptr;
        const TqxXMLNode* pol = nullptr;
        bool ver = false;
        for (const auto& child : root.Children()) {
            const TqxXMLNode* c = child.get();
            if (!IsElement(c))
                continue;
            const QString name = c->Name();
            const TqxXMLNode** slot = zk::xml::SameXMLName(name, QStringLiteral("Konfiguracja")) ? &konf
                                      : zk::xml::SameXMLName(name, QStringLiteral("Polecenia"))  ? &pol
                                                                                                 : nullptr;
            if (slot) {
                if (*slot)
                    Report(name, QStringLiteral("repeated element, ignored"));
                else
                    *slot = c;
            } else if (zk::xml::SameXMLName(name, QStringLiteral("ver")) && !ver) {
                ver = true;
            } else {
                Report(name, QStringLiteral("unknown element, not read"));
            }
        }
        const TqxXMLNode* konfNode = konf ? konf : &empty_;
        const QString konfPath = konf ? konf->Name() : QStringLiteral("Konfiguracja");
        // Konfiguracja: Okienko (ok_Pokazuj, ok_Ust) and Pwd (Pwd).
        CheckFields(konfNode, konfPath, {{"Okienko", Kind::String}, {"Pwd", Kind::String}});
        const TqxXMLNode* okienko = konfNode->NodeByName(QStringLiteral("Okienko"));
        CheckFields(okienko ? okienko : &empty_, konfPath + QStringLiteral("/Okienko"),
                    {{"ok_Pokazuj", Kind::Bool}, {"ok_Ust", Kind::Placement}});
        if (const TqxXMLNode* pwd = konfNode->NodeByName(QStringLiteral("Pwd")))
            CheckFields(pwd, konfPath + u'/' + pwd->Name(), {{"Pwd", Kind::String}});
        if (!pol)
            return;
        int i = 0;
        for (const auto& child : pol->Children()) {
            const TqxXMLNode* item = child.get();
            const QString itemPath = pol->Name() + u'/' + QString::number(i);
            if (!IsElement(item))
                Report(itemPath, QStringLiteral("not an element, read as an empty command"));
            else if (item->Name() != QString::number(i))
                Report(itemPath,
                       QStringLiteral("element <%1> read as command %2").arg(item->Name().left(40)).arg(i));
            CheckCommand(item, itemPath);
            ++i;
        }
    }

private:
    TqxXMLNode empty_;
};

} // namespace

int ParseErrorLine(const QByteArray& bytes) {
    zk::xml::TqxXML doc(false);
    if (doc.LoadFromBuf(bytes))
        return 0;
    // An input too short to parse fails without a position: its only line.
    return qMax(doc.LastErrorLine(), 1);
}

QVector<TDataFileIssue> CheckDataBytes(const QByteArray& bytes) {
    Checker checker;
    zk::xml::TqxXML doc(false);
    if (!doc.LoadFromBuf(bytes)) {
        if (bytes.size() < 2)
            checker.Report(QString(), QStringLiteral("parse error: the file is empty"));
        else
            checker.Report(QString(),
                           QStringLiteral("parse error at line %1, the rest of the file is not read")
                               .arg(qMax(doc.LastErrorLine(), 1)));
    }
    checker.CheckDocument(*doc.MainNode());
    return checker.issues;
}

} // namespace zk::datafile
