// zorvdat show: the command tree as text, one line per item, as the editor's tree shows it.
#include "commands.h"
#include "datafile_io.h"

#include "datafile/datafile.h"
#include "model/summaries.h"

namespace zorvdat {

namespace {

QString Line(const QString& indent, const QString& typeName, const QString& summary) {
    return indent + OneLine(typeName) + QStringLiteral(" [") + OneLine(summary) + QStringLiteral("]\n");
}

int run(const QStringList& args) {
    if (args.size() > 1)
        return UsageError(QStringLiteral("show takes at most one file"));
    const QString path = args.isEmpty() ? DefaultDataFile() : args.first();
    QByteArray bytes;
    if (!ReadInput(path, bytes))
        return ExitUsage;
    TWszystkieDane data;
    zk::datafile::ReadDataBytes(data, bytes); // like the editor: whatever could be read
    QString out;
    for (const TPolecenie& pol : data.Pol) {
        out += Line(QString(), zk::model::TriggerTypeName(pol.kl), zk::model::TriggerSummary(pol.kl));
        for (const TWarunek& w : pol.war)
            out +=
                Line(QStringLiteral("  "), zk::model::ConditionTypeName(w), zk::model::ConditionSummary(w));
        for (const TRozkaz& r : pol.rozk)
            out += Line(QStringLiteral("  "), zk::model::ActionTypeName(r), zk::model::ActionSummary(r));
    }
    Print(out);
    return ExitOk;
}

} // namespace

extern const Command command_show = {
    "show", "show the command tree of zorv.dat",
    "usage: zorvdat show [FILE]\n"
    "Prints the commands of a data file, one line per item: each command, then its conditions and\n"
    "actions indented by two blanks, each as its type name and \"[\" summary \"]\", the texts of the\n"
    "editor's tree. Line breaks inside a text are shown as blanks. Without FILE: the zorv.dat the\n"
    "editor would open (beside the running Zorv, else beside zorvdat).\n",
    run};

} // namespace zorvdat
