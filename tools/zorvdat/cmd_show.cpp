// zorvdat show: the command tree as text, one line per item, as the editor's tree shows it.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/datafile.h"
#include "model/summaries.h"

namespace zorvdat {

namespace {

int run(const QStringList& args) {
    if (args.size() > 1)
        return UsageError(QStringLiteral("show takes at most one file"));
    const QString path = args.isEmpty() ? DefaultDataFile() : args.first();
    QByteArray bytes;
    if (!ReadInput(path, bytes))
        return ExitUsage;
    TWszystkieDane data;
    try {
        zk::datafile::ReadDataFileBytes(data, bytes, path);
    } catch (const zk::datafile::EDataFileDamaged& e) {
        // What was read is shown, but not as if it were the whole file.
        Print(zk::model::TreeText(data));
        return Fail(e.Message());
    }
    Print(zk::model::TreeText(data));
    return ExitOk;
}

} // namespace

extern const Command command_show = {
    "show", "show the command tree of zorv.dat",
    "usage: zorvdat show [FILE]\n"
    "Prints the commands of a data file, one line per item: each command, then its conditions and\n"
    "actions indented by two blanks, each as its type name and \"[\" summary \"]\", the texts of the\n"
    "editor's tree. Line breaks inside a text are shown as blanks. Without FILE: the zorv.dat the\n"
    "editor would open (beside the running Zorv, else beside zorvdat). A damaged file prints what\n"
    "was read before the damage, then says where reading stopped (exit 1).\n",
    run};

} // namespace zorvdat
