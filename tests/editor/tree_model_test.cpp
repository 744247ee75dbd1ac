// The command tree model: shape, find operations, texts, expanded state, and Qt's model checks.

#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "editor/copy_paste.h"
#include "editor/drag_drop.h"
#include "editor/operations.h"
#include "editor/structure_edits.h"
#include "model/search_text.h"
#include "editor_test_app.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTreeView>
#include <random>
#include <gtest/gtest.h>

using namespace zk::editor;

namespace {

// Builds a command with the given numbers of conditions and actions. Conditions alternate
// SysKeyDown (even j) and IfVar (odd j), each named "v<j>". Actions alternate Run (even j) and
// Delay (odd j), each with path "prog<j>" and a wait of 10*j ms. So three actions give Run, Delay
// 10ms, Run.
TPolecenie command(TTypKlawisza typ, int conditions, int actions, bool expanded) {
    TPolecenie p;
    p.kl.typ = typ;
    p.expanded = expanded;
    for (int j = 0; j < conditions; ++j) {
        TWarunek w;
        w.typ = j % 2 ? twIfVar : twSysKeyDown;
        w.iv_Nazwa = QStringLiteral("v%1").arg(j);
        p.war.append(w);
    }
    for (int j = 0; j < actions; ++j) {
        TRozkaz r;
        r.typ = j % 2 ? trCzekaj : trRun;
        r.r_Path = QStringLiteral("prog%1").arg(j);
        r.cz_CzasMS = uint16_t(10 * j);
        p.rozk.append(r);
    }
    return p;
}

// Three commands: one with both kinds of children, a childless comment, one with actions only.
TWszystkieDane sample() {
    // Command 0 has 2 conditions and 3 actions, so 5 children. Command 1 is a comment with none.
    // Command 2 has 2 actions and starts collapsed, which the expanded-state and selection tests
    // rely on.
    TWszystkieDane d;
    d.Pol.append(command(tkKey, 2, 3, true));
    d.Pol.append(command(tkKoment, 0, 0, true));
    d.Pol.back().kl.kom_Tekst = QStringLiteral("uwaga");
    d.Pol.append(command(tkInterval, 0, 2, false));
    return d;
}

// Collects the tester's complaints instead of letting them scroll by.
struct WarningCollector {
    // Static, because a lambda given to qInstallMessageHandler must not capture anything, so it
    // can reach only static state; this also means only one collector should be alive at a time.
    static inline QStringList messages;
    QtMessageHandler previous;
    WarningCollector() {
        messages.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            // Debug and info output is ignored; warnings and worse are what
            // QAbstractItemModelTester in Warning mode emits, so only these count as faults.
            if (type != QtDebugMsg && type != QtInfoMsg)
                messages << msg;
        });
    }
    // Restores the handler in place before construction. In the tests the collector is declared
    // before the tester, so the tester is destroyed first while its output is still collected.
    ~WarningCollector() { qInstallMessageHandler(previous); }
};

class TreeModelTest : public ::testing::Test {
protected:
    void SetUp() override { zk::test::EnsureApp(); }
};

