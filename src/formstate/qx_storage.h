#pragma once
// The storage of a window's state between runs: its placement, size, window state and scale,
// chosen properties of its components ("od.InitialDir") and named variables. Created as a child
// of the window, it needs nothing else from the window's own code: it reads when the window is
// first shown and writes when the window is allowed to close (for a dialog: when it is accepted
// or rejected). Where the values live is the business of a subclass (TQXStorageXml).

#include "storage/storage_document.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace zk::formstate {

using zk::storage::TTypDanychZap;
using zk::storage::tzFormPoz;
using zk::storage::tzKomponenty;
using zk::storage::tzUserData;

enum TUserItemType { tiString, tiRawData };

// A registered variable: a QString for tiString, `Size` bytes for tiRawData; the caller keeps the
// memory alive for as long as the storage can read or write.
struct TUserItemStore {
    QString Nazwa;
    void* Data = nullptr;
    int Size = 0;
    TUserItemType Typ = tiString;
};

// The state of one access to the store, owned by the subclass.
class TStorageAccess {
public:
    virtual ~TStorageAccess() = default;
};

class TQXStorage : public QObject {
    Q_OBJECT
public:
    enum TSaveReadItem { sriKomponenty = 1, sriZmienne = 2 };
    Q_DECLARE_FLAGS(TSaveReadItemSet, TSaveReadItem)

    using TOnDataSaveWszProc = std::function<void(TQXStorage* sender)>;

    // `owner` is the window whose state is kept; the storage is its child.
    explicit TQXStorage(QWidget* owner);
    ~TQXStorage() override;

    QWidget* Owner() const { return FOwner; }

    bool Aktywny() const { return FAktywny; }
    virtual void SetAktywny(bool v) { FAktywny = v; }
    bool AutoSekcja() const { return FAutoSekcja; }
    void SetAutoSekcja(bool v);
    QString Sekcja() const { return FSekcja; }
    void SetSekcja(const QString& v);
    bool AutoNazwaPliku() const { return FAutoNazwaPliku; }
    void SetAutoNazwaPliku(bool v);
    QString NazwaPliku() const { return FNazwaPliku; }
    void SetNazwaPliku(const QString& v);
    bool PrzesunOknoJesliZaEkranem() const { return FPrzesunOknoJesliZaEkranem; }
    void SetPrzesunOknoJesliZaEkranem(bool v) { FPrzesunOknoJesliZaEkranem = v; }
    QStringList& Wlasciwosci() { return FWlasciwosci; }
    bool TylkoPierwszeShow() const { return FTylkoPierwszeShow; }
    void SetTylkoPierwszeShow(bool v) { FTylkoPierwszeShow = v; }
    bool ZachowajPozFormy() const { return FZachowajPozFormy; }
    void SetZachowajPozFormy(bool v) { FZachowajPozFormy = v; }
    bool ZachowajSizeFormy() const { return FZachowajSizeFormy; }
    void SetZachowajSizeFormy(bool v) { FZachowajSizeFormy = v; }
    bool ZachowajSkaleFormy() const { return FZachowajSkaleFormy; }
    void SetZachowajSkaleFormy(bool v) { FZachowajSkaleFormy = v; }
    bool MainDataStorage() const { return FMainDataStorage; }
    void SetMainDataStorage(bool v) { FMainDataStorage = v; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v <= 0 ? 96 : v; }
    bool DoAlwaysOnZmianaSkali() const { return FDoAlwaysOnZmianaSkali; }
    void SetDoAlwaysOnZmianaSkali(bool v) { FDoAlwaysOnZmianaSkali = v; }
    // The program-wide scale; only the main storage may change it.
    virtual int SkalaFormy() const;
    virtual void SetSkalaFormy(int v);

    TOnDataSaveWszProc BeforeCzytajWsz, AfterCzytajWsz, BeforeZapiszWsz, AfterZapiszWsz;
    TOnDataSaveWszProc AfterZmianaSkali;

