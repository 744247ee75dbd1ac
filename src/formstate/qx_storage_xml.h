#pragma once
// The window storage kept in the program's XML storage file (storage_document.h): a private copy
// of the file for each read or write, or the one document shared by the program (WspolnyXML).

#include "formstate/qx_storage.h"

namespace zk::formstate {

class TQXStorageXml : public TQXStorage {
    Q_OBJECT
public:
    // The variable events: the document in use and the section's "UserData" element.
    using TOnDataSaveCzytZap =
        std::function<void(TQXStorageXml* sender, zk::storage::TqxXML* xml, zk::storage::TqxXMLNode* node)>;

    explicit TQXStorageXml(QWidget* owner);

    void SetAktywny(bool v) override;
    bool WspolnyXML() const { return FWspolnyXML; }
    void SetWspolnyXML(bool v) { FWspolnyXML = v; }
    // The key of an encrypted file, in the ANSI code page; empty: a plain file.
    QByteArray Klucz() const { return FKlucz; }
    void SetKlucz(const QByteArray& v) { FKlucz = v; }
    bool JestemGlowny() const { return FWspolnyXML_JestemGlowny; }

    TOnDataSaveCzytZap OnCzytajZmienne, OnZapiszZmienne;

    // A shared storage only changes the shared document; a private one writes the file.
    void ZapiszWszystko(TSaveReadItemSet save) override;

protected:
    void UstawDomyslnaNazwePliku() override;
    std::unique_ptr<TStorageAccess> OtworzPlik(const QString& nazwaPliku, bool zapis) override;
    bool WybierzObszar(TStorageAccess& plik, TTypDanychZap typ) override;
    void ZapiszWartosc(TStorageAccess& plik, const QString& nazwa, const QString& wartosc) override;
    std::optional<QString> CzytajWartosc(TStorageAccess& plik, const QString& nazwa) override;
    void ZamknijPlik(std::unique_ptr<TStorageAccess> plik, bool zapis) override;
    void ZdarzenieZmiennych(TStorageAccess& plik, bool zapis) override;
    // When the window closes the main shared storage also writes the shared document to the file:
    // without it the main window would never keep anything.
    void ZapiszPrzyZamknieciu() override;

private:
    bool FWspolnyXML = false;
    bool FWspolnyXML_JestemGlowny = false;
    QByteArray FKlucz;
};

// Gives a fixed dialog its storage in the program's file: section `sekcja`, the designed size kept,
// a window off the desktop brought back. One call in the dialog's constructor.
TQXStorageXml* AttachDialogStorage(QWidget* dialog, const QString& sekcja);

} // namespace zk::formstate
