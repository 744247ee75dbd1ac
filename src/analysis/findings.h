#pragma once
// The analysis's parts, each adding its findings to the list (internal to the analysis).

#include "analysis/analysis.h"

#include <vector>

namespace zk::analysis::detail {

// Trigger conflicts.
void FindConflicts(const TWszystkieDane& data, std::vector<Problem>& out);
// Procedures and variables.
void FindProcedureProblems(const TWszystkieDane& data, std::vector<Problem>& out);
void FindVariableProblems(const TWszystkieDane& data, std::vector<Problem>& out);
// Empty required texts, values outside their fields, unknown types, texts the file cannot hold.
void FindValueProblems(const TWszystkieDane& data, std::vector<Problem>& out);

using zk::analysis::NameKey;
// "Polecenie 3" or "Polecenia 3 i 7" / "Polecenia 3, 7 i 9" (indices 0-based, ascending).
QString CommandsText(const QVector<int>& commands);
// The same in lower case, for the middle of a sentence: "polecenie 3", "polecenia 3 i 7".
QString CommandsTextLower(const QVector<int>& commands);

} // namespace zk::analysis::detail
