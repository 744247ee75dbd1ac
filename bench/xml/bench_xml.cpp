// Parse and write of a generated document shaped like a large data file (declaration, comment,
// configuration, then thousands of numbered commands with attributes and nested items), beside
// pugixml on the same bytes (pugixml gets "_" before names that start with a digit). After the
// Google Benchmark cases (10 MB) a table compares both at 10 MB and 100 MB, with the growth.
// The input shapes of the parser's linearity test (deep nesting, many siblings, many attributes,
// a long text, the lenient walk-ups) are timed as well, at n and 10 n, with the growth.
#include "xml/xml_document.h"

#include "input_shapes.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QByteArray>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace zk::xml;
namespace shapes = zk::xml::shapes;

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

// Puts "_" after every "<" or "</" that is followed by a digit (in the input's character width).
QByteArray PrefixDigitNames(const QByteArray& in, bool unicode) {
    const int w = unicode ? 2 : 1;
    QByteArray out;
    out.reserve(in.size() + in.size() / 8);
    auto ch = [&](qsizetype i) { return i + w <= in.size() && (w == 1 || in[i + 1] == 0) ? in[i] : '\xFF'; };
    for (qsizetype i = 0; i < in.size();) {
        out.append(in.constData() + i, w);
        if (ch(i) == '<') {
            qsizetype j = i + w;
            if (ch(j) == '/') {
                out.append(in.constData() + j, w);
                j += w;
            }
            if (ch(j) >= '0' && ch(j) <= '9')
                out.append(unicode ? QByteArray("_\0", 2) : QByteArray("_"));
            i = j;
            continue;
        }
        i += w;
    }
    return out;
}

Input MakeInput(int commands, bool unicode) {
    TqxXML a;
    BuildDataFile(a, commands, "");
    a.SetUnicode(unicode);
    Input in;
    in.zk = a.SaveToBytes();
    in.pugi = PrefixDigitNames(in.zk, unicode);
    return in;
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

// Heap bytes in use (small blocks and mapped ones).
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

int CountNodes(const TqxXMLNode* root) {
    int n = 0;
    std::vector<const TqxXMLNode*> work{root};
    while (!work.empty()) {
        const TqxXMLNode* x = work.back();
        work.pop_back();
        n += x->Count();
        for (const auto& c : x->Children())
            work.push_back(c.get());
    }
    return n;
}

int CountNodes(const pugi::xml_node& root) {
    int n = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        n += 1 + CountNodes(c);
    return n;
}

// The heap a parsed 10 MB document holds per node (elements and comments; their names, values and
// attributes included), ours and pugixml's, measured while the document is alive.
void BM_TreeMemory(benchmark::State& state, bool ours) {
    const Input& in = Cached(kCommands10MB, false);
    double perNode = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        if (ours) {
            TqxXML doc;
            doc.LoadFromBuf(in.zk);
            perNode = (HeapInUse() - before) / CountNodes(doc.MainNode());
        } else {
            pugi::xml_document doc;
            doc.load_buffer(in.pugi.constData(), size_t(in.pugi.size()), pugi::parse_default | pugi::parse_comments);
            perNode = (HeapInUse() - before) / CountNodes(doc);
        }
    }
    state.counters["bytes_per_node"] = perNode;
}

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

