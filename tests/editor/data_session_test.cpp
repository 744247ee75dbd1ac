// The edited file's life without any window: load, protection of an unreadable file, save with the
// reload message to Zorv's thread, and the question before closing.

#include "editor/data_file_watcher.h"
#include "editor/data_session.h"
#include "editor/operations.h"
#include "editor_test_app.h"
#include "scripted_questions.h"

#include "../platform/planted_paths.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_messages.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "model/catalogs.h"
#include "model/rules.h"
#include "platform/messaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zk::editor;
using zk::editor::DataFileWatcher;
using zk::editor::test::ScriptedQuestions;
using Answer = Questions::Answer;

namespace {

constexpr uint32_t kZorvThread = 4242;

class DataSessionTest : public ::testing::Test {
protected:
    QTemporaryDir runtime; // a private user temporary folder for the messages
    QTemporaryDir dir;     // Zorv's folder, holding zorv.dat
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    ScriptedQuestions q;
    EditorOperations ops;
    std::unique_ptr<zk::platform::ThreadMessageReceiver> zorv;
    std::unique_ptr<QSignalSpy> messages;

    void SetUp() override {
        zk::test::EnsureApp();
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        zorv = std::make_unique<zk::platform::ThreadMessageReceiver>(kZorvThread);
        ASSERT_TRUE(zorv->IsListening()) << zorv->ErrorText().toStdString();
        messages =
            std::make_unique<QSignalSpy>(zorv.get(), &zk::platform::ThreadMessageReceiver::threadMessage);
    }
    void TearDown() override {
        messages.reset();
        zorv.reset();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    zk::daemon::TZorvID Zorv() const {
        return {zk::daemon::ZorvIdMagic, kZorvThread, dir.path() + "/zorv.exe"};
    }
    QString Dat() const { return dir.path() + "/zorv.dat"; }
    QByteArray FileBytes() const {
        QFile f(Dat());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static TWszystkieDane Sample() {
        TWszystkieDane d;
        d.Pol = {zk::model::NewCommand(tkMouse), zk::model::NewCommand(tkKoment)};
        d.konf.ok_Pokazuj = true;
        return d;
    }
    // The reload messages posted so far: a marker posted now through the same socket arrives after
    // all of them.
    int Reloads() {
        constexpr quint32 kMarker = zk::platform::WM_USER + 100;
        const auto arrived = [&] {
            for (const QList<QVariant>& m : *messages)
                if (m.at(0).toUInt() == kMarker)
                    return true;
            return false;
        };
        EXPECT_TRUE(zk::platform::PostThreadMessage(kZorvThread, kMarker, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor(arrived, 10000));
        int n = 0;
        for (qsizetype i = messages->size() - 1; i >= 0; --i) {
            const quint32 message = messages->at(i).at(0).toUInt();
            n += message == zk::daemon::WM_ZORV_RELOAD ? 1 : 0;
            if (message == kMarker)
                messages->removeAt(i);
        }
        return n;
    }
};

TEST_F(DataSessionTest, LoadsTheFileBesideZorvOrStartsEmpty) {
    DataSession session(ops, q, Zorv());
    EXPECT_EQ(session.DataFile(), Dat());
    session.Load(); // no file yet
    EXPECT_TRUE(ops.Dane().Pol.isEmpty());
    EXPECT_FALSE(session.Protected());

    zk::datafile::WriteDataFile(Sample(), Dat());
    ops.SetModified();
    session.Load();
    EXPECT_EQ(ops.Dane(), Sample());
    EXPECT_FALSE(ops.Zmod());
    EXPECT_FALSE(session.Protected());
    EXPECT_TRUE(q.errors.isEmpty());
}

TEST_F(DataSessionTest, SaveWritesTheWholeFileThenAsksZorvToReloadOnce) {
    zk::datafile::WriteDataFile(Sample(), Dat());
    DataSession session(ops, q, Zorv());
    session.Load();
    ops.SelectNode(CommandItem(0));
    ASSERT_TRUE(ops.EditCurrentTrigger([](TKlawisz& k) { k.m_Mouse = kmRBtn; }));
    ASSERT_TRUE(session.Save());
    TWszystkieDane expected = Sample();
    expected.Pol[0].kl.m_Mouse = kmRBtn;
    EXPECT_EQ(FileBytes(), zk::datafile::DataFileBytes(expected));
    EXPECT_FALSE(ops.Zmod());
    EXPECT_FALSE(ops.Actions()[UiAction::aZapisz]);
    EXPECT_EQ(Reloads(), 1);
    EXPECT_TRUE(q.asked.isEmpty());
}

// Data with errors are saved only when the user agrees, asked once per set of errors: No keeps the
// file as it was and asks again at the next save; other changes keep the agreement, another set of
// errors (more, or fewer, or the same again after it was mended) asks again.
TEST_F(DataSessionTest, SavingDataWithErrorsAsksOncePerSetOfErrors) {
    const QString runError = QStringLiteral("Polecenie 1, rozkaz 1 (Run): brak ścieżki programu");
    const QString callError = QStringLiteral("Polecenie 1, rozkaz 2 (CallProc): nie ma procedury 'brak'");
    const auto question = [](const QStringList& errors) {
        return QStringLiteral("Potwierdzenie|Dane zawierają błędy (%1):\n%2\n\nZapisać mimo to?")
            .arg(errors.size())
            .arg(errors.join(u'\n'));
    };
    TPolecenie key = zk::model::NewCommand(tkKey);
    key.rozk = {zk::model::NewAction(trRun)}; // no path
    TWszystkieDane withRun;
    withRun.Pol = {key};
    zk::datafile::WriteDataFile(Sample(), Dat());
    const QByteArray before = FileBytes();
    DataSession session(ops, q, Zorv());
    session.Load();

    ops.ReplaceData(withRun);
    q.yesNo = {false};
    EXPECT_FALSE(session.Save());
    EXPECT_EQ(q.asked, QStringList{question({runError})});
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_EQ(Reloads(), 0);

    q.yesNo = {true}; // asked again
    EXPECT_TRUE(session.Save());
    EXPECT_EQ(q.asked.size(), 2);
    EXPECT_EQ(FileBytes(), zk::datafile::DataFileBytes(ops.Dane()));
    EXPECT_FALSE(ops.Zmod());

    // The same errors after another change: saved unasked.
    ops.SelectNode(CommandItem(0));
    ASSERT_TRUE(ops.EditCurrentTrigger([](TKlawisz& k) { k.k_Key = TKey{114, 61}; }));
    EXPECT_TRUE(session.Save());
    EXPECT_EQ(q.asked.size(), 2);
    EXPECT_EQ(FileBytes(), zk::datafile::DataFileBytes(ops.Dane()));

    struct Case {
        const char* what;
        std::function<void(TPolecenie&)> edit;
        QStringList errors; // asked about; empty: saved unasked
    };
    TRozkaz call = zk::model::NewAction(trProc);
    call.p_Nazwa = QStringLiteral("brak");
    const Case cases[] = {
        {"a second error", [&](TPolecenie& p) { p.rozk.append(call); }, {callError, runError}},
        {"both mended", [](TPolecenie& p) { p.rozk.clear(); }, {}},
        {"the first one again", [&](TPolecenie& p) { p.rozk = key.rozk; }, {runError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWszystkieDane next = ops.Dane();
        c.edit(next.Pol[0]);
        ops.ReplaceData(next);
        const qsizetype asked = q.asked.size();
        if (!c.errors.isEmpty())
            q.yesNo = {true};
        EXPECT_TRUE(session.Save());
        EXPECT_EQ(q.asked.mid(asked), c.errors.isEmpty() ? QStringList{} : QStringList{question(c.errors)})
            << q.asked.mid(asked).join(u'|').toStdString();
        EXPECT_EQ(FileBytes(), zk::datafile::DataFileBytes(ops.Dane()));
    }
    EXPECT_TRUE(q.AllUsed());
}

TEST_F(DataSessionTest, AFailedSaveKeepsTheChangesAndPostsNoReload) {
    DataSession session(ops, q, Zorv());
    session.Load();
    ops.SetModified();
    ASSERT_TRUE(QDir().mkdir(Dat())); // a folder where the file should go
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith("Błąd|")) << q.errors[0].toStdString();
    EXPECT_EQ(q.errors[0], QStringLiteral("Błąd|Nie można zapisać pliku \"%1\": to jest folder, a nie plik.").arg(Dat()));
    EXPECT_TRUE(ops.Zmod());
    EXPECT_TRUE(ops.Actions()[UiAction::aZapisz]);
    EXPECT_EQ(Reloads(), 0);
}

// A damaged file is treated like one that cannot be read: nothing of it is shown, so nothing of it
// can be saved over the whole file unasked; the message says where reading stopped.
TEST_F(DataSessionTest, ADamagedFileIsProtectedAndNamesWhereReadingStopped) {
    TWszystkieDane full;
    for (int i = 0; i < 5; ++i)
        full.Pol.append(zk::model::NewCommand(tkEvent));
    QByteArray bytes = zk::datafile::DataFileBytes(full);
    bytes.insert(bytes.indexOf("\t<3>"), "</zly>\r\n");
    {
        QFile f(Dat());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    DataSession session(ops, q, Zorv());
    session.Load();
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith(QStringLiteral("Błąd|Plik \"%1\" jest uszkodzony: odczyt zatrzymał się w "
                                                      "wierszu %2 (odczytane polecenia: 3).")
                                           .arg(Dat())
                                           .arg(bytes.left(bytes.indexOf("</zly>")).count('\n') + 1)))
        << q.errors[0].toStdString();
    EXPECT_TRUE(session.Protected());
    EXPECT_TRUE(ops.Dane().Pol.isEmpty());
    ops.SetModified();
    q.yesNo = {false};
    EXPECT_FALSE(session.Save());
    QFile f(Dat());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// A file cut short, or with a damaged typ, is damaged like any other: the editor says so, does not
// replace it unasked, and when the user agrees it is kept among the backups first.
TEST_F(DataSessionTest, AFileCutShortOrWithADamagedTypIsProtectedAndKept) {
    TWszystkieDane full;
    for (int i = 0; i < 3; ++i)
        full.Pol.append(zk::model::NewCommand(tkProc));
    const QByteArray whole = zk::datafile::DataFileBytes(full);
    QByteArray badTyp = whole;
    badTyp.replace("<Klawisz typ=\"2\">", "<Klawisz typ=\"2<\">");
    for (const QByteArray& bytes : {whole.left(whole.indexOf("<Dzia", whole.indexOf("\t<2>")) + 5), badTyp}) {
        {
            QFile f(Dat());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        q.errors.clear();
        DataSession session(ops, q, Zorv());
        session.Load();
        ASSERT_EQ(q.errors.size(), 1);
        EXPECT_TRUE(q.errors[0].contains(QStringLiteral("jest uszkodzony: odczyt zatrzymał się w wierszu")))
            << q.errors[0].toStdString();
        EXPECT_TRUE(session.Protected());
        ops.Load(full);
        ops.SetModified();
        q.yesNo = {false};
        EXPECT_FALSE(session.Save());
        EXPECT_EQ(FileBytes(), bytes);
        q.yesNo = {true};
        EXPECT_TRUE(session.Save());
        EXPECT_EQ(FileBytes(), whole);
        const auto backups = zk::datafile::ListBackups(Dat());
        ASSERT_FALSE(backups.empty());
        QFile kept(backups.front().path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

// A record whose path lost characters names another folder: nothing there is read or written.
TEST_F(DataSessionTest, AMangledZorvPathIsNeitherReadNorWritten) {
    const QString mangled = dir.path() + QStringLiteral("/ab?cd/zorv.exe");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/ab?cd")));
    const QString wrongFile = dir.path() + QStringLiteral("/ab?cd/zorv.dat");
    zk::datafile::WriteDataFile(TWszystkieDane{{}, {zk::model::NewCommand(tkEvent)}}, wrongFile);
    const QByteArray before = [&] {
        QFile f(wrongFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DataSession session(ops, q, {zk::daemon::ZorvIdMagic, 1, mangled});
    EXPECT_FALSE(session.DataFileKnown());
    session.Load();
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith(QStringLiteral("Błąd|Nie można ustalić, gdzie leży plik danych Zorva")))
        << q.errors[0].toStdString();
    EXPECT_TRUE(ops.Dane().Pol.isEmpty());
    ops.SetModified();
    EXPECT_FALSE(session.Save());
    EXPECT_EQ(q.errors.size(), 2);
    QFile f(wrongFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(Reloads(), 0);
}

// Characters the file cannot hold: the save names the texts and asks, once for each set of them.
TEST_F(DataSessionTest, ASaveThatWouldLoseCharactersAsksOnce) {
    DataSession session(ops, q, Zorv());
    session.Load();
    TWszystkieDane d;
    d.Pol.append(zk::model::NewCommand(tkKoment));
    d.Pol[0].kl.kom_Tekst = QStringLiteral("żółw"); // fits
    TRozkaz run;
    run.typ = trRun;
    run.r_Path = QStringLiteral("C:\\日本.exe");
    d.Pol[0].rozk.append(run);
    EXPECT_EQ(zk::datafile::TextsOutsideCodePage(d),
              QStringList{QStringLiteral("Polecenie 1, rozkaz 1 (%1): r_Path").arg(zk::model::NazwyTypRozkazu[trRun])});
    ops.Load(d);
    ops.SetModified();
    q.yesNo = {false};
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(q.asked.size(), 1);
    EXPECT_TRUE(q.asked[0].contains(QStringLiteral("Polecenie 1, rozkaz 1"))) << q.asked[0].toStdString();
    EXPECT_FALSE(QFile::exists(Dat()));
    EXPECT_TRUE(ops.Zmod());
    q.yesNo = {true};
    EXPECT_TRUE(session.Save());
    ASSERT_EQ(q.asked.size(), 2);
    ops.SetModified();
    EXPECT_TRUE(session.Save()); // the same texts: not asked again
    EXPECT_EQ(q.asked.size(), 2);
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) { k.pwd_Pwd = QStringLiteral("ключ"); }));
    q.yesNo = {false};
    EXPECT_FALSE(session.Save()); // a new text: asked
    EXPECT_EQ(q.asked.size(), 3);
}

// An accepted save that writes "?" leaves in memory what the file holds, as one undoable step; the
// question names each text by its item and the caption of its page. A save that fails leaves the
// texts as typed.
TEST_F(DataSessionTest, AfterALossySaveTheEditorHoldsWhatTheFileHolds) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    TWszystkieDane d;
    d.Pol.append(zk::model::NewCommand(tkKoment));
    TRozkaz wos = zk::model::NewAction(trWriteOnScreen);
    wos.wos_Tekst = QStringLiteral("Hej ") + emoji;
    TRozkaz cd = zk::model::NewAction(trCD);
    cd.cd_Dysk = QChar(0x0416);
    TRozkaz winamp = zk::model::NewAction(trWinamp2);
    winamp.w2_Path = QStringLiteral("C:\\") + QChar(0xFEFF);
    d.Pol[0].rozk = {wos, cd, winamp};
    d.konf.pwd_Pwd = QStringLiteral("ключ");
    DataSession session(ops, q, Zorv());
    session.Load();
    ops.Load(d);
    ops.SelectNode(ActionItem(0, 0));
    ops.SetModified();

    ASSERT_TRUE(QDir().mkdir(Dat())); // the first save fails
    q.yesNo = {true};
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(q.asked.size(), 1);
    const QString question = q.asked[0];
    for (const QString& line :
         {QStringLiteral("\nKonfiguracja: Hasło\n"),
          QStringLiteral("\nPolecenie 1, rozkaz 1 (WriteOnScreen): Tekst do napisania\n"),
          QStringLiteral("\nPolecenie 1, rozkaz 2 (CD): Stacja CD\n"),
          QStringLiteral("\nPolecenie 1, rozkaz 3 (Winamp2): Ścieżka do pliku który ma zostać uruchomiony gdy Winamp "
                         "będzie zamknięty (działa dla Play i PlayPause)\n")})
        EXPECT_TRUE(question.contains(line)) << line.toStdString() << " in " << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("wos_Tekst"))) << question.toStdString();
    EXPECT_EQ(ops.Dane(), d);
    EXPECT_TRUE(ops.Zmod());

    ASSERT_TRUE(QDir().rmdir(Dat()));
    EXPECT_TRUE(session.Save()); // the same texts: not asked again
    EXPECT_EQ(q.asked.size(), 1);
    TWszystkieDane expected = d;
    expected.Pol[0].rozk[0].wos_Tekst = QStringLiteral("Hej ?");
    expected.Pol[0].rozk[1].cd_Dysk = QChar(u'?');
    expected.Pol[0].rozk[2].w2_Path = QStringLiteral("C:\\?");
    expected.konf.pwd_Pwd = QStringLiteral("????");
    EXPECT_EQ(ops.Dane(), expected);
    TWszystkieDane onDisk;
    zk::datafile::ReadDataFile(onDisk, Dat());
    EXPECT_EQ(onDisk, ops.Dane());
    EXPECT_FALSE(ops.Zmod());
    EXPECT_EQ(ops.Current(), ActionItem(0, 0));
    // The next save writes the same bytes without a question.
    const QByteArray saved = FileBytes();
    ops.SetModified();
    EXPECT_TRUE(session.Save());
    EXPECT_EQ(q.asked.size(), 1);
    EXPECT_EQ(FileBytes(), saved);

    // Undo brings the typed texts back, unsaved.
    ops.Undo();
    EXPECT_EQ(ops.Dane(), d);
    EXPECT_TRUE(ops.Zmod());
}

// Every save keeps the replaced version; a chosen backup comes back as unsaved changes, after a
// question when changes would be lost.
TEST_F(DataSessionTest, SavesKeepBackupsAndABackupComesBackAsUnsavedChanges) {
    struct Chooser : BackupChoice {
        Taken ChooseBackup(const QString& dataFile) override {
            const auto backups = zk::datafile::ListBackups(dataFile);
            seen = int(backups.size());
            return {backups.empty() ? std::nullopt : zk::datafile::ReadBackup(backups.back().path), {}};
        }
        int seen = -1;
    } chooser;
    DataSession session(ops, q, Zorv());
    session.Load();
    TWszystkieDane one, two;
    one.Pol.append(zk::model::NewCommand(tkEvent));
    two = one;
    two.Pol.append(zk::model::NewCommand(tkKoment));
    for (const TWszystkieDane& d : {one, two, one}) {
        ops.Load(d);
        ops.SetModified();
        ASSERT_TRUE(session.Save());
    }
    // The first save replaced nothing; the other two kept "one" and "two".
    ops.SetModified(); // unsaved changes: the restore asks
    q.yesNo = {false};
    EXPECT_FALSE(session.RestoreBackup(chooser));
    EXPECT_EQ(chooser.seen, 2);
    EXPECT_EQ(ops.Dane(), one);
    q.yesNo = {true};
    EXPECT_TRUE(session.RestoreBackup(chooser)); // the oldest: "one"
    EXPECT_EQ(ops.Dane(), one);
    EXPECT_TRUE(ops.Zmod());
    EXPECT_EQ(q.asked.size(), 2u);
}

// Zorv's record must name its program by an absolute path without ".." parts: an empty one would
// send the editor to the file beside its own program, a relative one under its working folder.
TEST_F(DataSessionTest, AnEmptyRelativeOrDottedZorvPathIsNeitherReadNorWritten) {
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/sub")));
    zk::datafile::WriteDataFile(Sample(), Dat());
    const QByteArray before = FileBytes();
    const QString ownFile = zk::daemon::DataFilePath(QString());
    const bool ownExisted = QFile::exists(ownFile);
    for (const QString& exe : {QString(), QStringLiteral("rel/zorv.exe"), dir.path() + QStringLiteral("/sub/../zorv.exe")}) {
        SCOPED_TRACE(exe.toStdString());
        ScriptedQuestions qq;
        EditorOperations o;
        DataSession session(o, qq, {zk::daemon::ZorvIdMagic, kZorvThread, exe});
        EXPECT_FALSE(session.DataFileKnown());
        session.Load();
        ASSERT_EQ(qq.errors.size(), 1);
        EXPECT_TRUE(qq.errors[0].startsWith(QStringLiteral("Błąd|Nie można ustalić, gdzie leży plik danych Zorva")));
        EXPECT_TRUE(o.Dane().Pol.isEmpty());
        o.SetModified();
        EXPECT_FALSE(session.Save());
    }
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(QFile::exists(ownFile), ownExisted);
    EXPECT_FALSE(QFile::exists(QStringLiteral("rel/zorv.dat")));
    EXPECT_EQ(Reloads(), 0);
}

// Another user's links and folders around zorv.dat (run as root, with links and folders given to
// another uid): the editor reads nothing through them and writes nothing there, naming the part it
// refused; a backups' place that is not our folder makes the save ask, and saving without a backup
// leaves that place as it was.
TEST_F(DataSessionTest, PlantedLinksAndFoldersTouchNothingOutside) {
    if (!zk::test::IsRoot())
        GTEST_SKIP() << "needs root to give links to another user";
    TWszystkieDane secret;
    secret.Pol.append(zk::model::NewCommand(tkKoment));
    secret.Pol[0].kl.kom_Tekst = QStringLiteral("SECRET-ORIG");
    for (const zk::test::PlantedCase& c : zk::test::kPlantedCases) {
        SCOPED_TRACE(c.name);
        zk::test::PlantedScene scene;
        scene.Build(zk::datafile::DataFileBytes(secret), c.sticky);
        QString path, part;
        zk::test::PlantCase(scene, c, path, part);
        const bool backups = zk::test::PlantsBackups(c);
        if (backups)
            zk::datafile::WriteDataFile(Sample(), path);
        const QStringList before = zk::test::TreeSnapshot(scene.base.path());
        const QString quoted = u'"' + part + u'"';
        ScriptedQuestions qq;
        EditorOperations o;
        DataSession session(o, qq, {zk::daemon::ZorvIdMagic, kZorvThread, QFileInfo(path).absolutePath() + "/zorv.exe"});
        ASSERT_EQ(session.DataFile(), path);
        session.Load();
        TWszystkieDane edited = Sample();
        edited.Pol.append(zk::model::NewCommand(tkEvent));
        if (!backups) {
            ASSERT_EQ(qq.errors.size(), 1);
            EXPECT_TRUE(qq.errors[0].contains(quoted)) << qq.errors[0].toStdString();
            EXPECT_TRUE(o.Dane().Pol.isEmpty()); // nothing of the secret read
            o.Load(edited);
            o.SetModified();
            qq.yesNo = {true}; // replace the file that could not be read
            EXPECT_FALSE(session.Save());
            ASSERT_EQ(qq.errors.size(), 2);
            EXPECT_TRUE(qq.errors[1].contains(quoted)) << qq.errors[1].toStdString();
            EXPECT_EQ(zk::test::TreeSnapshot(scene.base.path()), before);
            continue;
        }
        EXPECT_TRUE(qq.errors.isEmpty());
        EXPECT_EQ(o.Dane(), Sample());
        o.Load(edited);
        o.SetModified();
        qq.yesNo = {false}; // cancel
        EXPECT_FALSE(session.Save());
        ASSERT_EQ(qq.asked.size(), 1);
        EXPECT_TRUE(qq.asked[0].contains(quoted)) << qq.asked[0].toStdString();
        EXPECT_TRUE(qq.asked[0].endsWith(QStringLiteral("Czy zapisać plik bez kopii zapasowej?")));
        EXPECT_TRUE(o.Zmod());
        EXPECT_EQ(zk::test::TreeSnapshot(scene.base.path()), before);
        qq.yesNo = {true}; // save without a backup
        EXPECT_TRUE(session.Save());
        EXPECT_FALSE(o.Zmod());
        EXPECT_EQ(zk::datafile::DataFileBytes(edited), [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        const QString base = scene.base.path();
        EXPECT_EQ(zk::test::WithoutEntry(zk::test::TreeSnapshot(base), base, path),
                  zk::test::WithoutEntry(before, base, path));
    }
}

// Changes by other programs: offered once a burst settles, never for the session's own saves; a
// save over a file changed since it was read asks first.
class ChangesOnDisk : public DataSessionTest {
protected:
    void WriteExternally(int commands) {
        TWszystkieDane d;
        for (int i = 0; i < commands; ++i)
            d.Pol.append(zk::model::NewCommand(tkEvent));
        QFile f(Dat()); // written in place, as a plain editor would
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zk::datafile::DataFileBytes(d));
    }
    // Counts the checks the watcher starts in `session` (through the busy check each one asks).
    void CountChecks(DataSession& session) {
        session.SetBusyCheck([this] {
            ++checks;
            return false;
        });
    }
    // Waits until the watcher has seen everything written so far and checked the file after it: a
    // marker file made now in the watched folder starts a check of its own, and every check reads
    // the same file, so one that asked nothing stands for any later one.
    void SettleAfterMarker() {
        QFile marker(dir.path() + QStringLiteral("/znacznik-%1").arg(++markers));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        const int before = checks;
        ASSERT_TRUE(QTest::qWaitFor([&] { return checks > before; }, 10000));
    }
    // Makes a marker file in the watched folder and waits until `watcher` has noticed it.
    void SeeMarker(const DataFileWatcher& watcher) {
        const int seen = watcher.FolderNotices();
        QFile marker(dir.path() + QStringLiteral("/znacznik-%1").arg(++markers));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.FolderNotices() > seen; }, 10000));
    }
    int checks = 0;
    int markers = 0;
};

TEST_F(ChangesOnDisk, ACleanEditorOffersToReadTheFileAgainOncePerBurst) {
    WriteExternally(1);
    DataSession session(ops, q, Zorv());
    session.Load();
    CountChecks(session);
    session.WatchForChanges();
    DataFileWatcher& watcher = *session.ChangeWatcher();
    watcher.SetSettleByHand(true);
    for (int i = 0; i < 100; ++i)
        WriteExternally(2 + i % 3);
    // Once the marker made after the burst is noticed, so is every write before it: one settle
    // takes the whole burst.
    SeeMarker(watcher);
    EXPECT_GT(watcher.FileNotices(), 0);
    q.yesNo = {true};
    ASSERT_TRUE(watcher.Settle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q.asked.isEmpty(); }, 10000));
    EXPECT_FALSE(watcher.Settle()); // nothing came after the burst
    // Another check of the same file asks nothing.
    const int before = checks;
    session.CheckForChangesOnDisk();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks > before; }, 10000));
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_TRUE(q.asked[0].contains(QStringLiteral("został zmieniony przez inny program. Czy wczytać go ponownie?")))
        << q.asked[0].toStdString();
    EXPECT_EQ(ops.Dane().Pol.size(), 2 + 99 % 3);
    // The session's own save is no change by another program (it writes other bytes than it read).
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = true; }));
    ASSERT_TRUE(session.Save());
    SeeMarker(watcher);
    const int afterBurst = checks;
    ASSERT_TRUE(watcher.Settle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks > afterBurst; }, 10000));
    EXPECT_EQ(q.asked.size(), 1u);
}

