/*
 * Reads a file's version resource through the platform helpers and turns it into texts.
 * TVerInfoRes's constructor queries the size, loads the resource, takes the first translation pair
 * and the fixed file information, and throws if any of these is missing. Its getters then format
 * the fixed fields or look up string keys under that translation. CzytajWersjePliku gathers
 * everything into a TWersjaPliku without throwing, and WersjaPlikuTekst and OwnVersionText reduce
 * that to the file version text. TWersjaPlikuVer writes its four numbers to a "FileVer" element
 * and reads them back.
 */
#include "support/ver_info.h"

#include "platform/paths.h"
#include "xml/xml_node.h"

#include <QFileInfo>

namespace zk::support {

namespace {

QString fourPart(std::uint32_t ms, std::uint32_t ls) {
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

} // namespace

QString VerInfoKeyName(TVerInfoType kind) {
    switch (kind) {
    case TVerInfoType::viCompanyName:
        return QStringLiteral("CompanyName");
    case TVerInfoType::viFileDescription:
        return QStringLiteral("FileDescription");
    case TVerInfoType::viFileVersion:
        return QStringLiteral("FileVersion");
    case TVerInfoType::viInternalName:
        return QStringLiteral("InternalName");
    case TVerInfoType::viLegalCopyright:
        return QStringLiteral("LegalCopyright");
    case TVerInfoType::viLegalTrademarks:
        return QStringLiteral("LegalTrademarks");
    case TVerInfoType::viOriginalFilename:
        return QStringLiteral("OriginalFilename");
    case TVerInfoType::viProductName:
        return QStringLiteral("ProductName");
    case TVerInfoType::viProductVersion:
        return QStringLiteral("ProductVersion");
    case TVerInfoType::viComments:
        return QStringLiteral("Comments");
    }
    return QString();
}

QString FileOSText(std::uint32_t fileOS) {
    switch (fileOS) {
    case 0x1:
        return QStringLiteral("Przeznaczony dla 16-bitowych Windows");
    case 0x2:
        return QStringLiteral("Przeznaczony dla 16-bit Protected Mode");
    case 0x3:
        return QStringLiteral("Przeznaczony dla 32-bit Protected Mode");
    case 0x4:
        return QStringLiteral("Przeznaczony dla 32-bitowych Windows");
    case 0x10000:
        return QStringLiteral("Przeznaczony dla MS-DOS");
    case 0x10001:
        return QStringLiteral("Aplikacja DOSowa 16-bitowych Windows");
    case 0x10004:
        return QStringLiteral("Aplikacja DOSowa Win32 API");
    case 0x20000:
        return QStringLiteral("Przeznaczony dla 16-bitowego OS/2");
    case 0x20002:
        return QStringLiteral("Przeznaczona dla 16-bit Protected Mode na 16-bitowym OS/2");
    case 0x30000:
        return QStringLiteral("Przeznaczony dla 32-bitowego OS/2");
    case 0x30003:
        return QStringLiteral("Przeznaczona dla 32-bit Protected Mode na 32-bitowym OS/2");
    case 0x40000:
        return QStringLiteral("Przeznaczony dla Windows NT");
    case 0x40004:
        return QStringLiteral("Przeznaczona dla Win32 API w Windows NT");
    default:
        return QStringLiteral("Nieznana platforma systemowa");
    }
}

QStringList FileFlagTexts(std::uint32_t mask, std::uint32_t flags) {
    static const struct {
        std::uint32_t bit;
        const char* text;
    } kFlags[] = {
        {0x2, "Pre-release"}, {0x8, "Wersja prywatna"}, {0x20, "Wersja specjalna"}, {0x1, "Wersja testowa"}};
    // The output follows the table's order, and a flag is listed only when its bit is set in both
    // the mask and the flags.
    QStringList out;
    for (const auto& f : kFlags)
        if (mask & flags & f.bit)
            out << QString::fromUtf8(f.text);
    return out;
}

TVerInfoRes::TVerInfoRes(const QString& AFileName) : FFileName(AFileName) {
    // Handle is filled here and passed on to the next call.
    const std::uint32_t size = zk::platform::GetFileVersionInfoSize(FFileName, &Handle);
    if (size == 0)
        throw ENoVerInfoError(kMsgNoVerInfo);
    Size = int(size);
    if (!zk::platform::GetFileVersionInfo(FFileName, Handle, size, RezBuffer))
        throw EVerInfoError(kMsgNoVerInfo);

    QByteArrayView value;
    // A translation table needs at least one whole language/code page pair.
    if (!zk::platform::VerQueryValue(RezBuffer, u"\\VarFileInfo\\Translation", value) || value.size() < 4)
        throw EVerInfoError(kMsgNoTranslation);
    const auto* t = reinterpret_cast<const std::uint8_t*>(value.data());
    // Each value is read low byte first from the first four bytes; later pairs are ignored. Bytes
    // 01 02 03 04 give language 0x0201 and code page 0x0403.
    FLanguage = std::uint16_t(t[0] | (t[1] << 8));
    FCodePage = std::uint16_t(t[2] | (t[3] << 8));

    std::optional<zk::platform::FixedFileInfo> fixed;
    // A failed query and bytes that FromBytes refuses both leave `fixed` empty and end in the
    // throw below.
    if (zk::platform::VerQueryValue(RezBuffer, u"\\", value))
        fixed = zk::platform::FixedFileInfo::FromBytes(value);
    if (!fixed)
        throw eNoFixeVerInfo(kMsgNoFixedInfo);
    FFixed = *fixed;

    FFileFlags = FileFlagTexts(FFixed.dwFileFlagsMask, FFixed.dwFileFlags);
    // Holds the same split as FileVersion; the casts keep the low 16 bits of each half.
    FVerInfoVer = {std::uint16_t(FFixed.dwFileVersionMS >> 16), std::uint16_t(FFixed.dwFileVersionMS),
                   std::uint16_t(FFixed.dwFileVersionLS >> 16), std::uint16_t(FFixed.dwFileVersionLS)};
}

QString TVerInfoRes::GetUserDefKeyString(const QString& AKey) const {
    // "\StringFileInfo\" + language and code page as four upper-case hex digits each + "\" + key.
    const QString langCp = QString::asprintf("%.4X%.4X", unsigned(FLanguage), unsigned(FCodePage));
    const QString path = QStringLiteral("\\StringFileInfo\\") + langCp + u'\\' + AKey;
    QString s;
    // A missing key gives an empty string rather than an exception.
    if (!zk::platform::VerQueryString(RezBuffer, path, s))
        return QString();
    return s;
}

QString TVerInfoRes::GetPreDefKeyString(TVerInfoType AVerKind) const {
    return GetUserDefKeyString(VerInfoKeyName(AVerKind));
}

QString TVerInfoRes::FileVersion() const {
    return fourPart(FFixed.dwFileVersionMS, FFixed.dwFileVersionLS);
}

QString TVerInfoRes::ProductVersion() const {
    return fourPart(FFixed.dwProductVersionMS, FFixed.dwProductVersionLS);
}

QString TVerInfoRes::FileOS() const {
    return FileOSText(FFixed.dwFileOS);
}

bool CzytajWersjePliku(const QString& fileName, TWersjaPliku& data) {
    // Returns before the reset, so for a missing file `data` keeps what it held.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    data = TWersjaPliku();
    // Exceptions derived from std::exception become false; fields filled before the throw stay in
    // `data`.
    try {
        const TVerInfoRes r(fileName);
        data.Znaczniki = r.FileFlags().join(QStringLiteral(", "));
        data.OS = r.FileOS();
        data.FileVersion = r.FileVersion();
        data.ProductVersion = r.ProductVersion();
        data.CompanyName = r.GetPreDefKeyString(TVerInfoType::viCompanyName);
        data.FileDescription = r.GetPreDefKeyString(TVerInfoType::viFileDescription);
        data.InternalName = r.GetPreDefKeyString(TVerInfoType::viInternalName);
        data.LegalCopyright = r.GetPreDefKeyString(TVerInfoType::viLegalCopyright);
        data.LegalTrademarks = r.GetPreDefKeyString(TVerInfoType::viLegalTrademarks);
        data.OriginalFilename = r.GetPreDefKeyString(TVerInfoType::viOriginalFilename);
        data.ProductName = r.GetPreDefKeyString(TVerInfoType::viProductName);
        data.Comments = r.GetPreDefKeyString(TVerInfoType::viComments);
        const TVerInfoVer v = r.VerInfoVer();
        data.Ver = {v.wMajor, v.wMinor, v.wRelease, v.wBuild};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString WersjaPlikuTekst(const QString& fileName, const QString& defaultText) {
    QString result = defaultText;
    // An empty name means the running executable.
    const QString file = fileName.isEmpty() ? zk::platform::ExecutablePath() : fileName;
    TWersjaPliku data;
    // On success FileVersion replaces the default; it is never empty, since fourPart always yields
    // four numbers.
    if (CzytajWersjePliku(file, data))
        result = data.FileVersion;
    return result;
}

QString OwnVersionText() {
    return WersjaPlikuTekst(QString(), QString());
}

} // namespace zk::support

namespace zk::support {

namespace {

const QString kFileVerNode = QStringLiteral("FileVer");
const QString kMajorAttr = QStringLiteral("Mj");
const QString kMinorAttr = QStringLiteral("Mi");
const QString kReleaseAttr = QStringLiteral("R");
const QString kBuildAttr = QStringLiteral("B");

// A 16-bit number of the attribute, 0 when missing, not a number or out of range.
std::uint16_t readWord(const zk::xml::TqxXMLAttrs& attrs, const QString& name) {
    // The -1 default marks a missing or unusable attribute: "12" gives 12, while "70000" and "-3"
    // give 0.
    const qint64 v = attrs.AttrValueDf(name, qint64(-1));
    return v >= 0 && v <= 0xFFFF ? std::uint16_t(v) : std::uint16_t(0);
}

} // namespace

void TWersjaPlikuVer::ZapiszDoXML(zk::xml::TqxXMLNode* parent) const {
    if (!parent)
        return;
    // Only an element counts: a comment or declaration of the same name is left alone.
    zk::xml::TqxXMLNode* node = parent->NodeByName(kFileVerNode, 0u, true, zk::xml::nNormal, true);
    zk::xml::TqxXMLAttrs& attrs = node->Attr();
    // Each attribute is created when missing and overwritten otherwise, as a decimal number.
    attrs.AttrByName(kMajorAttr, true)->SetValueInt(Major);
    attrs.AttrByName(kMinorAttr, true)->SetValueInt(Minor);
    attrs.AttrByName(kReleaseAttr, true)->SetValueInt(Release);
    attrs.AttrByName(kBuildAttr, true)->SetValueInt(Build);
}

bool TWersjaPlikuVer::CzytajZXML(const zk::xml::TqxXMLNode* parent) {
    *this = TWersjaPlikuVer();
    const zk::xml::TqxXMLNode* node =
        parent ? parent->NodeByIndex(parent->FindIndex(kFileVerNode, 0, zk::xml::nNormal, true)) : nullptr;
    if (!node)
        return false;
    const zk::xml::TqxXMLAttrs& attrs = node->Attr();
    Major = readWord(attrs, kMajorAttr);
    Minor = readWord(attrs, kMinorAttr);
    Release = readWord(attrs, kReleaseAttr);
    Build = readWord(attrs, kBuildAttr);
    return true;
}

} // namespace zk::support
