#pragma once
// A private XDG_RUNTIME_DIR for one test, so every test has its own temporary folder and sockets.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <sys/stat.h>

class PrivateRuntimeDir {
public:
    PrivateRuntimeDir()
        : FOld(qgetenv("XDG_RUNTIME_DIR")), FHadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        ::chmod(QFile::encodeName(FDir.path()).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir.path()));
    }
    ~PrivateRuntimeDir() {
        if (FHadOld)
            qputenv("XDG_RUNTIME_DIR", FOld);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QString Path() const { return FDir.path(); }
    // The folder UserTempDir() is expected to give.
    QString ZorvDir() const { return FDir.path() + QStringLiteral("/zorv/"); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
    bool FHadOld;
};
