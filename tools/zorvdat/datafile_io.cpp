#include "datafile_io.h"

#include "commands.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_id.h"

#include <QFile>
#include <QFileInfo>

namespace zorvdat {

namespace {
constexpr qint64 kMaxInput = qint64(1) << 30; // far beyond any real data file
}

bool ReadInput(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.exists()) {
        Fail(QStringLiteral("%1: no such file").arg(path));
        return false;
    }
    if (info.isDir()) {
        Fail(QStringLiteral("%1: is a folder").arg(path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("%1: cannot open: %2").arg(path, f.errorString()));
        return false;
    }
    if (f.size() > kMaxInput) {
        Fail(QStringLiteral("%1: too large for a data file").arg(path));
        return false;
    }
    bytes = f.read(kMaxInput + 1);
    if (f.error() != QFileDevice::NoError) {
        Fail(QStringLiteral("%1: cannot read: %2").arg(path, f.errorString()));
        return false;
    }
    return true;
}

QString DefaultDataFile() {
    zk::daemon::ZorvIsRunning();
    return zk::daemon::DataFilePath(zk::daemon::ZorvIdRecord().exePath);
}

QString OneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != u'\t')
            c = u' ';
    return out;
}

} // namespace zorvdat
