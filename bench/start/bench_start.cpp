// The real program's start as a process, beside a bare Qt window process: wall time from the start
// of the process to its end and the process's peak resident memory, per start (both taken by
// bench_measured_start). zorvkonf ends itself at the measured point (ZORVKONF_EXIT_AFTER):
// `paint`, its window's first paint while the file is still being read; `load`, the read applied and the
// window painted with the commands. It runs offscreen, with a zorv-stub standing in for Zorv in a runtime
// folder of its own (so no warning box waits for the user), over a zorv.dat of 1,000, 10,000 or 100,000
// commands.
//
// Counters: ms (per start), peak_MiB (the largest of the starts), x_bare (ms over the bare
// window's ms of the same run), limit_MiB (25 MiB + 4 times the file). A table of the ratios and
// the growth per tenfold step is printed at the end.

#include "../common/command_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr int kChildTimeoutMs = 120000; // a start that hangs is ended after it

// The environment of the started programs: this process's, with the given variables replaced.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& set) {
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (!set.contains(entry.substr(0, entry.find('='))))
                FEntries.push_back(entry);
        }
        for (const auto& [name, value] : set)
            FEntries.push_back(name + "=" + value);
        for (auto& entry : FEntries)
            FPointers.push_back(entry.data());
        FPointers.push_back(nullptr);
    }
    char** get() { return FPointers.data(); }

private:
    std::vector<std::string> FEntries;
    std::vector<char*> FPointers;
};

// Starts `exe` with `args`, its output to `outFile`; the process id, or -1.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& args, Environment& env,
            const std::string& outFile) {
    std::vector<std::string> argStrings{exe};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), env.get());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

struct Finished {
    int status = -1; // the exit status; -1 when killed or timed out
    double seconds = 0;
    double peakMiB = 0;
};

// Starts `exe` in `env` through bench_measured_start (see there why), its output to `outFile`;
// its exit status, wall time and peak resident memory.
Finished StartMeasured(const std::string& exe, Environment& env, const std::string& outFile) {
    Finished f;
    int fds[2];
    if (pipe(fds) != 0)
        return f;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string args[] = {MEASURED_START_EXE, outFile, std::to_string(kChildTimeoutMs), exe};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, MEASURED_START_EXE, &actions, nullptr, argv, env.get());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string line;
    char buf[256];
    for (ssize_t got; rc == 0 && (got = read(fds[0], buf, sizeof buf)) > 0;)
        line.append(buf, size_t(got));
    close(fds[0]);
    if (rc != 0)
        return f;
    waitpid(pid, nullptr, 0);
    long peakKiB = 0;
    long long ns = 0;
    if (std::sscanf(line.c_str(), "%d %ld %lld", &f.status, &peakKiB, &ns) != 3)
        f.status = -1;
    f.seconds = double(ns) / 1e9;
    f.peakMiB = double(peakKiB) / 1024;
    return f;
}

// A runtime folder with a zorv-stub in it that names `folder`/zorv.exe as Zorv's executable.
class StubInFolder {
public:
    explicit StubInFolder(const QString& dataFolder) {
        const std::string runtime = FRuntime.path().toStdString();
        FLog = FRuntime.filePath(QStringLiteral("stub.log"));
        Environment env({{"XDG_RUNTIME_DIR", runtime}});
        FPid = Spawn(ZORV_STUB_EXE,
                     {"--exe-path", (dataFolder + "/zorv.exe").toStdString(), "--log", FLog.toStdString()},
                     env, runtime + "/stub.out");
        for (int i = 0; FPid > 0 && i < 500; ++i, QThread::msleep(10)) {
            QFile log(FLog);
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("ready thread"))
                return;
        }
        FError = "zorv-stub did not start";
    }
    ~StubInFolder() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    QString RuntimeDir() const { return FRuntime.path(); }
    const std::string& Error() const { return FError; }

private:
    QTemporaryDir FRuntime;
    QString FLog;
    pid_t FPid = -1;
    std::string FError;
};

// One zorv.dat per size, written once.
zk::bench::DataFolder& Data(int n) {
    static std::map<int, std::unique_ptr<zk::bench::DataFolder>> folders;
    auto& folder = folders[n];
    if (!folder)
        folder = std::make_unique<zk::bench::DataFolder>(n);
    return *folder;
}

double FileMiB(int n) {
    return double(QFileInfo(Data(n).dir.filePath(QStringLiteral("zorv.dat"))).size()) / (1024 * 1024);
}

struct Result {
    double ms = 0;
    double peakMiB = 0;
};
std::map<std::string, Result> gResults; // "bare", "paint 1000", "load 100000"...

std::string Key(const char* mode, int n) {
    return std::string(mode) + " " + std::to_string(n);
}

