/*
 * Keeps the program's identifier and names plus the running executable's version text, read once
 * in the constructor. The first object built registers itself in a file-level pointer that
 * Instance returns. Its destructor clears that pointer only if it is still this object. The name
 * getters fall back to the identifier's name and to "<name> v<version>".
 */
#include "support/program_info.h"

#include "support/ver_info.h"

namespace zk::support {

namespace {
TGlobalProgramInfo* gInstance = nullptr;
}

TGlobalProgramInfo::TGlobalProgramInfo() : FWersja(WersjaPlikuTekst(QString(), QString())) {
    // A second object built while the first one lives does not replace it as the instance.
    if (!gInstance)
        gInstance = this;
}

TGlobalProgramInfo::~TGlobalProgramInfo() {
    if (gInstance == this)
        gInstance = nullptr;
}

TGlobalProgramInfo* TGlobalProgramInfo::Instance() {
    return gInstance;
}

void TGlobalProgramInfo::UstawProgID(std::uint8_t odbiorca, std::uint16_t projekt, int program,
                                     const QString& nazwa) {
    FProgID_Odbiorca = odbiorca;
    FProgID_Projekt = projekt;
    FProgID_Program = program;
    FProgID_Nazwa = nazwa;
}

QString TGlobalProgramInfo::NazwaProgramu() const {
    return FNazwaProgramu.isEmpty() ? FProgID_Nazwa : FNazwaProgramu;
}

QString TGlobalProgramInfo::NazwaProgramuZWersja() const {
    if (!FNazwaProgramuZWersja.isEmpty())
        return FNazwaProgramuZWersja;
    return QStringLiteral("%1 v%2").arg(NazwaProgramu(), FWersja);
}

QString TGlobalProgramInfo::ProgID() const {
    // "%.2d" pads with zeros to two digits: receiver 5, project 12, program 3 and name "X" give
    // "05-012-03-X".
    return QString::asprintf("%.2d-%.3d-%.2d-", int(FProgID_Odbiorca), int(FProgID_Projekt),
                             FProgID_Program) +
           FProgID_Nazwa;
}

} // namespace zk::support
