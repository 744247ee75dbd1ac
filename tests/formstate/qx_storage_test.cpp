// The window storage driven by real windows: first shows read, allowed closes write, and the file
// holds what the windows left.
#include "gui_support.h"

#include "formstate/form_scale.h"
#include "formstate/qx_storage_xml.h"
#include "storage/storage_document.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScreen>

using namespace zk::formstate;
using zk::storage::TqxXML;

namespace {

// A file dialog stand-in: the one property the main window keeps.
class FolderHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
public:
    using QObject::QObject;
    QString InitialDir;
};

// A resizable window that may refuse to close.
class Window : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override { zk::guitest::EnsureApp(); }

    static QString File() { return zk::storage::DefaultStorageFile(); }
    static std::optional<QString> Stored(const QString& section, zk::storage::TTypDanychZap area,
                                         const QString& name) {
        TqxXML doc;
        zk::storage::LoadStorageDocument(doc, File(), {});
        zk::storage::TPlik p;
        p.xml = &doc;
        p.OpenSection(section);
        p.SelectArea(area);
        return p.ReadValue(name);
    }
    static void Store(const QString& section, std::initializer_list<std::pair<const char*, const char*>> pos,
                      const QByteArray& key = {}) {
        TqxXML doc;
        zk::storage::LoadStorageDocument(doc, File(), key);
        zk::storage::TPlik p;
        p.xml = &doc;
        p.OpenSection(section);
        p.SelectArea(zk::storage::tzFormPoz);
        for (const auto& [n, v] : pos)
            p.WriteValue(QString::fromLatin1(n), QString::fromLatin1(v));
        ASSERT_TRUE(zk::storage::SaveStorageDocument(doc, File(), key));
    }
    // A fixed dialog as the program's dialogs are: designed size, its own section.
    static std::unique_ptr<QDialog> Dialog() {
        auto d = std::make_unique<QDialog>();
        d->setObjectName(QStringLiteral("TTypSelForm"));
        d->setFixedSize(294, 155);
        AttachDialogStorage(d.get(), QStringLiteral("TypSelForm"));
        return d;
    }
};

TEST_F(StorageTest, FirstRunKeepsTheDesignAndTheFirstCloseCreatesTheSection) {
    ASSERT_FALSE(QFile::exists(File()));
    auto d = Dialog();
    d->setGeometry(QRect(100, 80, 294, 155));
    d->show();
    EXPECT_EQ(d->geometry(), QRect(100, 80, 294, 155));
    d->accept();
    for (const auto& [name, value] : {std::pair{"Width", "294"}, {"Height", "155"}, {"State", "0"},
                                      {"SkalaFormy", "100"}})
        EXPECT_EQ(Stored(QStringLiteral("TypSelForm"), zk::storage::tzFormPoz, QString::fromLatin1(name)),
                  QString::fromLatin1(value))
            << name;
    EXPECT_EQ(Stored(QStringLiteral("TypSelForm"), zk::storage::tzFormPoz, QStringLiteral("Left")),
              QString::number(d->geometry().left()));
}

// A dialog made for every use comes back where it was left, at its designed size, whatever the
// other sections of the file hold; those stay as they were.
TEST_F(StorageTest, ADialogComesBackWhereItWasAndLeavesOtherSectionsAlone) {
    Store(QStringLiteral("ObcaForma"), {{"Width", "1"}, {"Zostaje", "tak"}});
    Store(QStringLiteral("TypSelForm"), {{"Width", "900"}, {"Height", "700"}, {"Top", "123"}, {"Left", "45"}});
    for (int use = 0; use < 2; ++use) {
        auto d = Dialog();
        d->show();
        EXPECT_EQ(d->geometry().topLeft(), QPoint(45 + use * 10, 123)) << use;
        EXPECT_EQ(d->size(), QSize(294, 155)); // the size of a fixed dialog is not restored
        d->setGeometry(QRect(QPoint(45 + (use + 1) * 10, 123), d->size()));
        d->reject(); // Anuluj closes as well
    }
    EXPECT_EQ(Stored(QStringLiteral("obcaforma"), zk::storage::tzFormPoz, QStringLiteral("Zostaje")), "tak");
    EXPECT_EQ(Stored(QStringLiteral("ObcaForma"), zk::storage::tzFormPoz, QStringLiteral("Width")), "1");
}

