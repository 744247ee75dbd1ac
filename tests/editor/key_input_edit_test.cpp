// Keys as people press them, in the editor's logic: a trigger key with its held modifiers stored as
// one undoable step without duplicating conditions, the conflict note from the problems analysis,
// and a recorded macro with its pauses turned into Delay actions.

#include "editor/macros.h"
#include "editor/operations.h"
#include "editor/trigger_key.h"
#include "editor_test_app.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zk::editor;
using zk::model::TRecordedMacro;
using zk::model::TTriggerKey;

namespace {

TWarunek SysKey(TTypKeyDown key, bool pressed) {
    TWarunek w;
    w.typ = twSysKeyDown;
    w.skd_KeyDown = key;
    w.skd_StanOn = pressed;
    return w;
}

TWarunek IfProgram(const QString& path) {
    TWarunek w;
    w.typ = twIfProgram;
    w.ip_Path = path;
    return w;
}

TPolecenie KeyCommand(uint32_t vk, TWarunki war = {}) {
    TPolecenie p;
    p.kl.typ = tkKey;
    p.kl.k_Key = TKey{vk, 20};
    p.war = std::move(war);
    return p;
}

class KeyInputEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zk::test::EnsureApp(); }
    EditorOperations ops;
};

TEST_F(KeyInputEditTest, ATriggerKeyWithModifiersIsOneStepWithoutDuplicateConditions) {
    const TTriggerKey ctrlAltT{TKey{84, 20}, {kdLCtrl, kdLAlt}};
    struct Case {
        const char* name;
        TWarunki before;
        TWarunki after;
    };
    const Case cases[] = {
        {"none yet", {}, {SysKey(kdLCtrl, true), SysKey(kdLAlt, true)}},
        {"Ctrl already pressed, after another condition",
         {IfProgram("term"), SysKey(kdLCtrl, true)},
         {IfProgram("term"), SysKey(kdLCtrl, true), SysKey(kdLAlt, true)}},
        {"both already there",
         {SysKey(kdLAlt, true), SysKey(kdLCtrl, true)},
         {SysKey(kdLAlt, true), SysKey(kdLCtrl, true)}},
        // A command cannot want Alt both released and pressed: the old one is turned.
        {"Alt asked released", {SysKey(kdLAlt, false)}, {SysKey(kdLAlt, true), SysKey(kdLCtrl, true)}},
        // Another side is another key.
        {"right Ctrl is not left Ctrl",
         {SysKey(kdRCtrl, true)},
         {SysKey(kdRCtrl, true), SysKey(kdLCtrl, true), SysKey(kdLAlt, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWszystkieDane data;
        data.Pol = {KeyCommand(65), KeyCommand(66, c.before)};
        ops.Load(data);
        const std::size_t steps = ops.History().Size();

        SetTriggerKey(ops, 1, ctrlAltT, [](TKlawisz& k) { k.DzialajGdyKompBl = true; });
        EXPECT_EQ(ops.Dane().Pol[1].kl.k_Key, ctrlAltT.key);
        EXPECT_TRUE(ops.Dane().Pol[1].kl.DzialajGdyKompBl); // what the page stored with it
        EXPECT_EQ(ops.Dane().Pol[1].war, c.after);
        EXPECT_EQ(ops.Dane().Pol[0], data.Pol[0]);
        EXPECT_EQ(ops.Current(), CommandItem(1));
        EXPECT_TRUE(ops.Zmod());
        EXPECT_EQ(ops.History().Size(), steps + 1);

        // One undo takes back the key and the conditions together; redo brings both.
        const TPolecenie changed = ops.Dane().Pol[1];
        ops.Undo();
        EXPECT_EQ(ops.Dane(), data);
        EXPECT_FALSE(ops.Zmod());
        ops.Redo();
        EXPECT_EQ(ops.Dane().Pol[1], changed);
    }

    // A bad index does nothing.
    TWszystkieDane data;
    data.Pol = {KeyCommand(65)};
    ops.Load(data);
    SetTriggerKey(ops, 1, ctrlAltT);
    EXPECT_EQ(ops.Dane(), data);
    EXPECT_FALSE(ops.Zmod());
}

TEST_F(KeyInputEditTest, TheConflictNoteNamesTheCommandsThatFireOnTheSameKey) {
    TWszystkieDane data;
    data.Pol = {
        KeyCommand(84, {SysKey(kdLCtrl, true)}),  // 1: Ctrl+T
        KeyCommand(84, {SysKey(kdLCtrl, false)}), // 2: T without Ctrl
        KeyCommand(85),                           // 3: U, whatever is held
        KeyCommand(70),                           // 4: the command being edited
        KeyCommand(85, {SysKey(kdLAlt, false)}),  // 5: U without Alt
    };
    struct Case {
        const char* name;
        TTriggerKey chosen;
        QString note;
    };
    const Case cases[] = {
        {"a free key", {TKey{71, 20}, {}}, ""},
        {"Ctrl+T clashes with Ctrl+T only", {TKey{84, 20}, {kdLCtrl}}, "Już używany przez polecenie 1"},
        {"T alone with both", {TKey{84, 20}, {}}, "Już używany przez polecenia 1 i 2"},
        {"Alt+U with U only", {TKey{85, 20}, {kdLAlt}}, "Już używany przez polecenie 3"},
        {"U with both", {TKey{85, 20}, {}}, "Już używany przez polecenia 3 i 5"},
        {"the command's own key is no clash", {TKey{70, 20}, {}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConflictNoteText(data, 3, c.chosen), c.note) << c.name;
    // Three and more: commas, then "i".
    data.Pol.append(KeyCommand(84));
    EXPECT_EQ(ConflictNoteText(data, 3, {TKey{84, 20}, {}}), "Już używany przez polecenia 1, 2 i 6");
    EXPECT_EQ(ConflictNoteText(data, 9, {TKey{84, 20}, {}}), "");
}

TRozkaz Delay(uint16_t ms) {
    TRozkaz r;
    r.typ = trCzekaj;
    r.cz_CzasMS = ms;
    return r;
}

TRozkaz Map(uint32_t vk, bool down) {
    TRozkaz r;
    r.typ = trMapKey;
    r.k_vkCode = vk;
    r.k_OperMapKey = down ? tmkDown : tmkUp;
    return r;
}

TEST_F(KeyInputEditTest, PausesOfARecordingBecomeDelaysBetweenKeyActions) {
    // A down, A up, B down, B up, C down, C up, D down: the pauses between them, in ms.
    const std::vector<qint64> gaps = {30, 31, 35, 44, 10004, 65000};
    TRecordedMacro macro;
    qint64 t = 5000;
    for (int n = 0; n < 7; ++n) {
        if (n > 0)
            t += gaps[std::size_t(n - 1)];
        macro.keys.append(TKeyCopyData{TKey{uint32_t(65 + n / 2), 30}, 0, n % 2 == 0});
        macro.times.append(t);
    }
    const TRozkazy keysOnly = {Map(65, true), Map(65, false), Map(66, true), Map(66, false),
                               Map(67, true), Map(67, false), Map(68, true)};
    // Off (the default): the keys alone, whatever the pauses.
    EXPECT_EQ(MacroActions(macro), keysOnly);
    macro.zapiszOdstepy = true;
    // 30 ms is a chord, not a pause; 31 rounds to 30, 35 up to 40, 44 down to 40; 10 s at most.
    const TRozkazy timed = {Map(65, true), Map(65, false), Delay(30),    Map(66, true),
                            Delay(40),     Map(66, false), Delay(40),    Map(67, true),
                            Delay(10000),  Map(67, false), Delay(10000), Map(68, true)};
    EXPECT_EQ(MacroActions(macro), timed);

    // Into a command: after its actions, one step.
    TWszystkieDane data;
    data.Pol = {KeyCommand(70)};
    data.Pol[0].rozk = {Delay(7)};
    ops.Load(data);
    AppendRecordedMacro(ops, 0, macro);
    EXPECT_EQ(ops.Dane().Pol[0].rozk, TRozkazy{Delay(7)} + timed);
    ops.Undo();
    EXPECT_EQ(ops.Dane(), data);
}

} // namespace