// Under a command its conditions take the first rows and its actions the rows after them: rows 0–1
// are conditions 0–1 and rows 2–4 are actions 0–2. In the brace lists of TNodeData below, the
// third number is an action's index and the fourth a condition's.
TEST_F(TreeModelTest, ShapeFollowsTheDataConditionsBeforeActions) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    ASSERT_EQ(m.rowCount(), 3);
    ASSERT_EQ(m.columnCount(), 1);

    const QModelIndex c0 = m.index(0, 0);
    ASSERT_EQ(m.rowCount(c0), 5);
    EXPECT_FALSE(m.hasChildren(m.index(1, 0)));
    EXPECT_EQ(m.rowCount(m.index(2, 0)), 2);

    const std::vector<TNodeData> expected{
        {tnWar, 0, 0, 0}, {tnWar, 0, 0, 1}, {tnRozk, 0, 0, 0}, {tnRozk, 0, 1, 0}, {tnRozk, 0, 2, 0}};
    const QStringList names{"SysKeyDown", "IfVar", "Run", "Delay", "Run"};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const QModelIndex child = m.index(r, 0, c0);
        ASSERT_TRUE(child.isValid());
        EXPECT_EQ(child.parent(), c0);
        ASSERT_TRUE(m.nodeData(child).has_value());
        EXPECT_EQ(*m.nodeData(child), expected[size_t(r)]);
        EXPECT_EQ(child.data().toString(), names[r]);
        EXPECT_EQ(m.rowCount(child), 0);
        EXPECT_TRUE(m.flags(child) & Qt::ItemNeverHasChildren);
    }
    // The tree has two levels and one column: a row past the last child, a second column and a
    // child of a leaf are all invalid.
    EXPECT_FALSE(m.index(5, 0, c0).isValid());
    EXPECT_FALSE(m.index(0, 1).isValid());
    EXPECT_FALSE(m.index(0, 0, m.index(0, 0, c0)).isValid());

    EXPECT_EQ(c0.data().toString(), "Key");
    EXPECT_EQ(m.index(1, 0).data().toString(), "Comment");
    EXPECT_EQ(m.index(1, 0).data(TreeModel::SummaryRole).toString(), "uwaga");
    EXPECT_TRUE(m.index(1, 0).data(TreeModel::IsCommentRole).toBool());
    EXPECT_FALSE(c0.data(TreeModel::IsCommentRole).toBool());
    EXPECT_EQ(*m.nodeData(m.index(2, 0)), (TNodeData{tnPol, 2, 0, 0}));
    EXPECT_EQ(m.index(0, 0, m.index(2, 0)).data().toString(), "Run");
}

// Command, condition and action rows each carry their own kind, colour and icon, and the three
// icons must differ pairwise.
TEST_F(TreeModelTest, KindsHaveTheirColoursAndImages) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    const QModelIndex c0 = m.index(0, 0);
    struct Case {
        QModelIndex idx;
        TTypNode kind;
        QColor colour;
    } cases[] = {{c0, tnPol, QColor(0, 0, 0)},
                 {m.index(0, 0, c0), tnWar, QColor(0, 0, 128)},
                 {m.index(2, 0, c0), tnRozk, QColor(128, 0, 0)}};
    QList<qint64> images;
    for (const Case& c : cases) {
        EXPECT_EQ(c.idx.data(TreeModel::NodeKindRole).toInt(), int(c.kind));
        EXPECT_EQ(c.idx.data(TreeModel::KindColorRole).value<QColor>(), c.colour);
        const QIcon icon = c.idx.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull());
        images << icon.pixmap(16, 16).toImage().cacheKey();
        // Same image whether selected or not.
        EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage(), icon.pixmap(16, 16).toImage());
    }
    const QImage a = cases[0].idx.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    const QImage b = cases[1].idx.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    const QImage c = cases[2].idx.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

// The model only points at d, so each change to d is followed by rebuild(); the tester checks
// every reset and the final empty state.
TEST_F(TreeModelTest, TesterFindsNoFaultOverLoadEditAndRebuild) {
    WarningCollector warnings;
    TWszystkieDane d;
    TreeModel m(&d);
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTreeView view;
    view.setModel(&m);

    d = sample(); // load
    m.rebuild();
    m.applyExpanded(&view);
    d.Pol[0].rozk.append(TRozkaz{}); // add an action
    m.rebuild();
    d.Pol.remove(1); // delete the comment
    m.rebuild();
    d.Pol[0].war.clear(); // clear conditions
    std::swap(d.Pol[0], d.Pol[1]);
    m.rebuild();
    d.Pol.clear();
    m.rebuild();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join('\n').toStdString();
}