// Entirely off the desktop in one direction: back to 0 in that direction only; partly off: kept.
TEST_F(StorageTest, AWindowOffTheDesktopIsBroughtBack) {
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    const struct {
        int left, top;
        QPoint expected;
    } cases[] = {
        {desk.right() + 50, 40, {0, 40}},
        {30, desk.bottom() + 10, {30, 0}},
        {-400, 40, {0, 40}},
        {desk.right() - 5, 40, {desk.right() - 5, 40}}, // overlaps by a few pixels: left alone
    };
    for (const auto& c : cases) {
        QFile::remove(File());
        Store(QStringLiteral("TypSelForm"),
              {{"Left", qPrintable(QString::number(c.left))}, {"Top", qPrintable(QString::number(c.top))}});
        auto d = Dialog();
        d->show();
        EXPECT_EQ(d->geometry().topLeft(), c.expected) << c.left << "," << c.top;
        d->hide();
    }
}

// A resizable window gets its size back; stored maximized, it is maximized over restored bounds.
TEST_F(StorageTest, AMaximizedWindowKeepsItsRestoredBounds) {
    {
        Window w;
        auto* s = new TQXStorageXml(&w);
        s->SetAutoSekcja(false);
        s->SetSekcja(QStringLiteral("MainForm"));
        w.setGeometry(60, 70, 500, 300);
        w.show();
        w.setWindowState(Qt::WindowMaximized);
        ASSERT_TRUE(zk::guitest::WaitFor([&] { return w.isMaximized(); }));
        w.close();
    }
    EXPECT_EQ(Stored(QStringLiteral("MainForm"), zk::storage::tzFormPoz, QStringLiteral("State")), "2");
    EXPECT_EQ(Stored(QStringLiteral("MainForm"), zk::storage::tzFormPoz, QStringLiteral("Width")), "500");
    EXPECT_EQ(Stored(QStringLiteral("MainForm"), zk::storage::tzFormPoz, QStringLiteral("Left")), "60");

    Window again;
    auto* s = new TQXStorageXml(&again);
    s->SetAutoSekcja(false);
    s->SetSekcja(QStringLiteral("MainForm"));
    again.show();
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), QRect(60, 70, 500, 300));
    again.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return !again.isMaximized(); }));
    EXPECT_EQ(again.geometry(), QRect(60, 70, 500, 300));
}

// Only a close the window allows is written.
TEST_F(StorageTest, ARefusedCloseWritesNothing) {
    Window w;
    new TQXStorageXml(&w);
    w.setObjectName(QStringLiteral("Okno"));
    w.show();
    w.refuse = true;
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(QFile::exists(File()));
    w.refuse = false;
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(Stored(QStringLiteral("Okno"), zk::storage::tzFormPoz, QStringLiteral("Width")).has_value());
}

// A window kept alive reads at its first show only, unless told to read at every show.
TEST_F(StorageTest, AKeptWindowReadsAtItsFirstShowUnlessToldOtherwise) {
    for (bool everyShow : {false, true}) {
        QFile::remove(File());
        Window w;
        w.setObjectName(QStringLiteral("Okno"));
        auto* s = new TQXStorageXml(&w);
        s->SetTylkoPierwszeShow(!everyShow);
        w.resize(300, 200);
        w.show();
        w.hide();
        Store(QStringLiteral("Okno"), {{"Width", "410"}, {"Height", "220"}});
        w.show();
        EXPECT_EQ(w.width(), everyShow ? 410 : 300) << everyShow;
    }
}

TEST_F(StorageTest, NamesFollowTheOwnerWhileAutomatic) {
    Window w;
    w.setObjectName(QStringLiteral("Pierwsza"));
    auto* s = new TQXStorageXml(&w);
    EXPECT_EQ(s->Sekcja(), "Pierwsza");
    s->SetSekcja(QStringLiteral("Inna")); // ignored while AutoSekcja is on
    EXPECT_EQ(s->Sekcja(), "Pierwsza");
    w.setObjectName(QStringLiteral("Druga"));
    s->CzytajWszystko(TQXStorage::sriKomponenty); // a read refreshes the names
    EXPECT_EQ(s->Sekcja(), "Druga");
    s->SetAutoSekcja(false);
    s->SetSekcja(QStringLiteral("Inna"));
    EXPECT_EQ(s->Sekcja(), "Inna");
    s->SetNazwaPliku(QStringLiteral("/inny.xml")); // ignored while AutoNazwaPliku is on
    EXPECT_EQ(s->NazwaPliku(), File());
}

