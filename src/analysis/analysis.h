#pragma once
// Findings about the data: what cannot work as the user wrote it. One analysis for everyone who
// shows findings (the editor's problems list and tree marks, the key dialog's conflict note,
// `zorvdat check`); none of them re-implements a rule.
//
// Usage:
//   const std::vector<Problem> problems = zk::analysis::Analyse(dane);
//   for (const Problem& p : problems)
//       qDebug() << SeverityName(p.severity) << p.text; // "ostrzeżenie" "Polecenia 3 i 7: ..."
//   const ProblemMarks marks(problems);                  // per-item severity for the tree
//
// What is found:
// - trigger conflicts: commands that fire on the same event (key, ZorvMsg message, mouse event,
//   named event, idle time, interval) while their conditions can hold at the same time. IfVar
//   tests on one variable that cannot both hold, and state conditions (SysKeyDown, KeyDown,
//   IfCompBlocked, IfScreenSaverRunning) asking for opposite states, separate two commands; any
//   other condition is assumed able to hold;
// - procedures: a CallProc naming no procedure, two procedures with one name, a procedure that
//   calls itself directly or through others, a procedure nothing calls;
// - variables: tested but never set, set but never tested;
// - values: required texts left empty, values outside their field's range or enumeration, item
//   types outside their enumeration, texts with characters the data file cannot hold;
// - what the data file's checker reported when the file was read (ReadReport).
//
// Names of procedures and variables compare as the editor's variable lists compare them: without
// regard to letter case (and without the blanks at their ends, which the data file drops).
// The work grows linearly with the number of commands: commands are grouped by event, never
// compared pair by pair across the whole list.

#include "datafile/datafile_check.h"
#include "model/model.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zk::analysis {

// Worst first, so that a smaller value is more serious.
enum class Severity : uint8_t { Blad, Ostrzezenie, Informacja };
// "błąd", "ostrzeżenie", "informacja".
QString SeverityName(Severity s);

enum class Category : uint8_t { Conflict, Procedure, Variable, Value, Load };

// One item of the data, addressed as the tree addresses it. `Command` is the command's own line
// (its trigger); Config is the configuration tab.
struct ItemRef {
    enum Part : uint8_t { Config, Command, Condition, Action };
    int command = -1;
    Part part = Config;
    int index = 0; // the condition's or action's index in its command
    bool operator==(const ItemRef&) const = default;
};

// "Polecenie 3", "Polecenie 3, warunek 1 (IfVar)", "Polecenie 3, rozkaz 2 (Run)", "Konfiguracja"
// (numbers 1-based, as `zorvdat show` lists them).
QString ItemName(const TWszystkieDane& data, const ItemRef& item);

// A procedure's or variable's name as names compare: without letter case and without the blanks
// at its ends.
QString NameKey(const QString& name);

struct Problem {
    Severity severity = Severity::Ostrzezenie;
    Category category = Category::Value;
    QString text;           // one Polish line naming the items, e.g. "Polecenia 3 i 7: ten sam klawisz F2 (113, 60)"
    QVector<ItemRef> items; // the items concerned, the one to select first
};

// What the data file's checker (zk::datafile::CheckDataBytes) said about the file as it was read.
using ReadReport = QVector<zk::datafile::TDataFileIssue>;

// Every finding about the data, in this order: conflicts, procedures, variables, values, then the
// load-time problems of `read`. Conflicts and values follow the order of the commands; procedures
// and variables go rule by rule, each in the order of the commands.
std::vector<Problem> Analyse(const TWszystkieDane& data, const ReadReport* read = nullptr);

// The same analysis over commands handed over one at a time, as a file is read, so that the
// whole data need never be held: of each command it keeps only what the rules across commands
// need (a trigger's conditions, the names of procedures and variables with their items), and
// finds the problems of its values at once.
//   AnalysisStream stream;
//   for (const TPolecenie& pol : commands) stream.Add(pol);
//   stream.SetConfiguration(konf);
//   const std::vector<Problem> problems = stream.Finish(); // what Analyse({konf, commands}) gives
class AnalysisStream {
public:
    AnalysisStream();
    ~AnalysisStream();
    AnalysisStream(const AnalysisStream&) = delete;
    AnalysisStream& operator=(const AnalysisStream&) = delete;

    // The next command (its index is the number of commands added before it).
    void Add(const TPolecenie& pol);
    // The configuration, at any time before Finish (without it: a default configuration).
    void SetConfiguration(const TKonfiguracja& konf);
    // What Analyse gives for the commands added and the configuration, without a read report.
    // The stream is spent.
    std::vector<Problem> Finish();

private:
    struct State;
    std::unique_ptr<State> F;
};

// The commands (indices, ascending) other than `exceptIndex` that fire on the same event as
// `trigger` while their conditions can hold together with `conditions`: what a new key would
// clash with. Empty for triggers that are no event (procedures, comments).
QVector<int> ConflictingCommands(const TWszystkieDane& data, const TKlawisz& trigger,
                                 const TWarunki& conditions, int exceptIndex = -1);

// Whether two procedure (or variable) names are one name, as the analysis compares them: without
// regard to letter case and to the blanks at their ends. A blank name is no name: it equals none.
bool SameName(const QString& a, const QString& b);
// The CallProc actions naming the procedure `name`, in the order of the commands and their
// actions; none for a blank name.
QVector<ItemRef> ProcedureCallers(const TWszystkieDane& data, const QString& name);
// The first procedure command named `name`; -1 when there is none (or the name is blank).
int FindProcedure(const TWszystkieDane& data, const QString& name);

// The worst severity of the findings on each item, for marking the tree.
class ProblemMarks {
public:
    ProblemMarks() = default;
    explicit ProblemMarks(const std::vector<Problem>& problems);
    // The worst finding naming exactly this item.
    std::optional<Severity> At(const ItemRef& item) const;
    // The worst finding naming the command or any of its conditions and actions (for a collapsed
    // command line).
    std::optional<Severity> InCommand(int command) const;

private:
    QHash<quint64, Severity> FItems;  // by ItemKey
    QHash<int, Severity> FCommands;   // by command index
};

} // namespace zk::analysis
