// zorvdat check: what the reader would silently default, reinterpret or drop.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/datafile_check.h"
#include "model/summaries.h"

namespace zorvdat {

namespace {

int run(const QStringList& args) {
    if (args.size() > 1)
        return UsageError(QStringLiteral("check takes at most one file"));
    const QString path = args.isEmpty() ? DefaultDataFile() : args.first();
    QByteArray bytes;
    if (!ReadInput(path, bytes))
        return ExitUsage;
    const auto issues = zk::datafile::CheckDataBytes(bytes);
    QString out;
    for (const auto& issue : issues)
        out += zk::model::OneLine(issue.Text()) + u'\n';
    Print(out);
    return issues.isEmpty() ? ExitOk : ExitFailure;
}

} // namespace

extern const Command command_check = {
    "check", "list what the editor would not read from zorv.dat as written",
    "usage: zorvdat check [FILE]\n"
    "Reads a data file and prints one line per problem, each with the element's path: a parse error\n"
    "(with its line), an item typ outside its enumeration, an unknown or repeated element, a number\n"
    "that does not parse, a value outside its field's range, a value missing that is always\n"
    "written. Exit status 0 when clean, 1 with problems, 2 when the file cannot be read.\n"
    "Without FILE: the zorv.dat the editor would open.\n",
    run};

} // namespace zorvdat