// FindConditionNode and FindActionNode address the same command's children by their own separate
// indexes, so (0,0) of each gives different rows. Out-of-range, negative and missing indexes give
// invalid indexes: command 2 has no conditions, and the comment has no actions.
TEST_F(TreeModelTest, FindOperationsTellKindsApart) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    const QModelIndex cond = m.FindConditionNode(0, 0);
    const QModelIndex act = m.FindActionNode(0, 0);
    ASSERT_TRUE(cond.isValid());
    ASSERT_TRUE(act.isValid());
    EXPECT_NE(cond, act);
    EXPECT_EQ(*m.nodeData(cond), (TNodeData{tnWar, 0, 0, 0}));
    EXPECT_EQ(*m.nodeData(act), (TNodeData{tnRozk, 0, 0, 0}));
    EXPECT_EQ(*m.nodeData(m.FindActionNode(0, 2)), (TNodeData{tnRozk, 0, 2, 0}));
    EXPECT_EQ(*m.nodeData(m.FindCommandNode(2)), (TNodeData{tnPol, 2, 0, 0}));
    EXPECT_EQ(m.FindActionNode(2, 1), m.index(1, 0, m.index(2, 0)));

    // Every item is found again from its own data.
    for (int i = 0; i < m.rowCount(); ++i) {
        const QModelIndex c = m.index(i, 0);
        EXPECT_EQ(m.FindNode(*m.nodeData(c)), c);
        for (int r = 0; r < m.rowCount(c); ++r)
            EXPECT_EQ(m.FindNode(*m.nodeData(m.index(r, 0, c))), m.index(r, 0, c));
    }

    EXPECT_FALSE(m.FindConditionNode(0, 2).isValid());
    EXPECT_FALSE(m.FindConditionNode(2, 0).isValid());
    EXPECT_FALSE(m.FindActionNode(0, 3).isValid());
    EXPECT_FALSE(m.FindActionNode(1, 0).isValid());
    EXPECT_FALSE(m.FindActionNode(0, -1).isValid());
    EXPECT_FALSE(m.FindCommandNode(-1).isValid());
    EXPECT_FALSE(m.FindCommandNode(3).isValid());
    EXPECT_FALSE(m.nodeData(QModelIndex()).has_value());
}

// Each invalid entry points past the data, at a negative index, or at a condition of the comment;
// the names and summaries must then be empty rather than a crash. Action 1 is a Delay of 10*1 = 10
// ms, and condition 1 is IfVar on "v1".
TEST_F(TreeModelTest, InvalidIndexesGiveEmptyTexts) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    const TNodeData invalid[] = {{tnPol, -1, 0, 0}, {tnPol, 3, 0, 0},  {tnWar, 0, 0, 2},
                                 {tnWar, 1, 0, 0},  {tnRozk, 0, 3, 0}, {tnRozk, 0, -1, 0}};
    for (const TNodeData& nd : invalid) {
        SCOPED_TRACE(testing::Message() << nd.typ << " " << nd.iPol << " " << nd.iWar << " " << nd.iRozk);
        EXPECT_TRUE(m.ItemTypeName(nd).isEmpty());
        EXPECT_TRUE(m.ItemSummary(nd).isEmpty());
    }
    EXPECT_EQ(m.ItemTypeName({tnRozk, 0, 1, 0}), "Delay");
    EXPECT_EQ(m.ItemSummary({tnRozk, 0, 1, 0}), "10ms");
    EXPECT_EQ(m.ItemSummary({tnWar, 0, 0, 1}), "'v1' == 0");

    // The data shrink before the rebuild: the old rows stay but show nothing, never stale records.
    const QModelIndex lastAction = m.FindActionNode(0, 2);
    const QModelIndex lastCommand = m.FindCommandNode(2);
    d.Pol[0].rozk.resize(1);
    d.Pol.resize(1);
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_TRUE(lastAction.data().toString().isEmpty());
    EXPECT_TRUE(lastAction.data(TreeModel::SummaryRole).toString().isEmpty());
    EXPECT_TRUE(lastCommand.data().toString().isEmpty());
    // Row 1 still exists in the model, but the comment it mapped to is gone, so it is not reported
    // as a comment.
    EXPECT_FALSE(m.IsCommentNode(m.FindCommandNode(1)));
    m.rebuild();
    EXPECT_EQ(m.rowCount(), 1);
    // After the rebuild, command 0 has its 2 conditions and the 1 remaining action.
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 3);
}

