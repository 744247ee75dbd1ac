/*
 * Checks the rules for creating and changing commands, conditions and actions. These cover which
 * trigger types start with an action, how a trigger is reset, which members survive a change of
 * type, and that new actions start zeroed. They also cover the refusal of procedure actions inside
 * procedures, and that type values outside their enumerations survive copying.
 */
#include "model/rules.h"

#include <gtest/gtest.h>

using namespace zk::model;

// Key and mouse triggers start expanded, with no conditions and exactly one action. That action is
// a default one whose only set member is typ = trUnblockKey.
TEST(NewCommand, KeyAndMouseGetOneUnblockAction) {
    for (TTypKlawisza typ : {tkKey, tkMouse}) {
        TPolecenie pol = NewCommand(typ);
        EXPECT_EQ(pol.kl.typ, typ);
        EXPECT_TRUE(pol.expanded);
        EXPECT_TRUE(pol.war.isEmpty());
        ASSERT_EQ(pol.rozk.size(), 1);
        TRozkaz expected;
        expected.typ = trUnblockKey;
        EXPECT_EQ(pol.rozk[0], expected);
    }
}

TEST(NewCommand, OtherTriggersStartEmpty) {
    for (TTypKlawisza typ : {tkZorvMsg, tkProc, tkKoment, tkEvent, tkUserIdle, tkInterval}) {
        TPolecenie pol = NewCommand(typ);
        EXPECT_EQ(pol.kl.typ, typ);
        EXPECT_TRUE(pol.rozk.isEmpty()) << int(typ);
        EXPECT_TRUE(pol.war.isEmpty());
        EXPECT_EQ(pol.kl.int_CzasS, 0);
    }
}

// ResetTrigger replaces the whole record with a default one of the new type, even when the type
// stays the same, as the interval case shows.
TEST(ResetTrigger, ClearsEverythingEvenForTheSameType) {
    TKlawisz kl;
    kl.typ = tkProc;
    kl.p_Nazwa = "proc";
    kl.DzialajGdyKompBl = true;
    kl.k_Key = {112, 59};
    ResetTrigger(kl, tkKey);
    TKlawisz expected;
    expected.typ = tkKey;
    EXPECT_EQ(kl, expected);

    kl.int_CzasS = 30;
    kl.typ = tkInterval;
    ResetTrigger(kl, tkInterval);
    EXPECT_EQ(kl.int_CzasS, 0);
    EXPECT_EQ(kl.typ, tkInterval);
}

// Retyping changes only typ, so switching away and back again finds the earlier name and value
// still in place.
TEST(Retype, ConditionAndActionKeepOtherFields) {
    TWarunek w = NewCondition(twIfVar);
    w.iv_Nazwa = "licznik";
    w.iv_Wart = 7;
    RetypeCondition(w, twIfProgram);
    EXPECT_EQ(w.typ, twIfProgram);
    RetypeCondition(w, twIfVar);
    EXPECT_EQ(w.iv_Nazwa, "licznik");
    EXPECT_EQ(w.iv_Wart, 7);

    TRozkaz r = NewAction(trRun);
    r.r_Path = "/bin/true";
    r.cz_CzasMS = 65535;
    RetypeAction(r, trCzekaj);
    EXPECT_EQ(r.typ, trCzekaj);
    EXPECT_EQ(r.r_Path, "/bin/true");
    EXPECT_EQ(r.cz_CzasMS, 65535);
}

TEST(NewAction, IsAllZero) {
    TRozkaz r = NewAction(trWriteOnScreen);
    EXPECT_EQ(r.wos_KolorTla, 0);
    EXPECT_EQ(r.wos_KolorLiter, 0);
    EXPECT_EQ(NewAction(trCD).cd_Dysk, QChar(0));
}

// Only a tkProc command refuses trProc; other actions inside it, and trProc in other commands, are
// allowed.
TEST(ProcRule, ProcActionRefusedOnlyInProcedures) {
    EXPECT_FALSE(ActionTypeAllowed(NewCommand(tkProc), trProc));
    EXPECT_TRUE(ActionTypeAllowed(NewCommand(tkProc), trRun));
    EXPECT_TRUE(ActionTypeAllowed(NewCommand(tkKey), trProc));
    EXPECT_EQ(ProcInProcMessage(), QString::fromUtf8("Nie można wywoływać procedur w procedurach!"));
}

// The ordinal is kept through a copy even when it is past the last listed type.
TEST(Model, OutOfRangeTypeIsKeptAsItsOrdinal) {
    TRozkaz r;
    r.typ = static_cast<TTypRozkazu>(200);
    TRozkaz copy = r;
    EXPECT_EQ(int(copy.typ), 200);
    TWarunek w;
    w.typ = static_cast<TTypWarunku>(255);
    EXPECT_EQ(int(w.typ), 255);
}
