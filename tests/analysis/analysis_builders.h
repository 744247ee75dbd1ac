#pragma once
// Conditions and triggers for the tests of the analysis: variable tests, key states, program
// tests, and commands on a key or on another event.

#include "model/model.h"

#include <QString>

#include <utility>

namespace zk::analysis::test {

inline TWarunek IfVar(const char* name, TTypPorownania op, int value) {
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = QString::fromUtf8(name);
    w.iv_Por = op;
    w.iv_Wart = value;
    return w;
}

inline TWarunek SysKey(TTypKeyDown key, bool pressed) {
    TWarunek w;
    w.typ = twSysKeyDown;
    w.skd_KeyDown = key;
    w.skd_StanOn = pressed;
    return w;
}

inline TWarunek IfProgram(const char* path) {
    TWarunek w;
    w.typ = twIfProgram;
    w.ip_Path = QString::fromUtf8(path);
    return w;
}

// A command on the key (vk, scan).
inline TPolecenie Key(uint32_t vk, uint32_t scan, TWarunki war = {}, TRozkazy rozk = {}) {
    TPolecenie p;
    p.kl.typ = tkKey;
    p.kl.k_Key = {vk, scan};
    p.war = std::move(war);
    p.rozk = std::move(rozk);
    return p;
}

// A command on an event of type `typ` told apart by `value` (whichever field the type reads).
inline TPolecenie Trigger(TTypKlawisza typ, int value, TWarunki war = {}) {
    TPolecenie p;
    p.kl.typ = typ;
    p.kl.dm_Msg = value;
    p.kl.m_Mouse = TKeyMouse(value);
    p.kl.e_TypEventu = TTypEventu(value);
    p.kl.i_CzasS = value;
    p.kl.int_CzasS = value;
    p.war = std::move(war);
    return p;
}

} // namespace zk::analysis::test