// The side-by-side table with ratios (best of a few runs each), at about 10 MB and 100 MB of
// single-byte text, and how the times grow with the 10 times larger document.
void PrintTable() {
    std::printf("\n%-26s %10s %10s %8s\n", "case", "zk ms", "pugi ms", "zk/pugi");
    struct Times {
        double zp, pp, zw, pw;
    };
    for (bool unicode : {false, true}) {
        Times t[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int commands = k == 0 ? kCommands10MB : kCommands10MB * 10;
            const int reps = k == 0 ? 5 : 2;
            Input in = MakeInput(commands, unicode);
            Times& r = t[k];
            r.zp = Seconds([&] { ZkParse(in.zk); }, reps);
            r.pp = Seconds([&] { PugiParse(in.pugi); }, reps);
            {
                TqxXML zk;
                zk.LoadFromBuf(in.zk);
                zk.SetUnicode(unicode);
                r.zw = Seconds([&] { benchmark::DoNotOptimize(zk.SaveToBytes().size()); }, reps);
            }
            {
                pugi::xml_document pd;
                pd.load_buffer(in.pugi.constData(), size_t(in.pugi.size()),
                               pugi::parse_default | pugi::parse_comments);
                r.pw = Seconds(
                    [&] {
                        StringWriter w;
                        pd.save(w, "\t", pugi::format_default,
                                unicode ? pugi::encoding_utf16_le : pugi::encoding_utf8);
                        benchmark::DoNotOptimize(w.out.size());
                    },
                    reps);
            }
            char label[64];
            std::snprintf(label, sizeof label, "%s %.1f MB", unicode ? "utf16" : "ansi ",
                          in.zk.size() / 1048576.0);
            std::printf("parse %-20s %10.1f %10.1f %8.2f\n", label, r.zp * 1e3, r.pp * 1e3, r.zp / r.pp);
            std::printf("write %-20s %10.1f %10.1f %8.2f\n", label, r.zw * 1e3, r.pw * 1e3, r.zw / r.pw);
        }
        std::printf("10x larger, %s parse %10.2f %10.2f   (time ratio 100 MB / 10 MB)\n",
                    unicode ? "utf16" : "ansi ", t[1].zp / t[0].zp, t[1].pp / t[0].pp);
        std::printf("10x larger, %s write %10.2f %10.2f\n", unicode ? "utf16" : "ansi ", t[1].zw / t[0].zw,
                    t[1].pw / t[0].pw);
    }
}

// Elements in the smaller input of each shape; the larger one has 10 times as many.
constexpr int kShapeN = 100000;

void ShapeParse(const shapes::InputShape& shape, const QByteArray& bytes) {
    TqxXML doc;
    doc.SetAllowNoEndTag(shape.lenient);
    if (!doc.LoadFromBuf(bytes))
        std::abort();
    benchmark::DoNotOptimize(doc.Count());
}

void BM_Shape(benchmark::State& state, const shapes::InputShape* shape, int n) {
    const QByteArray in = shape->make(n);
    ShapeParse(*shape, in); // untimed: the first run also pays for growing the heap
    for (auto _ : state)
        ShapeParse(*shape, in);
    state.SetBytesProcessed(int64_t(state.iterations()) * in.size());
}

void RegisterShapes() {
    for (const shapes::InputShape& shape : shapes::kInputShapes)
        for (int n : {kShapeN, kShapeN * 10}) {
            const std::string name = "BM_Shape/" + std::string(shape.name) + "_" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_Shape, &shape, n)->Unit(benchmark::kMillisecond);
        }
}

// Parse times of the shapes at n and 10 n (best of a few runs each): about 10 times as long for a
// linear parse, about 100 times for a quadratic one.
void PrintShapeTable() {
    std::printf("\n%-26s %10s %10s %8s\n", "shape", "n ms", "10n ms", "10n/n");
    for (const shapes::InputShape& shape : shapes::kInputShapes) {
        double t[2];
        for (int k = 0; k < 2; ++k) {
            const QByteArray in = shape.make(k == 0 ? kShapeN : kShapeN * 10);
            t[k] = Seconds([&] { ShapeParse(shape, in); }, k == 0 ? 5 : 2);
        }
        std::printf("%-26s %10.1f %10.1f %8.2f\n", shape.name, t[0] * 1e3, t[1] * 1e3, t[1] / t[0]);
    }
    std::printf("(n = %d elements; time ratio 10n / n)\n", kShapeN);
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
BENCHMARK_CAPTURE(BM_TreeMemory, zk, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TreeMemory, pugi, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Parse, zk_ansi_1MB, true, false, kCommands10MB / 10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    RegisterShapes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    PrintShapeTable();
    return 0;
}
