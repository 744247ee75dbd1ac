// The window placement dialog: the position grid, the margin fields of a centred axis, numbers
// that do not convert, the transparency option the caller may lock, and Enter and Escape.

#include "gui_support.h"

#include "dialogs/ust_okienka_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace zk::guitest;
using zk::dialogs::EditPlacement;

namespace {

class UstOkienkaFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
};

// The defaults are distinct non-zero values (11, -22, 33), so a field that gets swapped, zeroed or
// copied into another shows up in the equality checks.
TUstOkienka Ust(TUstOkienkaH h, TUstOkienkaV v, int32_t x = 11, int32_t y = -22, bool transparent = false,
                int32_t czas = 33) {
    TUstOkienka u;
    u.pozH = h;
    u.pozV = v;
    u.margines = {x, y};
    u.Transparent = transparent;
    u.CzasWysw = czas;
    return u;
}

// findChild searches all descendants by object name and gives nullptr when there is no match.
QRadioButton* Rb(const TUstOkienkaForm& form, const char* name) {
    return form.findChild<QRadioButton*>(name);
}

// The result is a list rather than a flag, so tests can tell "none checked" apart from "more than
// one checked".
QStringList CheckedButtons(const TUstOkienkaForm& form) {
    QStringList names;
    for (QRadioButton* b : form.gbPoz->findChildren<QRadioButton*>())
        if (b->isChecked())
            names << b->objectName();
    return names;
}

