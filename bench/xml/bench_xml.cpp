// Parse and write of a generated document shaped like a large data file (declaration, comment,
// configuration, then thousands of numbered commands with attributes and nested items), beside
// pugixml on the same bytes (pugixml gets "_" before names that start with a digit).
#include "xml/xml_document.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QByteArray>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace zk::xml;

namespace {

// Builds a data-file-like tree with `commands` commands; digit names get `prefix` in front.
void BuildDataFile(TqxXML& doc, int commands, const QString& prefix) {
    doc.Append("c", nComment)
        ->SetValue(QString::fromUtf8("Zmian należy dokonywać tylko poprzez program ZorvKonf."));
    doc.Append("ver", qint64(0));
    TqxXMLNode* cfg = doc.Append("Konfiguracja");
    TqxXMLNode* ok = cfg->Append("Okienko");
    ok->Append("ok_Pokazuj", false);
    TqxXMLNode* ust = ok->Append("ok_Ust");
    for (const char* n : {"pozH", "pozV", "margines.X", "margines.Y", "CzasWysw"})
        ust->Append(n, qint64(3));
    cfg->Append("Pwd")->Append("Pwd", "secret");
    TqxXMLNode* pol = doc.Append("Polecenia");
    for (int i = 0; i < commands; ++i) {
        TqxXMLNode* c = pol->Append(prefix + QString::number(i));
        c->Append("expanded", true);
        TqxXMLNode* k = c->Append("Klawisz");
        k->Attr().Append("typ", qint64(i % 8));
        k->Append("a", nComment)->SetValue("Key");
        k->Append("DzialajGdyKompBl", false);
        k->Append("vkCode", qint64(112 + i % 10));
        k->Append("ScanCode", qint64(59));
        TqxXMLNode* w = c->Append("Warunki");
        for (int j = 0; j < 2; ++j) {
            TqxXMLNode* x = w->Append(prefix + QString::number(j));
            x->Attr().Append("typ", qint64(j));
            x->Append("a", nComment)->SetValue("IfProgram");
            x->Append("ip_Path", QString::fromUtf8("C:\\Program Files\\Zorv & Co\\prog%1.exe").arg(i));
        }
        TqxXMLNode* r = c->Append("Rozkazy");
        for (int j = 0; j < 3; ++j) {
            TqxXMLNode* x = r->Append(prefix + QString::number(j));
            x->Attr().Append("typ", qint64(j + 9));
            x->Append("a", nComment)->SetValue("WriteOnScreen");
            x->Append("wos_Tekst", QString::fromUtf8("Zażółć gęślą jaźń <%1>").arg(j));
            x->Append("wos_KolorTla", qint64(-16777201));
            x->Append("cz_CzasMS", qint64(250 * j));
        }
    }
}

struct Input {
    QByteArray zk;   // our output
    QByteArray pugi; // the same with "_" names
};

Input MakeInput(int commands, bool unicode) {
    TqxXML a, b;
    BuildDataFile(a, commands, "");
    BuildDataFile(b, commands, "_");
    a.SetUnicode(unicode);
    b.SetUnicode(unicode);
    return {a.SaveToBytes(), b.SaveToBytes()};
}

// About 10 MB of single-byte text.
constexpr int kCommands10MB = 10 * 1024 * 1024 / 1090;

const Input& Cached(int commands, bool unicode) {
    static std::map<std::pair<int, bool>, Input> cache;
    auto key = std::make_pair(commands, unicode);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, MakeInput(commands, unicode)).first;
    return it->second;
}

void ZkParse(const QByteArray& bytes) {
    TqxXML doc;
    if (!doc.LoadFromBuf(bytes))
        std::abort();
    benchmark::DoNotOptimize(doc.Count());
}

void PugiParse(const QByteArray& bytes) {
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_comments,
                         pugi::encoding_auto))
        std::abort();
    benchmark::DoNotOptimize(doc.first_child());
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

double Seconds(const std::function<void()>& f, int reps) {
    double best = 1e100;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

void BM_Parse(benchmark::State& state, bool ours, bool unicode, int commands) {
    const Input& in = Cached(commands, unicode);
    for (auto _ : state)
        ours ? ZkParse(in.zk) : PugiParse(in.pugi);
    state.SetBytesProcessed(int64_t(state.iterations()) * (ours ? in.zk.size() : in.pugi.size()));
}

void BM_Write(benchmark::State& state, bool ours, bool unicode, int commands) {
    const Input& in = Cached(commands, unicode);
    TqxXML zk;
    zk.LoadFromBuf(in.zk);
    zk.SetUnicode(unicode);
    pugi::xml_document pd;
    pd.load_buffer(in.pugi.constData(), size_t(in.pugi.size()), pugi::parse_default | pugi::parse_comments);
    for (auto _ : state) {
        if (ours) {
            benchmark::DoNotOptimize(zk.SaveToBytes().size());
        } else {
            StringWriter w;
            pd.save(w, "\t", pugi::format_default, unicode ? pugi::encoding_utf16_le : pugi::encoding_utf8);
            benchmark::DoNotOptimize(w.out.size());
        }
    }
}

// The side-by-side table with ratios (best of a few runs each).
void PrintTable() {
    std::printf("\n%-28s %10s %10s %8s\n", "case", "zk ms", "pugi ms", "zk/pugi");
    for (int commands : {kCommands10MB / 10, kCommands10MB}) {
        for (bool unicode : {false, true}) {
            const Input& in = Cached(commands, unicode);
            const int reps = commands > kCommands10MB / 2 ? 3 : 7;
            const double zp = Seconds([&] { ZkParse(in.zk); }, reps);
            const double pp = Seconds([&] { PugiParse(in.pugi); }, reps);
            TqxXML zk;
            zk.LoadFromBuf(in.zk);
            zk.SetUnicode(unicode);
            pugi::xml_document pd;
            pd.load_buffer(in.pugi.constData(), size_t(in.pugi.size()),
                           pugi::parse_default | pugi::parse_comments);
            const double zw = Seconds([&] { benchmark::DoNotOptimize(zk.SaveToBytes().size()); }, reps);
            const double pw = Seconds(
                [&] {
                    StringWriter w;
                    pd.save(w, "\t", pugi::format_default,
                            unicode ? pugi::encoding_utf16_le : pugi::encoding_utf8);
                },
                reps);
            char label[64];
            std::snprintf(label, sizeof label, "%s %.1f MB", unicode ? "utf16" : "ansi ",
                          in.zk.size() / 1048576.0);
            std::printf("parse %-22s %10.1f %10.1f %8.2f\n", label, zp * 1e3, pp * 1e3, zp / pp);
            std::printf("write %-22s %10.1f %10.1f %8.2f\n", label, zw * 1e3, pw * 1e3, zw / pw);
            static double small[2];
            if (commands != kCommands10MB)
                small[unicode] = zp;
            else
                std::printf("scaling %-20s %10s %10s %8.2f  (10x document, parse time ratio)\n",
                            unicode ? "utf16" : "ansi", "", "", zp / small[unicode]);
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_Parse, zk_ansi_10MB, true, false, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, pugi_ansi_10MB, false, false, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, zk_utf16_10MB, true, true, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, pugi_utf16_10MB, false, true, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, zk_ansi_10MB, true, false, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, pugi_ansi_10MB, false, false, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, zk_utf16_10MB, true, true, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, pugi_utf16_10MB, false, true, kCommands10MB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, zk_ansi_1MB, true, false, kCommands10MB / 10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
