#pragma once
// Diagnosis of a data file: everything the reader would silently default, reinterpret or drop.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace zk::datafile {

struct TDataFileIssue {
    QString path;    // element path such as "Polecenia/3/Rozkazy/0/cz_CzasMS"; empty for the file
    QString message; // what is wrong and what the reader makes of it (English, for zorvdat)
    QString polish;  // the same in Polish, for the editor
    QString Text() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }
    QString PolishText() const { return path.isEmpty() ? polish : path + QStringLiteral(": ") + polish; }
};

// Parses the bytes like the reader and lists, in document order: a parse error (with its line) or
// an end inside an element (a file cut short),
// an item `typ` outside its enumeration, unknown or repeated elements, numbers that do not parse,
// values outside their field's range, missing values that are always written.
QVector<TDataFileIssue> CheckDataBytes(const QByteArray& bytes);

// The 1-based line on which the parser gives up, or 0 when the bytes parse.
int ParseErrorLine(const QByteArray& bytes);

} // namespace zk::datafile