TEST_F(UstOkienkaFormTest, CaptionsAndAFixedSize) {
    TUstOkienkaForm form;
    EXPECT_EQ(form.windowTitle(), "Ustawienia okna");
    struct Text {
        const char* name;
        QString text;
    };
    // ASSERT_NE stops at a missing label before its text is read.
    for (const Text& t : {
             Text{"lX", "X:"},
             Text{"lY", "Y:"},
             Text{"Label1", "(kolor \"przeźroczysty\" jest brany z dolnego-lewego piksela obrazka)"},
             Text{"Label2", "Czas wyświetlania: [s]"},
             Text{"Label3",
                  "(czas w sekundach; podanie \"0\" oznacza że okno będzie wyświetlane bez limitu czasu)"},
         }) {
        SCOPED_TRACE(t.name);
        auto* label = form.findChild<QLabel*>(t.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(VisibleText(label->text()), t.text);
    }
    EXPECT_EQ(VisibleText(form.findChild<QGroupBox*>("gbPoz")->title()), "Pozycja na ekranie");
    EXPECT_EQ(form.findChild<QGroupBox*>("gbMargines")->title(), "Margines od krawędzi");
    EXPECT_EQ(VisibleText(form.findChild<QCheckBox*>("cbTransparent")->text()), "Przeźroczystość włączona");
    EXPECT_EQ(form.findChild<QPushButton*>("bbOK")->text(), "OK");
    EXPECT_EQ(form.findChild<QPushButton*>("bbAnuluj")->text(), "Anuluj");
    for (const char* edit : {"eX", "eY", "eCzasWysw"})
        EXPECT_NE(form.findChild<QLineEdit*>(edit), nullptr) << edit;

    // The sizes are checked only after the window is exposed, once layout has run. Equal minimum
    // and maximum mean the dialog cannot be resized, and its actual size must be that fixed size.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.size(), form.minimumSize());
}

TEST_F(UstOkienkaFormTest, ThePositionChecksItsButtonInTheGrid) {
    TUstOkienkaForm form;
    auto* grid = qobject_cast<QGridLayout*>(form.gbPoz->layout());
    ASSERT_NE(grid, nullptr);
    struct Case {
        TUstOkienkaH h;
        TUstOkienkaV v;
        const char* button;
        int row;
        int column;
    };
    // Button rb_N sits at column N/3 and row N%3. For example, rb_7 is at row 1, column 2, which
    // is uhRight with uvCenter; rb_2 is at row 2, column 0, which is uhLeft with uvBottom.
    for (const Case& c : {Case{uhLeft, uvTop, "rb_0", 0, 0}, Case{uhLeft, uvBottom, "rb_2", 2, 0},
                          Case{uhCenter, uvTop, "rb_3", 0, 1}, Case{uhCenter, uvCenter, "rb_4", 1, 1},
                          Case{uhRight, uvCenter, "rb_7", 1, 2}, Case{uhRight, uvBottom, "rb_8", 2, 2}}) {
        SCOPED_TRACE(c.button);
        form.Ustaw(Ust(c.h, c.v));
        EXPECT_EQ(CheckedButtons(form), QStringList{c.button});
        // Columns are left, centre, right; rows are top, middle, bottom.
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // indexOf turns the button into a layout index, and getItemPosition turns that index into
        // a grid cell.
        grid->getItemPosition(grid->indexOf(Rb(form, c.button)), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        // With the margins left untouched, Podaj returns exactly what Ustaw was given.
        EXPECT_EQ(form.Podaj(), Ust(c.h, c.v));
    }
    // There are nine buttons, one for each horizontal and vertical pair.
    EXPECT_EQ(form.gbPoz->findChildren<QRadioButton*>().size(), 9);

    // A position without a button (read from a damaged file) checks none and is returned as it was.
    const TUstOkienka odd = Ust(TUstOkienkaH(7), uvTop);
    form.Ustaw(odd);
    EXPECT_TRUE(CheckedButtons(form).isEmpty());
    EXPECT_EQ(form.Podaj(), odd);
}

TEST_F(UstOkienkaFormTest, ClickingAPositionGreysTheMarginsOfACentredAxis) {
    TUstOkienkaForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Enabled edits are expected to use the Base colour and disabled ones the Button colour. If
    // the style gave both the same colour, the colour checks below would prove nothing, so the
    // test asserts they differ.
    const QColor windowColor = form.palette().color(QPalette::Base);
    const QColor faceColor = form.palette().color(QPalette::Button);
    ASSERT_NE(windowColor, faceColor);
    struct Case {
        TUstOkienka start;
        const char* click;
        TUstOkienkaH h;
        TUstOkienkaV v;
        bool xEnabled;
        bool yEnabled;
    };
    // A centred axis disables its own margin: horizontal centre greys X, vertical centre greys Y.
    // For example, rb_3 (centre, top) greys only X, and moving from (centre, centre) to rb_8
    // enables both again.
    for (const Case& c : {
             Case{Ust(uhRight, uvBottom), "rb_4", uhCenter, uvCenter, false, false},
             Case{Ust(uhRight, uvBottom), "rb_3", uhCenter, uvTop, false, true},
             Case{Ust(uhCenter, uvCenter), "rb_1", uhLeft, uvCenter, true, false},
             Case{Ust(uhCenter, uvCenter), "rb_8", uhRight, uvBottom, true, true},
             Case{Ust(uhCenter, uvTop), "rb_2", uhLeft, uvBottom, true, true},
         }) {
        SCOPED_TRACE(c.click);
        form.Ustaw(c.start);
        // A real click drives the change through the form's own button handling, not through
        // Ustaw.
        QTest::mouseClick(Rb(form, c.click), Qt::LeftButton);
        EXPECT_EQ(CheckedButtons(form), QStringList{c.click});
        EXPECT_EQ(form.eX->isEnabled(), c.xEnabled);
        EXPECT_EQ(form.lX->isEnabled(), c.xEnabled);
        EXPECT_EQ(form.eY->isEnabled(), c.yEnabled);
        EXPECT_EQ(form.lY->isEnabled(), c.yEnabled);
        // Only the Base colour of the edit is compared; the label is checked through isEnabled
        // alone.
        EXPECT_EQ(form.eX->palette().color(QPalette::Base), c.xEnabled ? windowColor : faceColor);
        EXPECT_EQ(form.eY->palette().color(QPalette::Base), c.yEnabled ? windowColor : faceColor);
        const TUstOkienka got = form.Podaj();
        EXPECT_EQ(got.pozH, c.h);
        EXPECT_EQ(got.pozV, c.v);
    }
}

TEST_F(UstOkienkaFormTest, MarginsOfACentredAxisAreStillRead) {
    TUstOkienkaForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Ustaw(Ust(uhLeft, uvTop, 15, -7));
    // Selecting all first makes the typed "25" replace "15" instead of being added to it.
    form.eX->selectAll();
    QTest::keyClicks(form.eX, "25");
    // Centring both axes greys X after the edit. Podaj still reads 25 from the disabled field and
    // keeps -7 in Y.
    QTest::mouseClick(Rb(form, "rb_4"), Qt::LeftButton);
    ASSERT_FALSE(form.eX->isEnabled());
    EXPECT_EQ(form.eX->text(), "25");
    EXPECT_EQ(form.eY->text(), "-7");
    EXPECT_EQ(form.Podaj(), Ust(uhCenter, uvCenter, 25, -7));
}

TEST_F(UstOkienkaFormTest, TextThatIsNotA32BitNumberKeepsThePreviousValue) {
    struct Field {
        const char* edit;
        // Each field is reached through a member pointer. Either value, for a member of
        // TUstOkienka, or point, for a member of margines, is set, never both.
        int32_t TUstOkienka::*value;
        int32_t TPoint::*point;
    };
    struct Case {
        QString text;
        std::optional<int32_t> value; // nullopt: the previous value stays
    };
    // The accepted range is exactly int32: 2147483647 and -2147483648 convert, while one beyond
    // either end fails. Empty text, trailing letters and decimals fail as well.
    const Case cases[] = {
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"3.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-5", -5}, // no range checks: negative values are kept as typed
        {"0", 0},
    };
    for (const Field& f : {Field{"eX", nullptr, &TPoint::X}, Field{"eY", nullptr, &TPoint::Y},
                           Field{"eCzasWysw", &TUstOkienka::CzasWysw, nullptr}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.edit) + " = " + c.text.toStdString());
            // A fresh form for each pair means an earlier bad entry cannot leak into the next
            // case.
            TUstOkienkaForm form;
            const TUstOkienka before = Ust(uhRight, uvBottom, 11, -22, false, 33);
            form.Ustaw(before);
            form.findChild<QLineEdit*>(f.edit)->setText(c.text);
            const TUstOkienka got = form.Podaj();
            TUstOkienka expected = before;
            // slot is the one field of expected that this edit controls. It is overwritten only
            // when the case converts; otherwise it keeps the value from before.
            int32_t& slot = f.value ? expected.*f.value : expected.margines.*f.point;
            slot = c.value.value_or(slot);
            EXPECT_EQ(got, expected);
        }
    }
}

