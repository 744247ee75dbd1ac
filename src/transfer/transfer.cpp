/*
 * Moves commands between data sets. ExportSet picks indices, optionally adding every procedure
 * they call, and ExportFragment and ExportFileBytes turn them into a UTF-8 commands fragment.
 * ReadImportBytes reads back either such a fragment or a whole data file. PlanImport decides for
 * each chosen source command whether it is appended as is, renamed or left out, and rewrites
 * procedure calls to follow the renames; ImportProblems then analyses the destination with that
 * plan appended. Procedure names are compared only through NameKey, and caller index lists pass
 * through Valid first, so out-of-range indices and repeats never reach a command list.
 */
#include "transfer/transfer.h"

#include "datafile/datafile.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/system_error.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace zk::transfer {

using zk::analysis::NameKey;

namespace {

// The procedure commands of `commands` by name key. Of a name used twice, the first: the one a
// call reaches.
QHash<QString, int> ProceduresByName(const TPolecenia& commands) {
    // Keyed by NameKey, so two spellings with the same key count as one name.
    QHash<QString, int> byName;
    for (int i = 0; i < commands.size(); ++i)
        if (commands[i].kl.typ == tkProc && !commands[i].kl.p_Nazwa.trimmed().isEmpty()) {
            const QString key = NameKey(commands[i].kl.p_Nazwa);
            // Keeps the first index: with procedures at 3 and 7 under one key, the map holds 3,
            // and a later duplicate never replaces it.
            if (!byName.contains(key))
                byName.insert(key, i);
        }
    return byName;
}

// Keeps the first occurrence of each in-range index, in the caller's order: picked {5, -1, 2, 5,
// 9} over six commands gives {5, 2}.
QVector<int> Valid(const TPolecenia& commands, const QVector<int>& picked) {
    QVector<int> out;
    out.reserve(picked.size());
    QSet<int> seen;
    for (int i : picked)
        if (i >= 0 && i < commands.size() && !seen.contains(i)) {
            seen.insert(i);
            out.append(i);
        }
    return out;
}

// `error` may be null, in which case only nullopt is returned; every refusal in this file goes
// through here.
std::optional<TPolecenia> Refuse(QString* error, const QString& text) {
    if (error)
        *error = text;
    return std::nullopt;
}

// "nazwa (2)", "nazwa (3)", ...: the first whose key is not in `taken`.
QString FreeName(const QString& name, const QSet<QString>& taken) {
    const QString base = name.trimmed();
    // The loop ends because `taken` is finite. Numbering starts at 2 on the trimmed name: if the
    // key of "x (2)" is taken, the result is "x (3)".
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!taken.contains(NameKey(candidate)))
            return candidate;
    }
}

} // namespace