TEST_F(ChangesOnDisk, WithUnsavedChangesTheEditorsVersionCanBeKept) {
    WriteExternally(1);
    DataSession session(ops, q, Zorv());
    session.Load();
    CountChecks(session);
    session.WatchForChanges();
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) { k.ok_Pokazuj = true; }));
    // Replaced by a rename, as careful programs save.
    {
        QFile f(Dat() + QStringLiteral(".nowy"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zk::datafile::DataFileBytes(TWszystkieDane{}));
    }
    ASSERT_TRUE(QFile::remove(Dat()));
    ASSERT_TRUE(QFile::rename(Dat() + QStringLiteral(".nowy"), Dat()));
    q.yesNo = {false};
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q.asked.isEmpty(); }, 10000));
    SettleAfterMarker();
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_TRUE(q.asked[0].contains(QStringLiteral("niezapisane zmiany"))) << q.asked[0].toStdString();
    EXPECT_TRUE(ops.Dane().konf.ok_Pokazuj);
    EXPECT_EQ(ops.Dane().Pol.size(), 1);
    EXPECT_TRUE(session.Save()); // kept knowingly: saved without another question
    EXPECT_EQ(q.asked.size(), 1u);

    // Deleted: said once; the next save creates the file again.
    ASSERT_TRUE(QFile::remove(Dat()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !q.errors.isEmpty(); }, 10000));
    SettleAfterMarker();
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].contains(QStringLiteral("został usunięty"))) << q.errors[0].toStdString();
}