// data() reads the record on each call, so an edit in place shows at once without a rebuild,
// including a change of the action's type.
TEST_F(TreeModelTest, PaintsCurrentValuesWithoutCaching) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    const QModelIndex delay = m.FindActionNode(0, 1);
    EXPECT_EQ(delay.data(TreeModel::SummaryRole).toString(), "10ms");
    d.Pol[0].rozk[1].cz_CzasMS = 250; // a property edit: no rebuild
    EXPECT_EQ(delay.data(TreeModel::SummaryRole).toString(), "250ms");
    d.Pol[0].rozk[1].typ = trRun;
    EXPECT_EQ(delay.data().toString(), "Run");
    // The expanded flag of a command, read the same way; other items have none.
    for (bool expanded : {true, false}) {
        d.Pol[2].expanded = expanded;
        EXPECT_EQ(m.FindCommandNode(2).data(TreeModel::ExpandedRole).toBool(), expanded);
    }
    // Only commands have an expanded flag; for an action the role gives an invalid QVariant.
    EXPECT_FALSE(delay.data(TreeModel::ExpandedRole).isValid());
}

// After a rebuild the view opens exactly the commands whose flag is set; the rebuild itself never
// changes a flag.
TEST_F(TreeModelTest, RebuildRestoresExpandedState) {
    // Twelve commands: those at 3, 7 and 11 are comments, and those at 1, 4, 7 and 10 are stored
    // collapsed (i%3 == 1). Command 5 is emptied but flagged open, to test a childless item that
    // later gets a child.
    TWszystkieDane d;
    for (int i = 0; i < 12; ++i)
        d.Pol.append(command(i % 4 == 3 ? tkKoment : tkKey, i % 3, 1 + i % 2, i % 3 != 1));
    d.Pol[5].war.clear();
    d.Pol[5].rozk.clear();
    d.Pol[5].expanded = true;

    TreeModel m(&d);
    CommandTreeView view;
    view.setModel(&m);
    view.resize(300, 400);
    view.show();

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int i = 0; i < d.Pol.size(); ++i) {
            // A view cannot expand an item without children, so its isExpanded says nothing about
            // the flag.
            if (m.rowCount(m.FindCommandNode(i)) == 0)
                continue; // a childless item has nothing to open
            EXPECT_EQ(view.isExpanded(m.FindCommandNode(i)), d.Pol[i].expanded) << i;
        }
    };

    // A copy to prove that rebuilding and applying the flags never write back into the data.
    const TWszystkieDane before = d;
    view.rebuild();
    check("mixed");
    EXPECT_EQ(d, before);

    // The user collapses one, the window stores it; the next rebuild keeps it collapsed.
    const QModelIndex c0 = m.FindCommandNode(0);
    // Collapsing in the view alone does not change the data, so the flag is stored by hand, as the
    // window would.
    view.collapse(c0);
    d.Pol[0].expanded = false;
    d.Pol[4].rozk.append(TRozkaz{});
    view.rebuild();
    check("after edit");
    EXPECT_FALSE(view.isExpanded(m.FindCommandNode(0)));

    // All open: the whole tree opens in one pass.
    for (TPolecenie& p : d.Pol)
        p.expanded = true;
    view.rebuild();
    check("all");

    // A childless command that gets a child opens with its stored flag.
    d.Pol[5].rozk.append(TRozkaz{});
    view.rebuild();
    EXPECT_TRUE(view.isExpanded(m.FindCommandNode(5)));

    // applyExpanded without a reset in between still gives exactly the stored state.
    d.Pol[2].expanded = false;
    // Applies the flags to the existing rows without a model reset, so it must also close rows
    // that were open.
    m.applyExpanded(&view);
    check("no reset");
}

} // namespace

