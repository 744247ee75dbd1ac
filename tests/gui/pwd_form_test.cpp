// The password dialog: when OK is possible, what Enter and Escape do, the stored form handed to
// the caller, and that no edit keeps the password once the dialog has closed.

#include "gui_support.h"

#include "dialogs/password_text.h"
#include "dialogs/pwd_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace zk::guitest;

namespace {

class PwdFormTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every TPwdForm below is built only after
    // EnsureApp has been called.
    static void SetUpTestSuite() { EnsureApp(); }
};

// Types `text` key by key; unlike QTest::keyClicks also letters outside Latin-1.
void TypeText(QWidget* w, const QString& text) {
    // Each QChar is sent as one click whose text is that character and whose key is
    // Qt::Key_unknown, so the edit takes it as typed text whatever the key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST_F(PwdFormTest, StartsEmptyWithMaskedFieldsAndTheNotes) {
    TPwdForm form;
    EXPECT_EQ(form.windowTitle(), "Hasło");
    struct Note {
        const char* name;
        QString text;
        QColor color;
    };
    // An invalid, default-built QColor marks a note whose colour is not checked, as for the first
    // two labels.
    for (const Note& n :
         {Note{"Label1", "Hasło:", {}}, Note{"Label2", "Powtórz hasło:", {}},
          Note{"Label3",
               "UWAGA! Wielkość liter nie ma znaczenia. Przy wpisywaniu hasła po blokadzie komputera nie "
               "należy "
               "uzywać żadnych klawiszy specjalnych (jak Shift, Ctrl czy Alt) - więc hasło nie może zawierać "
               "znaków narodowych!",
               QColor(255, 0, 0)},
          Note{"Label4",
               "UWAGA! Nie ma hasła serwisowego. Po zablokowaniu komputera trzeba wpisać hasło albo wcisnąć "
               "reset.",
               QColor(0, 0, 128)},
          Note{"Label5", "Wpisanie w górnych polach pustego hasła uniemożliwi włączenie blokady komputera.",
               QColor(0, 0, 0)}}) {
        SCOPED_TRACE(n.name);
        auto* label = form.findChild<QLabel*>(n.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(VisibleText(label->text()), n.text);
        if (n.color.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), n.color);
        }
    }
    EXPECT_EQ(form.bbOK->text(), "OK");
    EXPECT_EQ(form.bbAnuluj->text(), "Anuluj");
    // findChild confirms that the public members are the children carrying those object names, so
    // a lookup by name reaches the same edits.
    EXPECT_EQ(form.findChild<QLineEdit*>("ePwd"), form.ePwd);
    EXPECT_EQ(form.findChild<QLineEdit*>("ePwd2"), form.ePwd2);

    // Both empty is a valid (if unusable) password.
    EXPECT_TRUE(form.ePwd->text().isEmpty());
    EXPECT_TRUE(form.ePwd2->text().isEmpty());
    // Two empty texts are equal, so OK starts enabled before anything is typed.
    EXPECT_TRUE(form.bbOK->isEnabled());

    TypeText(form.ePwd, "ab1");
    TypeText(form.ePwd2, "ąb");
    // displayText shows one mask character per QChar, so "ab1" gives three and "ąb" two, the
    // national letter included.
    EXPECT_EQ(form.ePwd->displayText(), "***");
    EXPECT_EQ(form.ePwd2->displayText(), "**");
}

TEST_F(PwdFormTest, OkOnlyForTheSameTextWithoutNationalLetters) {
    struct Case {
        QString first;
        QString second;
        bool ok;
        QString stored; // the hand-computed stored form when ok
    };
    // The expected stored text is what Podaj returns after exec; for a rejected case it is an
    // empty QString, so nothing is stored after Escape either.
    for (const Case& c : {
             Case{"Abc123", "Abc123", true, "BE9D9CCECDCC"},
             Case{"K2!-_ .", "K2!-_ .", true, "B4CDDED2A0DFD1"},
             Case{"", "", true, ""},
             Case{"Abc123", "Abd123", false, {}},
             Case{"Abc123", "abc123", false, {}}, // case counts when comparing
             Case{"Abc123", "Abc12", false, {}},
             Case{"", "a", false, {}},
             Case{"zażółć", "zażółć", false, {}},
             Case{"ą", "ą", false, {}},
             Case{"Straße", "Straße", false, {}},
         }) {
        SCOPED_TRACE((c.first + " / " + c.second).toStdString());
        TPwdForm form;
        bool done = false;
        // The lambda runs against the dialog that exec opens, and the test later requires `done`
        // to be true, which confirms that the lambda ran.
        AnswerNextModal<TPwdForm>(
            [&](TPwdForm* d) {
                TypeText(d->ePwd, c.first);
                TypeText(d->ePwd2, c.second);
                EXPECT_EQ(d->bbOK->isEnabled(), c.ok);
                // Return from the second edit closes the dialog only when OK is possible. The
                // visibility check tells the two outcomes apart, and Escape then closes the dialog
                // so that exec returns Rejected instead of blocking.
                QTest::keyClick(d->ePwd2, Qt::Key_Return);
                if (d->isVisible()) {
                    EXPECT_FALSE(c.ok);
                    QTest::keyClick(d->ePwd2, Qt::Key_Escape);
                }
            },
            &done);
        const int result = form.exec();
        EXPECT_TRUE(done);
        EXPECT_EQ(result, c.ok ? QDialog::Accepted : QDialog::Rejected);
        // For "zażółć" both texts match, yet OK stays disabled and Podaj stays empty.
        EXPECT_EQ(form.Podaj(), c.stored);
    }
}

