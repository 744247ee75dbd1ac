// Trigger conflicts: commands grouped by the event that fires them; within an event, by what their
// conditions require, so that commands asking for the same thing are compared once as a class.
#include "analysis/findings.h"

#include "model/catalogs.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

namespace zk::analysis {

using namespace zk::model;

namespace {

// The event a trigger fires on: its type and the value that tells events of that type apart.
struct Event {
    uint8_t typ = 0;
    uint64_t value = 0;
    bool operator==(const Event&) const = default;
};

struct EventHash {
    size_t operator()(const Event& e) const { return std::hash<uint64_t>()(e.value * 31 + e.typ); }
};

// Procedures and comments are no events, nor is a type this program does not know.
std::optional<Event> EventOf(const TKlawisz& kl) {
    switch (kl.typ) {
    case tkKey:
        return Event{kl.typ, (uint64_t(kl.k_Key.vkCode) << 32) | kl.k_Key.ScanCode};
    case tkZorvMsg:
        return Event{kl.typ, uint32_t(kl.dm_Msg)};
    case tkMouse:
        return Event{kl.typ, kl.m_Mouse};
    case tkEvent:
        return Event{kl.typ, kl.e_TypEventu};
    case tkUserIdle:
        return Event{kl.typ, uint32_t(kl.i_CzasS)};
    case tkInterval:
        return Event{kl.typ, uint32_t(kl.int_CzasS)};
    default:
        return std::nullopt;
    }
}

// "ten sam klawisz F2 (113, 60)": the event as the finding names it.
QString EventText(const TKlawisz& kl) {
    const auto named = [](const QString& name, int ordinal) {
        return name.isEmpty() ? QString::number(ordinal) : name;
    };
    switch (kl.typ) {
    case tkKey:
        return QStringLiteral("ten sam klawisz %1").arg(TekstKlawisza(kl.k_Key, false));
    case tkZorvMsg:
        return QStringLiteral("ten sam komunikat ZorvMsg %1").arg(kl.dm_Msg);
    case tkMouse:
        return QStringLiteral("to samo zdarzenie myszy %1").arg(named(NazwyKeyMouse[kl.m_Mouse], kl.m_Mouse));
    case tkEvent:
        return QStringLiteral("to samo zdarzenie %1").arg(named(NazwyTypEventu[kl.e_TypEventu], kl.e_TypEventu));
    case tkUserIdle:
        return QStringLiteral("ten sam czas bezczynności %1 s").arg(kl.i_CzasS);
    default:
        return QStringLiteral("ten sam interwał %1 s").arg(kl.int_CzasS);
    }
}

// A set of whole numbers as sorted, disjoint closed intervals.
struct Interval {
    qint64 lo;
    qint64 hi;
};
using IntervalSet = std::vector<Interval>;

constexpr qint64 kMin = std::numeric_limits<int32_t>::min();
constexpr qint64 kMax = std::numeric_limits<int32_t>::max();

// The values of a variable for which `value <op> wart` holds; nullopt for an unknown operator.
std::optional<IntervalSet> Allowed(int op, qint64 wart) {
    IntervalSet s;
    const auto add = [&s](qint64 lo, qint64 hi) {
        if (lo <= hi)
            s.push_back({lo, hi});
    };
    switch (op) {
    case tpRow: add(wart, wart); break;
    case tpRozn: add(kMin, wart - 1); add(wart + 1, kMax); break;
    case tpMn: add(kMin, wart - 1); break;
    case tpMnRow: add(kMin, wart); break;
    case tpWiek: add(wart + 1, kMax); break;
    case tpWiekRow: add(wart, kMax); break;
    default: return std::nullopt;
    }
    return s;
}

IntervalSet Intersect(const IntervalSet& a, const IntervalSet& b) {
    IntervalSet out;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const qint64 lo = std::max(a[i].lo, b[j].lo);
        const qint64 hi = std::min(a[i].hi, b[j].hi);
        if (lo <= hi)
            out.push_back({lo, hi});
        (a[i].hi < b[j].hi) ? ++i : ++j;
    }
    return out;
}

bool Overlap(const IntervalSet& a, const IntervalSet& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::max(a[i].lo, b[j].lo) <= std::min(a[i].hi, b[j].hi))
            return true;
        (a[i].hi < b[j].hi) ? ++i : ++j;
    }
    return false;
}

