// Procedures kept whole, variables both set and tested, values the file and Zorv can use.
#include "analysis/findings.h"

#include "datafile/datafile.h"
#include "model/catalogs.h"
#include "model/field_table.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace zk::analysis::detail {

using namespace zk::model;

namespace {

Problem Finding(Severity s, Category c, QString text, QVector<ItemRef> items) {
    return Problem{s, c, std::move(text), std::move(items)};
}

QString Quoted(const QString& name) { return u'\'' + name + u'\''; }

// Drops a command only when it repeats the one just before it, so it relies on items arriving in
// command order, as the finders add them. Example: items in commands 3, 3, 7 give {3, 7}.
QVector<int> CommandsOf(const QVector<ItemRef>& items) {
    QVector<int> commands;
    for (const ItemRef& r : items)
        if (commands.isEmpty() || commands.last() != r.command)
            commands.append(r.command);
    return commands;
}

} // namespace

namespace {

// A call made inside a procedure: the procedure command it reaches and the CallProc action.
struct Call {
    // The index of the procedure command the call reaches.
    int target;
    // The index of the CallProc action within the calling command's actions.
    int action;
};
using CallGraph = QHash<int, std::vector<Call>>; // by calling procedure command

// The named procedure commands with their names trimmed, in command order.
using ProcedureNames = std::vector<std::pair<int, QString>>;

// Binary search, which needs `names` sorted by command; Add pushes them in command order. A
// command that is not a named procedure gives an empty string.
QString NameOf(const ProcedureNames& names, int command) {
    const auto it = std::lower_bound(names.begin(), names.end(), command,
                                     [](const auto& entry, int c) { return entry.first < c; });
    return it != names.end() && it->first == command ? it->second : QString();
}

// One step of the walk over the call graph.
struct Step {
    int command;
    // The index into this command's call list of the next edge to follow, so the walk resumes
    // where it left off after returning from a callee.
    size_t next = 0; // the next call to follow
    // It stays -1 for the walk's starting procedure, which no call led to.
    int action = -1; // the call that led here
};

// The cycle closed by `call` from the top of `path` back to a procedure still on it.
Problem CycleFinding(const ProcedureNames& names, const std::vector<Step>& path, const Call& call) {
    // The target is OnPath, so it is on `path`, and `from` is where the cycle begins. Example:
    // path A(3) → B(7), and a call in 7 back to 3. The chain reads 'A' → 'B' → 'A'. The items are
    // commands 3 and 7, then action (3, the call that led to 7), then action (7, call.action).
    const auto from =
        std::find_if(path.begin(), path.end(), [&](const Step& st) { return st.command == call.target; });
    QVector<ItemRef> items;
    QVector<int> commands;
    QString chain;
    for (auto st = from; st != path.end(); ++st) {
        items.append({st->command, ItemRef::Command, 0});
        commands.append(st->command);
        chain += Quoted(NameOf(names, st->command)) + QStringLiteral(" → ");
    }
    chain += Quoted(NameOf(names, call.target));
    // Each step after `from` holds the action in the previous command that led to it, so the item
    // names that command and that action.
    for (auto st = from + 1; st != path.end(); ++st)
        items.append({(st - 1)->command, ItemRef::Action, st->action});
    items.append({path.back().command, ItemRef::Action, call.action});
    QString text;
    // A single command means the call leads straight back to the procedure that makes it.
    if (commands.size() == 1) {
        text = QStringLiteral("Polecenie %1: procedura %2 wywołuje samą siebie")
                   .arg(commands.first() + 1)
                   .arg(Quoted(NameOf(names, commands.first())));
    } else {
        // CommandsText expects ascending indices, so only the list is sorted; the chain keeps the
        // order of the calls.
        std::sort(commands.begin(), commands.end());
        text = CommandsText(commands) + QStringLiteral(": procedury wywołują się w kółko: ") + chain;
    }
    return Finding(Severity::Blad, Category::Procedure, text, items);
}

// Cycles: a depth-first walk over the procedures; an edge back to a procedure still on the walk's
// path closes a cycle, which is reported once.
void FindCycles(const ProcedureNames& names, const NamedUses& procedures, const CallGraph& callsFrom,
                std::vector<Problem>& out) {
    // Unseen procedures are walked; OnPath ones are on the current path, so reaching one closes a
    // cycle; Done ones have been fully explored and are passed over.
    enum : uint8_t { Unseen, OnPath, Done };
    QHash<int, uint8_t> state;
    // Procedures that make no calls get this empty list, so they are marked Done at once.
    static const std::vector<Call> none;
    // Each procedure command is a starting point, in the order of first names; those reached by an
    // earlier walk are skipped.
    for (const NamedUses::Uses& p : procedures.list) {
        for (const ItemRef& start : p.items) {
            if (state.value(start.command, Unseen) != Unseen)
                continue;
            std::vector<Step> path{{start.command}};
            state[start.command] = OnPath;
            while (!path.empty()) {
                Step& top = path.back();
                const auto found = callsFrom.constFind(top.command);
                const std::vector<Call>& calls = found == callsFrom.cend() ? none : *found;
                if (top.next == calls.size()) {
                    state[top.command] = Done;
                    path.pop_back();
                    continue;
                }
                // Copied, and `next` advanced, before push_back, since growing `path` can move its
                // elements and leave `top` dangling.
                const Call call = calls[top.next++];
                const uint8_t s = state.value(call.target, Unseen);
                if (s == Unseen) {
                    state[call.target] = OnPath;
                    path.push_back({call.target, 0, call.action});
                } else if (s == OnPath) {
                    // Each edge is followed once, so a back edge adds one finding; the walk then
                    // goes on with the next call.
                    out.push_back(CycleFinding(names, path, call));
                }
            }
        }
    }
}

} // namespace