// With the window's answerer: both versions are handed over for comparing; "reload" reads the file.
TEST_F(ChangesOnDisk, TheAnswererGetsBothVersionsToCompare) {
    struct Notice : ChangeNotice {
        Choice AskAboutChange(const QString&, const QString& file, const QString& editor) override {
            fileText = file;
            editorText = editor;
            return Choice::Reload;
        }
        QString fileText, editorText;
    } notice;
    WriteExternally(1);
    DataSession session(ops, q, Zorv());
    session.Load();
    session.SetChangeNotice(&notice);
    CountChecks(session);
    session.WatchForChanges();
    ASSERT_TRUE(ops.EditConfig([](TKonfiguracja& k) {
        k.ok_Pokazuj = true;
        k.pwd_Pwd = QStringLiteral("CECDCC");
    }));
    WriteExternally(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.fileText.isEmpty(); }, 10000));
    SettleAfterMarker();
    // The commands, then after an empty line the configuration; the password never in the clear.
    const auto commandLines = [](const QString& text) { return text.left(text.indexOf("\n\n") + 1).count(u'\n'); };
    EXPECT_EQ(commandLines(notice.fileText), 2);
    EXPECT_EQ(commandLines(notice.editorText), 1);
    EXPECT_TRUE(notice.fileText.contains("\n  Wyświetlaj okno: nie\n")) << notice.fileText.toStdString();
    EXPECT_TRUE(notice.editorText.contains("\n  Wyświetlaj okno: tak\n")) << notice.editorText.toStdString();
    EXPECT_TRUE(notice.fileText.endsWith("\n  Hasło: brak\n"));
    EXPECT_TRUE(notice.editorText.endsWith("\n  Hasło: ustawione, inne niż w pliku\n"));
    EXPECT_FALSE(notice.editorText.contains("CECDCC"));
    EXPECT_EQ(ops.Dane().Pol.size(), 2);
    EXPECT_FALSE(ops.Zmod());
    EXPECT_TRUE(q.asked.isEmpty());
}

