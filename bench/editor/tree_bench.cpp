// The command tree with 100 and 10,000 commands (2 conditions and 3 actions each): showing the
// window, a structural edit (add an action, rebuild, select it) and a property-style repaint.
// Each measured step ends with the view painted, as the user would see it.

#include "editor/tree_model.h"
#include "editor/tree_view.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPixmap>
#include <benchmark/benchmark.h>

using namespace zk::editor;

namespace {

// The command type follows i: i % 10 == 9 gives a comment, otherwise i % 3 == 0 gives a key and
// the rest an interval (3 is a key, 4 an interval, 9 a comment). With allExpanded false only even
// commands are expanded.
TWszystkieDane makeData(int n, bool allExpanded) {
    TWszystkieDane d;
    d.Pol.reserve(n);
    for (int i = 0; i < n; ++i) {
        TPolecenie p;
        p.kl.typ = i % 10 == 9 ? tkKoment : TTypKlawisza(i % 3 == 0 ? tkKey : tkInterval);
        p.kl.k_Key = TKey{uint32_t(65 + i % 26), 30};
        p.kl.int_CzasS = i;
        p.kl.kom_Tekst = QStringLiteral("komentarz %1").arg(i);
        p.expanded = allExpanded || i % 2 == 0;
        TWarunek w1;
        w1.typ = twIfVar;
        w1.iv_Nazwa = QStringLiteral("licznik");
        w1.iv_Wart = i;
        TWarunek w2;
        w2.typ = twIfProgram;
        w2.ip_Path = QStringLiteral("notepad");
        p.war = {w1, w2};
        TRozkaz r1;
        r1.typ = trRun;
        r1.r_Path = QStringLiteral("C:\\prog%1.exe").arg(i);
        TRozkaz r2;
        r2.typ = trCzekaj;
        r2.cz_CzasMS = 100;
        TRozkaz r3;
        r3.typ = trSetVar;
        r3.sv_Nazwa = QStringLiteral("x");
        p.rozk = {r1, r2, r3};
        d.Pol.append(p);
    }
    return d;
}

// A shown tree over the data, as the main window holds it.
struct Window {
    // It is declared before model, which is built with its address, so the data exists when the
    // model is made.
    TWszystkieDane data;
    TreeModel model{&data};
    CommandTreeView view;
    QPersistentModelIndex current;

    Window(int n, bool allExpanded) : data(makeData(n, allExpanded)) {
        view.setModel(&model);
        // The delegate asks for the current node at each paint, and the lambda reads current only
        // then, so select() changes what the next paint marks.
        view.treeDelegate()->setCurrentNodeFn([this] { return QModelIndex(current); });
        view.resize(400, 600);
    }
    void paint() {
        // Grabbing the viewport paints it at once into a pixmap, so the measured time includes a
        // full paint without running an event loop.
        QPixmap pm = view.viewport()->grab();
        benchmark::DoNotOptimize(pm);
    }
    void select(const QModelIndex& idx) {
        view.selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        view.scrollTo(idx);
        current = idx;
    }
};

void BM_OpenAndShow(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool allExpanded = state.range(1) != 0;
    for (auto _ : state) {
        // Building and destroying the window are paused, so each pass times only the rebuild, the
        // show and the first paint.
        state.PauseTiming();
        auto w = std::make_unique<Window>(n, allExpanded);
        state.ResumeTiming();
        w->view.rebuild();
        w->view.show();
        w->paint();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

void BM_StructuralEdit(benchmark::State& state) {
    const int n = int(state.range(0));
    Window w(n, state.range(1) != 0);
    w.view.rebuild();
    w.view.show();
    w.paint();
    // It starts mid-list, and after each pass i moves on by 7 modulo n (with n = 100: 50, 57, ...,
    // 99, 6), so the edits spread over the list.
    int i = n / 2;
    for (auto _ : state) {
        // Add an action to a command in the middle, rebuild, select the new action.
        w.data.Pol[i].rozk.append(TRozkaz{});
        w.view.rebuild();
        // The appended action is the last one, at index rozk.size() - 1, which is 3 after the
        // three actions that makeData gives.
        w.select(w.model.FindActionNode(i, int(w.data.Pol[i].rozk.size()) - 1));
        w.paint();
        state.PauseTiming();
        // It is removed untimed, so every pass edits a command with the same three actions.
        w.data.Pol[i].rozk.removeLast();
        i = (i + 7) % n;
        state.ResumeTiming();
    }
}

void BM_PropertyRepaint(benchmark::State& state) {
    const int n = int(state.range(0));
    Window w(n, state.range(1) != 0);
    w.view.rebuild();
    w.view.show();
    const int i = n / 2;
    // Action 1 is the wait action, whose cz_CzasMS the loop changes; v is 16-bit and wraps after
    // 65,535.
    w.select(w.model.FindActionNode(i, 1));
    w.paint();
    uint16_t v = 0;
    for (auto _ : state) {
        w.data.Pol[i].rozk[1].cz_CzasMS = ++v; // the property page writes back
        w.paint();                             // the tree only repaints
    }
}

} // namespace

// (commands, all expanded)
BENCHMARK(BM_OpenAndShow)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructuralEdit)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyRepaint)->Args({100, 1})->Args({10000, 1})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The platform is offscreen unless the caller chose one. QApplication comes before
    // benchmark::Initialize so it takes its own arguments out of argv first, and it must exist
    // before any Window is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