// Filled by Add command by command and read once by Finish, which then replaces it with a fresh
// State.
struct ProcedureFinder::State {
    NamedUses procedures;
    // These hold the finished findings, because a nameless procedure needs nothing from later
    // commands.
    std::vector<Problem> unnamed; // procedures without a name, in command order
    ProcedureNames names;
    // A CallProc naming a procedure, the name as an index into `callNames`.
    struct CallSite {
        int command;
        int action;
        int name;
        // Whether the calling command is itself a procedure; only such calls become edges of the
        // call graph.
        bool fromProcedure;
    };
    std::vector<CallSite> calls;
    // Each distinct called name gets one slot, so Finish looks each up only once however many
    // actions use it.
    QHash<QString, int> callNameIndex; // by the name trimmed
    std::vector<QString> callNames;
};

ProcedureFinder::ProcedureFinder() : F(std::make_unique<State>()) {}
ProcedureFinder::~ProcedureFinder() = default;

void ProcedureFinder::Add(int i, const TPolecenie& pol) {
    const TKlawisz& kl = pol.kl;
    if (kl.typ == tkProc) {
        const QString name = kl.p_Nazwa.trimmed();
        // A nameless procedure is only warned about: it joins neither `procedures` nor `names`, so
        // no call can reach it and no cycle can include it.
        if (name.isEmpty()) {
            F->unnamed.push_back(Finding(Severity::Ostrzezenie, Category::Procedure,
                                         QStringLiteral("Polecenie %1: procedura bez nazwy").arg(i + 1),
                                         {{i, ItemRef::Command, 0}}));
        } else {
            // The name goes in as written; NamedUses groups it by NameKey.
            F->procedures.Add(kl.p_Nazwa, {i, ItemRef::Command, 0});
            F->names.push_back({i, name});
        }
    }
    for (int j = 0; j < pol.rozk.size(); ++j) {
        const TRozkaz& r = pol.rozk[j];
        if (r.typ != trProc)
            continue;
        const QString name = r.p_Nazwa.trimmed();
        // An empty name is skipped here; FindValueProblems reports that action as an error through
        // MissingText.
        if (name.isEmpty())
            continue;
        auto it = F->callNameIndex.constFind(name);
        if (it == F->callNameIndex.cend()) {
            // A name not seen before gets the next slot, so slots follow the order of first use.
            it = F->callNameIndex.insert(name, int(F->callNames.size()));
            F->callNames.push_back(name);
        }
        F->calls.push_back({i, j, *it, kl.typ == tkProc});
    }
}

