#include "editor/problems_check.h"

#include "editor/operations.h"

#include <algorithm>

namespace zk::editor {

using zk::analysis::Problem;
using zk::analysis::Severity;

ProblemsCheck::ProblemsCheck(const EditorOperations& ops, QObject* parent) : QObject(parent), FOps(ops) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &ProblemsCheck::Run);
    connect(&ops, &EditorOperations::dataEdited, this, &ProblemsCheck::Schedule);
    // A file just read is looked at as soon as its commands are shown: the tree is painted first,
    // then the analysis of a large file runs.
    connect(&ops, &EditorOperations::dataLoaded, this, [this] {
        FLoadedAt = FOps.History().Position();
        FTimer.start(0);
    });
}

void ProblemsCheck::Schedule() {
    FTimer.start(kDelayMs);
}

void ProblemsCheck::Flush() {
    if (Pending())
        Run();
}

void ProblemsCheck::Run() {
    FTimer.stop();
    const zk::analysis::ReadReport* report = FReport ? FReport() : nullptr;
    FProblems = zk::analysis::Analyse(FOps.Dane(), report && !report->isEmpty() ? report : nullptr);
    if (FOps.History().Position() != FLoadedAt)
        for (Problem& p : FProblems)
            if (p.category == zk::analysis::Category::Load)
                p.items.clear();
    FMarks = zk::analysis::ProblemMarks(FProblems);
    emit updated();
}

void ProblemsCheck::DropReadFindings() {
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
