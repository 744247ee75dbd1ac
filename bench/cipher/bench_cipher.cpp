// Cost of the cipher's key setup (run once per encrypted load or save of the storage file) and
// throughput of its stream mode.
#include "storage/diamond.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using zk::storage::TDiamond;

static void BM_KeySetup(benchmark::State& state) {
    TDiamond d;
    const QByteArray key(int(state.range(0)), 'k');
    for (auto _ : state) {
        d.SetKey(key);
        benchmark::DoNotOptimize(d.sBoxes()[9][15][255]);
    }
}
BENCHMARK(BM_KeySetup)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

static void BM_StreamEncrypt(benchmark::State& state) {
    TDiamond d;
    d.SetKey("bench key");
    QByteArray buf(int(state.range(0)), 'x');
    for (auto _ : state) {
        d.CFBEncrypt(int(buf.size()), buf);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamEncrypt)->Arg(4 << 10)->Arg(1 << 20);

static void BM_StreamDecrypt(benchmark::State& state) {
    TDiamond d;
    d.SetKey("bench key");
    QByteArray buf(int(state.range(0)), 'x');
    for (auto _ : state) {
        d.CFBDecrypt(int(buf.size()), buf);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StreamDecrypt)->Arg(1 << 20);

// The storage file's whole path: key setup plus one pass over a typical 64 KiB file.
static void BM_EncryptStream64K(benchmark::State& state) {
    QByteArray data(64 << 10, 'x');
    for (auto _ : state) {
        QBuffer b(&data);
        b.open(QIODevice::ReadWrite);
        zk::storage::EncryptStream(b, "bench key");
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_EncryptStream64K)->Unit(benchmark::kMillisecond);