TEST_F(ChangesOnDisk, ASaveOverAFileChangedSinceItWasReadAsksFirst) {
    WriteExternally(1);
    DataSession session(ops, q, Zorv());
    session.Load();
    WriteExternally(3); // no watcher: found at the save
    ops.SetModified();
    q.yesNo = {false};
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(q.asked.size(), 1u);
    EXPECT_TRUE(q.asked[0].contains(QStringLiteral("od wczytania"))) << q.asked[0].toStdString();
    TWszystkieDane onDisk;
    zk::datafile::ReadDataFile(onDisk, Dat());
    EXPECT_EQ(onDisk.Pol.size(), 3);
    q.yesNo = {true};
    EXPECT_TRUE(session.Save());
    zk::datafile::ReadDataFile(onDisk, Dat());
    EXPECT_EQ(onDisk.Pol.size(), 1);
}

TEST_F(DataSessionTest, AnUnreadableFileIsNotReplacedWithoutAsking) {
    ASSERT_TRUE(QDir().mkdir(Dat())); // exists, cannot be read
    DataSession session(ops, q, Zorv());
    session.Load();
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith(QStringLiteral("Błąd|Nie można odczytać pliku \"%1\": to jest folder, a nie "
                                                      "plik.\n\nEdytor zaczyna")
                                           .arg(Dat())))
        << q.errors[0].toStdString();
    EXPECT_TRUE(session.Protected());
    EXPECT_TRUE(ops.Dane().Pol.isEmpty());
    EXPECT_FALSE(ops.Zmod());

    ops.SetModified();
    q.yesNo = {false};
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(q.asked.size(), 1);
    EXPECT_TRUE(q.asked[0].startsWith("Potwierdzenie|Plik ")) << q.asked[0].toStdString();
    EXPECT_TRUE(QFileInfo(Dat()).isDir());
    EXPECT_TRUE(ops.Zmod());
    EXPECT_TRUE(session.Protected());
    EXPECT_EQ(Reloads(), 0);

    // Yes: the save is tried; it succeeds once the way is free, and protection ends.
    ASSERT_TRUE(QDir().rmdir(Dat()));
    q.yesNo = {true};
    EXPECT_TRUE(session.Save());
    EXPECT_FALSE(session.Protected());
    EXPECT_EQ(FileBytes(), zk::datafile::DataFileBytes(TWszystkieDane{}));
    EXPECT_EQ(Reloads(), 1);
    ops.SetModified();
    EXPECT_TRUE(session.Save()); // no second question
    EXPECT_EQ(q.asked.size(), 2);
}

