#pragma once
// Input and output files of the data-file commands.

#include <QByteArray>
#include <QString>

namespace zorvdat {

// Reads a whole input file. On failure prints one line naming the file and returns false.
bool ReadInput(const QString& path, QByteArray& bytes);

// The zorv.dat the editor would open: beside the running Zorv, else beside this program.
QString DefaultDataFile();

} // namespace zorvdat
