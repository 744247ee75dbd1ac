// Procedures kept whole, variables both set and tested, values the file and Zorv can use.
#include "analysis/findings.h"

#include "datafile/datafile.h"
#include "model/catalogs.h"
#include "model/field_table.h"

#include <QHash>

#include <algorithm>

namespace zk::analysis::detail {

using namespace zk::model;

namespace {

Problem Finding(Severity s, Category c, QString text, QVector<ItemRef> items) {
    return Problem{s, c, std::move(text), std::move(items)};
}

QString Quoted(const QString& name) { return u'\'' + name + u'\''; }

// Names in the order they first appear, each with the items that use it.
struct NamedUses {
    struct Uses {
        QString name; // as first written
        QVector<ItemRef> items;
    };
    std::vector<Uses> list;
    QHash<QString, int> index; // by NameKey

    void Add(const QString& name, const ItemRef& item) {
        const QString key = NameKey(name);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            it = index.insert(key, int(list.size()));
            list.push_back({name.trimmed(), {}});
        }
        list[size_t(*it)].items.append(item);
    }
    bool Contains(const QString& key) const { return index.contains(key); }
};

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
    int target;
    int action;
};
using CallGraph = QHash<int, std::vector<Call>>; // by calling procedure command

// The procedure commands by name; a procedure without a name, and a name used twice, reported.
NamedUses CollectProcedures(const TWszystkieDane& data, std::vector<Problem>& out) {
    NamedUses procedures;
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TKlawisz& kl = data.Pol[i].kl;
        if (kl.typ != tkProc)
            continue;
        if (kl.p_Nazwa.trimmed().isEmpty())
            out.push_back(Finding(Severity::Ostrzezenie, Category::Procedure,
                                  QStringLiteral("Polecenie %1: procedura bez nazwy").arg(i + 1), {{i, ItemRef::Command, 0}}));
        else
            procedures.Add(kl.p_Nazwa, {i, ItemRef::Command, 0});
    }
    for (const NamedUses::Uses& p : procedures.list)
        if (p.items.size() > 1)
            out.push_back(Finding(Severity::Blad, Category::Procedure,
                                  CommandsText(CommandsOf(p.items)) +
                                      QStringLiteral(": procedury o tej samej nazwie %1").arg(Quoted(p.name)),
                                  p.items));
    return procedures;
}

// Every CallProc: one naming no procedure is reported; `called` marks the procedures some other
// command calls; the calls made inside procedures are the edges of the returned graph.
CallGraph CollectCalls(const TWszystkieDane& data, const NamedUses& procedures, std::vector<bool>& called,
                       std::vector<Problem>& out) {
    CallGraph callsFrom;
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TPolecenie& pol = data.Pol[i];
        for (int j = 0; j < pol.rozk.size(); ++j) {
            const TRozkaz& r = pol.rozk[j];
            if (r.typ != trProc || r.p_Nazwa.trimmed().isEmpty())
                continue;
            const auto it = procedures.index.constFind(NameKey(r.p_Nazwa));
            if (it == procedures.index.cend()) {
                out.push_back(Finding(Severity::Blad, Category::Procedure,
                                      ItemName(data, {i, ItemRef::Action, j}) +
                                          QStringLiteral(": nie ma procedury %1").arg(Quoted(r.p_Nazwa.trimmed())),
                                      {{i, ItemRef::Action, j}}));
                continue;
            }
            for (const ItemRef& target : procedures.list[size_t(*it)].items) {
                if (target.command != i)
                    called[size_t(*it)] = true;
                if (pol.kl.typ == tkProc)
                    callsFrom[i].push_back({target.command, j});
            }
        }
    }
    return callsFrom;
}

// One step of the walk over the call graph.
struct Step {
    int command;
    size_t next = 0; // the next call to follow
    int action = -1; // the call that led here
};

