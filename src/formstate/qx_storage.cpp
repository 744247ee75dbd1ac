/*
 * Saves and restores a window's state in a storage file: placement and scale, listed properties
 * resolved from the owner, and registered variables held as raw memory. An event filter on the
 * owner reads everything on show and writes it on an accepted close; a dialog writes on finished
 * instead. CzytajWszystko and ZapiszWszystkoZ open the file, call the section readers and writers,
 * each of which picks its area with WybierzObszar first, and close it, with callbacks before and
 * after.
 */
#include "formstate/qx_storage.h"

#include "formstate/form_scale.h"
#include "formstate/skala_formy_edit_form.h"
#include "storage/property_text.h"

#include <QCloseEvent>
#include <QDialog>
#include <QScreen>

#include <cmath>

namespace zk::formstate {

TQXStorage::TQXStorage(QWidget* owner) : QObject(owner), FOwner(owner) {
    FAutoNazwaPliku = true; // the subclass sets the default name: no virtual call from here
    SetAutoSekcja(true);
    if (!owner)
        return;
    owner->installEventFilter(this);
    if (auto* dialog = qobject_cast<QDialog*>(owner))
        // A dialog closes through accept or reject, with or without a close event.
        connect(dialog, &QDialog::finished, this, [this] {
            // An inactive storage writes nothing. Exceptions from the write are swallowed so they
            // never leave the signal handler.
            if (!FAktywny)
                return;
            try {
                ZapiszPrzyZamknieciu();
            } catch (const std::exception&) {
            }
        });
}

TQXStorage::~TQXStorage() {
    if (FOwner)
        FOwner->removeEventFilter(this);
}

void TQXStorage::SetAutoSekcja(bool v) {
    FAutoSekcja = v;
    if (v)
        FSekcja = FOwner ? FOwner->objectName() : QString();
}

void TQXStorage::SetSekcja(const QString& v) {
    // While AutoSekcja is on, the argument is ignored and the section follows the owner's object
    // name; RefreshNames relies on this.
    if (FAutoSekcja)
        FSekcja = FOwner ? FOwner->objectName() : QString();
    else
        FSekcja = v;
}

void TQXStorage::SetAutoNazwaPliku(bool v) {
    FAutoNazwaPliku = v;
    if (v)
        UstawDomyslnaNazwePliku();
}

void TQXStorage::SetNazwaPliku(const QString& v) {
    // While AutoNazwaPliku is on, the argument is ignored and the default name is set again.
    if (FAutoNazwaPliku)
        UstawDomyslnaNazwePliku();
    else
        FNazwaPliku = v;
}

int TQXStorage::SkalaFormy() const {
    return TGlobalnaSkalaFormy::Instance().Skala();
}

void TQXStorage::SetSkalaFormy(int v) {
    // Only the main data storage changes the program-wide scale.
    if (FMainDataStorage)
        TGlobalnaSkalaFormy::Instance().SetSkala(v);
}

void TQXStorage::EmitAfterZmianaSkali() {
    if (AfterZmianaSkali)
        AfterZmianaSkali(this);
}

// ---------------------------------------------------------------- variables

void TQXStorage::DodajZmienna(const TUserItemStore& item) {
    // An item with no name, null data, or raw data with a negative size is rejected. A name
    // already known keeps its first registration.
    if (item.Nazwa.isEmpty() || !item.Data || (item.Typ == tiRawData && item.Size < 0))
        return;
    for (const TUserItemStore& known : FItemsUserStore)
        if (known.Nazwa == item.Nazwa)
            return;
    FItemsUserStore.push_back(item);
}

void TQXStorage::DodajZmienna(const QString& nazwa, void* data, int size, TUserItemType typ) {
    DodajZmienna(TUserItemStore{nazwa, data, size, typ});
}

void TQXStorage::WriteVariables(TStorageAccess& plik) {
    if (!WybierzObszar(plik, tzUserData))
        return;
    for (const TUserItemStore& item : FItemsUserStore) {
        QString text;
        if (item.Typ == tiString)
            text = *static_cast<const QString*>(item.Data);
        else
            text = QString::fromLatin1(
                QByteArray::fromRawData(static_cast<const char*>(item.Data), item.Size).toHex().toUpper());
        ZapiszWartosc(plik, item.Nazwa, text);
    }
    ZdarzenieZmiennych(plik, true);
}

namespace {
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

void TQXStorage::ReadVariables(TStorageAccess& plik) {
    if (!WybierzObszar(plik, tzUserData))
        return;
    for (const TUserItemStore& item : FItemsUserStore) {
        const std::optional<QString> text = CzytajWartosc(plik, item.Nazwa);
        if (!text)
            continue;
        if (item.Typ == tiString) {
            *static_cast<QString*>(item.Data) = *text;
            continue;
        }
        // A text with fewer than two characters per byte leaves the variable untouched, e.g. Size
        // 4 needs at least 8; extra characters are ignored.
        if (qint64(item.Size) > 2 * qint64(text->size()))
            continue;
        auto* bytes = static_cast<unsigned char*>(item.Data);
        for (int i = 0; i < item.Size && 2 * qsizetype(i) + 1 < text->size(); ++i) {
            const int hi = HexDigit(text->at(2 * i)), lo = HexDigit(text->at(2 * i + 1));
            // A pair with a non-hex character gives a zero byte instead of stopping the read.
            bytes[i] = hi < 0 || lo < 0 ? 0 : static_cast<unsigned char>(hi * 16 + lo);
        }
    }
    ZdarzenieZmiennych(plik, false);
}

// ---------------------------------------------------------------- listed properties

void TQXStorage::WriteProperties(TStorageAccess& plik) {
    if (!WybierzObszar(plik, tzKomponenty))
        return;
    for (const QString& line : FWlasciwosci) {
        // Lines that no longer resolve to a property are skipped, as are values ValueToText gives
        // no text for.
        const auto p = zk::storage::ResolvePropertyRef(FOwner, line);
        if (!p)
            continue;
        if (const auto text = zk::storage::ValueToText(*p))
            ZapiszWartosc(plik, p->StoredName(), *text);
    }
}

void TQXStorage::ReadProperties(TStorageAccess& plik) {
    if (!WybierzObszar(plik, tzKomponenty))
        return;
    for (const QString& line : FWlasciwosci) {
        const std::optional<QString> text = CzytajWartosc(plik, line);
        if (!text)
            continue;
        if (const auto p = zk::storage::ResolvePropertyRef(FOwner, line))
            zk::storage::TextToValue(*p, *text);
    }
}

// ---------------------------------------------------------------- placement

int TQXStorage::ReadInt(TStorageAccess& plik, const QString& nazwa, int current) {
    // A missing or non-numeric entry keeps `current`. The text is trimmed first, so " 42 " reads
    // as 42.
    return ReadStoredInt(plik, nazwa).value_or(current);
}

std::optional<int> TQXStorage::ReadStoredInt(TStorageAccess& plik, const QString& nazwa) {
    const std::optional<QString> text = CzytajWartosc(plik, nazwa);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

void TQXStorage::BringBackOntoDesktop() {
    const QScreen* screen = FOwner->screen();
    if (!screen)
        return;
    const QRect d = screen->virtualGeometry();
    QRect g = FOwner->geometry();
    int top = g.top(), left = g.left();
    // An axis is off the desktop when the window ends before its start or starts past its end, and
    // only that coordinate is reset to 0. E.g. top -500 with height 400 against desktop top 0
    // gives -100 <= 0, so top becomes 0.
    if (top + g.height() <= d.top() || top >= d.top() + d.height())
        top = 0;
    if (left + g.width() <= d.left() || left >= d.left() + d.width())
        left = 0;
    if (top != g.top() || left != g.left())
        FOwner->setGeometry(left, top, g.width(), g.height());
}

void TQXStorage::ReadPlacement(TStorageAccess& plik) {
    if ((!FZachowajPozFormy && !FZachowajSizeFormy && !FZachowajSkaleFormy) || !FOwner)
        return;
    if (!WybierzObszar(plik, tzFormPoz))
        return;
    QWidget* form = FOwner;
    // Scale comes first: rescaling resizes the window, so a stored size set afterwards is not
    // scaled again.
    if (FZachowajSkaleFormy) {
        // The main storage sets the stored scale for all windows; any other storage only brings
        // its own window from 100 % to the current scale.
        if (FMainDataStorage)
            SetSkalaFormy(ReadInt(plik, QStringLiteral("SkalaFormy"), SkalaFormy()));
        else
            TGlobalnaSkalaFormy::Instance().SkalujOkno(form);
    }
    // What is not stored leaves the window where the system or its own code put it.
    const bool resizable = form->minimumSize() != form->maximumSize();
    // A resizable window takes a stored size even without FZachowajSizeFormy; a dimension missing
    // from the file keeps the current value.
    if (FZachowajSizeFormy || resizable) {
        const auto w = ReadStoredInt(plik, QStringLiteral("Width"));
        const auto h = ReadStoredInt(plik, QStringLiteral("Height"));
        if (w || h)
            form->resize(w.value_or(form->width()), h.value_or(form->height()));
    }
    if (!FZachowajPozFormy)
        return;
    const auto top = ReadStoredInt(plik, QStringLiteral("Top"));
    const auto left = ReadStoredInt(plik, QStringLiteral("Left"));
    if (top || left)
        // As normal bounds, so a maximized window comes back to them when restored.
        form->setGeometry(left.value_or(form->geometry().left()), top.value_or(form->geometry().top()),
                          form->width(), form->height());
    if (FPrzesunOknoJesliZaEkranem && (top || left))
        BringBackOntoDesktop();
    // 0 normal, 1 minimized, 2 maximized, as WritePlacement writes them. Each case clears the
    // other flag, so the two are never set together.
    switch (ReadStoredInt(plik, QStringLiteral("State")).value_or(-1)) {
    case 0:
        form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case 1:
        form->setWindowState((form->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case 2:
        form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        break; // missing, or not a window state: ignored
    }
}

void TQXStorage::WritePlacement(TStorageAccess& plik) {
    if (!FOwner || !WybierzObszar(plik, tzFormPoz))
        return;
    QWidget* form = FOwner;
    // The restored bounds, also for a maximized or minimized window.
    QRect r = form->normalGeometry();
    // normalGeometry is used only for a maximized, minimized or full-screen window whose normal
    // bounds are valid; otherwise the current geometry is the normal one.
    if (!r.isValid() || !(form->isMaximized() || form->isMinimized() || form->isFullScreen()))
        r = form->geometry();
    ZapiszWartosc(plik, QStringLiteral("Width"), QString::number(r.width()));
    ZapiszWartosc(plik, QStringLiteral("Height"), QString::number(r.height()));
    ZapiszWartosc(plik, QStringLiteral("Top"), QString::number(r.top()));
    ZapiszWartosc(plik, QStringLiteral("Left"), QString::number(r.left()));
    ZapiszWartosc(plik, QStringLiteral("State"),
                  QString::number(form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0));
    // Written even when FZachowajSkaleFormy is off; ReadPlacement reads it back only for a storage
    // that keeps the scale.
    ZapiszWartosc(plik, QStringLiteral("SkalaFormy"), QString::number(SkalaFormy()));
}

// ---------------------------------------------------------------- read and write

void TQXStorage::RefreshNames() {
    // Calling the setters with their current values reapplies the automatic names, e.g. after the
    // owner's objectName has changed.
    SetNazwaPliku(FNazwaPliku);
    SetSekcja(FSekcja);
}

void TQXStorage::CzytajWszystko(TSaveReadItemSet read) {
    if (BeforeCzytajWsz)
        BeforeCzytajWsz(this);
    RefreshNames();
    if (std::unique_ptr<TStorageAccess> plik = OtworzPlik(FNazwaPliku, false)) {
        if (read & sriKomponenty) {
            // Placement before properties, so values restored by ReadProperties are set after the
            // rescaling and are not changed by it.
            ReadPlacement(*plik);
            ReadProperties(*plik);
        }
        if (read & sriZmienne)
            ReadVariables(*plik);
        ZamknijPlik(std::move(plik), false);
    }
    // Without a kept scale, FDoAlwaysOnZmianaSkali still fires AfterZmianaSkali after each read,
    // even when the file did not open.
    if (!FZachowajSkaleFormy && FDoAlwaysOnZmianaSkali)
        EmitAfterZmianaSkali();
    if (AfterCzytajWsz)
        AfterCzytajWsz(this);
}

void TQXStorage::ZapiszWszystko(TSaveReadItemSet save) {
    ZapiszWszystkoZ(save, true);
}

void TQXStorage::ZapiszWszystkoZ(TSaveReadItemSet save, bool zapis) {
    if (BeforeZapiszWsz)
        BeforeZapiszWsz(this);
    RefreshNames();
    if (std::unique_ptr<TStorageAccess> plik = OtworzPlik(FNazwaPliku, zapis)) {
        if (save & sriZmienne)
            WriteVariables(*plik);
        // Placement is written only when the window keeps at least one of position, size or scale.
        if ((save & sriKomponenty) && (FZachowajPozFormy || FZachowajSizeFormy || FZachowajSkaleFormy))
            WritePlacement(*plik);
        if (save & sriKomponenty)
            WriteProperties(*plik);
        ZamknijPlik(std::move(plik), zapis);
    }
    if (AfterZapiszWsz)
        AfterZapiszWsz(this);
}

void TQXStorage::ZapiszPrzyZamknieciu() {
    ZapiszWszystko(sriKomponenty | sriZmienne);
}

// ---------------------------------------------------------------- scale arithmetic

double TQXStorage::SkalaFormyMn(bool uwzglednijDpiEkranu) const {
    double m = SkalaFormy() / 100.0;
    if (uwzglednijDpiEkranu && FOwner && FOwner->screen())
        m = m * FOwner->screen()->logicalDotsPerInch() / FPixelsPerInch;
    return m;
}

int TQXStorage::SkalaFormy_Skaluj(int wart, bool uwzglednijDpiEkranu) const {
    // Halves go to the even neighbour.
    return int(std::nearbyint(wart * SkalaFormyMn(uwzglednijDpiEkranu)));
}

bool TQXStorage::SkalaFormy_Edytuj() {
    TSkalaFormyEditForm dialog(FOwner);
    dialog.Ustaw(this);
    return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- the window's events

void TQXStorage::FormShow() {
    // With FTylkoPierwszeShow, only the first show reads; later shows keep what the user has
    // changed since.
    if (!FAktywny || (FTylkoPierwszeShow && FByloShow))
        return;
    FByloShow = true;
    try {
        CzytajWszystko(sriKomponenty | sriZmienne);
    } catch (const std::exception&) {
        // A value that cannot be applied (a float text that is no number) ends the read; the
        // window shows as it is.
    }
}

bool TQXStorage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FOwner)
        return false;
    if (event->type() == QEvent::Show) {
        FormShow();
        return false;
    }
    // The event goes straight to the owner's own event(), so its close handler decides before
    // anything is written; FInClose keeps a close handled during that call from being processed
    // here again. Returning true stops the event from being delivered a second time.
    if (event->type() == QEvent::Close && !qobject_cast<QDialog*>(FOwner) && !FInClose) {
        // Let the window answer first; only a close it allows is written.
        FInClose = true;
        static_cast<QObject*>(FOwner.data())->event(event);
        FInClose = false;
        if (event->isAccepted() && FAktywny) {
            try {
                ZapiszPrzyZamknieciu();
            } catch (const std::exception&) {
            }
        }
        return true;
    }
    return false;
}

} // namespace zk::formstate
