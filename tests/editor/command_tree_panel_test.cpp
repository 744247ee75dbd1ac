// The command tree panel on its own, over real operations and without the main window: the search,
// the item an operation selects shown whatever the search text, and the window's actions placed
// rather than made anew.

#include "editor/command_tree_panel.h"
#include "editor/structure_edits.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "editor_test_app.h"
#include "model/rules.h"
#include "scripted_questions.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

using namespace zk::editor;
using zk::editor::test::ScriptedQuestions;
using zk::editor::test::ScriptedTypes;

namespace {

// One action per table row, as the window makes them.
class Actions {
public:
    Actions() {
        for (UiAction id : AllUiActions()) {
            auto* a = new QAction(QString::fromUtf8(ActionInfo(id).caption), &FOwner);
            a->setObjectName(QString::fromLatin1(ActionInfo(id).name));
            FActions[static_cast<std::size_t>(id)] = a;
        }
    }
    QAction* operator()(UiAction id) const { return FActions[static_cast<std::size_t>(id)]; }
    std::function<QAction*(UiAction)> Lookup() const {
        return [this](UiAction id) { return (*this)(id); };
    }
    // The table's action of this object name, or null.
    QAction* Named(const QString& name) const {
        for (QAction* a : FActions)
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

private:
    QObject FOwner;
    std::array<QAction*, kUiActionCount> FActions{};
};

// Comment commands with these texts.
TWszystkieDane Comments(std::initializer_list<const char*> texts) {
    TWszystkieDane d;
    for (const char* text : texts) {
        TPolecenie p = zk::model::NewCommand(tkKoment);
        p.kl.kom_Tekst = QString::fromUtf8(text);
        d.Pol.append(p);
    }
    return d;
}

class CommandTreePanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zk::test::EnsureApp(); }

    ScriptedQuestions questions;
    ScriptedTypes types;
    Actions actions;
    EditorOperations ops;
    StructureEdits edits{ops, questions, types};

    // The commands the tree shows, by their index in the data, top to bottom.
    static std::vector<int> Shown(const TCommandTreePanel& panel) {
        std::vector<int> shown;
        const TreeModel& m = *panel.Model();
        for (int r = 0; r < m.rowCount(); ++r)
            shown.push_back(m.nodeData(m.index(r, 0))->iPol);
        return shown;
    }
};

TEST_F(CommandTreePanelTest, TheSearchShowsWhatMatchesAndWhatAnOperationSelects) {
    TCommandTreePanel panel(ops, actions.Lookup(), true);
    ops.SetTreeHost(&panel);
    // The focus in the search field, as the tree would make its first row current when it got it.
    QLineEdit* search = panel.SearchField();
    search->setFocus();
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    ops.Load(Comments({"alfa 0", "beta 1", "alfa 2", "beta 3", "alfa 4"}));

    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<int> shown;
        std::optional<int> current; // the current command, nullopt for none
    };
    const Step steps[] = {
        {"the search text filters the commands",
         [&] { search->setText(QStringLiteral("ALFA")); },
         {0, 2, 4},
         {}},
        {"an item an operation selects is shown though it does not match",
         [&] { ops.SelectNode(CommandItem(1)); },
         {0, 1, 2, 4},
         1},
        {"choosing a matching item leaves the rows as they are",
         [&] { ops.SelectNode(CommandItem(4)); },
         {0, 1, 2, 4},
         4},
        {"a change of the data shows what matches and the item it selects, no former one",
         [&] { edits.MoveCommand(4, true); },
         {0, 2, 3},
         3},
        {"a new search text keeps the current item shown and current",
         [&] { search->setText(QStringLiteral("beta")); },
         {1, 3, 4},
         3},
        {"Escape clears the text: everything is shown, the current item kept",
         [&] { QTest::keyClick(search, Qt::Key_Escape); },
         {0, 1, 2, 3, 4},
         3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(Shown(panel), step.shown);
        ASSERT_EQ(ops.Current(), step.current ? std::optional(CommandItem(*step.current)) : std::nullopt);
        // The tree's own current row is the operations' current item.
        const QModelIndex row = step.current ? panel.Model()->FindCommandNode(*step.current) : QModelIndex();
        EXPECT_EQ(panel.Tree()->currentIndex(), row);
        EXPECT_EQ(panel.SelectedData(), ops.Current());
    }
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(ops.Dane().Pol[3].kl.kom_Tekst, "alfa 4"); // the move was made on the whole list
    // Down goes on from the field to the tree.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(panel.Tree()->hasFocus());
}

