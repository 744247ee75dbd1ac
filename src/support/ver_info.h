#pragma once
// Version information of executables: the reader of one file's version resource (TVerInfoRes),
// the collected version data of a file (TWersjaPliku) and the helpers the About tab uses.

#include "platform/errors.h"
#include "platform/version_resource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>

namespace zk::xml {
class TqxXMLNode;
}

namespace zk::support {

// The predefined string keys of a version resource, in this order.
enum class TVerInfoType {
    viCompanyName,
    viFileDescription,
    viFileVersion,
    viInternalName,
    viLegalCopyright,
    viLegalTrademarks,
    viOriginalFilename,
    viProductName,
    viProductVersion,
    viComments,
};

// The key name of a predefined key, e.g. "CompanyName".
QString VerInfoKeyName(TVerInfoType kind);

// Common base of the reader's errors: an error about a file, with a (Polish) message.
class EVerInfoException : public zk::platform::EZorvKonfError {
public:
    using zk::platform::EZorvKonfError::EZorvKonfError;
};

// No version information at all (size query gave nothing).
class ENoVerInfoError : public EVerInfoException {
public:
    using EVerInfoException::EVerInfoException;
};
// The version information could not be read, or has no translation.
class EVerInfoError : public EVerInfoException {
public:
    using EVerInfoException::EVerInfoException;
};
// The fixed file information block is missing or too short.
class eNoFixeVerInfo : public EVerInfoException {
public:
    using EVerInfoException::EVerInfoException;
};

inline const QString kMsgNoVerInfo = QStringLiteral("Niedostępna informacja o wersji.");
inline const QString kMsgNoTranslation = QStringLiteral("Brak informacji o wersji językowej.");
inline const QString kMsgNoFixedInfo = QStringLiteral("Brak informacji \"Fixed File Info\"");

// The file version as four 16-bit numbers, most significant first.
struct TVerInfoVer {
    std::uint16_t wMajor = 0;
    std::uint16_t wMinor = 0;
    std::uint16_t wRelease = 0;
    std::uint16_t wBuild = 0;
};

// Texts of the file OS value of the fixed file information ("Nieznana platforma systemowa" for
// values without a text).
QString FileOSText(std::uint32_t fileOS);

// Texts of the flags set in both the mask and the flags, in the fixed order: pre-release, private,
// special, debug.
QStringList FileFlagTexts(std::uint32_t mask, std::uint32_t flags);

// Reader of one file's version resource. The constructor throws ENoVerInfoError, EVerInfoError or
// eNoFixeVerInfo when the file has no usable version information.
class TVerInfoRes {
public:
    explicit TVerInfoRes(const QString& AFileName);

    QString GetPreDefKeyString(TVerInfoType AVerKind) const;
    QString GetUserDefKeyString(const QString& AKey) const;

    QString FileVersion() const;
    QString ProductVersion() const;
    QString FileOS() const;
    const QStringList& FileFlags() const { return FFileFlags; }
    TVerInfoVer VerInfoVer() const { return FVerInfoVer; }

    // The first language/code page pair of "\VarFileInfo\Translation".
    std::uint16_t Language() const { return FLanguage; }
    std::uint16_t CodePage() const { return FCodePage; }
    const zk::platform::FixedFileInfo& FixedInfo() const { return FFixed; }

private:
    std::uint32_t Handle = 0;
    int Size = 0;
    QByteArray RezBuffer;
    std::uint16_t FLanguage = 0; // TransTable
    std::uint16_t FCodePage = 0;
    zk::platform::FixedFileInfo FFixed; // FixedFileInfoBuf
    QStringList FFileFlags;
    QString FFileName;
    TVerInfoVer FVerInfoVer;
};

struct TWersjaPlikuVer {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Release = 0;
    std::uint16_t Build = 0;

    bool IsEmpty() const { return Major == 0 && Minor == 0 && Release == 0 && Build == 0; }
    bool operator==(const TWersjaPlikuVer&) const = default;

    // Writes the version as the child element "FileVer" of `parent` with the decimal attributes
    // "Mj", "Mi", "R" and "B"; an existing "FileVer" child is reused, so saving twice does not
    // duplicate it. Does nothing for a null parent.
    void ZapiszDoXML(zk::xml::TqxXMLNode* parent) const;
    // Reads the version back from the "FileVer" child of `parent`. Every number starts at 0 and a
    // missing, non-numeric or out-of-range (not 0..65535) attribute leaves it at 0. False when
    // there is no parent or no "FileVer" child (the version is then empty). Never changes the tree.
    bool CzytajZXML(const zk::xml::TqxXMLNode* parent);
};

// A file's version data.
struct TWersjaPliku {
    QString Znaczniki; // flag texts joined by ", "
    QString FileVersion;
    QString OS;
    QString CompanyName;
    QString FileDescription;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    TWersjaPlikuVer Ver;
};

// Fills `data` from the file's version resource. False when the file is missing (data unchanged)
// or has no usable version information (data as far as it was filled). Never throws.
bool CzytajWersjePliku(const QString& fileName, TWersjaPliku& data);

// The file version text ("1.0.0.0") of `fileName`, or of the running executable when `fileName`
// is empty; `defaultText` when it cannot be read.
QString WersjaPlikuTekst(const QString& fileName, const QString& defaultText);

// The running program's own version as the build put it into the executable ("1.0.0.0"), or
// empty when it cannot be read. The same as WersjaPlikuTekst("", "").
QString OwnVersionText();

} // namespace zk::support
