#include "transfer/data_compare.h"

#include "datafile/fragment.h"
#include "model/summaries.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace zk::transfer {

namespace {

// One row of an alignment: an element of the left, of the right, or of both (-1: none).
struct Step {
    int l = -1;
    int r = -1;
    bool same = false;
};

// The pairs of equal elements of a longest common run of `a` and `b` in order. The table of the
// middle part (past the common start and end) is kept small: beyond kMaxCells nothing in the middle
// is matched, and its elements are paired in order.
std::vector<std::pair<int, int>> CommonRun(const QStringList& a, const QStringList& b) {
    constexpr qsizetype kMaxCells = 4 * 1000 * 1000;
    const int n = int(a.size());
    const int m = int(b.size());
    std::vector<std::pair<int, int>> out;
    int pre = 0;
    while (pre < n && pre < m && a[pre] == b[pre]) {
        out.emplace_back(pre, pre);
        ++pre;
    }
    int suf = 0;
    while (suf < n - pre && suf < m - pre && a[n - 1 - suf] == b[m - 1 - suf])
        ++suf;
    const int rows = n - pre - suf;
    const int cols = m - pre - suf;
    if (rows > 0 && cols > 0 && qsizetype(rows + 1) * (cols + 1) <= kMaxCells) {
        // len[i][j]: the longest common run of a[pre+i ..] and b[pre+j ..] (of the middle part).
        std::vector<int> len(std::size_t(rows + 1) * std::size_t(cols + 1), 0);
        const auto at = [&](int i, int j) -> int& { return len[std::size_t(i) * std::size_t(cols + 1) + std::size_t(j)]; };
        for (int i = rows - 1; i >= 0; --i)
            for (int j = cols - 1; j >= 0; --j)
                at(i, j) = a[pre + i] == b[pre + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        int i = 0, j = 0;
        while (i < rows && j < cols) {
            if (a[pre + i] == b[pre + j]) {
                out.emplace_back(pre + i, pre + j);
                ++i;
                ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    for (int k = suf; k > 0; --k)
        out.emplace_back(n - k, m - k);
    return out;
}

// The rows of `a` beside `b`: equal elements of the common run side by side; between two of them
// the rest paired in order, then those left over on one side alone.
std::vector<Step> Align(const QStringList& a, const QStringList& b) {
    std::vector<Step> steps;
    int i = 0, j = 0;
    const auto gap = [&](int toI, int toJ) {
        for (; i < toI && j < toJ; ++i, ++j)
            steps.push_back({i, j, false});
        for (; i < toI; ++i)
            steps.push_back({i, -1, false});
        for (; j < toJ; ++j)
            steps.push_back({-1, j, false});
    };
    for (const auto& [l, r] : CommonRun(a, b)) {
        gap(l, r);
        steps.push_back({l, r, true});
        i = l + 1;
        j = r + 1;
    }
    gap(int(a.size()), int(b.size()));
    return steps;
}

// A command as the data file holds it; whether it is open in the tree does not count.
QString Content(TPolecenie pol) {
    pol.expanded = true;
    zk::datafile::Fragment f;
    f.kind = zk::datafile::Fragment::Commands;
    f.commands = {pol};
    return zk::datafile::FragmentText(f);
}

QStringList Lines(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The command's lines of the tree's text.
QStringList CommandLines(const TPolecenie& pol) {
    TWszystkieDane one;
    one.Pol = {pol};
    return Lines(zk::model::TreeText(one));
}

void Add(Comparison& c, const QString& left, LineMark leftMark, const QString& right, LineMark rightMark) {
    c.left.append({left, leftMark});
    c.right.append({right, rightMark});
}

void OneSide(Comparison& c, const QStringList& lines, bool onLeft) {
    for (const QString& line : lines) {
        if (onLeft)
            Add(c, line, LineMark::Removed, QString(), LineMark::Blank);
        else
            Add(c, QString(), LineMark::Blank, line, LineMark::Added);
    }
}

// Two versions of one command, line by line; returns whether any line came out marked.
bool ChangedPair(Comparison& c, const QStringList& l, const QStringList& r) {
    bool marked = false;
    for (const Step& s : Align(l, r)) {
        if (s.l >= 0 && s.r >= 0) {
            const LineMark mark = s.same ? LineMark::Same : LineMark::Changed;
            Add(c, l[s.l], mark, r[s.r], mark);
            marked = marked || !s.same;
        } else {
            OneSide(c, {s.l >= 0 ? l[s.l] : r[s.r]}, s.l >= 0);
            marked = true;
        }
    }
    return marked;
}

} // namespace

Comparison CompareData(const TWszystkieDane& left, const TWszystkieDane& right, const QString& leftName,
                       const QString& rightName) {
    QStringList leftKeys, rightKeys;
    for (const TPolecenie& pol : left.Pol)
        leftKeys << Content(pol);
    for (const TPolecenie& pol : right.Pol)
        rightKeys << Content(pol);

    // Between two runs of equal commands: those whose command line (type and summary) is the same
    // on both sides are one command changed; of the rest, two in the same place with the same
    // trigger type too; any other stands on one side alone.
    std::vector<Step> steps;
    std::vector<int> gapLeft, gapRight;
    const auto settleGap = [&] {
        QStringList l, r;
        for (int i : gapLeft)
            l << CommandLines(left.Pol[i]).value(0);
        for (int j : gapRight)
            r << CommandLines(right.Pol[j]).value(0);
        for (const Step& s : Align(l, r)) {
            const int i = s.l >= 0 ? gapLeft[std::size_t(s.l)] : -1;
            const int j = s.r >= 0 ? gapRight[std::size_t(s.r)] : -1;
            if (i >= 0 && j >= 0 && !s.same && left.Pol[i].kl.typ != right.Pol[j].kl.typ) {
                steps.push_back({i, -1, false});
                steps.push_back({-1, j, false});
            } else {
                steps.push_back({i, j, false});
            }
        }
        gapLeft.clear();
        gapRight.clear();
    };
    for (const Step& s : Align(leftKeys, rightKeys)) {
        if (s.same) {
            settleGap();
            steps.push_back(s);
            continue;
        }
        if (s.l >= 0)
            gapLeft.push_back(s.l);
        if (s.r >= 0)
            gapRight.push_back(s.r);
    }
    settleGap();

    Comparison c;
    for (const Step& s : steps) {
        if (s.same) {
            for (const QString& line : CommandLines(right.Pol[s.r]))
                Add(c, line, LineMark::Same, line, LineMark::Same);
        } else if (s.l >= 0 && s.r >= 0) {
            ++c.changed;
            const int first = int(c.left.size());
            // A difference the texts do not show (a field no summary names) marks the command's line.
            if (!ChangedPair(c, CommandLines(left.Pol[s.l]), CommandLines(right.Pol[s.r])))
                c.left[first].mark = c.right[first].mark = LineMark::Changed;
        } else if (s.l >= 0) {
            ++c.removed;
            OneSide(c, CommandLines(left.Pol[s.l]), true);
        } else {
            ++c.added;
            OneSide(c, CommandLines(right.Pol[s.r]), false);
        }
    }

    Add(c, QString(), LineMark::Same, QString(), LineMark::Same);
    // The configuration's lines stand field beside field.
    const QStringList l = Lines(zk::model::KonfText(left.konf, right.konf.pwd_Pwd, rightName));
    const QStringList r = Lines(zk::model::KonfText(right.konf, left.konf.pwd_Pwd, leftName));
    for (qsizetype k = 0; k < std::max(l.size(), r.size()); ++k) {
        const QString a = l.value(k);
        const QString b = r.value(k);
        const LineMark mark = a == b ? LineMark::Same : LineMark::Changed;
        c.configChanged = c.configChanged || mark == LineMark::Changed;
        Add(c, a, mark, b, mark);
    }
    return c;
}

} // namespace zk::transfer