// What a command's conditions require, as far as the analysis understands them: the values each
// tested variable may have, and the states of keys and of the computer. Other conditions are
// taken as able to hold whenever these do.
struct Requirements {
    bool possible = true;      // false: the conditions contradict each other, the command never runs
    bool anyCondition = false; // it has conditions at all (understood or not)
    std::vector<std::pair<QString, IntervalSet>> variables; // by name key, sorted
    std::vector<std::pair<uint64_t, bool>> states;           // by state key, sorted

    // Equal for commands that require the same.
    QByteArray Signature() const {
        QByteArray s;
        if (!possible)
            return QByteArrayLiteral("-");
        for (const auto& [name, set] : variables) {
            s += name.toUtf8();
            s += '\0';
            for (const Interval& i : set)
                s += QByteArray::number(i.lo) + ':' + QByteArray::number(i.hi) + ',';
            s += ';';
        }
        s += '|';
        for (const auto& [key, on] : states)
            s += QByteArray::number(quint64(key)) + (on ? '+' : '-');
        return s;
    }
};

// A state condition: the key of what it tests (kind in the top byte) and the state asked for.
std::optional<std::pair<uint64_t, bool>> StateOf(const TWarunek& w) {
    switch (w.typ) {
    case twSysKeyDown:
        return std::pair{(uint64_t(1) << 56) | w.skd_KeyDown, w.skd_StanOn};
    case twIfKeyDown:
        return std::pair{(uint64_t(2) << 56) | w.ikd_Key.vkCode, w.ikd_StanOn};
    case twIfCompBlocked:
        return std::pair{uint64_t(3) << 56, w.icb_Blocked};
    case twScreenSaverRunning:
        return std::pair{uint64_t(4) << 56, w.ssr_Running};
    default:
        return std::nullopt;
    }
}

Requirements RequirementsOf(const TWarunki& war) {
    Requirements r;
    r.anyCondition = !war.isEmpty();
    for (const TWarunek& w : war) {
        if (w.typ == twIfVar) {
            const std::optional<IntervalSet> allowed = Allowed(w.iv_Por, w.iv_Wart);
            if (!allowed)
                continue;
            const QString name = detail::NameKey(w.iv_Nazwa);
            const auto it = std::find_if(r.variables.begin(), r.variables.end(),
                                         [&](const auto& v) { return v.first == name; });
            if (it == r.variables.end())
                r.variables.emplace_back(name, *allowed);
            else
                it->second = Intersect(it->second, *allowed);
        } else if (const auto state = StateOf(w)) {
            const auto it = std::find_if(r.states.begin(), r.states.end(),
                                         [&](const auto& s) { return s.first == state->first; });
            if (it == r.states.end())
                r.states.push_back(*state);
            else if (it->second != state->second)
                r.possible = false;
        }
    }
    for (const auto& v : r.variables)
        if (v.second.empty())
            r.possible = false;
    std::sort(r.variables.begin(), r.variables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(r.states.begin(), r.states.end());
    return r;
}

// Whether the requirements of two commands can hold at the same time.
bool CanHoldTogether(const Requirements& a, const Requirements& b) {
    if (!a.possible || !b.possible)
        return false;
    for (size_t i = 0, j = 0; i < a.variables.size() && j < b.variables.size();) {
        const int c = a.variables[i].first.compare(b.variables[j].first);
        if (c < 0) {
            ++i;
        } else if (c > 0) {
            ++j;
        } else {
            if (!Overlap(a.variables[i].second, b.variables[j].second))
                return false;
            ++i;
            ++j;
        }
    }
    for (size_t i = 0, j = 0; i < a.states.size() && j < b.states.size();) {
        if (a.states[i].first < b.states[j].first) {
            ++i;
        } else if (a.states[i].first > b.states[j].first) {
            ++j;
        } else {
            if (a.states[i].second != b.states[j].second)
                return false;
            ++i;
            ++j;
        }
    }
    return true;
}

Problem ConflictProblem(const TWszystkieDane& data, QVector<int> commands) {
    std::sort(commands.begin(), commands.end());
    Problem p;
    p.severity = Severity::Ostrzezenie;
    p.category = Category::Conflict;
    bool conditions = false;
    for (int i : commands) {
        p.items.append({i, ItemRef::Command, 0});
        conditions = conditions || !data.Pol[i].war.isEmpty();
    }
    p.text = detail::CommandsText(commands) + QStringLiteral(": ") + EventText(data.Pol[commands.first()].kl);
    if (conditions)
        p.text += QStringLiteral(", warunki mogą być spełnione jednocześnie");
    return p;
}

} // namespace

