#include "editor/problems_check.h"

#include "editor/operations.h"

#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace zk::editor {

using zk::analysis::Problem;
using zk::analysis::Severity;

ProblemsCheck::ProblemsCheck(const EditorOperations& ops, QObject* parent) : QObject(parent), FOps(ops) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &ProblemsCheck::Start);
    connect(&ops, &EditorOperations::dataEdited, this, &ProblemsCheck::Schedule);
    // A file just read is looked at as soon as its commands are shown: the tree is painted first,
    // while the analysis of a large file runs beside it.
    connect(&ops, &EditorOperations::dataLoaded, this, [this] {
        FLoadedAt = FOps.History().Position();
        ++FGeneration;
        FTimer.start(0);
    });
    connect(&FWorker, &QFutureWatcher<Found>::finished, this, [this] {
        if (FWorker.future().resultCount() > 0)
            Take(FWorker.future().takeResult());
    });
}

void ProblemsCheck::Schedule() {
    ++FGeneration;
    FTimer.start(kDelayMs);
}

void ProblemsCheck::Flush() {
    if (Pending())
        Run();
}

ProblemsCheck::Found ProblemsCheck::Analyse(const TWszystkieDane& data,
                                            const zk::analysis::ReadReport* report, bool asRead) {
    Found found;
    found.problems = zk::analysis::Analyse(data, report && !report->isEmpty() ? report : nullptr);
    if (!asRead)
        for (Problem& p : found.problems)
            if (p.category == zk::analysis::Category::Load)
                p.items.clear();
    found.marks = zk::analysis::ProblemMarks(found.problems);
    return found;
}

bool ProblemsCheck::AsRead() const {
    return FOps.History().Position() == FLoadedAt;
}

void ProblemsCheck::Run() {
    FTimer.stop();
    Found found = Analyse(FOps.Dane(), FReport ? FReport() : nullptr, AsRead());
    found.generation = ++FGeneration; // one running on a worker is stale now
    Take(std::move(found));
}

void ProblemsCheck::Start() {
    const zk::analysis::ReadReport* source = FReport ? FReport() : nullptr;
    auto promise = std::make_shared<QPromise<Found>>();
    FWorker.setFuture(promise->future());
    FRunning = FGeneration;
    // Copies: the worker shares the data with the editor until the editor changes them.
    QThreadPool::globalInstance()->start([promise, data = FOps.Dane(),
                                          report = source ? *source : zk::analysis::ReadReport(),
                                          asRead = AsRead(), generation = FGeneration] {
        promise->start();
        Found found = Analyse(data, &report, asRead);
        found.generation = generation;
        promise->addResult(std::move(found));
        promise->finish();
    });
}

void ProblemsCheck::Take(Found found) {
    if (found.generation != FGeneration)
        return; // the data or the question changed while it was worked out
    FRunning = 0;
    FProblems = std::move(found.problems);
    FMarks = std::move(found.marks);
    emit updated();
}

void ProblemsCheck::DropReadFindings() {
    if (Running()) { // it would bring them back: again, without them
        ++FGeneration;
        FTimer.start(0);
    }
    const auto read = [](const Problem& p) { return p.category == zk::analysis::Category::Load; };
    const auto from = std::remove_if(FProblems.begin(), FProblems.end(), read);
    if (from == FProblems.end())
        return;
    FProblems.erase(from, FProblems.end());
    FMarks = zk::analysis::ProblemMarks(FProblems);
    emit updated();
}

int ProblemsCheck::Errors() const {
    return int(std::count_if(FProblems.begin(), FProblems.end(),
                             [](const Problem& p) { return p.severity == Severity::Blad; }));
}

} // namespace zk::editor