TEST_F(DataSessionTest, CloseQueryAsksOnlyWithChangesAndFollowsTheAnswer) {
    zk::datafile::WriteDataFile(Sample(), Dat());
    const QByteArray before = FileBytes();
    DataSession session(ops, q, Zorv());
    session.Load();
    EXPECT_TRUE(session.CloseQuery()); // nothing changed: nothing asked
    EXPECT_TRUE(q.asked.isEmpty());

    struct Case {
        Answer answer;
        bool closes;
        bool saved;
    };
    for (const Case c :
         {Case{Answer::Cancel, false, false}, Case{Answer::No, true, false}, Case{Answer::Yes, true, true}}) {
        SCOPED_TRACE(int(c.answer));
        ops.Load(TWszystkieDane{});
        ops.SetModified();
        q.yesNoCancel = {c.answer};
        EXPECT_EQ(session.CloseQuery(), c.closes);
        EXPECT_EQ(q.asked.last(), "ZorvKonf|Dane zostały zmienione. Czy chcesz zapisać zmiany?");
        EXPECT_EQ(FileBytes() != before, c.saved);
        EXPECT_EQ(ops.Zmod(), !c.saved);
        EXPECT_EQ(Reloads(), c.saved ? 1 : 0);
        messages->clear();
    }
}