TEST_F(CommandTreePanelTest, ItPlacesTheWindowsActionsAndMakesNoneOfItsOwn) {
    for (const bool macros : {true, false}) {
        SCOPED_TRACE(macros ? "with key capture" : "without key capture");
        TCommandTreePanel panel(ops, actions.Lookup(), macros);
        // Every action of the tool bar, the pop-up menu (with its macro menu) and the tree that
        // bears a table name is the window's own: enabling it enables the button and the item.
        QList<QAction*> placed = panel.findChild<QToolBar*>(QStringLiteral("ToolBarTV"))->actions();
        auto* popup = panel.findChild<QMenu*>(QStringLiteral("pmTree"));
        ASSERT_NE(popup, nullptr);
        placed += popup->actions();
        placed += panel.findChild<QMenu*>(QStringLiteral("pmTreeMakra"))->actions();
        placed += panel.findChild<QMenu*>(QStringLiteral("pmMakra"))->actions();
        placed += panel.Tree()->actions();
        int fromTable = 0;
        for (QAction* a : placed) {
            if (QAction* own = actions.Named(a->objectName())) {
                EXPECT_EQ(a, own) << a->objectName().toStdString();
                ++fromTable;
            }
        }
        // On the bar the 15 structural actions, undo, redo and save; in the menu the same without
        // save and with the 4 of the clipboard, the procedure's callers, export and import; the macro
        // action in both macro menus; the clipboard's on the tree.
        EXPECT_EQ(fromTable, 18 + 24 + 2 + 4);
        // A click on a button runs the window's action.
        QSignalSpy added(actions(UiAction::aDodajPol), &QAction::triggered);
        auto* add = panel.findChild<QToolButton*>(QStringLiteral("tb_aDodajPol"));
        ASSERT_NE(add, nullptr);
        add->click();
        EXPECT_EQ(added.count(), 1);
        // The macro button is there either way, usable only with key capture.
        auto* makra = panel.findChild<QToolButton*>(QStringLiteral("tbMakra"));
        ASSERT_NE(makra, nullptr);
        EXPECT_EQ(makra->isEnabled(), macros);
    }
}

} // namespace

namespace {

// An empty tree says why: no commands at all (and how to add the first), or none matching the
// search. A search that matches nothing shows no command, not even the current one, which is
// current again once the search finds something.
TEST_F(CommandTreePanelTest, AnEmptyTreeSaysWhyAndANoMatchSearchShowsNoCommand) {
    TCommandTreePanel panel(ops, actions.Lookup(), true);
    ops.SetTreeHost(&panel);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLabel* note = panel.EmptyNote();
    ASSERT_NE(note, nullptr);
    const QString noCommands = QStringLiteral("Brak poleceń. Dodaj pierwsze przyciskiem „Dodaj polecenie” (+).");
    const QString noMatch = QStringLiteral("Brak pasujących poleceń");

    ops.Load(TWszystkieDane{});
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), noCommands);
    // The note lets clicks through to the tree.
    EXPECT_TRUE(note->testAttribute(Qt::WA_TransparentForMouseEvents));
    types.types = {int(tkKoment)};
    edits.AddCommand();
    EXPECT_FALSE(note->isVisible());
    // The last command deleted: the note again.
    edits.DeleteCommand(0);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), noCommands);

    ops.Load(Comments({"alfa 0", "beta 1", "alfa 2"}));
    EXPECT_FALSE(note->isVisible());
    ops.SelectNode(CommandItem(1));
    QLineEdit* search = panel.SearchField();
    struct Step {
        const char* text;
        std::vector<int> shown;
        std::optional<int> current;
        bool noteShown;
    };
    const Step steps[] = {
        {"alfa", {0, 1, 2}, 1, false}, // the current command stays shown beside the matches
        {"gamma", {}, std::nullopt, true},
        {"gammb", {}, std::nullopt, true},
        {"bet", {1}, 1, false},
        {"zzz", {}, std::nullopt, true},
        {"", {0, 1, 2}, 1, false},
    };
    // Each keystroke rebuilds the tree once, also when nothing matches.
    QSignalSpy resets(panel.Tree()->model(), &QAbstractItemModel::modelReset);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        resets.clear();
        search->setText(QString::fromUtf8(step.text));
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(Shown(panel), step.shown);
        EXPECT_EQ(ops.Current(), step.current ? std::optional(CommandItem(*step.current)) : std::nullopt);
        EXPECT_EQ(note->isVisible(), step.noteShown);
        if (step.noteShown) {
            EXPECT_EQ(note->text(), noMatch);
        }
    }
    // A change of the data while nothing matched forgets the command that was current: a new
    // command added meanwhile is current and shown, though it does not match, and stays current.
    search->setText(QStringLiteral("zzz"));
    types.types = {int(tkKoment)};
    edits.AddCommand();
    EXPECT_EQ(Shown(panel), std::vector<int>{3});
    EXPECT_EQ(ops.Current(), CommandItem(3));
    EXPECT_FALSE(note->isVisible());
    search->clear();
    EXPECT_EQ(Shown(panel), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ops.Current(), CommandItem(3));
}

} // namespace