// The cycle closed by `call` from the top of `path` back to a procedure still on it.
Problem CycleFinding(const TWszystkieDane& data, const std::vector<Step>& path, const Call& call) {
    const auto from =
        std::find_if(path.begin(), path.end(), [&](const Step& st) { return st.command == call.target; });
    QVector<ItemRef> items;
    QVector<int> commands;
    QString chain;
    for (auto st = from; st != path.end(); ++st) {
        items.append({st->command, ItemRef::Command, 0});
        commands.append(st->command);
        chain += Quoted(data.Pol[st->command].kl.p_Nazwa.trimmed()) + QStringLiteral(" → ");
    }
    chain += Quoted(data.Pol[call.target].kl.p_Nazwa.trimmed());
    for (auto st = from + 1; st != path.end(); ++st)
        items.append({(st - 1)->command, ItemRef::Action, st->action});
    items.append({path.back().command, ItemRef::Action, call.action});
    QString text;
    if (commands.size() == 1) {
        text = QStringLiteral("Polecenie %1: procedura %2 wywołuje samą siebie")
                   .arg(commands.first() + 1)
                   .arg(Quoted(data.Pol[commands.first()].kl.p_Nazwa.trimmed()));
    } else {
        std::sort(commands.begin(), commands.end());
        text = CommandsText(commands) + QStringLiteral(": procedury wywołują się w kółko: ") + chain;
    }
    return Finding(Severity::Blad, Category::Procedure, text, items);
}

// Cycles: a depth-first walk over the procedures; an edge back to a procedure still on the walk's
// path closes a cycle, which is reported once.
void FindCycles(const TWszystkieDane& data, const NamedUses& procedures, const CallGraph& callsFrom,
                std::vector<Problem>& out) {
    enum : uint8_t { Unseen, OnPath, Done };
    QHash<int, uint8_t> state;
    static const std::vector<Call> none;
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
                const Call call = calls[top.next++];
                const uint8_t s = state.value(call.target, Unseen);
                if (s == Unseen) {
                    state[call.target] = OnPath;
                    path.push_back({call.target, 0, call.action});
                } else if (s == OnPath) {
                    out.push_back(CycleFinding(data, path, call));
                }
            }
        }
    }
}

} // namespace

void FindProcedureProblems(const TWszystkieDane& data, std::vector<Problem>& out) {
    const NamedUses procedures = CollectProcedures(data, out);
    std::vector<bool> called(procedures.list.size(), false);
    const CallGraph callsFrom = CollectCalls(data, procedures, called, out);
    FindCycles(data, procedures, callsFrom, out);
    for (size_t k = 0; k < procedures.list.size(); ++k)
        if (!called[k])
            for (const ItemRef& p : procedures.list[k].items)
                out.push_back(Finding(Severity::Informacja, Category::Procedure,
                                      QStringLiteral("Polecenie %1: procedury %2 nie wywołuje żadne polecenie")
                                          .arg(p.command + 1)
                                          .arg(Quoted(procedures.list[k].name)),
                                      {p}));
}

