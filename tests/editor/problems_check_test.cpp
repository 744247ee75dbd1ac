// The findings behind the problems list follow the data: at once after a load, once after a burst
// of edits when the quiet time is over, after undo, and with what the file's checker said of the
// file as read.

#include "editor/operations.h"
#include "editor/problems_check.h"
#include "editor/structure_edits.h"
#include "editor_test_app.h"
#include "scripted_questions.h"

#include "model/rules.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace zk::editor;
using zk::analysis::ItemRef;
using zk::analysis::Problem;
using zk::analysis::Severity;

namespace {

QStringList CheckTexts(const ProblemsCheck& check) {
    QStringList texts;
    for (const Problem& p : check.Problems())
        texts << zk::analysis::SeverityName(p.severity) + QStringLiteral(": ") + p.text;
    return texts;
}

// Two commands on F2, the first calling a procedure that is not there; a procedure nothing calls.
TWszystkieDane CallingTheWrongName() {
    TWszystkieDane d;
    TPolecenie first = zk::model::NewCommand(tkKey);
    first.kl.k_Key = TKey{113, 60};
    TRozkaz call = zk::model::NewAction(trProc);
    call.p_Nazwa = QStringLiteral("pomoc");
    first.rozk = {call};
    TPolecenie second = zk::model::NewCommand(tkKey);
    second.kl.k_Key = TKey{113, 60};
    second.rozk = {zk::model::NewAction(trUnblockKey)};
    TPolecenie procedure = zk::model::NewCommand(tkProc);
    procedure.kl.p_Nazwa = QStringLiteral("pomocnicza");
    d.Pol = {first, second, procedure};
    return d;
}

TEST(ProblemsCheckTest, FollowsLoadsBurstsOfEditsAndUndo) {
    zk::test::EnsureApp();
    EditorOperations ops;
    ProblemsCheck check(ops);
    QSignalSpy updates(&check, &ProblemsCheck::updated);
    const QString conflict = QStringLiteral("ostrzeżenie: Polecenia 1 i 2: ten sam klawisz F2 (113, 60)");
    const QString missing =
        QStringLiteral("błąd: Polecenie 1, rozkaz 1 (CallProc): nie ma procedury 'pomoc'");
    const QString uncalled =
        QStringLiteral("informacja: Polecenie 3: procedury 'pomocnicza' nie wywołuje żadne polecenie");

    ops.Load(CallingTheWrongName());
    EXPECT_TRUE(check.Pending()); // once the tree is shown
    EXPECT_EQ(updates.size(), 0);
    check.Flush();
    EXPECT_EQ(updates.size(), 1);
    EXPECT_FALSE(check.Pending());
    EXPECT_EQ(CheckTexts(check), (QStringList{conflict, missing, uncalled}));
    EXPECT_EQ(check.Errors(), 1);
    EXPECT_EQ(check.Marks().At(ItemRef{0, ItemRef::Action, 0}), Severity::Blad);
    EXPECT_EQ(check.Marks().InCommand(0), Severity::Blad);

    // The user types the right name letter by letter: no analysis until the quiet time is over.
    ops.SelectNode(ActionItem(0, 0));
    const QString name = QStringLiteral("pomocnicza");
    for (qsizetype n = 6; n <= name.size(); ++n) {
        ASSERT_TRUE(ops.EditCurrentAction([&](TRozkaz& r) { r.p_Nazwa = name.left(n); }, 0));
        EXPECT_TRUE(check.Pending());
    }
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(CheckTexts(check), (QStringList{conflict, missing, uncalled}));
    check.Flush(); // what the timer does
    EXPECT_EQ(updates.size(), 2);
    EXPECT_FALSE(check.Pending());
    EXPECT_EQ(CheckTexts(check), QStringList{conflict});
    EXPECT_FALSE(check.Marks().InCommand(2).has_value());

    // Undo is an edit like any other; the real timer runs the analysis.
    ops.Undo();
    EXPECT_TRUE(check.Pending());
    ASSERT_TRUE(updates.wait(5000));
    EXPECT_EQ(CheckTexts(check), (QStringList{conflict, missing, uncalled}));

    // What the file's checker said of the file as read comes last, on the item its path names, as
    // long as the data are as read: after an edit that path may name another item.
    const zk::analysis::ReadReport report = {
        {QStringLiteral("Polecenia/1/Klawisz/Stare"), QStringLiteral("unknown element, not read"),
         QStringLiteral("nieznany element, nie wczytany")}};
    check.SetReadReport([&report] { return &report; });
    const auto loadFinding = [&] {
        EXPECT_EQ(check.Problems().back().category, zk::analysis::Category::Load);
        return check.Problems().back().items;
    };
    check.Run();
    EXPECT_EQ(loadFinding(), (QVector<ItemRef>{ItemRef{1, ItemRef::Command, 0}}));
    zk::editor::test::ScriptedQuestions questions;
    zk::editor::test::ScriptedTypes types;
    StructureEdits(ops, questions, types).MoveCommand(0, false); // the command read second is first now
    ASSERT_EQ(ops.Dane().Pol[0].rozk.value(0).typ, trUnblockKey);
    check.Flush();
    EXPECT_EQ(loadFinding(), QVector<ItemRef>{});
    ops.Undo();
    check.Flush();
    EXPECT_EQ(loadFinding(), (QVector<ItemRef>{ItemRef{1, ItemRef::Command, 0}}));

    // Once the file is saved, what its checker said goes; the other findings and marks stay.
    const QStringList before = CheckTexts(check);
    const qsizetype updatesBefore = updates.size();
    check.DropReadFindings();
    EXPECT_EQ(CheckTexts(check), before.mid(0, before.size() - 1));
    EXPECT_EQ(updates.size(), updatesBefore + 1);
    EXPECT_EQ(check.Marks().InCommand(0), Severity::Blad);
    check.DropReadFindings(); // nothing more to drop: nothing to tell
    EXPECT_EQ(updates.size(), updatesBefore + 1);
}

// Holds the worker threads busy until released, so that an analysis started beside the editor
// waits for the test.
class HeldWorkers {
public:
    HeldWorkers() : FThreads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < FThreads; ++i)
            QThreadPool::globalInstance()->start([this] {
                FBusy.release();
                FHold.acquire();
            });
        FBusy.acquire(FThreads);
    }
    ~HeldWorkers() { Release(); }
    void Release() {
        FHold.release(FThreads);
        FThreads = 0;
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int FThreads;
    QSemaphore FBusy, FHold;
};