// Findings come out in this order: nameless procedures, repeated names, calls to no procedure (in
// call order), cycles, then procedures nobody calls.
void ProcedureFinder::Finish(std::vector<Problem>& out) {
    const NamedUses& procedures = F->procedures;
    // A procedure without a name, and a name used twice.
    std::move(F->unnamed.begin(), F->unnamed.end(), std::back_inserter(out));
    // A name held by several procedure commands gives one error that lists all of them.
    for (const NamedUses::Uses& p : procedures.list)
        if (p.items.size() > 1)
            out.push_back(Finding(Severity::Blad, Category::Procedure,
                                  CommandsText(CommandsOf(p.items)) +
                                      QStringLiteral(": procedury o tej samej nazwie %1").arg(Quoted(p.name)),
                                  p.items));
    // Every CallProc: one naming no procedure is reported; `called` marks the procedures some other
    // command calls; the calls made inside procedures are the edges of the call graph.
    std::vector<int> procedureOf(F->callNames.size());
    for (size_t k = 0; k < F->callNames.size(); ++k)
        procedureOf[k] = procedures.index.value(NameKey(F->callNames[k]), -1);
    // Indexed like procedures.list.
    std::vector<bool> called(procedures.list.size(), false);
    CallGraph callsFrom;
    for (const State::CallSite& c : F->calls) {
        const int procedure = procedureOf[size_t(c.name)];
        if (procedure < 0) {
            const ItemRef item{c.command, ItemRef::Action, c.action};
            out.push_back(Finding(Severity::Blad, Category::Procedure,
                                  PartName(item, NazwyTypRozkazu[trProc]) +
                                      QStringLiteral(": nie ma procedury %1").arg(Quoted(F->callNames[size_t(c.name)])),
                                  {item}));
            continue;
        }
        // A call whose name several procedures share reaches all of them, each becoming an edge.
        for (const ItemRef& target : procedures.list[size_t(procedure)].items) {
            // A call from the procedure's own command does not count as calling it. Example: a
            // procedure in command 4 whose only call sits in command 4 is still reported as
            // uncalled.
            if (target.command != c.command)
                called[size_t(procedure)] = true;
            if (c.fromProcedure)
                callsFrom[c.command].push_back({target.command, c.action});
        }
    }
    FindCycles(F->names, procedures, callsFrom, out);
    // An uncalled name gets one informational finding for each command that holds it.
    for (size_t k = 0; k < procedures.list.size(); ++k)
        if (!called[k])
            for (const ItemRef& p : procedures.list[k].items)
                out.push_back(Finding(Severity::Informacja, Category::Procedure,
                                      QStringLiteral("Polecenie %1: procedury %2 nie wywołuje żadne polecenie")
                                          .arg(p.command + 1)
                                          .arg(Quoted(procedures.list[k].name)),
                                      {p}));
    // Resetting the state lets the same finder run over a new list of commands.
    F = std::make_unique<State>();
}

// Only IfVar conditions and SetVar actions whose names are not blank are recorded; blank ones
// never reach either list.
void VariableFinder::Add(int i, const TPolecenie& pol) {
    for (int j = 0; j < pol.war.size(); ++j)
        if (pol.war[j].typ == twIfVar && !pol.war[j].iv_Nazwa.trimmed().isEmpty())
            FTested.Add(pol.war[j].iv_Nazwa, {i, ItemRef::Condition, j});
    for (int j = 0; j < pol.rozk.size(); ++j)
        if (pol.rozk[j].typ == trSetVar && !pol.rozk[j].sv_Nazwa.trimmed().isEmpty())
            FSet.Add(pol.rozk[j].sv_Nazwa, {i, ItemRef::Action, j});
}