TEST_F(PwdFormTest, EveryWayOfClosingEmptiesTheEdits) {
    struct Case {
        const char* how;
        std::function<void(TPwdForm*)> close;
        int result;
    };
    for (const Case& c : {
             // Key_Enter (keypad) is used here and Key_Return in the other tests, so both Enter
             // keys are covered.
             Case{"Enter in ePwd", [](TPwdForm* d) { QTest::keyClick(d->ePwd, Qt::Key_Enter); },
                  QDialog::Accepted},
             Case{"click OK", [](TPwdForm* d) { QTest::mouseClick(d->bbOK, Qt::LeftButton); },
                  QDialog::Accepted},
             Case{"Escape in ePwd2", [](TPwdForm* d) { QTest::keyClick(d->ePwd2, Qt::Key_Escape); },
                  QDialog::Rejected},
             Case{"Escape on OK", [](TPwdForm* d) { QTest::keyClick(d->bbOK, Qt::Key_Escape); },
                  QDialog::Rejected},
             Case{"click Anuluj", [](TPwdForm* d) { QTest::mouseClick(d->bbAnuluj, Qt::LeftButton); },
                  QDialog::Rejected},
             Case{"window closed", [](TPwdForm* d) { d->close(); }, QDialog::Rejected},
         }) {
        SCOPED_TRACE(c.how);
        TPwdForm form;
        bool done = false;
        AnswerNextModal<TPwdForm>(
            [&](TPwdForm* d) {
                TypeText(d->ePwd, "A1");
                TypeText(d->ePwd2, "A1");
                // The checks after close run inside the modal loop, before exec returns, so the
                // edits must be cleared by the closing itself.
                c.close(d);
                // Emptied at once, not later when the dialog is destroyed.
                EXPECT_FALSE(d->isVisible());
                EXPECT_EQ(d->ePwd->text(), "");
                EXPECT_EQ(d->ePwd2->text(), "");
            },
            &done);
        const int result = form.exec();
        EXPECT_TRUE(done);
        EXPECT_EQ(result, c.result);
        // Only an accepted close yields a stored form: "A1" gives the four characters "BECE", two
        // per typed character.
        EXPECT_EQ(form.Podaj(), c.result == QDialog::Accepted ? "BECE" : "");
    }
}

// A pasted password longer than Qt's default limit of an edit (32,767) is stored whole.
TEST_F(PwdFormTest, ALongPastedPasswordIsStoredWhole) {
    // 13,334 repeats of three characters make 40,002, above QLineEdit's default maxLength of
    // 32,767. insert puts the whole text in with one call.
    const QString typed = QStringLiteral("Ab1").repeated(13334); // 40,002 characters
    bool done = false;
    AnswerNextModal<TPwdForm>(
        [&](TPwdForm* d) {
            d->ePwd->insert(typed);
            d->ePwd2->insert(typed);
            // This holds only if the form's edits accept more than the default limit.
            EXPECT_EQ(d->ePwd->text().size(), typed.size());
            QTest::keyClick(d->ePwd2, Qt::Key_Return);
        },
        &done);
    // AskPassword creates and runs the dialog itself, and the answer lambda reaches that dialog as
    // the next modal widget.
    const std::optional<QString> stored = zk::dialogs::AskPassword(nullptr);
    EXPECT_TRUE(done);
    ASSERT_TRUE(stored);
    // The stored form has two characters per typed character, so 40,002 typed characters give
    // 80,004.
    EXPECT_EQ(stored->size(), 2 * typed.size());
    // EXPECT_TRUE on == keeps gtest from printing both 80,004-character strings when the check
    // fails.
    EXPECT_TRUE(*stored == QStringLiteral("BE9DCE").repeated(13334));
}

TEST_F(PwdFormTest, AskPasswordRunsTheWholeExchange) {
    struct Case {
        QString typed;
        int key;
        std::optional<QString> stored;
    };
    for (const Case& c : {
             Case{"Haslo12345", Qt::Key_Return, QString("B79E8C9390CECDCCCBCA")},
             Case{"", Qt::Key_Return, QString("")}, // an empty stored text, not "no answer"
             Case{"Haslo12345", Qt::Key_Escape, std::nullopt},
         }) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(c.key));
        // QPointer becomes null once the QObject is destroyed, so after AskPassword returns it
        // shows whether the dialog still exists.
        QPointer<TPwdForm> seen;
        bool done = false;
        AnswerNextModal<TPwdForm>(
            [&](TPwdForm* d) {
                seen = d;
                TypeText(d->ePwd, c.typed);
                TypeText(d->ePwd2, c.typed);
                // The int is cast back to Qt::Key because QTest::keyClick takes the enum.
                QTest::keyClick(d->ePwd, Qt::Key(c.key));
            },
            &done);
        const std::optional<QString> stored = zk::dialogs::AskPassword(nullptr);
        EXPECT_TRUE(done);
        // Escape yields nullopt; Return yields the stored form, even when it is empty.
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(seen.isNull()); // destroyed either way
    }
}

} // namespace