namespace detail {

void FindConflicts(const TWszystkieDane& data, std::vector<Problem>& out) {
    // Commands by event, the events in the order of their first command.
    std::unordered_map<Event, int, EventHash> groupOf;
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < data.Pol.size(); ++i) {
        const std::optional<Event> e = EventOf(data.Pol[i].kl);
        if (!e)
            continue;
        const auto [it, added] = groupOf.try_emplace(*e, int(groups.size()));
        if (added)
            groups.emplace_back();
        groups[size_t(it->second)].push_back(i);
    }
    for (const std::vector<int>& group : groups) {
        if (group.size() < 2)
            continue;
        // Within one event, commands that require the same form a class: all of a class clash
        // with each other.
        struct Class {
            Requirements req;
            QVector<int> members;
            bool excluded = false; // some other class cannot hold together with it
        };
        std::vector<Class> classes;
        std::unordered_map<std::string, size_t> classOf;
        for (int i : group) {
            Requirements req = RequirementsOf(data.Pol[i].war);
            if (!req.possible)
                continue;
            const auto [it, added] = classOf.try_emplace(req.Signature().toStdString(), classes.size());
            if (added)
                classes.push_back({std::move(req), {}});
            classes[it->second].members.append(i);
        }
        // Two classes can only exclude each other through a variable or a state both constrain:
        // only those are compared.
        QHash<QString, std::vector<size_t>> byVariable;
        std::unordered_map<uint64_t, std::vector<size_t>> byState;
        for (size_t c = 0; c < classes.size(); ++c) {
            for (const auto& v : classes[c].req.variables)
                byVariable[v.first].push_back(c);
            for (const auto& st : classes[c].req.states)
                byState[st.first].push_back(c);
        }
        const auto markExclusions = [&classes](const std::vector<size_t>& sharing) {
            for (size_t a = 0; a < sharing.size(); ++a)
                for (size_t b = a + 1; b < sharing.size(); ++b)
                    if (!CanHoldTogether(classes[sharing[a]].req, classes[sharing[b]].req))
                        classes[sharing[a]].excluded = classes[sharing[b]].excluded = true;
        };
        for (const auto& sharing : byVariable)
            markExclusions(sharing);
        for (const auto& [key, sharing] : byState)
            markExclusions(sharing);
        // The free classes hold together with every class: with each excluded class they form one
        // clash, and excluded classes clash pair by pair where they can hold together. Without
        // exclusions the whole event is one clash.
        QVector<int> free;
        std::vector<size_t> excluded;
        for (size_t c = 0; c < classes.size(); ++c) {
            if (classes[c].excluded)
                excluded.push_back(c);
            else
                free += classes[c].members;
        }
        if (excluded.empty() && free.size() > 1)
            out.push_back(ConflictProblem(data, free));
        for (size_t c : excluded)
            if (free.size() + classes[c].members.size() > 1)
                out.push_back(ConflictProblem(data, free + classes[c].members));
        for (size_t a = 0; a < excluded.size(); ++a)
            for (size_t b = a + 1; b < excluded.size(); ++b)
                if (CanHoldTogether(classes[excluded[a]].req, classes[excluded[b]].req))
                    out.push_back(ConflictProblem(data, classes[excluded[a]].members + classes[excluded[b]].members));
    }
}

} // namespace detail

QVector<int> ConflictingCommands(const TWszystkieDane& data, const TKlawisz& trigger, const TWarunki& conditions,
                                 int exceptIndex) {
    QVector<int> out;
    const std::optional<Event> e = EventOf(trigger);
    if (!e)
        return out;
    const Requirements req = RequirementsOf(conditions);
    for (int i = 0; i < data.Pol.size(); ++i)
        if (i != exceptIndex && EventOf(data.Pol[i].kl) == e && CanHoldTogether(req, RequirementsOf(data.Pol[i].war)))
            out.append(i);
    return out;
}

} // namespace zk::analysis
