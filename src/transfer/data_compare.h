#pragma once
// Two versions of the data side by side (a backup and the editor's data): the command tree's text
// of each, command against command, and the configuration's lines, aligned so that line k of one
// side stands beside line k of the other, each line marked with how it differs.
//
// Commands are matched by their content as the data file holds it (the open or closed state of a
// command in the tree does not count): the longest run of equal commands in order stands side by
// side unmarked; between two such, commands only on one side are paired in order as changed, and
// the rest are added (only on the right) or removed (only on the left). Within a changed pair the
// lines are matched the same way, so that only the lines that differ are marked.

#include "model/model.h"

#include <QString>
#include <QVector>

#include <cstdint>

namespace zk::transfer {

enum class LineMark : uint8_t {
    Same,    // the same on both sides
    Added,   // only on the right (the other side has a Blank)
    Removed, // only on the left (the other side has a Blank)
    Changed, // on both sides, differing
    Blank,   // a filler standing beside an Added or Removed line of the other side
};

struct MarkedLine {
    QString text;
    LineMark mark = LineMark::Same;
    bool operator==(const MarkedLine&) const = default;
};

struct Comparison {
    QVector<MarkedLine> left;  // as many lines as `right`
    QVector<MarkedLine> right;
    // How many commands: only on the right, only on the left, changed; and whether the
    // configuration differs.
    int added = 0;
    int removed = 0;
    int changed = 0;
    bool configChanged = false;
};

// `left` and `right` as the tree's text (TreeText), then an empty line and the configuration
// (KonfText; a password is said to differ from the other side's, named by `leftName` and
// `rightName`, e.g. "w kopii" and "w edytorze").
Comparison CompareData(const TWszystkieDane& left, const TWszystkieDane& right, const QString& leftName,
                       const QString& rightName);

} // namespace zk::transfer
