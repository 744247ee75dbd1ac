// Every fixed dialog asks for a title with the close button only: no minimize or maximize button.

#include "gui_support.h"

#include "dialogs/key_form.h"
#include "dialogs/porownanie_form.h"
#include "dialogs/pwd_form.h"
#include "dialogs/typ_sel_form.h"
#include "dialogs/ust_okienka_form.h"
#include "editor/dialog_questions.h"
#include "editor/start_sequence.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <memory>

namespace {

void ExpectFixedWindow(QWidget* d) {
    const Qt::WindowFlags f = d->windowFlags();
    // Without the customize hint the window manager adds its own buttons.
    EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    // The size follows the contents and cannot be changed.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
}

TEST(DialogWindows, FixedDialogsHaveOnlyACloseButton) {
    zk::guitest::EnsureApp();
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<TTypSelForm>());
    dialogs.push_back(std::make_unique<TUstOkienkaForm>());
    dialogs.push_back(std::make_unique<TPwdForm>());
    dialogs.push_back(std::make_unique<TKeyForm>());
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->show();
        ExpectFixedWindow(d.get());
        d->hide();
    }
}

// The question and error boxes too, as they show.
// The question about a file changed on disk: "Porównaj" shows both versions with the differing
// lines marked, then asks again; "Wczytaj plik" reads the file.
TEST(DialogWindows, AChangedFileCanBeComparedBeforeChoosing) {
    zk::guitest::EnsureApp();
    zk::editor::DialogQuestions questions(nullptr);
    int compared = -1;
    bool first = false, second = false, third = false;
    zk::guitest::AnswerNextModal<QMessageBox>(
        [&](QMessageBox* box) {
            ExpectFixedWindow(box);
            zk::guitest::AnswerNextModal<TPorownanieForm>(
                [&](TPorownanieForm* f) {
                    compared = f->MarkedLines(f->mPlik) * 10 + f->MarkedLines(f->mEdytor);
                    zk::guitest::AnswerNextModal<QMessageBox>(
                        [](QMessageBox* again) { again->findChild<QPushButton*>("bbWczytaj")->click(); }, &third);
                    f->accept();
                },
                &second);
            box->findChild<QPushButton*>("bbPorownaj")->click();
        },
        &first);
    const auto choice = questions.AskAboutChange(QStringLiteral("/x/zorv.dat"), QStringLiteral("A\nB\nC\n"),
                                                 QStringLiteral("A\nX\nY\nC\n"));
    EXPECT_TRUE(first && second && third);
    EXPECT_EQ(compared, 12); // B on disk; X and Y in the editor
    EXPECT_EQ(choice, zk::editor::ChangeNotice::Choice::Reload);
}

TEST(DialogWindows, MessageBoxesHaveOnlyACloseButton) {
    zk::guitest::EnsureApp();
    zk::editor::DialogQuestions questions(nullptr);
    const std::function<void()> asks[] = {
        [&] { questions.Ask(QStringLiteral("?"), QStringLiteral("Potwierdzenie")); },
        [&] { questions.AskYesNoCancel(QStringLiteral("?"), QStringLiteral("ZorvKonf")); },
        [&] { questions.Error(QStringLiteral("!"), QStringLiteral("Błąd")); },
    };
    for (const auto& ask : asks) {
        bool done = false;
        zk::guitest::AnswerNextModal<QMessageBox>(
            [](QMessageBox* box) {
                SCOPED_TRACE(box->objectName().toStdString());
                ExpectFixedWindow(box);
                box->done(0);
            },
            &done);
        ask();
        EXPECT_TRUE(done);
    }
}

} // namespace

namespace {

TEST(Translations, StandardButtonsSpeakPolish) {
    QApplication* app = zk::guitest::EnsureApp();
    ASSERT_TRUE(zk::editor::InstallPolishTranslations(*app)) << "Qt's Polish translations are not installed";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Potwierdzenie"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QString yes = box.button(QMessageBox::Yes)->text();
    QString no = box.button(QMessageBox::No)->text();
    QString cancel = box.button(QMessageBox::Cancel)->text();
    // Leave the other tests with the texts they started with.
    for (QTranslator* t : app->findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    EXPECT_EQ(yes.remove(u'&'), "Tak");
    EXPECT_EQ(no.remove(u'&'), "Nie");
    EXPECT_EQ(cancel.remove(u'&'), "Anuluj");
}

} // namespace
