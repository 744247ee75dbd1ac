#pragma once
// The commands the benchmarks of the editor and of the start work on: n commands of about 850
// bytes each in zorv.dat (a key, procedure or comment trigger, 2 conditions, 4 actions), and a
// folder holding such a file beside Zorv's executable.

#include "daemon/zorv_id.h"
#include "datafile/datafile.h"
#include "model/model.h"

#include <QTemporaryDir>

namespace zk::bench {

inline TWszystkieDane MakeData(int n) {
    TWszystkieDane d;
    for (int i = 0; i < n; ++i) {
        TPolecenie p;
        p.kl.typ = i % 10 == 9 ? tkKoment : i % 10 == 5 ? tkProc : tkKey;
        p.kl.p_Nazwa = QStringLiteral("procedura%1").arg(i);
        p.kl.k_Key = TKey{uint32_t(65 + i % 26), 30};
        p.kl.kom_Tekst = QStringLiteral("komentarz %1").arg(i);
        p.expanded = i % 2 == 0;
        TWarunek w1;
        w1.typ = twIfVar;
        w1.iv_Nazwa = QStringLiteral("licznik%1").arg(i % 500);
        TWarunek w2;
        w2.typ = twIfProgram;
        w2.ip_Path = QStringLiteral("notepad");
        p.war = {w1, w2};
        TRozkaz r1;
        r1.typ = trRun;
        r1.r_Path = QStringLiteral("C:\\prog%1.exe").arg(i);
        TRozkaz r2;
        r2.typ = trCzekaj;
        TRozkaz r3;
        r3.typ = trSetVar;
        r3.sv_Nazwa = QStringLiteral("Licznik%1").arg(i % 700);
        TRozkaz r4;
        r4.typ = trProc;
        r4.p_Nazwa = QStringLiteral("procedura5");
        p.rozk = {r1, r2, r3, r4};
        d.Pol.append(p);
    }
    return d;
}

// A folder holding a zorv.dat of n commands; Zorv's executable "lies" there.
struct DataFolder {
    QTemporaryDir dir;
    zk::daemon::TZorvID zorv;
    explicit DataFolder(int n) {
        zk::datafile::WriteDataFile(MakeData(n), dir.path() + "/zorv.dat");
        zorv = {zk::daemon::ZorvIdMagic, 0, dir.path() + "/zorv.exe"};
    }
};

} // namespace zk::bench
