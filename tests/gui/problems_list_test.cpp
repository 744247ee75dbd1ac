// The problems list of the main window with a data file that has a conflict, a call of a missing
// procedure and a Run without a path: the rows and their count, an edit that mends a problem, the
// keyboard and the mouse going from a row to its item, and the marks in the tree.

#include "gui_support.h"

#include "../editor/scripted_questions.h"
#include "daemon/zorv_id.h"
#include "editor/main_form.h"
#include "editor/pages/page_table.h"
#include "editor/problems_check.h"
#include "editor/problems_panel.h"
#include "editor/severity_marks.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace zk::editor;
using namespace zk::guitest;
using zk::analysis::Severity;
using zk::editor::test::ScriptedQuestions;

namespace {

// Row by row: severity, text.
const std::vector<std::pair<QString, QString>> kFixtureRows = {
    {"ostrzeżenie", "Polecenia 1 i 2: ten sam klawisz F2 (113, 60), warunki mogą być spełnione jednocześnie"},
    {"błąd", "Polecenie 1, rozkaz 1 (CallProc): nie ma procedury 'brak'"},
    {"informacja", "Polecenie 3: procedury 'pomocnicza' nie wywołuje żadne polecenie"},
    {"ostrzeżenie", "Zmiennej 'tryb' nic nie ustawia, a sprawdza ją polecenie 2"},
    {"błąd", "Polecenie 4, rozkaz 1 (Run): brak ścieżki programu"},
    {"ostrzeżenie", "Przy wczytaniu pliku: Polecenia/1/Klawisz/Stare: nieznany element, nie wczytany"},
};

class ProblemsListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    QTemporaryDir dir;
    ScriptedQuestions q;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZK_FINDINGS_DAT), dir.path() + "/zorv.dat"));
        form = std::make_unique<TMainForm>(
            Prompts{&q}, zk::daemon::TZorvID{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->ProblemCheck()->Flush(); // the analysis that runs beside the window, done now
    }
    QTreeWidget* List() const { return form->Problems()->List(); }
    std::vector<std::pair<QString, QString>> Rows() const {
        std::vector<std::pair<QString, QString>> rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            rows.emplace_back(List()->topLevelItem(i)->text(0), List()->topLevelItem(i)->text(1));
        return rows;
    }
};

TEST_F(ProblemsListTest, ListsTheFilesProblemsWithTheirSeverityAndCount) {
    EXPECT_EQ(form->Problems()->Header()->text(), "Problemy (6)");
    EXPECT_EQ(Rows(), kFixtureRows);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(List())->text(QAccessible::Name), "Problemy");
    // The header closes the list and gives its room back to the tree.
    const int tree = form->Tree()->height();
    QTest::mouseClick(form->Problems()->Header(), Qt::LeftButton);
    EXPECT_FALSE(List()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return form->Tree()->height() > tree; })) << form->Tree()->height();
    QTest::mouseClick(form->Problems()->Header(), Qt::LeftButton);
    EXPECT_TRUE(List()->isVisible());
    // Nothing found in a file read again: only the header stays, with its count.
    ASSERT_TRUE(QFile::remove(dir.path() + "/zorv.dat"));
    form->Session().Load();
    form->ProblemCheck()->Flush(); // run once the tree is shown
    EXPECT_EQ(form->Problems()->Header()->text(), "Problemy (0)");
    EXPECT_FALSE(List()->isVisible());
}

// Closed, the list stays closed in the next run, and open again once opened.
TEST_F(ProblemsListTest, TheListKeepsItsStateAcrossRuns) {
    const zk::daemon::TZorvID zorv{zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"};
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        form->Problems()->SetOpen(open);
        ASSERT_TRUE(form->close());
        form = std::make_unique<TMainForm>(Prompts{&q}, zorv);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->ProblemCheck()->Flush();
        EXPECT_EQ(form->Problems()->IsOpen(), open);
        EXPECT_EQ(List()->isVisible(), open);
        EXPECT_EQ(form->Problems()->Header()->text(), "Problemy (6)");
    }
}