// Data loaded into the editor, with the timer's analysis of them started on a worker that the test
// holds busy.
struct StartedOnHeldWorker {
    EditorOperations ops;
    ProblemsCheck check{ops};
    QSignalSpy updates{&check, &ProblemsCheck::updated};
    HeldWorkers workers;

    explicit StartedOnHeldWorker(const zk::analysis::ReadReport* report = nullptr) {
        if (report)
            check.SetReadReport([report] { return report; });
        ops.Load(CallingTheWrongName());
        for (int i = 0; i < 1000 && !check.Running(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(check.Running());
    }
};

TEST(ProblemsCheckTest, FindingsWorkedOutBesideTheEditorAreTakenOnlyForTheDataAsTheyStillAre) {
    zk::test::EnsureApp();
    const QString missing =
        QStringLiteral("błąd: Polecenie 1, rozkaz 1 (CallProc): nie ma procedury 'pomoc'");

    // Loaded: the editor answers while the analysis waits; an edit makes what it finds stale.
    {
        StartedOnHeldWorker s;
        EXPECT_TRUE(s.check.Pending());
        s.ops.SelectNode(ActionItem(0, 0));
        ASSERT_TRUE(s.ops.EditCurrentAction([](TRozkaz& r) { r.p_Nazwa = QStringLiteral("pomocnicza"); }, 0));
        EXPECT_FALSE(s.check.Running());
        EXPECT_TRUE(s.check.Pending());
        s.workers.Release();
        QCoreApplication::processEvents(); // the stale findings arrive, and are not taken
        EXPECT_EQ(s.updates.size(), 0);
        EXPECT_TRUE(s.check.Pending());
        ASSERT_TRUE(s.updates.wait(5000)); // the edited data's
        EXPECT_FALSE(CheckTexts(s.check).contains(missing));
        EXPECT_EQ(s.updates.size(), 1);
    }

    // Unchanged data: the findings are taken as they come; an analysis on this thread meanwhile
    // (Flush) makes the running one's arrival nothing new.
    for (const bool flush : {false, true}) {
        StartedOnHeldWorker s;
        if (flush) {
            s.check.Flush();
            EXPECT_EQ(s.updates.size(), 1);
            EXPECT_FALSE(s.check.Pending());
        }
        s.workers.Release();
        QCoreApplication::processEvents();
        EXPECT_EQ(s.updates.size(), 1) << flush;
        EXPECT_FALSE(s.check.Pending());
        EXPECT_TRUE(CheckTexts(s.check).contains(missing));
    }

    // Saved while it runs with the checker's findings of the file as read: it starts again
    // without them.
    {
        zk::analysis::ReadReport report = {{QStringLiteral("Polecenia/1/Klawisz/Stare"),
                                            QStringLiteral("unknown element, not read"),
                                            QStringLiteral("nieznany element, nie wczytany")}};
        StartedOnHeldWorker s(&report);
        report.clear(); // saved: the file as read is past
        s.check.DropReadFindings();
        s.workers.Release();
        ASSERT_TRUE(s.updates.wait(5000));
        EXPECT_EQ(s.updates.size(), 1);
        for (const Problem& p : s.check.Problems())
            EXPECT_NE(p.category, zk::analysis::Category::Load) << p.text.toStdString();
        EXPECT_TRUE(CheckTexts(s.check).contains(missing));
    }
}

} // namespace