namespace {

// selectIndex keeps one selected item, equal to the current index, and opens a collapsed parent so
// the item is visible.
TEST_F(TreeModelTest, ViewSelectsOneItemAndClears) {
    TWszystkieDane d = sample();
    TreeModel m(&d);
    CommandTreeView view;
    view.setModel(&m);
    view.resize(300, 200);
    view.show();
    view.rebuild();
    ASSERT_FALSE(view.isExpanded(m.FindCommandNode(2)));
    EXPECT_FALSE(view.selectedIndex().isValid());

    // Counts currentChanged: one per distinct selection, so after selecting the action, the
    // condition and nothing, the count is 3.
    int changes = 0;
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &view, [&] { ++changes; });
    const QModelIndex act = m.FindActionNode(2, 1);
    view.selectIndex(act);
    EXPECT_EQ(view.selectedIndex(), act);
    EXPECT_EQ(view.currentIndex(), act);
    EXPECT_TRUE(view.isExpanded(m.FindCommandNode(2))); // its command opens to show it
    EXPECT_EQ(changes, 1);

    view.selectIndex(m.FindConditionNode(0, 1));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(*m.nodeData(view.selectedIndex()), (TNodeData{tnWar, 0, 0, 1}));

    view.selectIndex(QModelIndex());
    EXPECT_FALSE(view.selectedIndex().isValid());
    EXPECT_FALSE(view.currentIndex().isValid());
    EXPECT_EQ(changes, 3);

    // A rebuild leaves nothing selected.
    view.selectIndex(act);
    // A rebuild resets the model, so the earlier selection does not survive it.
    view.rebuild();
    EXPECT_FALSE(view.selectedIndex().isValid());
}

// ---------------------------------------------------------------- search