    void CzytajWszystko(TSaveReadItemSet read);
    virtual void ZapiszWszystko(TSaveReadItemSet save);
    void CzytajKomponenty() { CzytajWszystko(sriKomponenty); }
    void CzytajZmienne() { CzytajWszystko(sriZmienne); }
    void ZapiszKomponenty() { ZapiszWszystko(sriKomponenty); }
    void ZapiszZmienne() { ZapiszWszystko(sriZmienne); }

    // Registers a variable; ignored without a name or data, with a negative raw size, or when the
    // name (compared with case) is already registered.
    void DodajZmienna(const TUserItemStore& item);
    void DodajZmienna(const QString& nazwa, void* data, int size, TUserItemType typ);
    void WyczyscListeZmiennych() { FItemsUserStore.clear(); }
    const std::vector<TUserItemStore>& Zmienne() const { return FItemsUserStore; }

    // Scale arithmetic for the window's own code.
    static int SkalaFormy_Min() { return 50; }
    static int SkalaFormy_Max() { return 400; }
    double SkalaFormyMn(bool uwzglednijDpiEkranu) const;
    int SkalaFormy_Skaluj(int wart, bool uwzglednijDpiEkranu) const;
    // Shows the scale dialog; true when closed with OK.
    bool SkalaFormy_Edytuj();

    // Raised by the program-wide scale after it rescaled the owner.
    void EmitAfterZmianaSkali();

protected:
    // Where the values live.
    virtual void UstawDomyslnaNazwePliku() = 0;
    virtual std::unique_ptr<TStorageAccess> OtworzPlik(const QString& nazwaPliku, bool zapis) = 0;
    virtual bool WybierzObszar(TStorageAccess& plik, TTypDanychZap typ) = 0;
    virtual void ZapiszWartosc(TStorageAccess& plik, const QString& nazwa, const QString& wartosc) = 0;
    virtual std::optional<QString> CzytajWartosc(TStorageAccess& plik, const QString& nazwa) = 0;
    virtual void ZamknijPlik(std::unique_ptr<TStorageAccess> plik, bool zapis) = 0;
    virtual void ZdarzenieZmiennych(TStorageAccess& plik, bool zapis) = 0;

    // The write sequence; `zapis` tells the subclass whether the access ends by writing the store.
    void ZapiszWszystkoZ(TSaveReadItemSet save, bool zapis);
    // The automatic write when the window closes.
    virtual void ZapiszPrzyZamknieciu();
    void SetNazwaPlikuRaw(const QString& v) { FNazwaPliku = v; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshNames();
    int ReadInt(TStorageAccess& plik, const QString& nazwa, int current);
    std::optional<int> ReadStoredInt(TStorageAccess& plik, const QString& nazwa);
    void ReadPlacement(TStorageAccess& plik);
    void WritePlacement(TStorageAccess& plik);
    void ReadProperties(TStorageAccess& plik);
    void WriteProperties(TStorageAccess& plik);
    void ReadVariables(TStorageAccess& plik);
    void WriteVariables(TStorageAccess& plik);
    void BringBackOntoDesktop();
    void FormShow();

    QPointer<QWidget> FOwner;
    QStringList FWlasciwosci;
    QString FSekcja;
    QString FNazwaPliku;
    bool FAutoNazwaPliku = false;
    bool FAutoSekcja = false;
    bool FZachowajPozFormy = true;
    bool FZachowajSizeFormy = true;
    bool FZachowajSkaleFormy = true;
    bool FPrzesunOknoJesliZaEkranem = false;
    std::vector<TUserItemStore> FItemsUserStore;
    bool FTylkoPierwszeShow = true;
    bool FByloShow = false;
    bool FMainDataStorage = false;
    int FPixelsPerInch = 96;
    bool FDoAlwaysOnZmianaSkali = true;
    bool FAktywny = true;
    bool FInClose = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQXStorage::TSaveReadItemSet)

} // namespace zk::formstate