void FindVariableProblems(const TWszystkieDane& data, std::vector<Problem>& out) {
    NamedUses tested, set;
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TPolecenie& pol = data.Pol[i];
        for (int j = 0; j < pol.war.size(); ++j)
            if (pol.war[j].typ == twIfVar && !pol.war[j].iv_Nazwa.trimmed().isEmpty())
                tested.Add(pol.war[j].iv_Nazwa, {i, ItemRef::Condition, j});
        for (int j = 0; j < pol.rozk.size(); ++j)
            if (pol.rozk[j].typ == trSetVar && !pol.rozk[j].sv_Nazwa.trimmed().isEmpty())
                set.Add(pol.rozk[j].sv_Nazwa, {i, ItemRef::Action, j});
    }
    for (const NamedUses::Uses& v : tested.list)
        if (!set.Contains(NameKey(v.name))) {
            const QVector<int> commands = CommandsOf(v.items);
            out.push_back(Finding(Severity::Ostrzezenie, Category::Variable,
                                  QStringLiteral("Zmiennej %1 nic nie ustawia, a %2 %3")
                                      .arg(Quoted(v.name),
                                           commands.size() > 1 ? QStringLiteral("sprawdzają ją") : QStringLiteral("sprawdza ją"),
                                           CommandsTextLower(commands)),
                                  v.items));
        }
    for (const NamedUses::Uses& v : set.list)
        if (!tested.Contains(NameKey(v.name))) {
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
void CheckRanges(const TWszystkieDane& data, const ItemRef& item, const R& record, std::span<const TField<R>> fields,
                 const QString& prefix, std::vector<Problem>& out) {
    for (const TField<R>& f : fields) {
        if (f.IsAlternative())
            continue;
        if (f.kind == TFieldKind::Placement) {
            CheckRanges(data, item, f.group(record), PlacementFields(), prefix + QLatin1String(f.name) + u'.', out);
        } else if (f.IsNumber()) {
            const qint64 v = f.get(record);
            if (!f.Contains(v))
                out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                      ItemName(data, item) + QStringLiteral(": %1%2 = %3 poza zakresem %4..%5")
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
    const auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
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

} // namespace

void FindValueProblems(const TWszystkieDane& data, std::vector<Problem>& out) {
    const size_t first = out.size();
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TPolecenie& pol = data.Pol[i];
        const ItemRef command{i, ItemRef::Command, 0};
        if (pol.kl.typ >= TTypKlawiszaCount)
            out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                  QStringLiteral("Polecenie %1: nieznany typ wyzwalacza %2").arg(i + 1).arg(pol.kl.typ),
                                  {command}));
        CheckRanges(data, command, pol.kl, TriggerCommonFields(), QString(), out);
        CheckRanges(data, command, pol.kl, TriggerFields(pol.kl.typ), QString(), out);
        for (int j = 0; j < pol.war.size(); ++j) {
            const ItemRef item{i, ItemRef::Condition, j};
            if (pol.war[j].typ >= TTypWarunkuCount)
                out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                      ItemName(data, item) + QStringLiteral(": nieznany typ warunku %1").arg(pol.war[j].typ),
                                      {item}));
            CheckRanges(data, item, pol.war[j], ConditionFields(pol.war[j].typ), QString(), out);
        }
        for (int j = 0; j < pol.rozk.size(); ++j) {
            const ItemRef item{i, ItemRef::Action, j};
            const TRozkaz& r = pol.rozk[j];
            if (r.typ >= TTypRozkazuCount)
                out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                                      ItemName(data, item) + QStringLiteral(": nieznany typ rozkazu %1").arg(r.typ),
                                      {item}));
            const QString missing = MissingText(r);
            if (!missing.isEmpty())
                out.push_back(Finding(Severity::Blad, Category::Value, ItemName(data, item) + QStringLiteral(": ") + missing,
                                      {item}));
            CheckRanges(data, item, r, ActionFields(r.typ), QString(), out);
        }
    }
    CheckRanges(data, ItemRef{}, data.konf, OkienkoFields(), QString(), out);
    for (const zk::datafile::UnstorableField& f : zk::datafile::FieldsOutsideCodePage(data)) {
        const ItemRef item = f.part == f.Config      ? ItemRef{}
                             : f.part == f.Trigger   ? ItemRef{f.command, ItemRef::Command, 0}
                             : f.part == f.Condition ? ItemRef{f.command, ItemRef::Condition, f.index}
                                                     : ItemRef{f.command, ItemRef::Action, f.index};
        out.push_back(Finding(Severity::Ostrzezenie, Category::Value,
                              ItemName(data, item) +
                                  QStringLiteral(": %1 ma znaki, których plik nie pomieści (zapisane jako \"?\")")
                                      .arg(QLatin1String(f.field)),
                              {item}));
    }
    // The texts the file cannot hold were found in a pass of their own: back into command order
    // (the configuration last).
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(), [](const Problem& a, const Problem& b) {
        const auto key = [](const Problem& p) { return uint32_t(p.items.first().command); };
        return key(a) < key(b);
    });
}

} // namespace zk::analysis::detail
