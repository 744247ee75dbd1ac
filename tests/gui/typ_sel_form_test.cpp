// The type selection dialog on its own: loading, the description following the selection, Enter
// and Escape from any control, and a preselection outside the list.

#include "gui_support.h"

#include "dialogs/typ_sel_form.h"
#include "editor/dialog_questions.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace zk::guitest;
using zk::editor::TypeDescriptions;
using zk::editor::TypeKind;
using zk::editor::TypeNames;

namespace {

class TypSelFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
};

// Opens the dialog modally, runs `answer` inside it, and gives the result and Podaj.
std::pair<int, int> RunModal(TTypSelForm& form, std::function<void(TTypSelForm*)> answer) {
    bool done = false;
    AnswerNextModal<TTypSelForm>(std::move(answer), &done);
    const int result = form.exec();
    EXPECT_TRUE(done);
    return {result, form.Podaj()};
}

TEST_F(TypSelFormTest, ConditionListWithIfVarPreselected) {
    TTypSelForm form;
    // Preselection 2 shows "IfVar" and its description straight after Ustaw, before any selection
    // change happens.
    form.Ustaw(TypeNames(TypeKind::Condition), TypeDescriptions(TypeKind::Condition), 2);
    EXPECT_EQ(form.windowTitle(), "Typ polecenia");
    // The condition list has seven entries.
    EXPECT_EQ(form.cbTKlaw->count(), 7);
    EXPECT_EQ(form.cbTKlaw->currentText(), "IfVar");
    EXPECT_EQ(form.l_Info->text(), "warunek: porównanie wartości zmiennej z zadaną daje logiczną prawde");
    EXPECT_EQ(VisibleText(form.findChild<QLabel*>("Label1")->text()), "Wybierz:");
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text(), "Info:");
    EXPECT_EQ(form.bbOK->text(), "OK");
    EXPECT_EQ(form.bbAnuluj->text(), "Anuluj");
    // The width is fixed, so a layout change that stretches or shrinks the combo box fails here.
    EXPECT_EQ(form.cbTKlaw->width(), 193);

    // The description follows the selection at once.
    form.cbTKlaw->setCurrentIndex(3);
    EXPECT_EQ(form.l_Info->text(), "warunek: komputer jest (nie)zablokowany");
    EXPECT_EQ(form.Podaj(), 3);
}

TEST_F(TypSelFormTest, EnterConfirmsAndEscapeCancelsFromAnyControl) {
    struct Case {
        int key;
        const char* focus;
        int result;
    };
    // Enter accepts even when bbAnuluj has focus, and Escape rejects even when bbOK has focus, so
    // the focused button never decides the outcome.
    for (const Case c : {Case{Qt::Key_Return, "cbTKlaw", QDialog::Accepted},
                         Case{Qt::Key_Enter, "bbAnuluj", QDialog::Accepted},
                         Case{Qt::Key_Escape, "cbTKlaw", QDialog::Rejected},
                         Case{Qt::Key_Escape, "bbOK", QDialog::Rejected}}) {
        SCOPED_TRACE(c.focus);
        TTypSelForm form;
        // The list starts at 0, and the single Key_Down inside the dialog moves it to 1, which is
        // why every case expects Podaj 1 and that entry's description.
        form.Ustaw(TypeNames(TypeKind::Action), TypeDescriptions(TypeKind::Action), 0);
        const auto [result, podaj] = RunModal(form, [&](TTypSelForm* d) {
            QTest::keyClick(d->cbTKlaw, Qt::Key_Down); // MapSysKey
            QTest::keyClick(d->findChild<QWidget*>(c.focus), Qt::Key(c.key));
        });
        EXPECT_EQ(result, c.result);
        // A rejected dialog keeps the index the user moved to; cancelling does not restore the
        // preselection of 0.
        EXPECT_EQ(podaj, 1);
        EXPECT_EQ(form.l_Info->text(), "Emuluje wciśnięcie przycisku specjalnego.");
    }
}

