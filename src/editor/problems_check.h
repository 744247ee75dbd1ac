#pragma once
// The findings about the edited data for the problems list and the tree's marks, kept up to date
// as the user edits. An edit does not run the analysis at once: it (re)starts a short single-shot
// timer, so a burst of typing costs one analysis after it, never one per key. Loading a file runs
// it as soon as the event loop is back (the tree shown first). Plain code without widgets; tests
// drive the timer through Flush().
//
// Usage:
//   ProblemsCheck check(ops);
//   check.SetReadReport([&] { return &session.LoadReport(); }); // what the file's checker said
//   connect(&check, &ProblemsCheck::updated, ...);               // Problems(), Marks()

#include "analysis/analysis.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

namespace zk::editor {

class EditorOperations;

class ProblemsCheck : public QObject {
    Q_OBJECT
public:
    // The quiet time after the last edit before the analysis runs.
    static constexpr int kDelayMs = 400;

    // Follows `ops` (which must outlive this): its loads and its edits.
    explicit ProblemsCheck(const EditorOperations& ops, QObject* parent = nullptr);

    // Where the data file checker's report of the file as read comes from (null or empty: none).
    // Its findings name the items of the data as read: once the data are edited they are listed
    // without items (an index read then may name another item now), until undo goes back there.
    void SetReadReport(std::function<const zk::analysis::ReadReport*()> source) {
        FReport = std::move(source);
    }

    // The data changed: the analysis runs kDelayMs after the last such call.
    void Schedule();
    // True while a scheduled analysis waits for its timer.
    bool Pending() const { return FTimer.isActive(); }
    // Runs a waiting analysis now, as its timer would (nothing when none waits).
    void Flush();
    // Runs the analysis now (a waiting one is done with it).
    void Run();
    // The file as read is past (it was just saved): its checker's findings go, the rest stays as
    // found; no new analysis.
    void DropReadFindings();

    const std::vector<zk::analysis::Problem>& Problems() const { return FProblems; }
    const zk::analysis::ProblemMarks& Marks() const { return FMarks; }
    // How many of the findings are errors (Severity::Blad).
    int Errors() const;

signals:
    // Problems() and Marks() are new.
    void updated();

private:
    const EditorOperations& FOps;
    std::function<const zk::analysis::ReadReport*()> FReport;
    QTimer FTimer;
    uint64_t FLoadedAt = 0; // the history's position when the data were read
    std::vector<zk::analysis::Problem> FProblems;
    zk::analysis::ProblemMarks FMarks;
};

} // namespace zk::editor
