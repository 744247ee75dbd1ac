#pragma once
// The program-wide record of the program's identity and own version, created once at start.

#include <QString>

#include <cstdint>

namespace zk::support {

class TGlobalProgramInfo {
public:
    // Reads the running executable's version; registers itself as Instance() while it lives.
    TGlobalProgramInfo();
    ~TGlobalProgramInfo();
    TGlobalProgramInfo(const TGlobalProgramInfo&) = delete;
    TGlobalProgramInfo& operator=(const TGlobalProgramInfo&) = delete;

    // The object the program created at start, or null.
    static TGlobalProgramInfo* Instance();

    void UstawProgID(std::uint8_t odbiorca, std::uint16_t projekt, int program, const QString& nazwa);
    void SetNazwaProgramu(const QString& name) { FNazwaProgramu = name; }
    void SetNazwaProgramuZWersja(const QString& name) { FNazwaProgramuZWersja = name; }

    // FNazwaProgramu, or the identifier's name when that is empty.
    QString NazwaProgramu() const;
    // FNazwaProgramuZWersja, or "<name> v<version>" when that is empty.
    QString NazwaProgramuZWersja() const;
    // "OO-PPP-NN-name" from the four identifier fields.
    QString ProgID() const;
    QString Wersja() const { return FWersja; }

private:
    std::uint8_t FProgID_Odbiorca = 0;
    std::uint16_t FProgID_Projekt = 0;
    int FProgID_Program = 0;
    QString FProgID_Nazwa;
    QString FNazwaProgramu;
    QString FNazwaProgramuZWersja;
    QString FWersja;
};

} // namespace zk::support