QVector<int> AllOf(const TPolecenia& commands) {
    // Empty for an empty command list.
    QVector<int> all(commands.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

QVector<int> ExportSet(const TWszystkieDane& data, const QVector<int>& picked, bool withProcedures) {
    QVector<int> work = Valid(data.Pol, picked);
    // `work` is both the result and a queue that grows while it is walked; `in` keeps each index
    // once, so procedures that call each other or themselves cannot loop forever.
    QSet<int> in(work.cbegin(), work.cend());
    if (withProcedures) {
        const QHash<QString, int> procedures = ProceduresByName(data.Pol);
        // Every command taken brings the procedures it calls; those bring theirs in turn.
        for (qsizetype next = 0; next < work.size(); ++next)
            for (const TRozkaz& r : data.Pol[work[next]].rozk) {
                if (r.typ != trProc)
                    continue;
                const auto it = procedures.constFind(NameKey(r.p_Nazwa));
                // A call whose name matches no procedure in the data adds nothing.
                if (it != procedures.cend() && !in.contains(*it)) {
                    in.insert(*it);
                    work.append(*it);
                }
            }
    }
    // Sorted so the exported file keeps the data's order, whatever order `picked` had and whatever
    // the discovery order was.
    std::sort(work.begin(), work.end());
    return work;
}

zk::datafile::Fragment ExportFragment(const TWszystkieDane& data, const QVector<int>& commands) {
    zk::datafile::Fragment f;
    f.kind = zk::datafile::Fragment::Commands;
    // The order of `commands` is kept as given; only invalid indices and repeats are dropped.
    for (int i : Valid(data.Pol, commands))
        f.commands.append(data.Pol[i]);
    return f;
}

QByteArray ExportFileBytes(const zk::datafile::Fragment& fragment) {
    // Written without a byte order mark; ReadImportBytes accepts the file with or without one.
    return zk::datafile::FragmentText(fragment).toUtf8();
}

void WriteExportFile(const QString& path, const zk::datafile::Fragment& fragment) {
    zk::platform::WriteFileAtomically(path, ExportFileBytes(fragment));
}

std::optional<TPolecenia> ReadImportBytes(const QByteArray& bytes, QString* error) {
    const QString kNoCommands = QStringLiteral("Plik nie zawiera poleceń: to nie jest plik eksportu ani plik danych Zorv.");
    // Bytes that are only whitespace count as empty.
    if (bytes.trimmed().isEmpty())
        return Refuse(error, QStringLiteral("Plik jest pusty."));
    // An export file: a commands fragment in UTF-8 (a byte order mark is allowed).
    QByteArray utf8 = bytes;
    // The mark is stripped only for the fragment attempt; the data file reader below gets the
    // original bytes.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8.remove(0, 3);
    QString why;
    // A text that does not parse as a fragment falls through to the data file reader, and `why` is
    // dropped. A fragment of another kind is refused rather than tried as a data file.
    if (const std::optional<zk::datafile::Fragment> f = zk::datafile::ReadFragment(QString::fromUtf8(utf8), &why)) {
        if (f->kind != zk::datafile::Fragment::Commands)
            return Refuse(error, QStringLiteral("Plik zawiera warunki albo rozkazy, a nie całe polecenia."));
        return f->commands;
    }
    // Otherwise a data file, in its own code page.
    TWszystkieDane data;
    try {
        zk::datafile::ReadDataFileBytes(data, bytes, QString());
    } catch (const zk::datafile::EDataFileDamaged& e) {
        return Refuse(error, QStringLiteral("Plik jest uszkodzony (błąd w wierszu %1).").arg(e.Line()));
    } catch (const zk::platform::EZorvKonfError& e) {
        return Refuse(error, e.Message());
    }
    // Bytes the data file reader accepts but that hold no command end here.
    if (data.Pol.isEmpty())
        return Refuse(error, kNoCommands);
    return data.Pol;
}

std::optional<TPolecenia> ReadImportFile(const QString& path, QString* error) {
    std::optional<QByteArray> bytes;
    try {
        bytes = zk::platform::ReadFileIfExists(path);
    } catch (const zk::platform::EZorvKonfError& e) {
        return Refuse(error, e.Message());
    }
    // A missing file gives nullopt rather than an exception; read errors arrive as exceptions and
    // are turned into refusals above.
    if (!bytes)
        return Refuse(error, QStringLiteral("Plik %1 nie istnieje.").arg(path));
    return ReadImportBytes(*bytes, error);
}

ImportPlan PlanImport(const TWszystkieDane& dest, const TPolecenia& source, const QVector<int>& picked,
                      NameClash clash) {
    QVector<int> chosen = Valid(source, picked);
    // Sorted so the plan follows the source's order, whatever order `picked` had.
    std::sort(chosen.begin(), chosen.end());
    // Starts with the destination's procedure keys and grows as imported procedures claim names or
    // receive new ones.
    QSet<QString> taken;
    for (const TPolecenie& p : dest.Pol)
        if (p.kl.typ == tkProc)
            taken.insert(NameKey(p.kl.p_Nazwa));

    ImportPlan plan;
    // A new name rewrites calls; an empty value means the name is kept and calls stay as they are.
    QHash<QString, QString> newNames; // by the old name's key
    QSet<QString> skippedKeys;
    for (int i : chosen) {
        const TPolecenie& pol = source[i];
        if (pol.kl.typ == tkProc && !pol.kl.p_Nazwa.trimmed().isEmpty()) {
            const QString key = NameKey(pol.kl.p_Nazwa);
            if (taken.contains(key)) {
                if (clash == NameClash::Skip) {
                    // With two skipped procedures of one name, the name is listed once.
                    if (!skippedKeys.contains(key)) {
                        skippedKeys.insert(key);
                        plan.skipped.append(pol.kl.p_Nazwa.trimmed());
                    }
                    continue;
                }
                // Destination has "Start"; source has two "Start" procedures. The first becomes
                // "Start (2)" and calls follow it. The second becomes "Start (3)", because "Start
                // (2)" is now taken, and calls are not moved to it.
                const QString to = FreeName(pol.kl.p_Nazwa, taken);
                plan.renamed.append({pol.kl.p_Nazwa.trimmed(), to});
                // Calls reach the first procedure of a name: only its rename moves them.
                if (!newNames.contains(key) && !skippedKeys.contains(key))
                    newNames.insert(key, to);
                TPolecenie renamed = pol;
                renamed.kl.p_Nazwa = to;
                // Claims the new key, so a later clash does not receive the same free name.
                taken.insert(NameKey(to));
                plan.commands.append(renamed);
                plan.sourceIndex.append(i);
                continue;
            }
            taken.insert(key);
            // The first imported procedure of this name keeps it: calls of the name stay with it.
            newNames.insert(key, QString());
        }
        plan.commands.append(pol);
        plan.sourceIndex.append(i);
    }
    // Calls to names absent from `newNames` are untouched; in Skip mode this leaves calls to a
    // skipped name reaching the destination's procedure.
    for (TPolecenie& pol : plan.commands)
        for (TRozkaz& r : pol.rozk)
            if (r.typ == trProc) {
                const QString to = newNames.value(NameKey(r.p_Nazwa));
                if (!to.isEmpty())
                    r.p_Nazwa = to;
            }
    return plan;
}

std::vector<zk::analysis::Problem> ImportProblems(const TWszystkieDane& dest, const ImportPlan& plan) {
    // Appended commands get indices from dest.Pol.size() on, so an item at or past `first` refers
    // to an imported command.
    TWszystkieDane merged = dest;
    merged.Pol += plan.commands;
    const int first = int(dest.Pol.size());
    std::vector<zk::analysis::Problem> out;
    for (zk::analysis::Problem& p : zk::analysis::Analyse(merged)) {
        // Findings of the Load category are never reported here.
        if (p.category == zk::analysis::Category::Load)
            continue;
        // One item referring to an imported command is enough to keep the finding.
        const bool concernsNew = std::any_of(p.items.cbegin(), p.items.cend(),
                                             [first](const zk::analysis::ItemRef& r) { return r.command >= first; });
        if (concernsNew)
            out.push_back(std::move(p));
    }
    return out;
}

QStringList ClashingProcedureNames(const TWszystkieDane& dest, const TPolecenia& commands,
                                   const QVector<int>& picked) {
    // Only destination names count, so two picked procedures that share a name absent from `dest`
    // are not listed.
    QSet<QString> taken;
    for (const TPolecenie& p : dest.Pol)
        if (p.kl.typ == tkProc)
            taken.insert(NameKey(p.kl.p_Nazwa));
    QStringList names;
    QSet<QString> listed;
    // Names come out in the order of `picked`, not sorted.
    for (int i : Valid(commands, picked)) {
        const TKlawisz& kl = commands[i].kl;
        if (kl.typ != tkProc || kl.p_Nazwa.trimmed().isEmpty())
            continue;
        const QString key = NameKey(kl.p_Nazwa);
        if (taken.contains(key) && !listed.contains(key)) {
            listed.insert(key);
            names.append(kl.p_Nazwa.trimmed());
        }
    }
    return names;
}

} // namespace zk::transfer