// A variable tested but never set is a warning, and one set but never tested is only information.
// The verb turns plural when the uses span more than one command.
void VariableFinder::Finish(std::vector<Problem>& out) const {
    for (const NamedUses::Uses& v : FTested.list)
        if (!FSet.Contains(NameKey(v.name))) {
            const QVector<int> commands = CommandsOf(v.items);
            out.push_back(Finding(Severity::Ostrzezenie, Category::Variable,
                                  QStringLiteral("Zmiennej %1 nic nie ustawia, a %2 %3")
                                      .arg(Quoted(v.name),
                                           commands.size() > 1 ? QStringLiteral("sprawdzają ją") : QStringLiteral("sprawdza ją"),
                                           CommandsTextLower(commands)),
                                  v.items));
        }
    for (const NamedUses::Uses& v : FSet.list)
        if (!FTested.Contains(NameKey(v.name))) {
            const QVector<int> commands = CommandsOf(v.items);
            out.push_back(Finding(Severity::Informacja, Category::Variable,
                                  QStringLiteral("Zmiennej %1 nic nie sprawdza, a %2 %3")
                                      .arg(Quoted(v.name),
                                           commands.size() > 1 ? QStringLiteral("ustawiają ją") : QStringLiteral("ustawia ją"),
                                           CommandsTextLower(commands)),
                                  v.items));
        }
}

namespace {

// Numbers outside their field's range or enumeration, placement groups included.
template <typename R>
void CheckRanges(const TPolecenie* pol, const ItemRef& item, const R& record, std::span<const TField<R>> fields,
                 const QString& prefix, std::vector<Problem>& out) {
    for (const TField<R>& f : fields) {
        // Alternative fields are skipped.
        if (f.IsAlternative())
            continue;
        if (f.kind == TFieldKind::Placement) {
            // A placement field's group is checked field by field, and the finding names each one
            // as the group's name, a dot, then the field's name.
            CheckRanges(pol, item, f.group(record), PlacementFields(), prefix + QLatin1String(f.name) + u'.', out);
        } else if (f.IsNumber()) {
            // The value is read as qint64, and f.Contains decides whether it is allowed; the
            // finding shows the field's lo..hi.
            const qint64 v = f.get(record);
            if (!f.Contains(v))
                out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                      ItemNameIn(pol, item) + QStringLiteral(": %1%2 = %3 poza zakresem %4..%5")
                                                                 .arg(prefix, QLatin1String(f.name))
                                                                 .arg(v)
                                                                 .arg(f.lo)
                                                                 .arg(f.hi),
                                      {item}));
        }
    }
}

// What an action of this type cannot work without, as the finding says it; empty: nothing.
QString MissingText(const TRozkaz& r) {
    // Text made only of whitespace counts as missing.
    const auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
    // Only these four action types have a required text; every other type gives an empty string,
    // meaning nothing is missing.
    switch (r.typ) {
    case trRun:
        return empty(r.r_Path) ? QStringLiteral("brak ścieżki programu") : QString();
    case trShowWindow:
        return empty(r.sw_Path) ? QStringLiteral("brak pliku obrazu") : QString();
    case trProc:
        return empty(r.p_Nazwa) ? QStringLiteral("brak nazwy procedury") : QString();
    case trSetVar:
        return empty(r.sv_Nazwa) ? QStringLiteral("brak nazwy zmiennej") : QString();
    default:
        return QString();
    }
}

