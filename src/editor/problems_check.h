#pragma once
// The findings about the edited data for the problems list and the tree's marks, kept up to date
// as the user edits. An edit does not run the analysis at once: it (re)starts a short single-shot
// timer, so a burst of typing costs one analysis after it, never one per key. Loading a file starts
// it as soon as the event loop is back. The timer's analysis runs on a worker thread over a copy of
// the data (QVector shares it, so the copy is free until the next edit), and the window answers
// meanwhile: with 100,000 commands it takes a noticeable part of a second. Its findings are taken
// only when nothing changed since it began; otherwise the newer analysis replaces it. Plain code
// without widgets; tests drive the timer through Flush(), which analyses at once.
//
// Usage:
//   ProblemsCheck check(ops);
//   check.SetReadReport([&] { return &session.LoadReport(); }); // what the file's checker said
//   connect(&check, &ProblemsCheck::updated, ...);               // Problems(), Marks()

#include "analysis/analysis.h"

#include <QFutureWatcher>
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
    // True while a scheduled analysis waits for its timer or runs.
    bool Pending() const { return FTimer.isActive() || Running(); }
    // True while the findings of the data as they are are being worked out on a worker thread.
    bool Running() const { return FRunning == FGeneration; }
    // Does a pending analysis now, on this thread (nothing when none is pending).
    void Flush();
    // Does the analysis now, on this thread (a pending one is done with it).
    void Run();
    // The file as read is past (it was just saved): its checker's findings go, the rest stays as
    // found; no new analysis, unless one was running (it starts again, without those findings).
    void DropReadFindings();

    const std::vector<zk::analysis::Problem>& Problems() const { return FProblems; }
    const zk::analysis::ProblemMarks& Marks() const { return FMarks; }
    // How many of the findings are errors (Severity::Blad).
    int Errors() const;

signals:
    // Problems() and Marks() are new.
    void updated();

private:
    struct Found {
        uint64_t generation = 0;
        std::vector<zk::analysis::Problem> problems;
        zk::analysis::ProblemMarks marks;
    };
    static Found Analyse(const TWszystkieDane& data, const zk::analysis::ReadReport* report, bool asRead);
    // Whether the data are as read: findings of the file's checker name their items.
    bool AsRead() const;
    // The timer's analysis, on a worker thread.
    void Start();
    void Take(Found found);

    const EditorOperations& FOps;
    std::function<const zk::analysis::ReadReport*()> FReport;
    QTimer FTimer;
    uint64_t FLoadedAt = 0; // the history's position when the data were read
    // Counts what makes findings being worked out stale (edits, loads, analyses on this thread).
    uint64_t FGeneration = 1;
    uint64_t FRunning = 0; // the generation a worker is analysing (stale: nothing runs for us)
    QFutureWatcher<Found> FWorker;
    std::vector<zk::analysis::Problem> FProblems;
    zk::analysis::ProblemMarks FMarks;
};

} // namespace zk::editor
