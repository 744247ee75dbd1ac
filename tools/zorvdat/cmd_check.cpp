// zorvdat check: what the reader would silently default, reinterpret or drop, then what cannot
// work in the data as read (the editor's problems list).
#include "commands.h"
#include "datafile_io.h"

#include "analysis/analysis.h"
#include "datafile/datafile.h"
#include "datafile/datafile_read_check.h"
#include "model/summaries.h"

namespace zorvdat {

namespace {

int run(const QStringList& args) {
    QStringList files = args;
    const bool errorsOnly = files.removeAll(QStringLiteral("--errors-only")) > 0;
    for (const QString& a : files)
        if (a.startsWith(u'-') && a.size() > 1)
            return UsageError(QStringLiteral("check: unknown option %1").arg(a));
    if (files.size() > 1)
        return UsageError(QStringLiteral("check takes at most one file"));
    const QString path = files.isEmpty() ? DefaultDataFile() : files.first();
    QByteArray bytes;
    if (!ReadInput(path, bytes))
        return ExitUsage;
    // One parse reads the data, finds what the reader would not read as written, and hands each
    // command to the analysis, which keeps only what its rules across commands need.
    QVector<zk::datafile::TDataFileIssue> issues;
    TWszystkieDane data;
    zk::analysis::AnalysisStream analysis;
    const bool whole = zk::datafile::ReadAndCheckDataBytes(data, bytes, issues,
                                                           [&analysis](const TPolecenie& pol) { analysis.Add(pol); });
    QString out;
    for (const auto& issue : issues)
        out += zk::model::OneLine(issue.Text()) + u'\n';
    // The findings about the data need the whole of it: a damaged file is not analysed.
    bool errors = false;
    if (bytes.size() < 2 || whole) {
        analysis.SetConfiguration(data.konf);
        for (const zk::analysis::Problem& p : analysis.Finish()) {
            errors = errors || p.severity == zk::analysis::Severity::Blad;
            if (!errorsOnly || p.severity == zk::analysis::Severity::Blad)
                out += zk::analysis::SeverityName(p.severity) + QStringLiteral(": ") + zk::model::OneLine(p.text) + u'\n';
        }
    }
    Print(out);
    return issues.isEmpty() && !errors ? ExitOk : ExitFailure;
}

} // namespace

extern const Command command_check = {
    "check", "list what the editor would not read from zorv.dat, and what cannot work in it",
    "usage: zorvdat check [--errors-only] [FILE]\n"
    "Reads a data file and prints one line per problem. First what the editor would not read as\n"
    "written, each with the element's path: a parse error (with its line), an item typ outside its\n"
    "enumeration, an unknown or repeated element, a number that does not parse, a value outside its\n"
    "field's range, a value missing that is always written. Then, unless the file is damaged, the\n"
    "editor's problems list, each line starting with its severity (\"błąd\", \"ostrzeżenie\",\n"
    "\"informacja\"): commands that fire on the same event while their conditions can hold at the\n"
    "same time, calls of missing procedures, procedures sharing a name or calling themselves,\n"
    "procedures nothing calls, variables tested but never set or set but never tested, required\n"
    "texts left empty, values outside their fields, texts the file cannot hold.\n"
    "  --errors-only  leave out warnings (ostrzeżenie) and information (informacja)\n"
    "Exit status 0 when nothing but warnings and information was found, 1 with problems of the\n"
    "file or errors (błąd), 2 when the file cannot be read.\n"
    "Without FILE: the zorv.dat the editor would open.\n",
    run};

} // namespace zorvdat
