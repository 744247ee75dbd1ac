// The key capture dialog on its own: the lines made from the reports in both modes, which line is
// selected and when OK is possible, clearing, double click, Enter and Escape as captured keys, and
// the two runs the editor wraps (one key, a macro) with the open dialog handed to the caller.

#include "gui_support.h"

#include "dialogs/key_form.h"
#include "widgets/qx_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <utility>
#include <variant>
#include <vector>

using namespace zk::guitest;

namespace {

// Each test makes its own TKeyForm; the fixture only makes sure the single QApplication exists
// before the first of them. The window storage is emptied before each test starts, so a box
// remembered by one test never reaches the next.
class KeyFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }
};

// Builds a report as the main window would pass it on: the key's two codes, the flags and whether
// it was a press. Flags are kept as given, and the tests compare whole reports, so they must match
// exactly.
TKeyCopyData Report(uint32_t vk, uint32_t scan, bool down, uint32_t flags = 0) {
    TKeyCopyData r;
    r.Key = {vk, scan};
    r.flags = flags;
    r.down = down;
    return r;
}

// The releases here carry 0x80 in their flags and the presses do not, so that a release is a full
// copy of its own report and not just a press with `down` cleared.
const TKeyCopyData ADown = Report(65, 30, true);
const TKeyCopyData AUp = Report(65, 30, false, 0x80);
const TKeyCopyData BDown = Report(66, 48, true);
const TKeyCopyData BUp = Report(66, 48, false, 0x80);
const TKeyCopyData CDown = Report(67, 46, true);
const TKeyCopyData LShiftDown = Report(160, 42, true);
const TKeyCopyData LShiftUp = Report(160, 42, false, 0x80);
const TKeyCopyData ReturnDown = Report(13, 28, true);
const TKeyCopyData EscapeDown = Report(27, 1, true);

// The modifiers and the T of Ctrl+Alt+T as Zorv reports them.
const TKeyCopyData LCtrlDown = Report(162, 29, true);
const TKeyCopyData LCtrlUp = Report(162, 29, false, 0x80);
const TKeyCopyData LAltDown = Report(164, 56, true, 0x20);
const TKeyCopyData LAltUp = Report(164, 56, false, 0xA0);
const TKeyCopyData RCtrlDown = Report(163, 29, true, 0x01);
const TKeyCopyData RShiftDown = Report(161, 54, true);
const TKeyCopyData TDown = Report(84, 20, true);
const TKeyCopyData TUp = Report(84, 20, false, 0x80);

// The lInfo texts of the two modes, compared character for character, so they must follow any
// change to the dialog's wording.
const QString kSingleInfo = QStringLiteral("Wybierz klawisz na liście i kliknij OK.");
const QString kMacroInfo = QStringLiteral("Po zarestrowaniu makra wciśnij OK.");

// The texts of the list's lines, as the list shows them.
QStringList Lines(const TKeyForm& form) {
    // Reads the model's display text row by row, so the check covers what the list shows and not
    // just what Klawisze holds.
    QStringList lines;
    const QAbstractItemModel* model = form.lbKeys->model();
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row, 0).data(Qt::DisplayRole).toString();
    return lines;
}

