// Export and import of commands in the editor, without any window: the chosen commands written,
// the import appended as one step with procedure names settled as chosen, files that are not
// commands refused without a change, and an export read back by an import unchanged.

#include "editor/operations.h"
#include "editor/transfer_actions.h"
#include "editor_test_app.h"
#include "sample_commands.h"
#include "scripted_questions.h"

#include "datafile/datafile.h"
#include "datafile/fragment.h"
#include "model/rules.h"
#include "transfer/transfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace zk::editor;
using namespace zk::editor::test;
using zk::transfer::NameClash;

namespace {

// File dialogs answered from a script; what was asked is kept.
struct ScriptedFileDialogs : FileChoice {
    std::deque<std::optional<QString>> answers;
    std::vector<FileKind> asked;
    std::optional<QString> ChooseFile(FileKind kind, const QString&) override {
        asked.push_back(kind);
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted file choice";
            return std::nullopt;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The export and import windows answered from a script; what they were shown is kept.
struct ScriptedTransfer : TransferChoice {
    std::optional<Export> exportAnswer;
    std::optional<Import> importAnswer;
    QVector<int> shown;     // the commands the export window listed
    TPolecenia offered;     // the commands the import window listed
    int exportAsked = 0, importAsked = 0;
    std::optional<Export> ChooseExport(const TWszystkieDane&, const QVector<int>& s, const QString&) override {
        ++exportAsked;
        shown = s;
        return exportAnswer;
    }
    std::optional<Import> ChooseImport(const TWszystkieDane&, const TPolecenia& source, const QString&) override {
        ++importAsked;
        offered = source;
        return importAnswer;
    }
};

QString CallOf(const TPolecenie& p) {
    for (const TRozkaz& r : p.rozk)
        if (r.typ == trProc)
            return r.p_Nazwa;
    return {};
}

class TransferActionsTest : public ::testing::Test {
protected:
    void SetUp() override { zk::test::EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    ScriptedFileDialogs files;
    ScriptedTransfer choice;
    EditorOperations ops;
    TransferActions actions{ops, q, files, choice};

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    static bool Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The editor's data: a procedure "Okno", a key calling it, a note, a key calling "Inna".
    static TWszystkieDane Here() {
        TWszystkieDane d;
        d.Pol = {ProcedureRunning("Okno", "xterm"), KeyCalling(113, "Okno"), CommentSaying("notatka"), ProcedureRunning("Inna", "ls")};
        return d;
    }
};

// The export window lists what the search shows; the file holds exactly the chosen commands and,
// on request, the procedures they call; the data stay as they were.
TEST_F(TransferActionsTest, ExportWritesTheChosenCommandsOfThoseTheSearchShows) {
    struct Case {
        const char* name;
        QString filter;
        QVector<int> shown;
        QVector<int> picked;
        bool withProcedures;
        QVector<int> written;
    };
    const Case cases[] = {
        {"no search, a caller with its procedure", "", {0, 1, 2, 3}, {1}, true, {0, 1}},
        {"no search, the caller alone", "", {0, 1, 2, 3}, {1}, false, {1}},
        {"two picked, in the data's order", "", {0, 1, 2, 3}, {2, 0}, true, {0, 2}},
        {"the search shows one", "  NOTATKA ", {2}, {2}, true, {2}},
        {"the search matches a procedure's action", "xterm", {0}, {0}, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ops.Load(Here());
        const QString path = Path("wynik.xml");
        QFile::remove(path);
        files.asked.clear();
        files.answers = {path};
        choice.exportAnswer = TransferChoice::Export{c.picked, c.withProcedures};
        EXPECT_TRUE(actions.ExportCommands(c.filter));
        EXPECT_EQ(choice.shown, c.shown);
        EXPECT_EQ(files.asked, std::vector<FileKind>{FileKind::CommandsExport});
        EXPECT_EQ(Read(path), zk::transfer::ExportFileBytes(zk::transfer::ExportFragment(Here(), c.written)));
        EXPECT_EQ(ops.Dane(), Here());
        EXPECT_FALSE(ops.Zmod());
        EXPECT_FALSE(ops.History().CanUndo());
    }
}

// Cancelled at either question, nothing is written; a file that cannot be written is said so.
TEST_F(TransferActionsTest, ACancelledOrFailedExportWritesNothing) {
    ops.Load(Here());
    choice.exportAnswer.reset();
    EXPECT_FALSE(actions.ExportCommands(QString()));
    EXPECT_TRUE(files.asked.empty());

    choice.exportAnswer = TransferChoice::Export{{1}, true};
    files.answers = {std::nullopt};
    EXPECT_FALSE(actions.ExportCommands(QString()));
    EXPECT_TRUE(dir.isValid() && QDir(dir.path()).isEmpty());

    // A file where the folder should be.
    ASSERT_TRUE(Write(Path("plik"), "x"));
    files.answers = {Path("plik/wynik.xml")};
    EXPECT_FALSE(actions.ExportCommands(QString()));
    ASSERT_EQ(q.errors.size(), 1);
    EXPECT_TRUE(q.errors[0].startsWith("Eksportuj polecenia|Nie udało się wyeksportować poleceń.\n"))
        << q.errors[0].toStdString();
    EXPECT_TRUE(q.errors[0].contains("plik/wynik.xml")) << q.errors[0].toStdString();
    EXPECT_EQ(ops.Dane(), Here());
    EXPECT_FALSE(ops.Zmod());
}

// An import appends the chosen commands at the end as one step, the first of them current; a
// procedure whose name is in use is renamed with its callers, or left out so that they call the
// one already there. "Cofnij" brings back exactly the data before it.
TEST_F(TransferActionsTest, AnImportIsOneStepWithProcedureNamesSettledAsChosen) {
    // The file: another "okno" (names compare without letter case), a key calling it, a note.
    TPolecenia file = {ProcedureRunning("okno", "firefox"), KeyCalling(115, "okno"), CommentSaying("z pliku")};
    const QString path = Path("polecenia.xml");
    zk::datafile::Fragment f;
    f.commands = file;
    ASSERT_TRUE(Write(path, zk::transfer::ExportFileBytes(f)));

    struct Case {
        const char* name;
        QVector<int> picked;
        NameClash clash;
        QStringList appended; // the appended commands' procedure names, or what they call
    };
    const Case cases[] = {
        {"renamed with its caller", {0, 1, 2}, NameClash::Rename, {"okno (2)", "okno (2)", ""}},
        {"left out: the caller calls the one in use", {0, 1, 2}, NameClash::Skip, {"okno", ""}},
        {"only the note", {2}, NameClash::Rename, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ops.Load(Here());
        ops.SelectNode(CommandItem(2));
        files.answers = {path};
        files.asked.clear();
        choice.importAnswer = TransferChoice::Import{c.picked, c.clash};
        ASSERT_TRUE(actions.ImportCommands());
        EXPECT_EQ(files.asked, std::vector<FileKind>{FileKind::CommandsImport});
        EXPECT_EQ(choice.offered, file);
        const int n = int(Here().Pol.size());
        ASSERT_EQ(ops.Dane().Pol.size(), n + c.appended.size());
        EXPECT_EQ(ops.Dane().Pol.mid(0, n), Here().Pol);
        QStringList names;
        for (const TPolecenie& p : ops.Dane().Pol.mid(n))
            names << (p.kl.typ == tkProc ? p.kl.p_Nazwa : CallOf(p));
        EXPECT_EQ(names, c.appended);
        EXPECT_EQ(ops.Current(), CommandItem(n));
        EXPECT_TRUE(ops.Zmod());
        ops.Undo();
        EXPECT_EQ(ops.Dane(), Here());
        EXPECT_FALSE(ops.Zmod());
        EXPECT_FALSE(ops.History().CanUndo());
    }
}

// A damaged file, a foreign one, one of actions only, an empty one and a missing one: an error box
// with the reason, no import window, no change.
TEST_F(TransferActionsTest, FilesThatAreNotCommandsChangeNothing) {
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // nullopt: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"damaged", zk::datafile::DataFileBytes(Here()).chopped(40), "uszkodzony"},
        {"foreign", QByteArray("<html><body>Witaj</body></html>"), "nie zawiera poleceń"},
        {"actions", QByteArray("<Rozkazy><0 typ=\"2\"><r_Path>ls</r_Path></0></Rozkazy>"), "warunki albo rozkazy"},
        {"empty", QByteArray(), "pusty"},
        {"missing", std::nullopt, "nie istnieje"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ops.Load(Here());
        q.errors.clear();
        const QString path = Path(c.name);
        if (c.bytes) {
            ASSERT_TRUE(Write(path, *c.bytes));
        }
        files.answers = {path};
        EXPECT_FALSE(actions.ImportCommands());
        ASSERT_EQ(q.errors.size(), 1);
        EXPECT_TRUE(q.errors[0].startsWith("Importuj polecenia|Nie można zaimportować poleceń z pliku " + path + ".\n"))
            << q.errors[0].toStdString();
        EXPECT_TRUE(q.errors[0].contains(QString::fromUtf8(c.reason))) << q.errors[0].toStdString();
        EXPECT_EQ(choice.importAsked, 0);
        EXPECT_EQ(ops.Dane(), Here());
        EXPECT_FALSE(ops.Zmod());
        EXPECT_FALSE(ops.History().CanUndo());
    }
    // Cancelled in the import window: no change either.
    ops.Load(Here());
    files.answers = {Path("dobry.xml")};
    zk::datafile::Fragment f;
    f.commands = {CommentSaying("x")};
    ASSERT_TRUE(Write(Path("dobry.xml"), zk::transfer::ExportFileBytes(f)));
    choice.importAnswer.reset();
    EXPECT_FALSE(actions.ImportCommands());
    EXPECT_EQ(choice.importAsked, 1);
    EXPECT_EQ(ops.Dane(), Here());
    EXPECT_FALSE(ops.History().CanUndo());
}

// What one editor exports, another imports as the same commands: the same bytes of the writer.
TEST_F(TransferActionsTest, ExportThenImportGivesTheSameCommands) {
    TWszystkieDane here = Here();
    here.Pol[2].kl.kom_Tekst = QStringLiteral("Zażółć <gęślą> & \"jaźń\"\n\tdruga linia");
    here.Pol[1].expanded = false;
    ops.Load(here);
    const QString path = Path("eksport.xml");
    files.answers = {path, path};
    choice.exportAnswer = TransferChoice::Export{{1, 2}, true};
    ASSERT_TRUE(actions.ExportCommands(QString()));

    EditorOperations other;
    TransferActions otherActions(other, q, files, choice);
    choice.importAnswer = TransferChoice::Import{{0, 1, 2}, NameClash::Rename};
    ASSERT_TRUE(otherActions.ImportCommands());
    const TPolecenia expected = {here.Pol[0], here.Pol[1], here.Pol[2]};
    EXPECT_EQ(other.Dane().Pol, expected);
    zk::datafile::Fragment back;
    back.commands = other.Dane().Pol;
    EXPECT_EQ(zk::transfer::ExportFileBytes(back), Read(path));
    EXPECT_TRUE(q.errors.isEmpty());
}

} // namespace
