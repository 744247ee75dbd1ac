// Painting captions: a 300 x 20 gradient label with both gradients (background and text), and the
// command tree's Comment row through the delegate; each must stay well under a millisecond.

#include "editor/tree_delegate.h"
#include "editor/tree_model.h"
#include "widgets/qx_label.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace zk::widgets;

namespace {

void BM_LabelBothGradients(benchmark::State& state) {
    TQXLabel label(QStringLiteral("Nastawy wybranej pozycji"), nullptr);
    label.resize(300, 20);
    label.SetTypGradientuLiter(tgPoziomy);
    label.SetKolorLiter1(Qt::yellow);
    label.SetKolorLiter2(Qt::red);
    for (auto _ : state) {
        QImage img = label.Render();
        benchmark::DoNotOptimize(img);
    }
}

// The label is 25 wide and 105 tall with the ob270 turn, and no gradient is set, so the plain text
// path is timed.
void BM_LabelPlainTextTurned(benchmark::State& state) {
    TQXLabel label(QStringLiteral("Licencja"), nullptr);
    label.resize(25, 105);
    label.SetObrot(ob270);
    for (auto _ : state) {
        QImage img = label.Render();
        benchmark::DoNotOptimize(img);
    }
}

// The data holds one tkKoment command, so command 0 is that comment; rebuild() must run before
// FindCommandNode(0) looks it up.
void BM_TreeCommentRow(benchmark::State& state) {
    TWszystkieDane data;
    TPolecenie comment;
    comment.kl.typ = tkKoment;
    comment.kl.kom_Tekst = QStringLiteral("Skróty klawiszowe przeglądarki & poczty");
    data.Pol.append(comment);
    zk::editor::TreeModel model(&data);
    model.rebuild();
    zk::editor::TreeDelegate delegate;
    const QModelIndex index = model.FindCommandNode(0);
    QImage canvas(400, 20, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter is created inside the loop, so its setup is timed with each row; the canvas
        // is never cleared between runs.
        QPainter p(&canvas);
        delegate.DrawCommentRow(&p, QRect(0, 0, 400, 20), QApplication::font(), index, state.range(0) != 0);
    }
}

} // namespace

BENCHMARK(BM_LabelBothGradients)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelPlainTextTurned)->Unit(benchmark::kMicrosecond);
// Arg(0) and Arg(1) run the row once with false and once with true as DrawCommentRow's last
// argument.
BENCHMARK(BM_TreeCommentRow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // This must be set before QApplication is built, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
