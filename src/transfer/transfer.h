#pragma once
// Commands taken from one data file to another: an export file holds the chosen commands (and the
// procedures they call) as a commands fragment, the clipboard's form, in UTF-8; an import reads
// such a file or a whole zorv.dat and appends the chosen commands, settling procedure names that
// the destination already uses. The editor's dialogs and zorvdat's export and import share it.
//
// Usage:
//   const QVector<int> set = ExportSet(dane, {2, 5}, true);     // 2 and 5 and what they call
//   WriteExportFile(path, ExportFragment(dane, set));
//   QString why;
//   const std::optional<TPolecenia> src = ReadImportFile(path, &why);
//   const ImportPlan plan = PlanImport(dane, *src, AllOf(*src), NameClash::Rename);
//   dane.Pol += plan.commands;

#include "analysis/analysis.h"
#include "datafile/fragment.h"
#include "model/model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace zk::transfer {

// 0 .. commands.size()-1.
QVector<int> AllOf(const TPolecenia& commands);

// The commands to export: `picked` (indices into data.Pol; those outside it are passed over) and,
// with `withProcedures`, every procedure they call, directly or through other procedures. In
// ascending order, each once, so the file keeps the order of the data.
QVector<int> ExportSet(const TWszystkieDane& data, const QVector<int>& picked, bool withProcedures);
// Those commands as a commands fragment.
zk::datafile::Fragment ExportFragment(const TWszystkieDane& data, const QVector<int>& commands);
// The bytes of an export file: the fragment's text in UTF-8.
QByteArray ExportFileBytes(const zk::datafile::Fragment& fragment);
// Writes an export file atomically (an existing file stays as it was when the write fails);
// throws zk::platform::EZorvKonfError with the reason.
void WriteExportFile(const QString& path, const zk::datafile::Fragment& fragment);

// The commands of an export file (a commands fragment, UTF-8 with or without a byte order mark)
// or of a whole data file. nullopt, with `error` saying why in one Polish sentence, for a file that
// cannot be read, a damaged one, a fragment of conditions or actions, and a file that holds no
// command (a foreign one, or an empty data file).
std::optional<TPolecenia> ReadImportBytes(const QByteArray& bytes, QString* error = nullptr);
std::optional<TPolecenia> ReadImportFile(const QString& path, QString* error = nullptr);

// What to do with an imported procedure whose name the destination (or a procedure imported
// before it) already uses: give it the first free name "nazwa (2)", "nazwa (3)", ..., and make the
// imported commands that call it call the new name; or leave it out, so that they call the
// procedure already there.
enum class NameClash : uint8_t { Rename, Skip };

struct ImportPlan {
    struct Renamed {
        QString from;
        QString to;
    };
    TPolecenia commands;       // to append, in the source's order
    QVector<int> sourceIndex;  // for each of them, its index in the source
    QVector<Renamed> renamed;  // procedures renamed, in the source's order
    QStringList skipped;       // names of the procedures left out
};

// The commands `picked` of `source` (indices; those outside it are passed over, repeats taken
// once) as they would be appended to `dest`.
ImportPlan PlanImport(const TWszystkieDane& dest, const TPolecenia& source, const QVector<int>& picked,
                      NameClash clash);

// The findings about `dest` with the plan's commands appended that concern an appended command
// (trigger conflicts with commands already there, calls of procedures that are missing, ...),
// in the analysis's order. Command numbers in the texts are those the commands would have.
std::vector<zk::analysis::Problem> ImportProblems(const TWszystkieDane& dest, const ImportPlan& plan);

// The names of the procedures among `commands` that `dest` already uses, each once, in order:
// what a rename or skip would settle.
QStringList ClashingProcedureNames(const TWszystkieDane& dest, const TPolecenia& commands,
                                   const QVector<int>& picked);

} // namespace zk::transfer
