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

// One clash: `trigger` names the event, `withConditions` tells the commands having conditions.
Problem ConflictProblem(const TKlawisz& trigger, const std::vector<bool>& withConditions, QVector<int> commands) {
    std::sort(commands.begin(), commands.end());
    Problem p;
    p.severity = Severity::Ostrzezenie;
    p.category = Category::Conflict;
    bool conditions = false;
    for (int i : commands) {
        p.items.append({i, ItemRef::Command, 0});
        conditions = conditions || withConditions[size_t(i)];
    }
    p.text = detail::CommandsText(commands) + QStringLiteral(": ") + EventText(trigger);
    if (conditions)
        p.text += QStringLiteral(", warunki mogą być spełnione jednocześnie");
    return p;
}

// Within one event, commands that require the same form a class: all of a class clash with each
// other.
struct Class {
    Requirements req;
    QVector<int> members;
    bool excluded = false; // some other class cannot hold together with it
};

// The commands firing on one event. Their conditions are looked at only once a second command
// comes: until then the first one's wait.
struct Group {
    TKlawisz trigger; // the first command's (all of the group name the event alike)
    int first = -1;
    TWarunki firstConditions;
    int count = 0;
    std::vector<Class> classes;
    std::unordered_map<std::string, size_t> classOf; // by Requirements::Signature

    void Place(int i, const TWarunki& war) {
        Requirements req = RequirementsOf(war);
        if (!req.possible)
            return;
        const auto [it, added] = classOf.try_emplace(req.Signature().toStdString(), classes.size());
        if (added)
            classes.push_back({std::move(req), {}});
        classes[it->second].members.append(i);
    }
};

void FindGroupConflicts(Group& group, const std::vector<bool>& withConditions, std::vector<Problem>& out) {
    std::vector<Class>& classes = group.classes;
    const auto clash = [&](const QVector<int>& commands) {
        out.push_back(ConflictProblem(group.trigger, withConditions, commands));
    };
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
        clash(free);
    for (size_t c : excluded)
        if (free.size() + classes[c].members.size() > 1)
            clash(free + classes[c].members);
    for (size_t a = 0; a < excluded.size(); ++a)
        for (size_t b = a + 1; b < excluded.size(); ++b)
            if (CanHoldTogether(classes[excluded[a]].req, classes[excluded[b]].req))
                clash(classes[excluded[a]].members + classes[excluded[b]].members);
}

} // namespace

namespace detail {

struct ConflictFinder::State {
    std::unordered_map<Event, size_t, EventHash> groupOf;
    std::vector<Group> groups; // in the order of their first command
    std::vector<bool> withConditions; // by command index
};

ConflictFinder::ConflictFinder() : F(std::make_unique<State>()) {}
ConflictFinder::~ConflictFinder() = default;

void ConflictFinder::Add(int index, const TPolecenie& pol) {
    if (F->withConditions.size() <= size_t(index))
        F->withConditions.resize(size_t(index) + 1);
    F->withConditions[size_t(index)] = !pol.war.isEmpty();
    const std::optional<Event> e = EventOf(pol.kl);
    if (!e)
        return;
    const auto [it, added] = F->groupOf.try_emplace(*e, F->groups.size());
    if (added) {
        Group& group = F->groups.emplace_back();
        group.trigger = pol.kl;
        group.first = index;
        group.firstConditions = pol.war;
        group.count = 1;
        return;
    }
    Group& group = F->groups[it->second];
    if (group.count++ == 1) {
        group.Place(group.first, group.firstConditions);
        group.firstConditions = TWarunki();
    }
    group.Place(index, pol.war);
}

void ConflictFinder::Finish(std::vector<Problem>& out) {
    const size_t first = out.size();
    for (Group& group : F->groups)
        if (group.count > 1)
            FindGroupConflicts(group, F->withConditions, out);
    // Conflicts are found event by event: into the order of their first command.
    std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(), [](const Problem& a, const Problem& b) {
        return a.items.first().command < b.items.first().command;
    });
    F = std::make_unique<State>();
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