// A restored backup is one step of the history: no question without unsaved changes, and
// "Cofnij" brings back the commands and the configuration it replaced.
TEST_F(DataSessionTest, ARestoreIsOneStepThatUndoTakesBack) {
    struct Chooser : BackupChoice {
        Taken ChooseBackup(const QString&) override { return {backup, {}}; }
        TWszystkieDane backup;
    } chooser;
    chooser.backup.Pol = {zk::model::NewCommand(tkEvent), zk::model::NewCommand(tkKey),
                          zk::model::NewCommand(tkKoment)};
    chooser.backup.konf.pwd_Pwd = QStringLiteral("CECDCC");
    zk::datafile::WriteDataFile(Sample(), Dat());
    DataSession session(ops, q, Zorv());
    session.Load();
    ASSERT_FALSE(ops.Zmod());
    const TWszystkieDane loaded = ops.Dane();

    EXPECT_TRUE(session.RestoreBackup(chooser));
    EXPECT_TRUE(q.asked.isEmpty());
    EXPECT_EQ(ops.Dane(), chooser.backup);
    EXPECT_TRUE(ops.Zmod());
    ops.Undo();
    EXPECT_EQ(ops.Dane(), loaded);
    EXPECT_FALSE(ops.Zmod()); // what the file holds
    EXPECT_FALSE(ops.History().CanUndo());
    ops.Redo();
    EXPECT_EQ(ops.Dane(), chooser.backup);
    EXPECT_TRUE(ops.Zmod());
}

