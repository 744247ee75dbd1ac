/*
 * Implements the window storage on the program's XML storage file. OtworzPlik either loads a
 * private TqxXML from the file with FKlucz or points at the program-wide shared document, then
 * opens the storage's section, and the base class's calls select areas and read or write values
 * through the TPlik held in a TPlikAccess. The `zapis` flag chosen by ZapiszWszystko and
 * ZapiszPrzyZamknieciu decides what ZamknijPlik does: a private access saves the file and hands
 * its main section to the shared document, while a shared access only detaches.
 * AttachDialogStorage presets a storage for fixed dialogs.
 */
#include "formstate/qx_storage_xml.h"

namespace zk::formstate {

namespace {

// The access object handed to the base class; P casts back to it unchecked, so every access passed
// to these overrides must have come from this class's OtworzPlik.
struct TPlikAccess : TStorageAccess {
    zk::storage::TPlik p;
};

zk::storage::TPlik& P(TStorageAccess& plik) {
    return static_cast<TPlikAccess&>(plik).p;
}

} // namespace

// The file name is set here, so a new storage already has the program's default file before any
// setter runs.
TQXStorageXml::TQXStorageXml(QWidget* owner) : TQXStorage(owner) {
    setObjectName(QStringLiteral("QXStorageXml1"));
    UstawDomyslnaNazwePliku();
}

void TQXStorageXml::SetAktywny(bool v) {
    if (v != Aktywny())
        TQXStorage::SetAktywny(v);
}

void TQXStorageXml::UstawDomyslnaNazwePliku() {
    SetNazwaPlikuRaw(zk::storage::DefaultStorageFile());
}

// A shared storage passes false, so the shared document only changes in memory; a private one
// passes true and writes its file.
void TQXStorageXml::ZapiszWszystko(TSaveReadItemSet save) {
    ZapiszWszystkoZ(save, !FWspolnyXML);
}

// At close a shared storage passes true only when it is the main one, so only that storage reaches
// Odlacz in ZamknijPlik.
void TQXStorageXml::ZapiszPrzyZamknieciu() {
    ZapiszWszystkoZ(sriKomponenty | sriZmienne, !FWspolnyXML || FWspolnyXML_JestemGlowny);
}

std::unique_ptr<TStorageAccess> TQXStorageXml::OtworzPlik(const QString& nazwaPliku, bool zapis) {
    auto access = std::make_unique<TPlikAccess>();
    zk::storage::TPlik& p = access->p;
    p.NazwaPliku = nazwaPliku;
    p.typ = tzKomponenty;
    // Only a reading access attaches to the shared document; a true result makes this storage the
    // main one, and the flag is never cleared here.
    if (FWspolnyXML) {
        auto& shared = zk::storage::TQXStorageXml_WspolnyXML::Instance();
        if (!zapis && shared.Podlacz(nazwaPliku, FKlucz, true))
            FWspolnyXML_JestemGlowny = true;
        p.xml = shared.Xml();
    } else {
        p.own = std::make_unique<zk::storage::TqxXML>();
        zk::storage::LoadStorageDocument(*p.own, nazwaPliku, FKlucz);
        p.xml = p.own.get();
    }
    // Only the shared branch can get here with no document, since the private branch always points
    // at its own.
    if (!p.xml)
        return nullptr;
    p.OpenSection(Sekcja());
    return access;
}

bool TQXStorageXml::WybierzObszar(TStorageAccess& plik, TTypDanychZap typ) {
    P(plik).SelectArea(typ);
    return true;
}

void TQXStorageXml::ZapiszWartosc(TStorageAccess& plik, const QString& nazwa, const QString& wartosc) {
    P(plik).WriteValue(nazwa, wartosc);
}

std::optional<QString> TQXStorageXml::CzytajWartosc(TStorageAccess& plik, const QString& nazwa) {
    return P(plik).ReadValue(nazwa);
}

// A reading access ends without saving anything; only writing accesses detach from the shared
// document or save the private file.
void TQXStorageXml::ZamknijPlik(std::unique_ptr<TStorageAccess> plik, bool zapis) {
    zk::storage::TPlik& p = P(*plik);
    if (FWspolnyXML) {
        p.xml = nullptr;
        if (zapis)
            zk::storage::TQXStorageXml_WspolnyXML::Instance().Odlacz(FKlucz, FWspolnyXML_JestemGlowny);
        return;
    }
    if (!zapis)
        return;
    zk::storage::SaveStorageDocument(*p.own, NazwaPliku(), FKlucz); // failures are ignored
    // The shared document of the same file is saved later, at the main window's close.
    if (p.nMain)
        zk::storage::TQXStorageXml_WspolnyXML::Instance().PrzyjmijSekcje(NazwaPliku(), *p.nMain);
}

void TQXStorageXml::ZdarzenieZmiennych(TStorageAccess& plik, bool zapis) {
    zk::storage::TPlik& p = P(plik);
    if (!p.xml)
        return;
    // When `zapis` is true but OnZapiszZmienne is unset, the else branch is not taken either, so
    // no event fires.
    if (zapis && OnZapiszZmienne)
        OnZapiszZmienne(this, p.xml, p.nBiez);
    else if (!zapis && OnCzytajZmienne)
        OnCzytajZmienne(this, p.xml, p.nBiez);
}

// The storage is created as the dialog's child; a fixed section replaces the automatic one, and
// the size is not restored.
TQXStorageXml* AttachDialogStorage(QWidget* dialog, const QString& sekcja) {
    auto* storage = new TQXStorageXml(dialog);
    storage->SetAutoSekcja(false);
    storage->SetSekcja(sekcja);
    storage->SetZachowajSizeFormy(false);
    storage->SetPrzesunOknoJesliZaEkranem(true);
    return storage;
}

} // namespace zk::formstate
