#pragma once
// Small commands for the tests of procedures and of commands moved between files: a procedure that
// runs a program or calls others, a key that calls a procedure, a comment.

#include "model/model.h"
#include "model/rules.h"

#include <QString>

#include <initializer_list>

namespace zk::editor::test {

// A CallProc action calling `name`.
inline TRozkaz CallOf(const char* name) {
    TRozkaz r = zk::model::NewAction(trProc);
    r.p_Nazwa = QString::fromUtf8(name);
    return r;
}

// A procedure named `name` whose one action runs `runs`.
inline TPolecenie ProcedureRunning(const char* name, const char* runs) {
    TPolecenie p = zk::model::NewCommand(tkProc);
    p.kl.p_Nazwa = QString::fromUtf8(name);
    TRozkaz r = zk::model::NewAction(trRun);
    r.r_Path = QString::fromUtf8(runs);
    p.rozk = {r};
    return p;
}

// A procedure named `name` whose actions call `calls`, in order.
inline TPolecenie ProcedureCalling(const char* name, std::initializer_list<const char*> calls = {}) {
    TPolecenie p = zk::model::NewCommand(tkProc);
    p.kl.p_Nazwa = QString::fromUtf8(name);
    for (const char* c : calls)
        p.rozk.append(CallOf(c));
    return p;
}

// A key trigger on `vk` (its scan code the same number) whose last action calls `procedure`.
inline TPolecenie KeyCalling(uint32_t vk, const char* procedure) {
    TPolecenie p = zk::model::NewCommand(tkKey);
    p.kl.k_Key = {vk, vk};
    p.rozk.append(CallOf(procedure));
    return p;
}

inline TPolecenie CommentSaying(const char* text) {
    TPolecenie p = zk::model::NewCommand(tkKoment);
    p.kl.kom_Tekst = QString::fromUtf8(text);
    return p;
}

} // namespace zk::editor::test