TEST_F(ProblemsListTest, AnEditThatMendsAProblemShowsOnceTheQuietTimeIsOver) {
    form->Ops().SelectNode(ActionItem(3, 0));
    auto* path = form->findChild<QLineEdit*>("e_r_Run");
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(path->isVisible());
    const auto runRow = kFixtureRows[4];
    QTest::keyClicks(path, "/bin/true");
    // While the user types, the list and the tree stay as they were.
    EXPECT_TRUE(form->ProblemCheck()->Pending());
    EXPECT_EQ(Rows(), kFixtureRows);
    EXPECT_EQ(form->Model()->problemAt(ActionItem(3, 0)), Severity::Blad);
    form->ProblemCheck()->Flush(); // the quiet time is over
    auto mended = kFixtureRows;
    mended.erase(mended.begin() + 4);
    EXPECT_EQ(Rows(), mended);
    EXPECT_EQ(form->Problems()->Header()->text(), "Problemy (5)");
    EXPECT_FALSE(form->Model()->problemAt(ActionItem(3, 0)).has_value());
    EXPECT_FALSE(form->Model()->problemAt(CommandItem(3), true).has_value());
}

TEST_F(ProblemsListTest, EnterAndDoubleClickShowTheRowsItem) {
    // F8 goes to the list, on its first row, from anywhere in the window.
    auto* pcMain = form->findChild<QTabWidget*>("pcMain");
    pcMain->setCurrentIndex(0);
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(pcMain->currentIndex(), 1);
    EXPECT_TRUE(List()->hasFocus());
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));

    struct Case {
        int row;
        bool enter; // else a double click
        TNodeData item;
    };
    const Case cases[] = {
        {0, true, CommandItem(0)},       {1, false, ActionItem(0, 0)}, {2, true, CommandItem(2)},
        {3, false, ConditionItem(1, 0)}, {4, true, ActionItem(3, 0)},  {5, false, CommandItem(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        form->Ops().SelectNode(std::nullopt);
        QTreeWidgetItem* row = List()->topLevelItem(c.row);
        ASSERT_NE(row, nullptr);
        if (c.enter) {
            List()->setCurrentItem(row);
            QTest::keyClick(List(), Qt::Key_Return);
        } else {
            List()->scrollToItem(row);
            const QPoint at = List()->visualItemRect(row).center();
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
        }
        ASSERT_TRUE(form->Ops().Current().has_value());
        EXPECT_EQ(*form->Ops().Current(), c.item);
        EXPECT_EQ(form->Tree()->selectedIndex(), form->Model()->FindNode(c.item));
        EXPECT_EQ(form->Ops().CurrentPageIndex(), PageIndexFor(form->Dane(), c.item));
    }
}

// Whether the rectangle of the image holds a pixel of exactly that colour.
bool HasColour(const QImage& image, const QRect& rect, const QColor& colour) {
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

TEST_F(ProblemsListTest, TheTreeMarksItemsAndTheWorstOfACollapsedCommand) {
    CommandTreeView* tree = form->Tree();
    TreeModel* model = form->Model();
    const auto rowMarks = [&](const TNodeData& item) {
        const QModelIndex index = model->FindNode(item);
        const QImage image = tree->viewport()->grab().toImage();
        // The mark sits on the row's image, at its left: the summary's text cannot be taken for it.
        QRect row = tree->visualRect(index);
        row.setRight(row.left() + 30);
        std::vector<Severity> marks;
        for (Severity s : {Severity::Blad, Severity::Ostrzezenie, Severity::Informacja})
            if (HasColour(image, row, SeverityColor(s)))
                marks.push_back(s);
        return marks;
    };
    using Marks = std::vector<Severity>;
    struct Case {
        TNodeData item;
        Marks marks;
    };
    const Case open[] = {
        {CommandItem(0), {Severity::Ostrzezenie}},
        {ActionItem(0, 0), {Severity::Blad}},
        {CommandItem(1), {Severity::Ostrzezenie}},
        {ConditionItem(1, 0), {Severity::Ostrzezenie}},
        {ActionItem(1, 0), {}},
        {CommandItem(2), {Severity::Informacja}},
        {CommandItem(3), {}},
        {ActionItem(3, 0), {Severity::Blad}},
    };
    for (const Case& c : open) {
        SCOPED_TRACE(model->ItemTypeName(c.item).toStdString() + " " + std::to_string(c.item.iPol));
        EXPECT_EQ(rowMarks(c.item), c.marks);
    }
    // Collapsed, a command shows the worst of its own and its items' findings.
    tree->collapse(model->FindNode(CommandItem(3)));
    tree->collapse(model->FindNode(CommandItem(0)));
    EXPECT_EQ(rowMarks(CommandItem(3)), Marks{Severity::Blad});
    EXPECT_EQ(rowMarks(CommandItem(0)), Marks{Severity::Blad});
    EXPECT_EQ(rowMarks(CommandItem(1)), Marks{Severity::Ostrzezenie});
    // A screen reader hears it too.
    EXPECT_EQ(model->data(model->FindNode(ActionItem(3, 0)), Qt::AccessibleDescriptionRole).toString(),
              "Rozkaz, błąd");
}

} // namespace