// Variables: strings as they are, raw bytes as upper-case hex pairs read back by the pair rule.
TEST_F(StorageTest, VariablesAndTheHexRule) {
    Window w;
    w.setObjectName(QStringLiteral("Okno"));
    auto* s = new TQXStorageXml(&w);
    QString text = QStringLiteral("zażółć");
    QString other = QStringLiteral("drugi");
    unsigned char raw[4] = {0x0A, 0xFF, 0x00, 0x7B};
    s->DodajZmienna(QStringLiteral("Tekst"), &text, 0, tiString);
    s->DodajZmienna(QStringLiteral("Tekst"), &other, 0, tiString); // the first registration wins
    // Another letter case is another variable (the file's names ignore case: keep them apart there).
    s->DodajZmienna(QStringLiteral("tekst"), &text, 0, tiString);
    s->DodajZmienna(QStringLiteral("Bajty"), raw, 4, tiRawData);
    s->DodajZmienna(QString(), &text, 0, tiString);
    s->DodajZmienna(QStringLiteral("Zle"), raw, -1, tiRawData);
    ASSERT_EQ(s->Zmienne().size(), 3u);
    s->ZapiszZmienne();
    EXPECT_EQ(Stored(QStringLiteral("Okno"), zk::storage::tzUserData, QStringLiteral("Bajty")), "0AFF007B");
    EXPECT_EQ(Stored(QStringLiteral("Okno"), zk::storage::tzUserData, QStringLiteral("Tekst")), "zażółć");

    const struct {
        const char* stored;
        std::array<unsigned char, 4> expected;
    } cases[] = {
        {"0a0B", {0x0A, 0x0B, 0x03, 0x04}},     // two pairs: two bytes, the rest kept
        {"0A0B0C", {0x0A, 0x0B, 0x0C, 0x04}},   // as many bytes as whole pairs
        {"0A", {0x0A, 0x02, 0x03, 0x04}},       // one pair: the first byte
        {"A", {0x01, 0x02, 0x03, 0x04}},        // shorter than half the size: unchanged
        {"0A0B0C0D0E", {0x0A, 0x0B, 0x0C, 0x0D}}, // never past the buffer
        {"zz0B0C0D", {0x00, 0x0B, 0x0C, 0x0D}}, // not hexadecimal: 0
        {"", {0x01, 0x02, 0x03, 0x04}},
    };
    for (const auto& c : cases) {
        raw[0] = 1, raw[1] = 2, raw[2] = 3, raw[3] = 4;
        TqxXML doc;
        zk::storage::TPlik p;
        p.xml = &doc;
        p.OpenSection(QStringLiteral("Okno"));
        p.SelectArea(zk::storage::tzUserData);
        p.WriteValue(QStringLiteral("Bajty"), QString::fromLatin1(c.stored));
        ASSERT_TRUE(zk::storage::SaveStorageDocument(doc, File(), {}));
        s->CzytajZmienne();
        EXPECT_EQ((std::array<unsigned char, 4>{raw[0], raw[1], raw[2], raw[3]}), c.expected) << c.stored;
    }
}

// Listed properties: written under the declared names, read back, missing components skipped.
TEST_F(StorageTest, ListedPropertiesGoUnderTheirDeclaredNames) {
    Window w;
    w.setObjectName(QStringLiteral("Okno"));
    auto* od = new FolderHolder(&w);
    od->setObjectName(QStringLiteral("od"));
    od->InitialDir = QStringLiteral("/home/ala");
    auto* s = new TQXStorageXml(&w);
    s->Wlasciwosci() << QStringLiteral("OD.initialdir") << QStringLiteral("brak.InitialDir")
                     << QStringLiteral("bezkropki");
    s->ZapiszKomponenty();
    TqxXML doc;
    zk::storage::LoadStorageDocument(doc, File(), {});
    const auto* comp = std::as_const(*doc.MainNode()).NodeByName(QStringLiteral("Okno"))->NodeByName(QStringLiteral("Comp"));
    ASSERT_NE(comp, nullptr);
    ASSERT_EQ(comp->Count(), 1);
    EXPECT_EQ(comp->NodeByIndex(0)->Name(), "od");
    EXPECT_EQ(comp->NodeByIndex(0)->NodeByIndex(0)->Name(), "InitialDir");
    od->InitialDir.clear();
    s->CzytajKomponenty();
    EXPECT_EQ(od->InitialDir, "/home/ala");
}