// Commands copied from a backup join the data at the end as one step, with unsaved changes too
// and without a question (nothing is lost); "Cofnij" takes exactly them back.
TEST_F(DataSessionTest, CommandsCopiedFromABackupAreAppendedAsOneStep) {
    struct Chooser : BackupChoice {
        Taken ChooseBackup(const QString&) override { return {std::nullopt, copy}; }
        TPolecenia copy;
    } chooser;
    TPolecenie note = zk::model::NewCommand(tkKoment);
    note.kl.kom_Tekst = QStringLiteral("z kopii");
    chooser.copy = {note, zk::model::NewCommand(tkEvent)};
    zk::datafile::WriteDataFile(Sample(), Dat());
    DataSession session(ops, q, Zorv());
    session.Load();
    ops.SetModified(); // unsaved changes: a copy asks nothing all the same
    const TWszystkieDane before = ops.Dane();
    const int n = int(before.Pol.size());

    EXPECT_TRUE(session.RestoreBackup(chooser));
    EXPECT_TRUE(q.asked.isEmpty()) << q.asked.join('\n').toStdString();
    ASSERT_EQ(ops.Dane().Pol.size(), n + 2);
    EXPECT_EQ(ops.Dane().Pol.mid(0, n), before.Pol);
    EXPECT_EQ(ops.Dane().Pol.mid(n), chooser.copy);
    EXPECT_EQ(ops.Dane().konf, before.konf);
    EXPECT_EQ(ops.Current(), CommandItem(n));
    EXPECT_TRUE(ops.Zmod());
    ops.Undo();
    EXPECT_EQ(ops.Dane(), before);
    EXPECT_FALSE(ops.History().CanUndo());

    // A procedure of the backup whose name the data use again comes renamed, and so does the call
    // of it among the copied commands; calls of other procedures stay.
    TWszystkieDane withProc = before;
    withProc.Pol.append(zk::model::NewCommand(tkProc));
    withProc.Pol.last().kl.p_Nazwa = QStringLiteral("okno");
    ops.Load(withProc);
    TPolecenie proc = zk::model::NewCommand(tkProc);
    proc.kl.p_Nazwa = QStringLiteral("Okno");
    TPolecenie caller = zk::model::NewCommand(tkKey);
    for (const char* name : {"OKNO", "inna"}) {
        TRozkaz call = zk::model::NewAction(trProc);
        call.p_Nazwa = QString::fromUtf8(name);
        caller.rozk.append(call);
    }
    chooser.copy = {proc, caller};
    EXPECT_TRUE(session.RestoreBackup(chooser));
    ASSERT_EQ(ops.Dane().Pol.size(), n + 3);
    EXPECT_EQ(ops.Dane().Pol[n + 1].kl.p_Nazwa, QStringLiteral("Okno (2)"));
    EXPECT_EQ(ops.Dane().Pol[n + 2].rozk.last().p_Nazwa, QStringLiteral("inna"));
    EXPECT_EQ(ops.Dane().Pol[n + 2].rozk[ops.Dane().Pol[n + 2].rozk.size() - 2].p_Nazwa, QStringLiteral("Okno (2)"));
    ops.Undo();
    EXPECT_EQ(ops.Dane(), withProc);

    // Nothing copied and nothing restored: nothing happens.
    chooser.copy.clear();
    EXPECT_FALSE(session.RestoreBackup(chooser));
    EXPECT_EQ(ops.Dane(), withProc);
}