// Starts `exe` once per iteration in `env`, timing each start; the mean and the largest peak.
void RunStarts(benchmark::State& state, const std::string& exe, Environment& env, const std::string& outFile,
               const std::string& key) {
    // One start first, untimed: the libraries and the data file are in the page cache from then on.
    if (StartMeasured(exe, env, outFile).status != 0) {
        state.SkipWithError(("the program failed, see " + outFile).c_str());
        return;
    }
    double total = 0, peak = 0;
    for (auto _ : state) {
        const Finished f = StartMeasured(exe, env, outFile);
        if (f.status != 0) {
            state.SkipWithError(("exit status " + std::to_string(f.status) + ", see " + outFile).c_str());
            return;
        }
        state.SetIterationTime(f.seconds);
        total += f.seconds;
        peak = std::max(peak, f.peakMiB);
    }
    const Result r{total * 1000 / double(state.iterations()), peak};
    gResults[key] = r;
    state.counters["ms"] = r.ms;
    state.counters["peak_MiB"] = r.peakMiB;
    if (key != "bare" && gResults.contains("bare"))
        state.counters["x_bare"] = r.ms / gResults["bare"].ms;
}

void BM_BareWindowProcess(benchmark::State& state) {
    QTemporaryDir runtime;
    Environment env({{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.path().toStdString()}});
    RunStarts(state, BARE_WINDOW_EXE, env, runtime.filePath(QStringLiteral("out.log")).toStdString(), "bare");
}

// zorvkonf to its first paint (arg 1 = 0) or to its commands painted (1), over n commands.
void BM_ZorvKonfProcess(benchmark::State& state) {
    const int n = int(state.range(0));
    const char* mode = state.range(1) == 0 ? "paint" : "load";
    zk::bench::DataFolder& data = Data(n);
    StubInFolder stub(data.dir.path());
    if (!stub.Error().empty()) {
        state.SkipWithError(stub.Error().c_str());
        return;
    }
    // No window storage file: every start begins from the same default placement, and nothing of
    // the user's is read.
    const QString storage = stub.RuntimeDir() + "/zorvkonf-state.xml";
    Environment env({{"QT_QPA_PLATFORM", "offscreen"},
                     {"XDG_RUNTIME_DIR", stub.RuntimeDir().toStdString()},
                     {"ZORVKONF_EXIT_AFTER", mode},
                     {"ZORVKONF_STORAGE", storage.toStdString()}});
    RunStarts(state, ZORVKONF_EXE, env, (stub.RuntimeDir() + "/out.log").toStdString(), Key(mode, n));
    state.counters["file_MiB"] = FileMiB(n);
    state.counters["limit_MiB"] = 25 + 4 * FileMiB(n);
}

void PrintTable() {
    if (!gResults.contains("bare"))
        return;
    const double bare = gResults["bare"].ms;
    std::printf("\nbare window process: %.1f ms, %.1f MiB peak\n\n", bare, gResults["bare"].peakMiB);
    std::printf("%-6s %8s %9s %9s %7s %9s %9s %s\n", "case", "commands", "file_MiB", "ms", "x_bare",
                "peak_MiB", "limit_MiB", "goal");
    for (const char* mode : {"paint", "load"}) {
        for (int n : kSizes) {
            if (!gResults.contains(Key(mode, n)))
                continue;
            const Result& r = gResults[Key(mode, n)];
            const double limit = 25 + 4 * FileMiB(n);
            std::string goal;
            if (std::string(mode) == "paint")
                goal = std::string(r.ms <= 2 * bare ? "time ok" : "time OVER") + ", " +
                       (r.peakMiB <= limit ? "memory ok" : "memory OVER");
            else
                goal = r.peakMiB <= limit ? "memory ok" : "memory OVER";
            if (std::string(mode) == "load" && n == 100000)
                goal += std::string(", whole load ") + (r.ms <= 1500 ? "<= 1.5 s" : "> 1.5 s OVER") + " " +
                        (r.peakMiB < 450 ? "< 450 MiB" : ">= 450 MiB OVER");
            std::printf("%-6s %8d %9.2f %9.1f %7.2f %9.1f %9.1f %s\n", mode, n, FileMiB(n), r.ms, r.ms / bare,
                        r.peakMiB, limit, goal.c_str());
        }
    }
    std::printf("\ngrowth per tenfold step   ms 10k/1k  ms 100k/10k  peak 10k/1k  peak 100k/10k\n");
    for (const char* mode : {"paint", "load"}) {
        const auto get = [&](int n) -> std::optional<Result> {
            if (!gResults.contains(Key(mode, n)))
                return std::nullopt;
            return gResults[Key(mode, n)];
        };
        const auto a = get(1000), b = get(10000), c = get(100000);
        if (!a || !b || !c)
            continue;
        std::printf("%-25s %9.2f %12.2f %12.2f %14.2f\n", mode, b->ms / a->ms, c->ms / b->ms,
                    b->peakMiB / a->peakMiB, c->peakMiB / b->peakMiB);
    }
    std::fflush(stdout);
}

} // namespace

BENCHMARK(BM_BareWindowProcess)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZorvKonfProcess)
    ->ArgNames({"commands", "load"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The whole load of 100,000 commands takes seconds: fewer starts.
BENCHMARK(BM_ZorvKonfProcess)
    ->ArgNames({"commands", "load"})
    ->Args({100000, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