// The texts of `pol` (null: the configuration) the file cannot hold, in the order of the file.
void FindUnstorable(const TPolecenie* pol, const QList<zk::datafile::UnstorableField>& fields, std::vector<Problem>& out) {
    for (const zk::datafile::UnstorableField& f : fields) {
        // A configuration field has no command, so it gets a default ItemRef. A trigger field
        // points at its command, and condition and action fields point at their item by index.
        const ItemRef item = f.part == f.Config      ? ItemRef{}
                             : f.part == f.Trigger   ? ItemRef{f.command, ItemRef::Command, 0}
                             : f.part == f.Condition ? ItemRef{f.command, ItemRef::Condition, f.index}
                                                     : ItemRef{f.command, ItemRef::Action, f.index};
        out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                              ItemNameIn(pol, item) +
                                  QStringLiteral(": %1 ma znaki, których plik nie pomieści (zapisane jako \"?\")")
                                      .arg(QLatin1String(f.field)),
                              {item}));
    }
}

} // namespace

// Findings for one command come out in this order: unknown trigger type, then trigger ranges
// (common fields, then those of its type). Next, for each condition, its unknown type and ranges.
// Then, for each action, its unknown type, a missing required text, and ranges. Texts the file
// cannot store come last.
void FindValueProblems(int i, const TPolecenie& pol, std::vector<Problem>& out) {
    const ItemRef command{i, ItemRef::Command, 0};
    // An unknown type is reported, but its fields are still checked against whatever TriggerFields
    // returns for it.
    if (pol.kl.typ >= TTypKlawiszaCount)
        out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                              QStringLiteral("Polecenie %1: nieznany typ wyzwalacza %2").arg(i + 1).arg(pol.kl.typ),
                              {command}));
    CheckRanges(&pol, command, pol.kl, TriggerCommonFields(), QString(), out);
    CheckRanges(&pol, command, pol.kl, TriggerFields(pol.kl.typ), QString(), out);
    for (int j = 0; j < pol.war.size(); ++j) {
        const ItemRef item{i, ItemRef::Condition, j};
        if (pol.war[j].typ >= TTypWarunkuCount)
            out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                  ItemNameIn(&pol, item) + QStringLiteral(": nieznany typ warunku %1").arg(pol.war[j].typ),
                                  {item}));
        CheckRanges(&pol, item, pol.war[j], ConditionFields(pol.war[j].typ), QString(), out);
    }
    for (int j = 0; j < pol.rozk.size(); ++j) {
        const ItemRef item{i, ItemRef::Action, j};
        const TRozkaz& r = pol.rozk[j];
        if (r.typ >= TTypRozkazuCount)
            out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                  ItemNameIn(&pol, item) + QStringLiteral(": nieznany typ rozkazu %1").arg(r.typ),
                                  {item}));
        // A missing required text is an error, unlike the other value findings, which are
        // warnings.
        const QString missing = MissingText(r);
        if (!missing.isEmpty())
            out.push_back(Finding(Severity::Blad, Category::Value, ItemNameIn(&pol, item) + QStringLiteral(": ") + missing,
                                  {item}));
        CheckRanges(&pol, item, r, ActionFields(r.typ), QString(), out);
    }
    QList<zk::datafile::UnstorableField> unstorable;
    // Collects the fields of command `i` that hold characters outside the file's code page.
    zk::datafile::FieldsOutsideCodePage(unstorable, pol, i);
    FindUnstorable(&pol, unstorable, out);
}

void FindValueProblems(const TKonfiguracja& konf, std::vector<Problem>& out) {
    // The configuration belongs to no command, so the item is a default ItemRef and the command
    // pointer is null.
    CheckRanges(nullptr, ItemRef{}, konf, OkienkoFields(), QString(), out);
    QList<zk::datafile::UnstorableField> unstorable;
    zk::datafile::FieldsOutsideCodePage(unstorable, konf);
    FindUnstorable(nullptr, unstorable, out);
}

} // namespace zk::analysis::detail
