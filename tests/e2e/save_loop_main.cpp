// A process that saves zorv.dat as the editor does (backup, then the atomic write), over and over
// with a different command list each time, printing a line after every completed save. The kill
// test stops it with SIGKILL at random moments.
#include "datafile/backups.h"
#include "datafile/datafile.h"
#include "model/rules.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    TWszystkieDane data;
    for (int round = 0;; ++round) {
        data.Pol.append(zk::model::NewCommand(round % 2 ? tkKey : tkEvent));
        if (data.Pol.size() > 300)
            data.Pol.remove(0, 200);
        zk::datafile::KeepBackup(file);
        zk::datafile::WriteDataFile(data, file);
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
