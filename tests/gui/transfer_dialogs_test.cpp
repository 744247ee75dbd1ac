// The windows of export, import and the backups' commands, driven as the user does: the export
// window lists what the search shows and writes the checked commands, the import window shows the
// problems and the names in use as the checks change, a backup's checked commands are copied into
// the editor, and the backup stands beside the editor's data with its differences marked.

#include "gui_support.h"

#include "../editor/sample_commands.h"
#include "../editor/scripted_questions.h"
#include "daemon/zorv_id.h"
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "dialogs/eksport_form.h"
#include "dialogs/import_form.h"
#include "dialogs/kopie_form.h"
#include "dialogs/porownanie_form.h"
#include "editor/main_form.h"
#include "model/rules.h"
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <deque>

using namespace zk::editor;
using namespace zk::guitest;
using namespace zk::editor::test;

namespace {

struct FilesToHand : FileChoice {
    std::deque<QString> paths;
    std::optional<QString> ChooseFile(FileKind, const QString&) override {
        if (paths.empty())
            return std::nullopt;
        QString p = paths.front();
        paths.pop_front();
        return p;
    }
};

// The lines of a list's rows (the command's line), top level only.
QStringList Rows(const QTreeWidget* list, int column = 1) {
    QStringList out;
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        out << list->topLevelItem(k)->text(column);
    return out;
}

void Check(QTreeWidget* list, int row, bool on) {
    list->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

class TransferDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    FilesToHand files;
    QString Dat() const { return dir.path() + "/zorv.dat"; }
    zk::daemon::TZorvID NoZorv() const { return {zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"}; }
    Prompts WithFiles() {
        Prompts p;
        p.questions = &q;
        p.files = &files;
        return p;
    }
    static void Show(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    static TWszystkieDane Here() {
        TWszystkieDane d;
        d.Pol = {ProcedureRunning("Okno", "xterm"), KeyCalling(113, "Okno"), CommentSaying("notatka"), ProcedureRunning("Inna", "ls")};
        return d;
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// From the tree's menu and from the configuration tab: the export window lists the commands the
// search shows, OK waits for a check, the count follows the procedures' check box, and the file
// holds what was checked.
TEST_F(TransferDialogsTest, TheExportWindowWritesTheCheckedCommandsOfThoseTheSearchShows) {
    zk::datafile::WriteDataFile(Here(), Dat());
    TMainForm form(WithFiles(), NoZorv());
    Show(form);
    struct Case {
        const char* name;
        QString search;
        bool fromKonfTab;
        QStringList listed;  // the numbers of the listed commands
        int check;           // the row checked (-1: "Zaznacz wszystkie")
        bool withProcedures; // the check box as left
        QString count;       // what the window says goes into the file
        QVector<int> written;
    };
    const Case cases[] = {
        {"the search shows one", "notatka", false, {"3"}, -1, true, "Poleceń w pliku: 1", {2}},
        {"a caller and its procedure", "", true, {"1", "2", "3", "4"}, 1, true, "Poleceń w pliku: 2", {0, 1}},
        {"a caller alone", "", false, {"1", "2", "3", "4"}, 1, false, "Poleceń w pliku: 1", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.SearchField()->setText(c.search);
        const QString path = dir.filePath(QStringLiteral("eksport.xml"));
        QFile::remove(path);
        files.paths = {path};
        bool done = false;
        QStringList listed;
        QString count;
        bool okBefore = true;
        AnswerNextModal<TEksportForm>(
            [&](TEksportForm* d) {
                listed = Rows(d->lvPolecenia, 0);
                okBefore = d->bbOK->isEnabled();
                EXPECT_TRUE(d->cb_DolaczProc->isChecked());
                if (c.check < 0)
                    d->bbZaznaczWszystkie->click();
                else
                    Check(d->lvPolecenia, c.check, true);
                d->cb_DolaczProc->setChecked(c.withProcedures);
                count = d->lIle->text();
                d->bbOK->click();
            },
            &done);
        if (c.fromKonfTab)
            form.findChild<QPushButton*>("bbKonf_Eksport")->click();
        else
            form.Action(UiAction::aEksport)->trigger();
        ASSERT_TRUE(done);
        EXPECT_EQ(listed, c.listed);
        EXPECT_FALSE(okBefore);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(Read(path), zk::transfer::ExportFileBytes(zk::transfer::ExportFragment(Here(), c.written)));
        EXPECT_EQ(form.Dane(), Here());
        EXPECT_FALSE(form.Zmod());
    }
    EXPECT_TRUE(q.errors.isEmpty()) << q.errors.join('\n').toStdString();
}

// The import window: every command checked; the problems the checked ones would bring, and the
// procedure names in use with the choice of renaming or leaving out, follow the checks.
TEST_F(TransferDialogsTest, TheImportWindowShowsProblemsAndNamesInUseAsTheChecksChange) {
    const TWszystkieDane dest = Here();
    // Another "okno", and a key F2 as the data already have one.
    const TPolecenia source = {ProcedureRunning("okno", "firefox"), KeyCalling(113, "okno"), CommentSaying("z pliku")};
    TImportForm form(dest, source, QStringLiteral("/tmp/polecenia.xml"));
    Show(form);
    const auto problems = [&] { return form.lvProblemy->isVisible() ? Rows(form.lvProblemy) : QStringList(); };
    const auto mentionsF2 = [&] { return problems().filter(QStringLiteral("F2")).size(); };

    EXPECT_EQ(form.Podaj(), (QVector<int>{0, 1, 2}));
    EXPECT_TRUE(form.gbNazwy->isVisible());
    EXPECT_EQ(form.lNazwy->text(), "Dane mają już procedury o nazwach: okno.");
    EXPECT_TRUE(form.rb_ZmienNazwe->isChecked());
    EXPECT_EQ(form.Clash(), zk::transfer::NameClash::Rename);
    EXPECT_GE(mentionsF2(), 1) << problems().join('\n').toStdString();
    for (int k = 0; k < form.lvProblemy->topLevelItemCount(); ++k)
        EXPECT_TRUE(QStringList({"błąd", "ostrzeżenie", "informacja"}).contains(form.lvProblemy->topLevelItem(k)->text(0)));

    form.rb_Pomin->click();
    EXPECT_EQ(form.Clash(), zk::transfer::NameClash::Skip);
    Check(form.lvPolecenia, 1, false); // the key: its conflict goes
    EXPECT_EQ(mentionsF2(), 0) << problems().join('\n').toStdString();
    Check(form.lvPolecenia, 0, false); // the procedure: no name in use left
    EXPECT_FALSE(form.gbNazwy->isVisible());
    EXPECT_TRUE(form.bbOK->isEnabled());
    EXPECT_EQ(form.Podaj(), QVector<int>{2});
    Check(form.lvPolecenia, 2, false);
    EXPECT_FALSE(form.bbOK->isEnabled());
    EXPECT_TRUE(form.lBrakProblemow->isVisible());
    form.bbZaznaczWszystkie->click();
    EXPECT_EQ(form.Podaj(), (QVector<int>{0, 1, 2}));
    EXPECT_TRUE(form.gbNazwy->isVisible());
}

// Through the window: the file, the choice "Pomiń", the commands at the end, and "Cofnij".
TEST_F(TransferDialogsTest, AnImportThroughItsWindowIsAppendedAndUndone) {
    zk::datafile::WriteDataFile(Here(), Dat());
    const QString path = dir.filePath(QStringLiteral("polecenia.xml"));
    zk::datafile::Fragment f;
    f.commands = {ProcedureRunning("okno", "firefox"), KeyCalling(115, "okno")};
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(zk::transfer::ExportFileBytes(f));
    }
    TMainForm form(WithFiles(), NoZorv());
    Show(form);
    files.paths = {path};
    bool done = false;
    AnswerNextModal<TImportForm>(
        [&](TImportForm* d) {
            EXPECT_EQ(Rows(d->lvPolecenia, 0), QStringList({"1", "2"}));
            d->rb_Pomin->click();
            d->bbOK->click();
        },
        &done);
    form.findChild<QPushButton*>("bbKonf_Import")->click();
    ASSERT_TRUE(done);
    const TPolecenia expected = Here().Pol + TPolecenia{f.commands[1]};
    EXPECT_EQ(form.Dane().Pol, expected);
    EXPECT_EQ(form.Ops().Current(), CommandItem(4));
    EXPECT_TRUE(form.Zmod());
    form.Action(UiAction::aCofnij)->trigger();
    EXPECT_EQ(form.Dane(), Here());
    EXPECT_FALSE(form.Zmod());
    EXPECT_TRUE(q.errors.isEmpty()) << q.errors.join('\n').toStdString();
}

class BackupsTest : public TransferDialogsTest {
protected:
    // The backup holds `kept`, the file `now`.
    void Plant(const TWszystkieDane& kept, const TWszystkieDane& now) {
        zk::datafile::WriteDataFile(kept, Dat());
        zk::datafile::KeepBackup(Dat());
        zk::datafile::WriteDataFile(now, Dat());
    }
};

// Two checked commands of a backup join the editor's data at the end; "Cofnij" takes them back.
TEST_F(BackupsTest, CheckedCommandsOfABackupAreCopiedIntoTheEditor) {
    TWszystkieDane kept, now;
    kept.Pol = {CommentSaying("a"), CommentSaying("b"), CommentSaying("c")};
    kept.konf.ok_Pokazuj = true;
    now.Pol = {KeyCalling(113, "x")};
    Plant(kept, now);
    TMainForm form({&q}, NoZorv());
    Show(form);
    bool done = false;
    QStringList rows;
    bool copyBefore = true;
    AnswerNextModal<TKopieForm>(
        [&](TKopieForm* d) {
            rows = Rows(d->lvPodglad);
            copyBefore = d->bbKopiuj->isEnabled();
            Check(d->lvPodglad, 0, true);
            Check(d->lvPodglad, 2, true);
            d->bbKopiuj->click();
        },
        &done);
    form.findChild<QPushButton*>("bbKonf_Kopie")->click();
    ASSERT_TRUE(done);
    EXPECT_EQ(rows, QStringList({"Comment [a]", "Comment [b]", "Comment [c]"}));
    EXPECT_FALSE(copyBefore);
    const TPolecenia expected = {now.Pol[0], kept.Pol[0], kept.Pol[2]};
    EXPECT_EQ(form.Dane().Pol, expected);
    EXPECT_EQ(form.Dane().konf, now.konf); // only the commands come
    EXPECT_EQ(form.Ops().Current(), CommandItem(1));
    EXPECT_TRUE(form.Zmod());
    EXPECT_TRUE(q.asked.isEmpty());
    form.Action(UiAction::aCofnij)->trigger();
    EXPECT_EQ(form.Dane(), now);
    EXPECT_FALSE(form.Zmod());
}

// "Porównaj z bieżącymi": the backup on the left, the editor's data on the right, an added, a
// removed and a changed command marked, and the configuration's differing field.
TEST_F(BackupsTest, TheComparisonMarksAddedRemovedAndChangedCommands) {
    TWszystkieDane kept, now;
    kept.Pol = {CommentSaying("a"), CommentSaying("gone"), ProcedureRunning("p", "x")};
    kept.konf.ok_Pokazuj = true;
    now.Pol = {CommentSaying("a"), ProcedureRunning("p", "y"), CommentSaying("new")};
    Plant(kept, now);
    TMainForm form({&q}, NoZorv());
    Show(form);
    bool done = false, compared = false;
    QStringList left, right;
    int leftMarked = -1, rightMarked = -1;
    AnswerNextModal<TKopieForm>(
        [&](TKopieForm* d) {
            AnswerNextModal<TPorownanieForm>(
                [&](TPorownanieForm* p) {
                    left = p->mPlik->toPlainText().split('\n');
                    right = p->mEdytor->toPlainText().split('\n');
                    leftMarked = p->MarkedLines(p->mPlik);
                    rightMarked = p->MarkedLines(p->mEdytor);
                    p->accept();
                },
                &compared);
            d->bbPorownaj->click();
            d->bbZamknij->click();
        },
        &done);
    form.findChild<QPushButton*>("bbKonf_Kopie")->click();
    ASSERT_TRUE(done);
    ASSERT_TRUE(compared);
    const QString proc = QStringLiteral("Procedure [p, {gdyKompZabl: nie działa}]");
    const QStringList expectedLeft = {"  Comment [a]", "− Comment [gone]", "  " + proc, "~   Run [x]", "",
                                      "", "  Konfiguracja:", "~   Wyświetlaj okno: tak"};
    const QStringList expectedRight = {"  Comment [a]", "", "  " + proc, "~   Run [y]", "+ Comment [new]",
                                       "", "  Konfiguracja:", "~   Wyświetlaj okno: nie"};
    EXPECT_EQ(left.mid(0, expectedLeft.size()), expectedLeft) << left.join('\n').toStdString();
    EXPECT_EQ(right.mid(0, expectedRight.size()), expectedRight) << right.join('\n').toStdString();
    EXPECT_EQ(leftMarked, 3);  // removed, changed, and the configuration's field
    EXPECT_EQ(rightMarked, 3); // changed, added, and the configuration's field
    EXPECT_EQ(form.Dane(), now);
    EXPECT_FALSE(form.Zmod());
}

} // namespace
