/*
 * Implements the shared analysis: name keys, item names, and the two drivers over the detail
 * finders (conflicts, procedures, variables, value checks). Analyse runs each finder over all
 * commands in turn, then the value checks, then turns the read report into Load findings.
 * AnalysisStream hands each command to every finder at once and emits the same order at Finish.
 * ProblemMarks folds a finished list into worst severities per item and per command, keyed by
 * ItemKey.
 */
#include "analysis/analysis.h"

#include "analysis/findings.h"
#include "model/catalogs.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace zk::analysis {

using namespace zk::model;

// Trims, then case-folds, so " Licznik" and "licznik" give one key.
QString NameKey(const QString& name) { return name.trimmed().toCaseFolded(); }

namespace detail {

// Expects at least one index, since it reads first() and last(). Numbers are shown 1-based: {3}
// gives "polecenie 4"; {2, 6, 9} gives "polecenia 3, 7 i 10", with every index but the last joined
// by commas and the last one after "i".
QString CommandsTextLower(const QVector<int>& commands) {
    if (commands.size() == 1)
        return QStringLiteral("polecenie %1").arg(commands.first() + 1);
    QStringList numbers;
    for (int i = 0; i + 1 < commands.size(); ++i)
        numbers << QString::number(commands[i] + 1);
    return QStringLiteral("polecenia %1 i %2").arg(numbers.join(QStringLiteral(", "))).arg(commands.last() + 1);
}

// Upper-cases only the first letter, relying on CommandsTextLower never returning empty text.
QString CommandsText(const QVector<int>& commands) {
    QString text = CommandsTextLower(commands);
    text[0] = text[0].toUpper();
    return text;
}

// Any part other than Condition is labelled "rozkaz". For {2, Action, 1} with "Run": "Polecenie 3,
// rozkaz 2 (Run)".
QString PartName(const ItemRef& item, const QString& typName) {
    QString text = QStringLiteral("Polecenie %1").arg(item.command + 1) +
                   (item.part == ItemRef::Condition ? QStringLiteral(", warunek %1") : QStringLiteral(", rozkaz %1"))
                       .arg(item.index + 1);
    if (!typName.isEmpty())
        text += QStringLiteral(" (%1)").arg(typName);
    return text;
}

// A null command, or an index past the command's lists, still gives the position. In the second
// case the name stays empty, so PartName adds no type in parentheses.
QString ItemNameIn(const TPolecenie* pol, const ItemRef& item) {
    if (item.part == ItemRef::Config || item.command < 0)
        return QStringLiteral("Konfiguracja");
    if (!pol || item.part == ItemRef::Command)
        return QStringLiteral("Polecenie %1").arg(item.command + 1);
    const bool condition = item.part == ItemRef::Condition;
    QString name;
    if (condition && item.index < pol->war.size())
        name = NazwyTypWarunku[pol->war[item.index].typ];
    else if (!condition && item.index < pol->rozk.size())
        name = NazwyTypRozkazu[pol->rozk[item.index].typ];
    return PartName(item, name);
}

// The first spelling seen, trimmed, becomes the shown name. Later uses under any letter case
// append to that entry. The index maps each key to its position in list, so entries keep
// first-seen order.
void NamedUses::Add(const QString& name, const ItemRef& item) {
    const QString key = NameKey(name);
    auto it = index.constFind(key);
    if (it == index.cend()) {
        it = index.insert(key, int(list.size()));
        list.push_back({name.trimmed(), {}});
    }
    list[size_t(*it)].items.append(item);
}

} // namespace detail