TEST_F(UstOkienkaFormTest, ALockedTransparencyStillShowsAndReturnsTheStoredValue) {
    struct Case {
        bool stored;
        bool allowed;
        bool returned; // after a click on the check box
    };
    // With allowed false the box is disabled, the click does nothing, and the stored value comes
    // back either way. With allowed true the click toggles it.
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true},
                          Case{true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " allowed " + std::to_string(c.allowed));
        bool done = false;
        AnswerNextModal<TUstOkienkaForm>(
            [&](TUstOkienkaForm* d) {
                EXPECT_EQ(d->cbTransparent->isEnabled(), c.allowed);
                EXPECT_EQ(d->cbTransparent->isChecked(), c.stored);
                // On the box itself: the widget is wider than what reacts to clicks.
                QTest::mouseClick(d->cbTransparent, Qt::LeftButton, {},
                                  QPoint(8, d->cbTransparent->height() / 2));
                // Return in an edit field confirms the dialog, so EditPlacement must return a
                // value.
                QTest::keyClick(d->eX, Qt::Key_Return);
            },
            &done);
        // The third argument of EditPlacement enables or locks the check box.
        const auto got = EditPlacement(nullptr, Ust(uhLeft, uvTop, 1, 2, c.stored, 3), c.allowed);
        EXPECT_TRUE(done);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, Ust(uhLeft, uvTop, 1, 2, c.returned, 3));
    }
}

TEST_F(UstOkienkaFormTest, EnterConfirmsAndEscapeCancelsFromAnyControl) {
    struct Case {
        int key;
        const char* focus;
        bool confirmed;
    };
    // Return confirms from edits, radio buttons, the check box and even bbAnuluj. Escape cancels
    // from an edit, a radio button and bbOK.
    for (const Case& c : {Case{Qt::Key_Return, "eX", true}, Case{Qt::Key_Enter, "eCzasWysw", true},
                          Case{Qt::Key_Return, "rb_5", true}, Case{Qt::Key_Return, "cbTransparent", true},
                          Case{Qt::Key_Return, "bbAnuluj", true}, Case{Qt::Key_Escape, "eY", false},
                          Case{Qt::Key_Escape, "rb_0", false}, Case{Qt::Key_Escape, "bbOK", false}}) {
        SCOPED_TRACE(c.focus);
        QPointer<TUstOkienkaForm> seen;
        bool done = false;
        AnswerNextModal<TUstOkienkaForm>(
            [&](TUstOkienkaForm* d) {
                seen = d;
                // rb_5 is column 1, row 2, which is uhCenter with uvBottom. That centres X, so eX
                // is greyed but still keeps 11.
                QTest::mouseClick(Rb(*d, "rb_5"), Qt::LeftButton); // centre column, bottom row
                d->eY->selectAll();
                QTest::keyClicks(d->eY, "40");
                QTest::keyClicks(d->eCzasWysw, "s"); // "33s" is not a number: 33 stays
                QWidget* focus = d->findChild<QWidget*>(c.focus);
                ASSERT_NE(focus, nullptr);
                // Focus is set explicitly so the key press reaches the control named by the case.
                focus->setFocus();
                QTest::keyClick(focus, Qt::Key(c.key));
            },
            &done);
        const auto got = EditPlacement(nullptr, Ust(uhRight, uvTop, 11, -22, true, 33), true);
        EXPECT_TRUE(done);
        // QPointer clears itself when the dialog is deleted, which shows EditPlacement destroys
        // the dialog after both accept and reject.
        EXPECT_TRUE(seen.isNull()); // destroyed either way
        // The confirmed value combines the click (centre, bottom), the untouched X of 11, the
        // typed Y of 40, and the transparency and time that were passed in.
        EXPECT_EQ(got, c.confirmed ? std::optional(Ust(uhCenter, uvBottom, 11, 40, true, 33)) : std::nullopt);
    }
}

} // namespace
