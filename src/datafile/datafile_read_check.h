#pragma once
// The read of a data file that checks it in the same parse: the data as the reader gives it
// (datafile.h) and the findings as the check gives them (datafile_check.h), the bytes parsed once.
//
// Usage:
//   TWszystkieDane data;
//   QVector<zk::datafile::TDataFileIssue> issues;
//   const bool whole = zk::datafile::ReadAndCheckDataBytes(data, bytes, issues);

#include "datafile/datafile_check.h"
#include "model/model.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace zk::datafile {

// ReadDataBytes and CheckDataBytes in one parse: data and the result as ReadDataBytes gives them,
// `issues` as CheckDataBytes gives them. With `each`, every command is handed to it in the order of
// the file (those read before damage too) instead of being kept: data then holds the configuration
// and no commands. A command goes over as soon as it is read when the configuration stands before
// the list, else at the end.
bool ReadAndCheckDataBytes(TWszystkieDane& data, const QByteArray& bytes, QVector<TDataFileIssue>& issues,
                           const std::function<void(const TPolecenie&)>& each = {});

// ReadDataFile(data, filePath, seen) that checks the file in the same parse: `issues` gets what
// CheckDataBytes finds in the file's bytes (nothing when there is no file), filled as well when a
// damaged file throws.
void ReadDataFile(TWszystkieDane& data, const QString& filePath,
                  const std::function<void(const QByteArray&)>& seen, QVector<TDataFileIssue>& issues);

} // namespace zk::datafile
