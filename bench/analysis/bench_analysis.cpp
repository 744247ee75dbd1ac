// The analysis of the data behind the editor's problems list: at most 50 ms for 10,000 commands.
//   build-bench/bench/analysis/bench_analysis
#include "analysis/analysis.h"

#include "../common/command_data.h"

#include <benchmark/benchmark.h>

namespace {

// The everyday commands of the other benchmarks (26 keys shared by hundreds of commands each, each
// testing its own variable, procedure calls, empty and set variables).
void BM_Analyse(benchmark::State& state) {
    const TWszystkieDane d = zk::bench::MakeData(int(state.range(0)));
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<zk::analysis::Problem> problems = zk::analysis::Analyse(d);
        found = problems.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = double(found);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Analyse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Many commands on few keys told apart by modes and modifiers: the conflict check at its busiest.
void BM_AnalyseModes(benchmark::State& state) {
    TWszystkieDane d = zk::bench::MakeData(int(state.range(0)));
    for (int i = 0; i < d.Pol.size(); ++i) {
        TPolecenie& p = d.Pol[i];
        p.kl.k_Key = TKey{uint32_t(112 + i % 12), 59};
        p.war[0].iv_Nazwa = QStringLiteral("tryb");
        p.war[0].iv_Wart = i % 8;
        p.war[1].typ = twSysKeyDown;
        p.war[1].skd_KeyDown = TTypKeyDown(i % 3);
        p.war[1].skd_StanOn = i % 2 == 0;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(zk::analysis::Analyse(d).size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AnalyseModes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