TEST(SearchText, FoldsCaseAndDiacritics) {
    // Folding lowers the case and strips Polish and other Latin diacritics (Ł to l), and leaves
    // punctuation, backslashes and the empty string as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"ŻÓŁW Źdźbło", "zolw zdzblo"},
        {"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", "acelnoszz acelnoszz"},
        {"Café Ärger", "cafe arger"},
        {"C:\\Program Files\\X.EXE", "c:\\program files\\x.exe"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(zk::model::FoldForSearch(QString::fromUtf8(in)).toStdString(), out) << in;
}

// Four commands: a key (F5) with a condition, a comment, a command whose action runs a program,
// a procedure.
TWszystkieDane searchSample() {
    TWszystkieDane d;
    TPolecenie key;
    key.kl.typ = tkKey;
    // The pair is the key's two codes; the summary text of this key is what the "f5" search below
    // matches.
    key.kl.k_Key = {0x74, 63}; // F5
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = QStringLiteral("Licznik");
    key.war.append(w);
    d.Pol.append(key);
    TPolecenie comment;
    comment.kl.typ = tkKoment;
    comment.kl.kom_Tekst = QStringLiteral("Zażółć gęślą jaźń");
    d.Pol.append(comment);
    TPolecenie run;
    run.kl.typ = tkUserIdle;
    TRozkaz r;
    r.typ = trRun;
    r.r_Path = QStringLiteral("C:\\Narzędzia\\Żółw.exe");
    TRozkaz wait;
    wait.typ = trCzekaj;
    // The Delay comes first, so the matching Run action is child row 1, which the marking checks
    // depend on.
    run.rozk = {wait, r};
    d.Pol.append(run);
    TPolecenie proc;
    proc.kl.typ = tkProc;
    proc.kl.p_Nazwa = QStringLiteral("Porządki");
    d.Pol.append(proc);
    return d;
}

TEST_F(TreeModelTest, TheFilterShowsTheCommandsWhereAnythingMatchesAndMarksTheMatchingRows) {
    TWszystkieDane d = searchSample();
    TreeModel m(&d);
    // Sets the filter, rebuilds, and returns the data index of each top-level row. The filter
    // takes effect only at rebuild.
    auto shown = [&](const char* text) {
        m.setFilter(QString::fromUtf8(text));
        m.rebuild();
        QList<int> commands;
        for (int r = 0; r < m.rowCount(); ++r)
            commands << m.nodeData(m.index(r, 0))->iPol;
        return commands;
    };
    const struct {
        const char* text;
        QList<int> commands;
    } cases[] = {
        {"", {0, 1, 2, 3}},          // no filter
        {"   ", {0, 1, 2, 3}},       // blanks are no filter
        {"ZOLW", {2}},               // an action's text, without diacritics, in any case
        {"narzędzia\\żółw", {2}},    // with them
        {"zazolc gesla", {1}},       // a comment
        {"f5", {0}},                 // a key name in a summary
        {"licznik", {0}},            // a condition's text
        {"porzadki", {3}},           // a procedure's name
        {"run", {2}},                // a type name
        {"nic takiego", {}},
    };
    // "run" finds only command 2, because command 0 has a condition and no action, and the others
    // have neither.
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.text), c.commands) << c.text;

    // A shown command shows all its items; only the matching ones are marked.
    shown("zolw");
    const QModelIndex cmd = m.index(0, 0);
    ASSERT_EQ(m.rowCount(cmd), 2);
    EXPECT_FALSE(cmd.data(TreeModel::MatchRole).toBool());
    EXPECT_FALSE(m.index(0, 0, cmd).data(TreeModel::MatchRole).toBool());
    EXPECT_TRUE(m.index(1, 0, cmd).data(TreeModel::MatchRole).toBool());
    // nodeData returns an optional, which compares equal to the expected value when it holds it.
    EXPECT_EQ(m.nodeData(m.index(1, 0, cmd)), (TNodeData{tnRozk, 2, 1, 0}));
    // Finding by data: a hidden command has no item; a shown one is found at its row.
    EXPECT_FALSE(m.FindCommandNode(0).isValid());
    EXPECT_FALSE(m.FindConditionNode(0, 0).isValid());
    EXPECT_EQ(m.FindActionNode(2, 1), m.index(1, 0, cmd));
    // The pinned command is shown too, unmarked; the filter never touched the data.
    m.setPinned(0);
    m.rebuild();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.FindCommandNode(0), m.index(0, 0));
    EXPECT_FALSE(m.index(0, 0).data(TreeModel::MatchRole).toBool());
    EXPECT_EQ(d, searchSample());
    // The texts follow an edit at the next rebuild.
    d.Pol[0].war[0].iv_Nazwa = QStringLiteral("żółwik");
    m.setPinned(-1);
    m.rebuild();
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_TRUE(m.index(0, 0, m.FindCommandNode(0)).data(TreeModel::MatchRole).toBool());
}

// A tree stand-in over a real model, rebuilt and selected like the window's tree.
class ModelTree : public TreeHost {
public:
    EditorOperations* ops = nullptr;
    TreeModel* model = nullptr;
    std::optional<TNodeData> selected;
    void RebuildTree() override {
        model->setPinned(-1);
        model->rebuild();
    }
    void RepaintTree() override {}
    void SelectNode(std::optional<TNodeData> item) override {
        if (item && model->filtering() && model->rowOf(item->iPol) < 0) {
            model->setPinned(item->iPol);
            model->rebuild();
        }
        // An item that still has no row, such as a stale index, is dropped rather than shown.
        selected = item && model->FindNode(*item).isValid() ? item : std::nullopt;
        ops->ShowNode(selected);
    }
    std::optional<TNodeData> SelectedData() const override { return selected; }
};