// A change by another program noticed while a save, a restore or the close question is running,
// or while the window has a dialog, pop-up or drag open: nothing is read under it, and the notice
// comes once, after it.
class ChangesDuringADialog : public ChangesOnDisk {
protected:
    // Inside the running operation: the file changes, the watcher looks twice.
    void ChangeAndCheck(DataSession& session, int commands) {
        WriteExternally(commands);
        const qsizetype asked = q.asked.size();
        const TWszystkieDane before = ops.Dane();
        session.CheckForChangesOnDisk();
        session.CheckForChangesOnDisk();
        EXPECT_EQ(q.asked.size(), asked) << q.asked.join('\n').toStdString();
        EXPECT_EQ(ops.Dane(), before);
        EXPECT_TRUE(session.CheckPending());
    }
    // After it: the one notice (answered "read it again"), then nothing pending.
    void ExpectOneNotice(DataSession& session, qsizetype askedBefore, int commands) {
        q.yesNo.push_back(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return q.asked.size() > askedBefore; }, 10000));
        ASSERT_EQ(q.asked.size(), askedBefore + 1) << q.asked.join('\n').toStdString();
        EXPECT_TRUE(q.asked.last().contains(QStringLiteral("przez inny program"))) << q.asked.last().toStdString();
        EXPECT_EQ(ops.Dane().Pol.size(), commands);
        EXPECT_FALSE(session.CheckPending());
        EXPECT_TRUE(q.AllUsed());
    }
};

TEST_F(ChangesDuringADialog, SaveRestoreAndCloseQuestionsHoldTheNotice) {
    struct Chooser : BackupChoice {
        Taken ChooseBackup(const QString&) override {
            if (during)
                during();
            return {backup, {}};
        }
        std::function<void()> during;
        std::optional<TWszystkieDane> backup;
    };
    struct Case {
        const char* name;
        bool modified;
        // Runs the operation, with the change arriving inside it; true when it ended as expected.
        std::function<bool(DataSession&, Chooser&)> run;
    };
    const Case cases[] = {
        {"the save's question about the file changed since it was read", true,
         [&](DataSession& s, Chooser&) {
             WriteExternally(3);
             q.yesNo = {false};
             q.whileAsking = [&] { ChangeAndCheck(s, 4); };
             return !s.Save();
         }},
        {"the backups window", false,
         [&](DataSession& s, Chooser& c) {
             c.during = [&] { ChangeAndCheck(s, 4); };
             return !s.RestoreBackup(c);
         }},
        {"the restore's question", true,
         [&](DataSession& s, Chooser& c) {
             c.backup = TWszystkieDane{};
             q.yesNo = {false};
             q.whileAsking = [&] { ChangeAndCheck(s, 4); };
             return !s.RestoreBackup(c);
         }},
        {"the close question", true,
         [&](DataSession& s, Chooser&) {
             q.yesNoCancel = {Answer::Cancel};
             q.whileAsking = [&] { ChangeAndCheck(s, 4); };
             return !s.CloseQuery();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteExternally(1);
        q.asked.clear();
        DataSession session(ops, q, Zorv());
        session.Load();
        if (c.modified)
            ops.SetModified();
        Chooser chooser;
        ASSERT_TRUE(c.run(session, chooser));
        ASSERT_TRUE(q.AllUsed());
        // With unsaved changes the notice offers to read the file over them.
        ExpectOneNotice(session, q.asked.size(), 4);
    }
}

TEST_F(ChangesDuringADialog, AnOpenDialogHoldsTheNoticeUntilItCloses) {
    WriteExternally(1);
    DataSession session(ops, q, Zorv());
    session.Load();
    bool open = true;
    int looked = 0;
    session.SetBusyCheck([&] {
        ++looked;
        return open;
    });
    ChangeAndCheck(session, 2);
    // Looked at again while the dialog stays open: still nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return looked >= 4; }, 10000));
    EXPECT_TRUE(q.asked.isEmpty());
    EXPECT_EQ(ops.Dane().Pol.size(), 1);
    open = false;
    ExpectOneNotice(session, 0, 2);
}

} // namespace