// The first selected row, or -1 when nothing is selected. The cases use -1 to mean that no line is
// chosen.
int Selected(const TKeyForm& form) {
    const QModelIndexList rows = form.lbKeys->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The rectangle is in the viewport's coordinates, so clicks at this point must go to
// lbKeys->viewport() and not to the list itself.
QPoint LineCentre(const TKeyForm& form, int row) {
    return form.lbKeys->visualRect(form.lbKeys->model()->index(row, 0)).center();
}

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClick(QWidget* w, QPoint pos) {
    QTest::mousePress(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(w, Qt::LeftButton, {}, pos);
}

// A point of the list below its last line.
QPoint BelowLines(const TKeyForm& form) {
    return {10, form.lbKeys->model()->rowCount() * 16 + 8};
}

TEST_F(KeyFormTest, CaptionsModeTextsAndLayout) {
    TKeyForm form;
    EXPECT_EQ(form.windowTitle(), "Key");
    struct Text {
        const char* name;
        QString text;
    };
    EXPECT_EQ(form.QXLNtbTit->Caption(), "Kody wciskanych klawiszy:");
    // A table with one entry, so another label's text can be added as one more pair.
    for (const Text& t : {Text{"lInfo", kSingleInfo}}) {
        auto* label = form.findChild<QLabel*>(t.name);
        ASSERT_NE(label, nullptr) << t.name;
        EXPECT_EQ(label->text(), t.text) << t.name;
    }
    for (const Text& t : {Text{"bbWyczysc", "Wyczyść"}, Text{"bbOK", "OK"}, Text{"bbAnuluj", "Anuluj"}}) {
        auto* button = form.findChild<QPushButton*>(t.name);
        ASSERT_NE(button, nullptr) << t.name;
        EXPECT_EQ(button->text(), t.text) << t.name;
    }
    // The public member and the widget found by its object name are one and the same, so tests
    // that reach it either way touch one list.
    ASSERT_EQ(form.findChild<QListView*>("lbKeys"), form.lbKeys);
    EXPECT_EQ(form.QXLNtbTit->FontColor(), QColor(0, 0, 128));
    EXPECT_EQ(form.QXLNtbTit->TypGradientuTla(), zk::widgets::tgPionowy);
    EXPECT_TRUE(form.QXLNtbTit->font().bold());
    EXPECT_TRUE(form.lInfo->wordWrap());
    EXPECT_TRUE(form.bbOK->isEnabled());
    EXPECT_EQ(form.lbKeys->model()->rowCount(), 0);
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // The mode text follows the mode.
    for (const auto& [klawisz, info] : {std::pair{false, kMacroInfo}, std::pair{true, kSingleInfo}}) {
        form.UstawTyp(klawisz);
        EXPECT_EQ(form.Klawisz(), klawisz);
        EXPECT_EQ(form.lInfo->text(), info);
    }

    // Lines of 16 pixels one under the other; the window keeps the size its contents need.
    form.DodajKlawisz(ADown);
    form.DodajKlawisz(BDown);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Equal minimum and maximum sizes are what ExpectFixedWindow in dialog_window_test also
    // demands of this dialog.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    const QRect first = form.lbKeys->visualRect(form.lbKeys->model()->index(0, 0));
    const QRect second = form.lbKeys->visualRect(form.lbKeys->model()->index(1, 0));
    // BelowLines and every ClickLine in this file depend on this height and on the lines touching
    // each other.
    EXPECT_EQ(first.height(), 16);
    EXPECT_EQ(second.top(), first.bottom() + 1);
}

TEST_F(KeyFormTest, LinesShowTheLongKeyTextAndInMacroModeThePressState) {
    struct Case {
        TKeyCopyData report;
        const char* single; // nullptr: a release, not listed in single-key mode
        const char* macro;
    };
    // The expected texts are taken exactly as the dialog writes them, the double space and the
    // empty name included. A nullptr in `single` marks a release, which is left out of both the
    // lines and the kept reports.
    const Case cases[] = {
        {ADown, "A (65, 30)", "A (65, 30) [down]"},
        {AUp, nullptr, "A (65, 30) [up]"},
        {Report(32, 57, true), "SPACE  (32, 57)", "SPACE  (32, 57) [down]"},
        {Report(368, 59, true), "F1 (368, 59)", "F1 (368, 59) [down]"},
        {Report(255, 0, true, 1), " (255, 0)", " (255, 0) [down]"},
        {Report(0xA5, 0x138, false, 0x81), nullptr, "RMENU (165, 312) [up]"},
        {ReturnDown, "RETURN (13, 28)", "RETURN (13, 28) [down]"},
    };
    // A fresh form for each mode, so lines from one mode never carry over into the other.
    for (bool klawisz : {true, false}) {
        SCOPED_TRACE(klawisz ? "single key" : "macro");
        TKeyForm form;
        form.UstawTyp(klawisz);
        QStringList expected;
        TKeyCopyDataTab kept;
        for (const Case& c : cases) {
            form.DodajKlawisz(c.report);
            const char* text = klawisz ? c.single : c.macro;
            if (text) {
                expected << QString::fromUtf8(text);
                kept << c.report;
            }
        }
        EXPECT_EQ(Lines(form), expected);
        // Each kept report is a full copy, flags included.
        EXPECT_EQ(form.Klawisze(), kept);
    }
}

TEST_F(KeyFormTest, SingleKeyPreselectsTheFirstPressAndMacroFollowsTheRecording) {
    struct Case {
        bool klawisz;
        std::vector<TKeyCopyData> reports;
        std::vector<int> selectedAfterEach;
        QStringList lines;
        TKey answer;
    };
    // `selectedAfterEach` holds one entry per report. In single-key mode the selection stays on
    // the first press. In macro mode it moves to each new line, so the answer is the newest line,
    // the Shift release, with key {160, 42}.
    const Case cases[] = {
        // A and B pressed and released: two lines, A stays the answer.
        {true, {ADown, AUp, BDown, BUp}, {0, 0, 0, 0}, {"A (65, 30)", "B (66, 48)"}, {65, 30}},
        // Shift+A recorded: every event, the newest line selected.
        {false,
         {LShiftDown, ADown, AUp, LShiftUp},
         {0, 1, 2, 3},
         {"LSHIFT (160, 42) [down]", "A (65, 30) [down]", "A (65, 30) [up]", "LSHIFT (160, 42) [up]"},
         {160, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klawisz ? "single key" : "macro");
        TKeyForm form;
        form.UstawTyp(c.klawisz);
        for (size_t i = 0; i < c.reports.size(); ++i) {
            form.DodajKlawisz(c.reports[i]);
            EXPECT_EQ(Selected(form), c.selectedAfterEach[i]) << "after report " << i;
        }
        EXPECT_EQ(Lines(form), c.lines);
        // Starts from a value that no case expects, so a Podaj that returned true without writing
        // the key would fail the comparison.
        TKey key{1, 2};
        EXPECT_TRUE(form.Podaj(key));
        EXPECT_EQ(key, c.answer);
    }
}

// What the user does to the list, step by step, and what OK and the selection are afterwards.
struct AddReport {
    TKeyCopyData report;
};
struct ClickLine {
    int row;
};
struct ClickBelowLines {};
struct KeyInList {
    Qt::Key key;
};
struct Clear {};
using Step = std::variant<AddReport, ClickLine, ClickBelowLines, KeyInList, Clear>;

// Clicks on lines and below them go to the viewport at a line's centre. Keys go to the list
// itself. Clear presses the Wyczyść button, as a user would.
void Do(TKeyForm& form, const Step& step) {
    if (auto* s = std::get_if<AddReport>(&step))
        form.DodajKlawisz(s->report);
    else if (auto* s = std::get_if<ClickLine>(&step))
        QTest::mouseClick(form.lbKeys->viewport(), Qt::LeftButton, {}, LineCentre(form, s->row));
    else if (std::holds_alternative<ClickBelowLines>(step))
        QTest::mouseClick(form.lbKeys->viewport(), Qt::LeftButton, {}, BelowLines(form));
    else if (auto* s = std::get_if<KeyInList>(&step))
        QTest::keyClick(form.lbKeys, s->key);
    else if (std::holds_alternative<Clear>(step))
        QTest::mouseClick(form.bbWyczysc, Qt::LeftButton);
}

TEST_F(KeyFormTest, OkIsPossibleWhenTheUserLeavesALineSelected) {
    struct Expect {
        Step step;
        bool ok;
        int selected;
        int lines;
    };
    struct Case {
        bool klawisz;
        std::vector<Expect> steps;
    };
    // In single-key mode the first report selects its line and turns OK on. Clear empties the list
    // but leaves OK on. The Down key in the empty list then turns OK off, and the next report
    // turns it on again. In macro mode the selection follows the recording, but OK waits until the
    // user clicks a line.
    const Case cases[] = {
        {true,
         {
             {ClickBelowLines{}, false, -1, 0},
             {AddReport{ADown}, true, 0, 1},
             {AddReport{BDown}, true, 0, 2},
             {ClickLine{1}, true, 1, 2},
             {KeyInList{Qt::Key_Up}, true, 0, 2},
             // Clearing leaves OK as it was: confirming then yields no key.
             {Clear{}, true, -1, 0},
             {KeyInList{Qt::Key_Down}, false, -1, 0},
             {AddReport{CDown}, true, 0, 1},
         }},
        {false,
         {
             {ClickBelowLines{}, false, -1, 0},
             // Recording moves the selection but does not touch OK.
             {AddReport{ADown}, false, 0, 1},
             {AddReport{AUp}, false, 1, 2},
             {ClickLine{0}, true, 0, 2},
             {Clear{}, true, -1, 0},
             {AddReport{BDown}, true, 0, 1},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klawisz ? "single key" : "macro");
        TKeyForm form;
        form.UstawTyp(c.klawisz);
        // The steps click at the lines' on-screen rectangles, so the window has to be shown and
        // exposed first.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const Expect& e = c.steps[i];
            Do(form, e.step);
            EXPECT_EQ(form.bbOK->isEnabled(), e.ok);
            EXPECT_EQ(Selected(form), e.selected);
            EXPECT_EQ(form.lbKeys->model()->rowCount(), e.lines);
            // The kept reports and the model's rows must stay in step after every step, clearing
            // included.
            EXPECT_EQ(form.Klawisze().size(), e.lines);
        }
        // None of the steps, the arrow keys included, may close the dialog.
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(KeyFormTest, PodajWithoutASelectionLeavesTheKeyAlone) {
    TKeyForm form;
    form.UstawTyp(true);
    TKey key{7, 8};
    // With no line selected, Podaj returns false and leaves the key untouched. After clearing, the
    // same holds, even though a line was selected before.
    EXPECT_FALSE(form.Podaj(key));
    form.DodajKlawisz(ADown);
    QTest::mouseClick(form.bbWyczysc, Qt::LeftButton);
    EXPECT_FALSE(form.Podaj(key));
    EXPECT_EQ(key, (TKey{7, 8}));
    EXPECT_TRUE(form.Klawisze().isEmpty());
}

// Opens the dialog modally, runs `answer` inside it, and gives the modal result.
// `answer` is to close the dialog; when it does not, the test fails instead of waiting forever.
std::function<void(TKeyForm*)> Closing(std::function<void(TKeyForm*)> answer) {
    // Runs the caller's answer. If the dialog is still visible afterwards, for example because an
    // ASSERT in the answer returned early, it reports a failure and rejects the dialog, so exec
    // returns.
    return [answer = std::move(answer)](TKeyForm* d) {
        answer(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            d->reject();
        }
    };
}

int RunModal(TKeyForm& form, std::function<void(TKeyForm*)> answer) {
    // The answer is scheduled before exec because exec blocks. The polling timer then finds the
    // dialog from inside exec's own event loop. `done` stays false when the dialog never became
    // the active modal widget within the timer's 500 ticks.
    bool done = false;
    AnswerNextModal<TKeyForm>(Closing(std::move(answer)), &done);
    const int result = form.exec();
    EXPECT_TRUE(done);
    return result;
}

TEST_F(KeyFormTest, EnterAndEscapeAreCapturedNotAnswers) {
    struct Press {
        Qt::Key key;
        TKeyCopyData down;
        TKeyCopyData up;
        QString text;
    };
    const Press presses[] = {
        {Qt::Key_Return, ReturnDown, Report(13, 28, false, 0x80), "RETURN (13, 28)"},
        // The keypad's Enter is an extended Return.
        {Qt::Key_Enter, Report(13, 28, true, 0x01), Report(13, 28, false, 0x81), "RETURN (13, 28)"},
        {Qt::Key_Escape, EscapeDown, Report(27, 1, false, 0x80), "ESCAPE (27, 1)"},
    };
    // "TKeyForm" is compared with the dialog's own object name, and the other names are found
    // among its children. Each target gets the focus in turn, so Enter and Escape are tried
    // wherever focus can be.
    const char* const targets[] = {"TKeyForm", "lbKeys", "bbOK", "bbAnuluj", "bbWyczysc"};
    for (bool klawisz : {true, false}) {
        SCOPED_TRACE(klawisz ? "single key" : "macro");
        TKeyForm form;
        form.UstawTyp(klawisz);
        QStringList expected;
        // Five targets times three presses give 15 lines in single-key mode, one per press. In
        // macro mode they give 30, a press and a release each.
        const int result = RunModal(form, [&](TKeyForm* d) {
            for (const char* target : targets) {
                QWidget* w = d->objectName() == target ? d : d->findChild<QWidget*>(target);
                ASSERT_NE(w, nullptr) << target;
                w->setFocus();
                for (const Press& p : presses) {
                    // Zorv reports the key while the dialog gets it too.
                    d->DodajKlawisz(p.down);
                    QTest::keyClick(w, p.key);
                    d->DodajKlawisz(p.up);
                    // Neither Return, the keypad's Enter nor Escape may accept or reject the
                    // dialog. They must only arrive as reported keys.
                    EXPECT_TRUE(d->isVisible()) << target << " " << p.text.toStdString();
                    if (klawisz)
                        expected << p.text;
                    else
                        expected << p.text + " [down]" << p.text + " [up]";
                }
            }
            // OK is clicked directly, because the keyboard cannot close this dialog.
            QTest::mouseClick(d->bbOK, Qt::LeftButton);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(Lines(form), expected);
        // Single key: the first press; macro: the newest line, Escape's release.
        TKey key;
        EXPECT_TRUE(form.Podaj(key));
        EXPECT_EQ(key, klawisz ? ReturnDown.Key : EscapeDown.Key);
    }
}

TEST_F(KeyFormTest, HowTheDialogCloses) {
    struct Case {
        const char* name;
        bool klawisz;
        std::function<void(TKeyForm*)> close;
        int result;
        int selected; // the line the answer comes from, -1: none
    };
    // In single-key mode the first press stays selected unless a line is double-clicked. In macro
    // mode the newest line, row 2, stays selected. Anuluj and closing the window reject the dialog
    // but keep the selection, so Podaj still answers afterwards.
    const Case cases[] = {
        {"double click on the third line", true,
         [](TKeyForm* d) { DoubleClick(d->lbKeys->viewport(), LineCentre(*d, 2)); }, QDialog::Accepted, 2},
        {"double click on the first macro line", false,
         [](TKeyForm* d) { DoubleClick(d->lbKeys->viewport(), LineCentre(*d, 0)); }, QDialog::Accepted, 0},
        {"OK", true, [](TKeyForm* d) { QTest::mouseClick(d->bbOK, Qt::LeftButton); }, QDialog::Accepted, 0},
        {"Anuluj", true, [](TKeyForm* d) { QTest::mouseClick(d->bbAnuluj, Qt::LeftButton); },
         QDialog::Rejected, 0},
        {"window closed", false, [](TKeyForm* d) { d->close(); }, QDialog::Rejected, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyForm form;
        form.UstawTyp(c.klawisz);
        for (const TKeyCopyData& r : {ADown, BDown, CDown})
            form.DodajKlawisz(r);
        EXPECT_EQ(RunModal(form, c.close), c.result);
        ASSERT_EQ(Selected(form), c.selected);
        TKey key;
        ASSERT_TRUE(form.Podaj(key));
        // The answer is the key of the report on the selected row, and closing removes no report.
        EXPECT_EQ(key, form.Klawisze()[c.selected].Key);
        EXPECT_EQ(form.Klawisze().size(), 3);
    }
}

TEST_F(KeyFormTest, CaptureAndRecordHandTheOpenDialogToTheCaller) {
    using Answer = std::function<void(TKeyForm*)>;
    const Answer ok = [](TKeyForm* d) { QTest::mouseClick(d->bbOK, Qt::LeftButton); };
    const Answer cancel = [](TKeyForm* d) { QTest::mouseClick(d->bbAnuluj, Qt::LeftButton); };
    const Answer clearThenOk = [](TKeyForm* d) {
        QTest::mouseClick(d->bbWyczysc, Qt::LeftButton);
        QTest::mouseClick(d->bbOK, Qt::LeftButton);
    };
    struct Case {
        const char* name;
        bool klawisz;
        std::vector<TKeyCopyData> reports;
        Answer answer;
        // For a single key, `key` is nullopt when the user cleared, cancelled or got no report.
        // For a macro, `macro` is nullopt only when the user cancelled; OK with nothing recorded
        // gives an empty list.
        std::optional<TKey> key;              // single key
        std::optional<TKeyCopyDataTab> macro; // macro
    };
    const Case cases[] = {
        {"key: A then B, OK", true, {ADown, AUp, BDown}, ok, TKey{65, 30}, {}},
        {"key: cleared, OK", true, {ADown}, clearThenOk, std::nullopt, {}},
        {"key: Anuluj", true, {ADown}, cancel, std::nullopt, {}},
        {"key: nothing reported, OK", true, {}, ok, std::nullopt, {}},
        {"macro: a typed, OK", false, {ADown, AUp}, ok, {}, TKeyCopyDataTab{ADown, AUp}},
        {"macro: nothing reported, OK", false, {}, ok, {}, TKeyCopyDataTab{}},
        {"macro: Anuluj", false, {ADown, AUp}, cancel, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyForm* open = nullptr;
        int calls = 0;
        // The tracker is called once with the new dialog before it shows and once with nullptr
        // after it closes. The check of `calls` == 2 and `open` == nullptr below relies on this.
        const zk::dialogs::KeyFormTracker track = [&](TKeyForm* f) {
            ++calls;
            if (f) {
                // Registered before it shows, already in its mode.
                EXPECT_FALSE(f->isVisible());
                EXPECT_EQ(f->Klawisz(), c.klawisz);
            }
            open = f;
        };
        bool done = false;
        AnswerNextModal<TKeyForm>(Closing([&](TKeyForm* d) {
                                      // A failed ASSERT here returns only from this lambda.
                                      // Closing then rejects the dialog that is still open, so
                                      // CaptureKey or RecordMacro still returns.
                                      ASSERT_EQ(open, d);
                                      // Reports arrive through the registered dialog, as the main window
                                      // passes them on.
                                      for (const TKeyCopyData& r : c.reports)
                                          open->DodajKlawisz(r);
                                      c.answer(d);
                                  }),
                                  &done);
        // CaptureKey's optional key is compared directly. For RecordMacro only the keys of the
        // recorded macro are compared, and a nullopt result must match a case that expects no
        // macro.
        if (c.klawisz)
            EXPECT_EQ(zk::dialogs::CaptureKey(nullptr, track), c.key);
        else if (const auto macro = zk::dialogs::RecordMacro(nullptr, track))
            EXPECT_EQ(std::optional(macro->keys), c.macro);
        else
            EXPECT_EQ(c.macro, std::nullopt);
        EXPECT_TRUE(done);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(open, nullptr);
    }
}

// --------------------------------------------------------------- keys as people press them

TEST_F(KeyFormTest, AKeyPressedWithModifiersHeldShowsTheCombination) {
    using zk::model::TTriggerKey;
    struct Case {
        const char* name;
        bool kombinacje; // the key of a trigger
        std::vector<Step> steps;
        int selected;
        QString combination; // empty: none shown
        TTriggerKey answer;
    };
    const TKey t = TDown.Key;
    // In the "repeated downs" case every press is listed: Ctrl three times, then T, T and T, six
    // lines in all. Row 4 is the second T, pressed while Ctrl was still down, so its combination
    // is Ctrl+T. In the case after it, the lines are Ctrl, Ctrl, T, T. Row 3 is the T pressed
    // after Ctrl went up, so no combination is shown.
    const Case cases[] = {
        // T, pressed while Ctrl and Alt were down, chosen.
        {"Ctrl+Alt+T", true,
         {AddReport{LCtrlDown}, AddReport{LAltDown}, AddReport{TDown}, AddReport{TUp}, AddReport{LAltUp},
          AddReport{LCtrlUp}, ClickLine{2}},
         2, "Ctrl+Alt+T", {t, {kdLCtrl, kdLAlt}}},
        // The first key pressed stays the preselected answer: Ctrl, held alone.
        {"Ctrl+Alt+T, nothing chosen", true, {AddReport{LCtrlDown}, AddReport{LAltDown}, AddReport{TDown}}, 0,
         "", {LCtrlDown.Key, {}}},
        {"Shift released before T", true, {AddReport{LShiftDown}, AddReport{LShiftUp}, AddReport{TDown}}, 0, "",
         {LShiftDown.Key, {}}},
        {"Shift released before T, T chosen", true,
         {AddReport{LShiftDown}, AddReport{LShiftUp}, AddReport{TDown}, ClickLine{1}}, 1, "", {t, {}}},
        {"right-hand modifiers", true,
         {AddReport{RCtrlDown}, AddReport{RShiftDown}, AddReport{TDown}, ClickLine{2}}, 2,
         "RCtrl+RShift+T", {t, {kdRCtrl, kdRShift}}},
        {"a modifier alone", true, {AddReport{LCtrlDown}, AddReport{LCtrlUp}}, 0, "", {LCtrlDown.Key, {}}},
        {"a modifier chosen while another is held", true,
         {AddReport{LCtrlDown}, AddReport{LAltDown}, ClickLine{1}}, 1, "Ctrl+Alt", {LAltDown.Key, {kdLCtrl}}},
        // Held keys repeat their downs: Ctrl stays held once, each T is listed.
        {"repeated downs", true,
         {AddReport{LCtrlDown}, AddReport{LCtrlDown}, AddReport{LCtrlDown}, AddReport{TDown}, AddReport{TDown},
          AddReport{LCtrlUp}, AddReport{TDown}, ClickLine{4}},
         4, "Ctrl+T", {t, {kdLCtrl}}},
        {"repeated downs, the T after Ctrl went up", true,
         {AddReport{LCtrlDown}, AddReport{LCtrlDown}, AddReport{TDown}, AddReport{LCtrlUp}, AddReport{TDown},
          ClickLine{3}},
         3, "", {t, {}}},
        // Keys of conditions and actions: the first press, as ever, and no combination.
        {"not a trigger", false, {AddReport{LCtrlDown}, AddReport{LAltDown}, AddReport{TDown}}, 0, "",
         {LCtrlDown.Key, {}}},
        {"not a trigger, T chosen", false,
         {AddReport{LCtrlDown}, AddReport{LAltDown}, AddReport{TDown}, ClickLine{2}}, 2, "", {t, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKeyForm form;
        form.UstawTyp(true);
        // UstawKombinacje turns on combinations for a trigger's key. Given an empty conflict note,
        // it only adds the combination and the conditions box.
        if (c.kombinacje)
            form.UstawKombinacje({});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (const Step& step : c.steps)
            Do(form, step);
        EXPECT_EQ(Selected(form), c.selected);
        // The combination label and the conditions box show only when the chosen key has modifiers
        // held. Both stay hidden when the chosen key was pressed alone or after the modifiers were
        // released.
        EXPECT_EQ(form.lKombinacja->isVisibleTo(&form), !c.combination.isEmpty());
        EXPECT_EQ(form.cbWarunki->isVisibleTo(&form), !c.combination.isEmpty());
        EXPECT_EQ(form.lKombinacja->text(), c.combination);
        EXPECT_TRUE(form.cbWarunki->isChecked());
        // Filled with a key and a modifier that no case expects, so any field PodajKombinacje
        // leaves unwritten shows up in the comparison.
        TTriggerKey answer{TKey{1, 2}, {kdApps}};
        ASSERT_TRUE(form.PodajKombinacje(answer));
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(form.bbOK->isEnabled());

        // With the box cleared only the key is the answer, as without combinations.
        form.cbWarunki->setChecked(false);
        ASSERT_TRUE(form.PodajKombinacje(answer));
        EXPECT_EQ(answer, (TTriggerKey{c.answer.key, {}}));
        TKey key;
        ASSERT_TRUE(form.Podaj(key));
        EXPECT_EQ(key, c.answer.key);
    }
}

TEST_F(KeyFormTest, TheConflictNoteFollowsTheChosenKeyAndTheCheckBox) {
    using zk::model::TTriggerKey;
    std::vector<TTriggerKey> asked;
    // Ctrl+T is taken by command 5, T alone by commands 2 and 3.
    const zk::model::ConflictNote note = [&](const TTriggerKey& k) {
        asked.push_back(k);
        if (k.key != TDown.Key)
            return QString();
        return k.modifiers.isEmpty() ? QStringLiteral("Już używany przez polecenia 2 i 3")
                                     : QStringLiteral("Już używany przez polecenie 5");
    };
    TKeyForm form;
    form.UstawTyp(true);
    form.UstawKombinacje(note);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.lKonflikt->isVisibleTo(&form));

    struct Expect {
        Step step;
        TTriggerKey asked;
        QString shown;
    };
    const Expect steps[] = {
        // The first key pressed is preselected and asked about.
        {AddReport{LCtrlDown}, {LCtrlDown.Key, {}}, ""},
        {ClickLine{1}, {TDown.Key, {kdLCtrl}}, "Już używany przez polecenie 5"},
        {ClickLine{0}, {LCtrlDown.Key, {}}, ""},
        {ClickLine{1}, {TDown.Key, {kdLCtrl}}, "Już używany przez polecenie 5"},
    };
    bool first = true;
    for (const Expect& e : steps) {
        asked.clear();
        Do(form, e.step);
        if (std::exchange(first, false))
            form.DodajKlawisz(TDown); // T while Ctrl is down: the selection stays

        // Each step must ask at least once, and the newest question is the one whose note is
        // shown.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), e.asked);
        EXPECT_EQ(form.lKonflikt->text(), e.shown);
        EXPECT_EQ(form.lKonflikt->isVisibleTo(&form), !e.shown.isEmpty());
    }
    // Without the conditions T alone is asked about.
    form.cbWarunki->setChecked(false);
    EXPECT_EQ(asked.back(), (TTriggerKey{TDown.Key, {}}));
    EXPECT_EQ(form.lKonflikt->text(), "Już używany przez polecenia 2 i 3");
    form.cbWarunki->setChecked(true);
    EXPECT_EQ(form.lKonflikt->text(), "Już używany przez polecenie 5");
    // Cleared: nothing chosen, no note; OK as before.
    QTest::mouseClick(form.bbWyczysc, Qt::LeftButton);
    EXPECT_FALSE(form.lKonflikt->isVisibleTo(&form));
    EXPECT_FALSE(form.lKombinacja->isVisibleTo(&form));
    EXPECT_TRUE(form.bbOK->isEnabled());
}

TEST_F(KeyFormTest, WithoutZorvTheEmptyListSaysThatNoKeyWillCome) {
    for (bool klawisz : {true, false}) {
        SCOPED_TRACE(klawisz ? "single key" : "macro");
        TKeyForm form;
        form.UstawTyp(klawisz);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_FALSE(form.lBrakZorva->isVisibleTo(&form)); // Zorv found: nothing to say
        // UstawZorv(false) shows the note inside the list itself, since it is a child of lbKeys.
        // The note shows only while the list is empty.
        form.UstawZorv(false);
        EXPECT_TRUE(form.lBrakZorva->isVisibleTo(&form));
        EXPECT_EQ(form.lBrakZorva->text(), "Zorv nie działa — klawisze nie będą zgłaszane");
        EXPECT_TRUE(form.lbKeys->isAncestorOf(form.lBrakZorva));
        EXPECT_TRUE(form.bbOK->isEnabled()); // the OK rule as ever
        // Should a report come after all, the lines are shown instead; cleared, the note again.
        form.DodajKlawisz(ADown);
        EXPECT_FALSE(form.lBrakZorva->isVisibleTo(&form));
        QTest::mouseClick(form.bbWyczysc, Qt::LeftButton);
        EXPECT_TRUE(form.lBrakZorva->isVisibleTo(&form));
        form.UstawZorv(true);
        EXPECT_FALSE(form.lBrakZorva->isVisibleTo(&form));
    }
}

TEST_F(KeyFormTest, AMacroKeepsWhenEachReportArrivedOnTheDialogsClock) {
    qint64 now = 1000;
    TKeyForm form;
    form.UstawTyp(false);
    // The dialog's clock is replaced by `now`. With gaps of 0, 120, 5 and 20000 from 1000, the
    // recorded times are 1000, 1120, 1125 and 21125. These are the times of arrival, not the
    // pauses between them.
    form.UstawZegar([&] { return now; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.cbZapiszOdstepy->isVisibleTo(&form));
    EXPECT_EQ(form.cbZapiszOdstepy->text(), "Zapisz odstępy czasu");
    EXPECT_FALSE(form.cbZapiszOdstepy->isChecked()); // off by default

    const std::pair<qint64, TKeyCopyData> reports[] = {{0, ADown}, {120, AUp}, {5, BDown}, {20000, BUp}};
    zk::model::TRecordedMacro expected;
    for (const auto& [gap, report] : reports) {
        now += gap;
        form.DodajKlawisz(report);
        expected.keys << report;
        expected.times << now;
    }
    // The times are kept whether or not the box is checked. The box only sets zapiszOdstepy in the
    // result.
    EXPECT_EQ(form.Makro(), expected);
    form.cbZapiszOdstepy->setChecked(true);
    expected.zapiszOdstepy = true;
    EXPECT_EQ(form.Makro(), expected);
    // Cleared: the times go with the keys.
    QTest::mouseClick(form.bbWyczysc, Qt::LeftButton);
    now += 50;
    form.DodajKlawisz(CDown);
    EXPECT_EQ(form.Makro(), (zk::model::TRecordedMacro{{CDown}, {now}, true}));

    // Single-key mode has no pauses to keep.
    TKeyForm single;
    single.UstawTyp(true);
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    EXPECT_FALSE(single.cbZapiszOdstepy->isVisibleTo(&single));
}

TEST_F(KeyFormTest, TheChoiceToKeepPausesIsRememberedForTheNextRecording) {
    // Each recording gets a dialog of its own; the storage carries the box over, however the
    // dialog closed.
    struct Use {
        bool shown; // the box when the dialog opens
        bool set;
        bool ok;
    };
    // Each entry holds the box state the dialog must open with, the state the user sets, and
    // whether the user confirms. The second and third uses close with Anuluj, and the next dialog
    // still opens with the box as it was set, so cancelling does not lose the choice.
    const Use uses[] = {{false, true, true}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Use& u : uses) {
        TKeyForm form;
        form.UstawTyp(false);
        // Starts opposite to the expected state, so an answer that never ran fails the comparison
        // below.
        bool shown = !u.shown;
        const int result = RunModal(form, [&](TKeyForm* d) {
            shown = d->cbZapiszOdstepy->isChecked();
            d->cbZapiszOdstepy->setChecked(u.set);
            QTest::mouseClick(u.ok ? d->bbOK : d->bbAnuluj, Qt::LeftButton);
        });
        EXPECT_EQ(shown, u.shown);
        EXPECT_EQ(result, u.ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace
