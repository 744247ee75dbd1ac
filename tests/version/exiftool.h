#pragma once
// exiftool (libimage-exiftool-perl) as an independent reader of version data: it checks what our
// reader reads, and it gives the values of system packages' files, which change with the package
// version and so are never committed.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <map>

namespace zk::test {

// Empty when exiftool is not installed.
inline QString ExiftoolPath() {
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

// exiftool's numeric reading (-n) of the tags of the files, by file name as given; empty when
// exiftool is not installed. A tag the file does not have is missing from its object.
inline std::map<QString, QJsonObject> ExiftoolReadings(const QStringList& files, const QStringList& tags) {
    std::map<QString, QJsonObject> out;
    const QString exe = ExiftoolPath();
    if (exe.isEmpty() || files.isEmpty())
        return out;
    QStringList args{QStringLiteral("-j"), QStringLiteral("-n")};
    for (const QString& tag : tags)
        args << QLatin1Char('-') + tag;
    QProcess p;
    p.start(exe, args + files);
    if (!p.waitForFinished(60000))
        return out;
    const QJsonArray arr = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const auto& v : arr) {
        const QJsonObject o = v.toObject();
        out[o.value(QStringLiteral("SourceFile")).toString()] = o;
    }
    return out;
}

// A tag's value as text ("" when missing); exiftool gives numbers for texts that look like one.
inline QString ExiftoolText(const QJsonObject& o, const char* tag) {
    return o.value(QLatin1String(tag)).toVariant().toString();
}

} // namespace zk::test
