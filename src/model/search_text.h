#pragma once
// What the search of the command tree compares: each item's type name, summary (key names
// included) and every text of its type, folded so that letter case and Polish diacritics do not
// matter ("Żółw" and "zolw" fold alike).

#include "model/model.h"

#include <QString>

namespace zk::model {

// Lower case without diacritics: ą->a, ł->l, Ż->z, and any other letter that decomposes to a base
// letter and marks keeps only the base letter.
QString FoldForSearch(const QString& text);

// The folded search texts of one item, its fields separated by line breaks.
QString SearchText(const TKlawisz& kl);
QString SearchText(const TWarunek& w);
QString SearchText(const TRozkaz& r);
// The command's own text and those of all its conditions and actions.
QString SearchText(const TPolecenie& pol);

// The commands the tree's search shows for `text`: those whose search text holds its folded form
// (blanks at its ends left out); every command for an empty text. Indices, in order.
QVector<int> MatchingCommands(const TPolecenia& commands, const QString& text);

} // namespace zk::model