namespace {

// The item an element path of the data file's checker names, e.g. "Polecenia/3/Rozkazy/0/r_Path"
// (list items are named by position); nullopt when it names none or one the data lacks.
std::optional<ItemRef> ItemOfPath(const TWszystkieDane& data, const QString& path) {
    // Segment names compare without letter case. A valid command index whose condition or action
    // index is missing, non-numeric or out of range falls back to the command line itself.
    const QStringList parts = path.split(u'/');
    const auto is = [&](int k, QLatin1StringView name) {
        return parts.size() > k && parts[k].compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is(0, QLatin1StringView("Konfiguracja")))
        return ItemRef{};
    if (!is(0, QLatin1StringView("Polecenia")) || parts.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int i = parts[1].toInt(&ok);
    if (!ok || i < 0 || i >= data.Pol.size())
        return std::nullopt;
    const bool condition = is(2, QLatin1StringView("Warunki"));
    if ((condition || is(2, QLatin1StringView("Rozkazy"))) && parts.size() > 3) {
        const int j = parts[3].toInt(&ok);
        const int count = condition ? data.Pol[i].war.size() : data.Pol[i].rozk.size();
        if (ok && j >= 0 && j < count)
            return ItemRef{i, condition ? ItemRef::Condition : ItemRef::Action, j};
    }
    return ItemRef{i, ItemRef::Command, 0};
}

// command + 1 maps the configuration's -1 to 0. The part takes bits 32-33 and the index the low 32
// bits. {2, Action, 1} gives 3<<34 | 3<<32 | 1.
quint64 ItemKey(const ItemRef& r) {
    return (quint64(uint32_t(r.command + 1)) << 34) | (quint64(r.part) << 32) | uint32_t(r.index);
}

} // namespace

// Informacja, and any value outside the enumeration, both fall through to "informacja".
QString SeverityName(Severity s) {
    switch (s) {
    case Severity::Blad:
        return QStringLiteral("błąd");
    case Severity::Ostrzezenie:
        return QStringLiteral("ostrzeżenie");
    case Severity::Informacja:
        break;
    }
    return QStringLiteral("informacja");
}

QString ItemName(const TWszystkieDane& data, const ItemRef& item) {
    // An out-of-range command is passed as null, so only its number is named.
    const bool atHand = item.command >= 0 && item.command < data.Pol.size();
    return detail::ItemNameIn(atHand ? &data.Pol[item.command] : nullptr, item);
}

bool SameName(const QString& a, const QString& b) {
    const QString key = detail::NameKey(a);
    // The emptiness check makes two blank names unequal rather than matching each other.
    return !key.isEmpty() && key == detail::NameKey(b);
}

QVector<ItemRef> ProcedureCallers(const TWszystkieDane& data, const QString& name) {
    QVector<ItemRef> callers;
    const QString key = detail::NameKey(name);
    if (key.isEmpty())
        return callers;
    // Only trProc actions are scanned; triggers and conditions never count as callers.
    for (int i = 0; i < data.Pol.size(); ++i) {
        const TRozkazy& rozk = data.Pol[i].rozk;
        for (int j = 0; j < rozk.size(); ++j)
            if (rozk[j].typ == trProc && detail::NameKey(rozk[j].p_Nazwa) == key)
                callers.push_back({i, ItemRef::Action, j});
    }
    return callers;
}

int FindProcedure(const TWszystkieDane& data, const QString& name) {
    for (int i = 0; i < data.Pol.size(); ++i)
        if (data.Pol[i].kl.typ == tkProc && SameName(data.Pol[i].kl.p_Nazwa, name))
            return i;
    return -1;
}

// count is the index the next added command gets. configured tells Finish whether SetConfiguration
// ran.
struct AnalysisStream::State {
    detail::ConflictFinder conflicts;
    detail::ProcedureFinder procedures;
    detail::VariableFinder variables;
    std::vector<Problem> values;       // of the commands, in their order
    std::vector<Problem> configValues; // of the configuration
    bool configured = false;
    int count = 0;
};

AnalysisStream::AnalysisStream() : F(std::make_unique<State>()) {}
AnalysisStream::~AnalysisStream() = default;

// The index is taken before the increment, so the first command is 0. Value problems are found at
// once; the finders keep only what their cross-command rules need.
void AnalysisStream::Add(const TPolecenie& pol) {
    const int i = F->count++;
    F->conflicts.Add(i, pol);
    F->procedures.Add(i, pol);
    F->variables.Add(i, pol);
    detail::FindValueProblems(i, pol, F->values);
}

// Clears earlier configuration findings, so calling it twice keeps only the last configuration's.
void AnalysisStream::SetConfiguration(const TKonfiguracja& konf) {
    F->configValues.clear();
    detail::FindValueProblems(konf, F->configValues);
    F->configured = true;
}

// Appends in Analyse's order: conflicts, procedures, variables, command values, configuration
// values. The state is then replaced with a fresh one, so a later Add starts again at index 0.
std::vector<Problem> AnalysisStream::Finish() {
    if (!F->configured)
        SetConfiguration(TKonfiguracja{});
    std::vector<Problem> out;
    F->conflicts.Finish(out);
    F->procedures.Finish(out);
    F->variables.Finish(out);
    out.reserve(out.size() + F->values.size() + F->configValues.size());
    std::move(F->values.begin(), F->values.end(), std::back_inserter(out));
    std::move(F->configValues.begin(), F->configValues.end(), std::back_inserter(out));
    F = std::make_unique<State>();
    return out;
}

// The read report's findings come last, after every data finding.
std::vector<Problem> Analyse(const TWszystkieDane& data, const ReadReport* read) {
    // The stream's parts, each over all commands in turn: what each keeps is let go before the
    // next starts.
    std::vector<Problem> out;
    // Each finder lives in its own block, so its memory is released before the next finder runs.
    const int n = int(data.Pol.size());
    {
        detail::ConflictFinder conflicts;
        for (int i = 0; i < n; ++i)
            conflicts.Add(i, data.Pol[i]);
        conflicts.Finish(out);
    }
    {
        detail::ProcedureFinder procedures;
        for (int i = 0; i < n; ++i)
            procedures.Add(i, data.Pol[i]);
        procedures.Finish(out);
    }
    {
        detail::VariableFinder variables;
        for (int i = 0; i < n; ++i)
            variables.Add(i, data.Pol[i]);
        variables.Finish(out);
    }
    for (int i = 0; i < n; ++i)
        detail::FindValueProblems(i, data.Pol[i], out);
    detail::FindValueProblems(data.konf, out);
    if (read) {
        for (const zk::datafile::TDataFileIssue& issue : *read) {
            Problem p;
            // A file that does not parse, or ends too soon, was not read whole.
            p.severity = issue.path.isEmpty() ? Severity::Blad : Severity::Ostrzezenie;
            p.category = Category::Load;
            p.text = QStringLiteral("Przy wczytaniu pliku: ") + issue.PolishText();
            // A path that names no item still yields the finding, just with no item attached.
            if (const std::optional<ItemRef> item = ItemOfPath(data, issue.path))
                p.items.append(*item);
            out.push_back(std::move(p));
        }
    }
    return out;
}

ProblemMarks::ProblemMarks(const std::vector<Problem>& problems) {
    // Keeps the smaller severity, since a smaller value is more serious.
    const auto worse = [](auto& marks, const auto& key, Severity s) {
        const auto it = marks.find(key);
        if (it == marks.end())
            marks.insert(key, s);
        else if (s < *it)
            *it = s;
    };
    for (const Problem& p : problems)
        for (const ItemRef& r : p.items) {
            worse(FItems, ItemKey(r), p.severity);
            // Configuration items have command -1, so they are marked per item only, never under a
            // command.
            if (r.part != ItemRef::Config)
                worse(FCommands, r.command, p.severity);
        }
}

std::optional<Severity> ProblemMarks::At(const ItemRef& item) const {
    const auto it = FItems.constFind(ItemKey(item));
    return it == FItems.cend() ? std::nullopt : std::optional<Severity>(*it);
}

std::optional<Severity> ProblemMarks::InCommand(int command) const {
    const auto it = FCommands.constFind(command);
    return it == FCommands.cend() ? std::nullopt : std::optional<Severity>(*it);
}

} // namespace zk::analysis