TEST_F(TypSelFormTest, APreselectionOutsideTheListYieldsNoType) {
    // Each value is outside the command list on one side or the other. Each one must leave the
    // selection at -1, the description empty and OK disabled.
    for (int wybr : {-1, 8, 1000}) {
        SCOPED_TRACE(wybr);
        TTypSelForm form;
        form.Ustaw(TypeNames(TypeKind::Command), TypeDescriptions(TypeKind::Command), wybr);
        EXPECT_EQ(form.Podaj(), -1);
        EXPECT_TRUE(form.l_Info->text().isEmpty());
        EXPECT_FALSE(form.bbOK->isEnabled());
        // Enter cannot confirm "no type": the dialog stays open until Escape.
        const auto [result, podaj] = RunModal(form, [](TTypSelForm* d) {
            QTest::keyClick(d->cbTKlaw, Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            QTest::keyClick(d->cbTKlaw, Qt::Key_Escape);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(podaj, -1);
    }
    // Picking an entry afterwards enables OK; descriptions shorter than the list leave it empty.
    TTypSelForm form;
    // Two names and a single description, with preselection 5 out of range. Picking index 1
    // enables OK, but there is no description at that index, so l_Info stays empty; index 0 shows
    // "opis A".
    form.Ustaw({"A", "B"}, {"opis A"}, 5);
    form.cbTKlaw->setCurrentIndex(1);
    EXPECT_TRUE(form.bbOK->isEnabled());
    EXPECT_TRUE(form.l_Info->text().isEmpty());
    form.cbTKlaw->setCurrentIndex(0);
    EXPECT_EQ(form.l_Info->text(), "opis A");
}

TEST_F(TypSelFormTest, TheEditorAsksThroughTheDialog) {
    // ChooseType shows TTypSelForm. With action kind and preselection 14, the answer sees 18
    // entries with "Delay" current, moves up one and confirms, so 13 comes back. Escape on the
    // command list gives nullopt instead of an index.
    zk::editor::DialogQuestions q;
    bool done = false;
    AnswerNextModal<TTypSelForm>(
        [](TTypSelForm* d) {
            EXPECT_EQ(d->cbTKlaw->count(), 18);
            EXPECT_EQ(d->cbTKlaw->currentText(), "Delay");
            QTest::keyClick(d->cbTKlaw, Qt::Key_Up);
            QTest::keyClick(d->cbTKlaw, Qt::Key_Return);
        },
        &done);
    EXPECT_EQ(q.ChooseType(TypeKind::Action, 14), std::optional<int>(13));
    EXPECT_TRUE(done);
    AnswerNextModal<TTypSelForm>([](TTypSelForm* d) { QTest::keyClick(d->cbTKlaw, Qt::Key_Escape); }, &done);
    EXPECT_EQ(q.ChooseType(TypeKind::Command, 0), std::nullopt);
    EXPECT_TRUE(done);
}

} // namespace

namespace {

// Every description of the three kinds is selected in turn and laid out with the label's font,
// wrapped at the label's width. The 100000-pixel height leaves the wrap unbounded vertically, so
// the measured box must fit inside the label in both height and width or the text would be
// clipped.
TEST(TypSelFormFit, EveryDescriptionFitsItsBox) {
    // This test is outside the fixture, so it calls EnsureApp itself.
    zk::guitest::EnsureApp();
    for (TypeKind kind : {TypeKind::Command, TypeKind::Condition, TypeKind::Action}) {
        TTypSelForm form;
        const QStringList infos = TypeDescriptions(kind);
        form.Ustaw(TypeNames(kind), infos, 0);
        const QFontMetrics fm(form.l_Info->font());
        for (int i = 0; i < infos.size(); ++i) {
            form.cbTKlaw->setCurrentIndex(i);
            ASSERT_EQ(form.l_Info->text(), infos[i]);
            const QRect need = fm.boundingRect(QRect(0, 0, form.l_Info->width(), 100000),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, infos[i]);
            EXPECT_LE(need.height(), form.l_Info->height()) << infos[i].toStdString();
            EXPECT_LE(need.width(), form.l_Info->width()) << infos[i].toStdString();
        }
    }
}

} // namespace