// Answers yes to every question and 2 to every type choice, so random edits never stop at a
// dialog.
class AnyAnswer : public Questions, public TypeChoice {
public:
    bool Ask(const QString&, const QString&) override { return true; }
    Answer AskYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
    void Error(const QString&, const QString&) override {}
    std::optional<int> ChooseType(TypeKind, int) override { return 2; }
};

TEST_F(TreeModelTest, TheTesterFindsNoFaultInAFilteredModelWhileEditing) {
    WarningCollector warnings;
    AnyAnswer answers;
    ModelTree tree;
    EditorOperations ops(&tree);
    StructureEdits edits(ops, answers, answers);
    PasteEdits paste(ops, answers);
    TreeModel m(&ops.Dane());
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Warning);
    tree.ops = &ops;
    tree.model = &m;
    // Seven copies of the four sample commands, each with one command whose action contains
    // "Żółw", so the filter shows exactly 7 rows.
    TWszystkieDane d = searchSample();
    for (int k = 0; k < 6; ++k)
        d.Pol += searchSample().Pol;
    ops.Load(d);
    m.setFilter(QStringLiteral("żółw"));
    m.rebuild();
    ASSERT_EQ(m.rowCount(), 7);
    // A fixed seed makes the 300 random operations the same on each run, so a failure can be
    // repeated.
    std::mt19937 rng(5);
    for (int n = 0; n < 300; ++n) {
        // The data are never empty here, because the loop reloads them at its end when they become
        // empty, so the modulo never divides by zero.
        const int i = int(rng() % unsigned(ops.Dane().Pol.size()));
        ops.SelectNode(CommandItem(i));
        const unsigned op = rng() % 8;
        SCOPED_TRACE(testing::Message() << "operation " << op << " on " << i);
        switch (op) {
        case 0:
            edits.AddCommand();
            break;
        case 1:
            edits.DeleteCommand(i);
            break;
        case 2:
            edits.MoveCommand(i, rng() % 2);
            break;
        case 3:
            paste.Duplicate(CommandItem(i));
            break;
        case 4:
            // Drops command i on a random command, including itself; the last argument is a random
            // boolean.
            DropItem(ops, CommandItem(i), CommandItem(int(rng() % unsigned(ops.Dane().Pol.size()))), rng() % 2);
            break;
        case 5:
            ops.Undo();
            break;
        case 6:
            ops.Redo();
            break;
        case 7:
            // As the window does: the current command stays shown.
            m.setFilter(rng() % 3 ? QStringLiteral("ZOLW") : QStringLiteral("f5"));
            m.setPinned(ops.Current() ? ops.Current()->iPol : -1);
            m.rebuild();
            break;
        }
        // The item the operation made current is shown, and every row is a command that matches
        // or the one pinned (the last one selected that did not match).
        if (const auto cur = ops.Current()) {
            ASSERT_TRUE(m.FindNode(*cur).isValid()) << n;
        }
        for (int r = 0; r < m.rowCount(); ++r) {
            const QModelIndex idx = m.index(r, 0);
            const int iPol = m.nodeData(idx)->iPol;
            // rowOf must be the inverse of the row-to-command mapping.
            ASSERT_EQ(m.rowOf(iPol), r);
            bool any = false;
            // c = -1 checks the command row itself, then each child; a row is justified if any of
            // them is marked or if it is the pinned command.
            for (int c = -1; c < m.rowCount(idx); ++c)
                any = any || (c < 0 ? idx : m.index(c, 0, idx)).data(TreeModel::MatchRole).toBool();
            ASSERT_TRUE(any || m.pinned() == iPol) << n << " row " << r << " command " << iPol;
        }
        // Refilling keeps later iterations able to pick a command.
        if (ops.Dane().Pol.isEmpty())
            ops.Load(d);
    }
    EXPECT_TRUE(warnings.messages.isEmpty()) << warnings.messages.join('\n').toStdString();
}

} // namespace
