#pragma once
// The analysis's parts (internal to the analysis). Each takes the commands one at a time, in
// order, keeping of each only what its rules across commands need, and adds its findings to the
// list when the commands end; the findings about one command's values are made at once.

#include "analysis/analysis.h"

#include <QHash>

#include <memory>
#include <vector>

namespace zk::analysis::detail {

using zk::analysis::NameKey;
// "Polecenie 3" or "Polecenia 3 i 7" / "Polecenia 3, 7 i 9" (indices 0-based, ascending).
QString CommandsText(const QVector<int>& commands);
// The same in lower case, for the middle of a sentence: "polecenie 3", "polecenia 3 i 7".
QString CommandsTextLower(const QVector<int>& commands);
// ItemName of an item of the command `pol` (null: a command not at hand, named by number alone).
QString ItemNameIn(const TPolecenie* pol, const ItemRef& item);
// ItemName of a condition or action whose type is named `typName` (empty: an unknown type).
QString PartName(const ItemRef& item, const QString& typName);

// Names in the order they first appear, each with the items that use it.
struct NamedUses {
    struct Uses {
        QString name; // as first written
        QVector<ItemRef> items;
    };
    std::vector<Uses> list;
    QHash<QString, int> index; // by NameKey

    void Add(const QString& name, const ItemRef& item);
    bool Contains(const QString& key) const { return index.contains(key); }
};

// Trigger conflicts.
class ConflictFinder {
public:
    ConflictFinder();
    ~ConflictFinder();
    void Add(int index, const TPolecenie& pol);
    // The conflicts, in the order of their first command.
    void Finish(std::vector<Problem>& out);

private:
    struct State;
    std::unique_ptr<State> F;
};

// Procedures: names, calls, cycles, the uncalled.
class ProcedureFinder {
public:
    ProcedureFinder();
    ~ProcedureFinder();
    void Add(int index, const TPolecenie& pol);
    void Finish(std::vector<Problem>& out);

private:
    struct State;
    std::unique_ptr<State> F;
};

// Variables tested but never set, set but never tested.
class VariableFinder {
public:
    void Add(int index, const TPolecenie& pol);
    void Finish(std::vector<Problem>& out) const;

private:
    NamedUses FTested;
    NamedUses FSet;
};

// Empty required texts, values outside their fields, unknown types, texts the file cannot hold:
// those of one command, and those of the configuration.
void FindValueProblems(int index, const TPolecenie& pol, std::vector<Problem>& out);
void FindValueProblems(const TKonfiguracja& konf, std::vector<Problem>& out);

} // namespace zk::analysis::detail
