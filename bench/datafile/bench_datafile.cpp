// Reading and writing zorv.dat files of 1,000 to 100,000 commands, each with 2 conditions and
// 3 actions of varied types. The cost per command should stay flat as the file grows.
#include "datafile/datafile.h"

#include <benchmark/benchmark.h>

namespace {

// Every field of each condition and action is filled whatever its type, while the types cycle:
// command i gets key type i % TTypKlawiszaCount, condition w type (i + w) % TTypWarunkuCount and
// action a type (i * 3 + a) % TTypRozkazuCount, so a large file mixes all types evenly.
TWszystkieDane MakeData(int commands) {
    TWszystkieDane d;
    d.Pol.reserve(commands);
    for (int i = 0; i < commands; ++i) {
        TPolecenie pol;
        pol.expanded = i % 2;
        pol.kl.typ = TTypKlawisza(i % TTypKlawiszaCount);
        pol.kl.k_Key = {uint32_t(65 + i % 26), uint32_t(i % 90)};
        pol.kl.p_Nazwa = QStringLiteral("proc%1").arg(i);
        pol.kl.kom_Tekst = QStringLiteral("komentarz %1").arg(i);
        pol.kl.int_CzasS = i;
        for (int w = 0; w < 2; ++w) {
            TWarunek c;
            c.typ = TTypWarunku((i + w) % TTypWarunkuCount);
            c.ip_Path = QStringLiteral("C:\\Program Files\\app%1.exe").arg(i);
            c.iv_Nazwa = QStringLiteral("zmienna%1").arg(w);
            c.iv_Wart = i;
            c.ikd_Key = {uint32_t(112 + w), 59};
            c.ipm_Maska = QStringLiteral("255.255.255.0");
            c.ipm_Wart = QStringLiteral("192.168.1.%1").arg(i % 256);
            pol.war.append(c);
        }
        for (int a = 0; a < 3; ++a) {
            TRozkaz r;
            r.typ = TTypRozkazu((i * 3 + a) % TTypRozkazuCount);
            r.k_vkCode = uint32_t(i % 256);
            r.r_Path = QStringLiteral("notepad.exe plik%1.txt").arg(i);
            r.w2_Path = QStringLiteral("C:\\muzyka\\%1.m3u").arg(i);
            r.cd_Dysk = QChar(u'D');
            r.m_pt = {i, -i};
            r.sw_Path = QStringLiteral("obraz%1.bmp").arg(i);
            r.sv_Nazwa = QStringLiteral("x");
            r.sct_Tekst = QStringLiteral("tekst & <znaki> %1").arg(i);
            r.wos_Tekst = QStringLiteral("Zażółć %1").arg(i);
            r.wos_KolorTla = TColor(0xFF00000Fu);
            // The 16-bit cast wraps from command 65,536 on: command 70,000 stores 4,464, and that
            // is what the 100,000-command runs write.
            r.cz_CzasMS = uint16_t(i);
            pol.rozk.append(r);
        }
        d.Pol.append(pol);
    }
    return d;
}

// The same data is serialised on each pass; bytes keeps the last output size for the file_MB
// counter and the byte throughput.
void BM_Write(benchmark::State& state) {
    const TWszystkieDane d = MakeData(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = zk::datafile::DataFileBytes(d);
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    // With the iteration-invariant rate flag the counter becomes range(0) commands times the
    // iterations, divided by the time; kInvert turns that into time per command.
    state.counters["us_per_command"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_Read(benchmark::State& state) {
    const QByteArray in = zk::datafile::DataFileBytes(MakeData(int(state.range(0))));
    for (auto _ : state) {
        // A new TWszystkieDane is made on each pass, so every read fills an empty one, and its
        // release at the end of the pass is timed as well.
        TWszystkieDane d;
        zk::datafile::ReadDataBytes(d, in);
        benchmark::DoNotOptimize(d.Pol.size());
    }
    state.counters["file_MB"] = double(in.size()) / 1e6;
    state.counters["us_per_command"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * in.size());
}

} // namespace

// Each size is timed for at least 0.5 s, so even the 100,000-command case is measured over half a
// second or more.
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Read)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK_MAIN();