// The scale in the file is clamped: 30 gives 50 %, 1000 and -1 give 400 %; a window that is not
// the main one takes the program's scale instead of reading its own.
TEST_F(StorageTest, TheStoredScaleIsClampedAndOnlyTheMainWindowSetsIt) {
    for (const auto& [stored, expected] : {std::pair{"30", 50}, {"1000", 400}, {"-1", 400}, {"125", 125}}) {
        TGlobalnaSkalaFormy::Instance().Reset();
        QFile::remove(File());
        Store(QStringLiteral("MainForm"), {{"SkalaFormy", stored}});
        Window w;
        auto* s = new TQXStorageXml(&w);
        s->SetAutoSekcja(false);
        s->SetSekcja(QStringLiteral("MainForm"));
        s->SetMainDataStorage(true);
        s->CzytajKomponenty();
        EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), expected) << stored;
    }
    TGlobalnaSkalaFormy::Instance().Reset();
    Store(QStringLiteral("TypSelForm"), {{"SkalaFormy", "200"}});
    auto d = Dialog();
    d->show();
    EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 100);
    EXPECT_EQ(d->size(), QSize(294, 155));
}

// Changing the scale rescales every open window at once, and back.
TEST_F(StorageTest, TheScaleRescalesOpenWindowsLive) {
    Window w;
    w.resize(400, 300);
    auto* fixed = new QLabel(QStringLiteral("x"), &w);
    fixed->setGeometry(10, 20, 100, 30);
    const qreal font = w.font().pointSizeF();
    w.show();
    int notified = 0;
    auto* s = new TQXStorageXml(&w);
    s->SetMainDataStorage(true);
    s->AfterZmianaSkali = [&](TQXStorage*) { ++notified; };
    s->SetSkalaFormy(200);
    EXPECT_EQ(w.size(), QSize(800, 600));
    EXPECT_EQ(fixed->geometry(), QRect(20, 40, 200, 60));
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 2 * font);
    EXPECT_EQ(notified, 1);
    s->SetSkalaFormy(100);
    EXPECT_EQ(w.size(), QSize(400, 300));
    EXPECT_EQ(fixed->geometry(), QRect(10, 20, 100, 30));
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), font);
    EXPECT_EQ(notified, 2);
    // Scale arithmetic for the window's own code: halves to the even neighbour.
    s->SetSkalaFormy(125);
    EXPECT_EQ(s->SkalaFormy_Skaluj(2, false), 2);
    EXPECT_EQ(s->SkalaFormy_Skaluj(6, false), 8);
    EXPECT_EQ(s->SkalaFormy_Skaluj(100, false), 125);
    s->SetSkalaFormy(100);
}

// A keyed storage reads only what it wrote with its key.
TEST_F(StorageTest, AKeyedStorageFileNeedsItsKey) {
    {
        Window w;
        w.setObjectName(QStringLiteral("Okno"));
        auto* s = new TQXStorageXml(&w);
        s->SetKlucz("tajny");
        w.setGeometry(40, 50, 320, 240);
        w.show();
        w.close();
    }
    for (const QByteArray& key : {QByteArray("tajny"), QByteArray("inny")}) {
        Window w;
        w.setObjectName(QStringLiteral("Okno"));
        auto* s = new TQXStorageXml(&w);
        s->SetKlucz(key);
        w.setGeometry(10, 10, 200, 100);
        w.show();
        EXPECT_EQ(w.geometry(), key == "tajny" ? QRect(40, 50, 320, 240) : QRect(10, 10, 200, 100)) << key.data();
        w.hide();
    }
}

TEST_F(StorageTest, EventsComeInOrderAlsoWhenNothingCanBeOpened) {
    Window w;
    auto* s = new TQXStorageXml(&w);
    s->SetWspolnyXML(true); // nothing attached: a write finds no document
    s->SetZachowajSkaleFormy(false);
    QStringList events;
    s->BeforeCzytajWsz = [&](TQXStorage*) { events << "BC"; };
    s->AfterCzytajWsz = [&](TQXStorage*) { events << "AC"; };
    s->BeforeZapiszWsz = [&](TQXStorage*) { events << "BZ"; };
    s->AfterZapiszWsz = [&](TQXStorage*) { events << "AZ"; };
    s->AfterZmianaSkali = [&](TQXStorage*) { events << "S"; };
    s->ZapiszKomponenty();
    s->CzytajKomponenty();
    EXPECT_EQ(events.join(' '), "BZ AZ BC S AC");
    EXPECT_FALSE(QFile::exists(File()));
}

} // namespace

#include "qx_storage_test.moc"
