// The whole main window with 100 and 10,000 commands (2 conditions and 3 actions each): opening
// zorv.dat and showing the window, and a structural edit through the editing operations (add an
// action, rebuild, select it, update the actions, paint).

#include "../common/command_data.h"
#include "datafile/datafile.h"
#include "editor/copy_paste.h"
#include "editor/drag_drop.h"
#include "editor/macros.h"
#include "editor/main_form.h"
#include "editor/structure_edits.h"
#include "editor/tree_view.h"
#include "storage/storage_document.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <memory>

using namespace zk::editor;
using zk::bench::DataFolder;
using zk::bench::MakeData;

namespace {

// Answers every type question with one type and every yes/no with Yes.
class FixedAnswers : public Questions, public TypeChoice {
public:
    bool Ask(const QString&, const QString&) override { return true; }
    Answer AskYesNoCancel(const QString&, const QString&) override { return Answer::No; }
    std::optional<int> ChooseType(TypeKind, int) override { return int(trRun); }
    void Error(const QString&, const QString&) override {}
};

// The main window shown at its default size over a zorv.dat of n commands.
struct ShownWindow {
    DataFolder folder;
    FixedAnswers answers;
    TMainForm form;
    StructureEdits edits{form.Ops(), answers, answers};
    PasteEdits paste{form.Ops(), answers};
    explicit ShownWindow(int n) : folder(n), form({&answers, &answers}, folder.zorv) {
        form.resize(760, 520);
        form.show();
    }
};

void Paint(TMainForm& form) {
    QPixmap pm = form.grab();
    benchmark::DoNotOptimize(pm);
}

void BM_OpenAndShowWindow(benchmark::State& state) {
    DataFolder folder(int(state.range(0)));
    FixedAnswers answers;
    for (auto _ : state) {
        TMainForm form({&answers, &answers}, folder.zorv);
        form.resize(760, 520);
        form.show();
        Paint(form);
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}

// A storage file of about `kb` KB: the main window's section among many other windows' sections.
void WriteStorageFile(const QString& file, int kb) {
    QFile::remove(file);
    if (kb == 0)
        return;
    zk::storage::TqxXML doc;
    for (int i = 0; zk::storage::StorageDocumentBytes(doc, {}).size() < qsizetype(kb) * 1024; ++i) {
        for (int j = 0; j < 100; ++j) {
            zk::storage::TPlik p;
            p.xml = &doc;
            p.OpenSection(QStringLiteral("Okno%1_%2").arg(i).arg(j));
            p.SelectArea(zk::storage::tzFormPoz);
            for (const char* name : {"Width", "Height", "Top", "Left", "State", "SkalaFormy"})
                p.WriteValue(QString::fromLatin1(name), QString::number(100 + j));
        }
    }
    zk::storage::TPlik p;
    p.xml = &doc;
    p.OpenSection(QStringLiteral("MainForm"));
    p.WriteValue(QStringLiteral("od.InitialDir"), QStringLiteral("/home/ala"));
    p.SelectArea(zk::storage::tzFormPoz);
    p.WriteValue(QStringLiteral("Width"), QStringLiteral("760"));
    zk::storage::SaveStorageDocument(doc, file, {});
}

// Opening and showing the window (100 commands) with no storage file and with one of 1 MB: the
// window reads its state at its first show.
void BM_OpenAndShowWithStorageFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zorvkonf.xml"));
    qputenv(zk::storage::kStorageFileVariable, QFile::encodeName(file));
    WriteStorageFile(file, int(state.range(0)));
    state.counters["file_kb"] = double(QFileInfo(file).size()) / 1024;
    DataFolder folder(100);
    FixedAnswers answers;
    for (auto _ : state) {
        TMainForm form({&answers, &answers}, folder.zorv);
        form.show();
        Paint(form);
        state.PauseTiming();
        form.hide();
        zk::storage::TQXStorageXml_WspolnyXML::Instance().Reset(); // the next start loads it again
        state.ResumeTiming();
    }
    qunsetenv(zk::storage::kStorageFileVariable);
}

void BM_AddActionSelectAndPaint(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    Paint(form);
    const int i = n / 2;
    for (auto _ : state) {
        window.edits.AddAction(i);
        Paint(form);
    }
    state.counters["actions"] = double(form.Dane().Pol[i].rozk.size());
}

void BM_PropertyRepaint(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    form.Ops().SelectNode(ActionItem(0, 0));
    Paint(form);
    int k = 0;
    for (auto _ : state) {
        // A property page writes the field back through the edit path, which only repaints the tree.
        const QString path = QStringLiteral("C:\\edited%1.exe").arg(++k);
        form.Ops().EditCurrentAction([&](TRozkaz& r) { r.r_Path = path; });
        Paint(form);
    }
}

// Switching the current item among pages that fill the procedure list (every command read) and
// the variable lists (every condition and action read), and a plain page.
void BM_SwitchItem(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    const int i = n / 2;
    const TNodeData items[] = {ActionItem(i, 3), ConditionItem(i, 0), ActionItem(i, 2), ActionItem(i, 0)};
    std::size_t k = 0;
    for (auto _ : state)
        form.Ops().SelectNode(items[k++ % std::size(items)]);
}

// One change in a page: stored through the edit path (write all controls, flag, repaint request).
void BM_StoreChange(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    form.Ops().SelectNode(ConditionItem(n / 2, 0));
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("e_iv_Wart"));
    int k = 0;
    for (auto _ : state)
        edit->setText(QString::number(++k));
    if (form.Dane().Pol[n / 2].war[0].iv_Wart != k)
        state.SkipWithError("the change was not stored");
}

// A drop of a condition onto another command's condition and back: the move, the tree rebuild and
// the selection of the dropped item.
void BM_DropCondition(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    const int a = n / 3, b = 2 * n / 3;
    bool there = false;
    for (auto _ : state) {
        if (there)
            DropItem(form.Ops(), ConditionItem(b, 1), ConditionItem(a, 0), false);
        else
            DropItem(form.Ops(), ConditionItem(a, 0), ConditionItem(b, 1), false);
        there = !there;
    }
    if (form.Dane().Pol[a].war.size() + form.Dane().Pol[b].war.size() != 4 || !form.Zmod())
        state.SkipWithError("the drops did not move the conditions back and forth");
}

// A recorded macro of 1,000 key events appended to one command: the actions, the rebuild, the
// selection.
void BM_RecordedMacro(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    TKeyCopyDataTab keys;
    for (int k = 0; k < 1000; ++k)
        keys.append(TKeyCopyData{TKey{uint32_t(k % 2 ? 0xA0 : 0x41), 30}, 0, k % 4 < 2});
    for (auto _ : state) {
        AppendMacro(form.Ops(), n / 2, keys);
        state.PauseTiming();
        window.edits.ClearActions(n / 2); // the next run starts from the same shape
        state.ResumeTiming();
    }
}

// One undo or redo, by turns, of a step with the window's tree and page following it, painted:
// arg 1 = 0 a deleted action (the tree is rebuilt), 1 a text typed into an action's page (the tree
// is repainted).
void BM_UndoRedoStep(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    const int i = n / 2;
    form.Ops().SelectNode(ActionItem(i, 0));
    if (state.range(1) == 0)
        window.edits.DeleteAction(i, 1);
    else
        form.Ops().EditCurrentAction([](TRozkaz& r) { r.r_Path = QStringLiteral("D:\\inny.exe"); }, 0);
    Paint(form);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            form.Ops().Undo();
        else
            form.Ops().Redo();
        undo = !undo;
        Paint(form);
    }
    if (form.Ops().History().Size() != 1)
        state.SkipWithError("not one step");
}

// A paste of a command (2 conditions, 4 actions) after the current one, painted.
void BM_PasteCommand(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    const auto fragment = CopyItem(form.Dane(), CommandItem(n / 3));
    form.Ops().SelectNode(CommandItem(n / 2));
    Paint(form);
    for (auto _ : state) {
        window.paste.Paste(*fragment, form.Ops().Current());
        Paint(form);
        state.PauseTiming();
        form.Ops().Undo(); // the next paste starts from the same list
        state.ResumeTiming();
    }
    if (form.Dane().Pol.size() != n)
        state.SkipWithError("the pastes were not undone");
}

// The clipboard text of a fragment of about `mb` MB: arg 1 = 0, commands like those of the file
// (about 1 KB each); 1, one action whose path is the whole text; 2, one action whose variable
// name is the whole text (shown in an editable list).
QString FragmentOfSize(int mb, int shape) {
    zk::datafile::Fragment f;
    if (shape == 0) {
        const TWszystkieDane d = MakeData(1);
        const qsizetype one = zk::datafile::FragmentText({zk::datafile::Fragment::Commands, d.Pol, {}, {}}).size();
        f.commands = MakeData(int(qsizetype(mb) * 1024 * 1024 / one)).Pol;
    } else {
        f.kind = zk::datafile::Fragment::Actions;
        TRozkaz r;
        r.typ = shape == 1 ? trRun : trSetVar;
        (shape == 1 ? r.r_Path : r.sv_Nazwa) = QString(qsizetype(mb) * 1024 * 1024, QChar(u'x'));
        f.actions = {r};
    }
    return zk::datafile::FragmentText(f);
}

// A paste of a fragment's text into a window of 100 commands (args: MB, shape as above): reading
// the text, inserting, rebuilding, selecting and painting.
void BM_PasteText(benchmark::State& state) {
    ShownWindow window(100);
    TMainForm& form = window.form;
    const QString text = FragmentOfSize(int(state.range(0)), int(state.range(1)));
    state.counters["chars"] = double(text.size());
    form.Ops().SelectNode(ActionItem(50, 0));
    Paint(form);
    for (auto _ : state) {
        if (!window.paste.PasteText(text, form.Ops().Current()))
            state.SkipWithError("the paste was refused");
        Paint(form);
        state.PauseTiming();
        form.Ops().Undo();
        form.Ops().SelectNode(ActionItem(50, 0));
        state.ResumeTiming();
    }
}

// One keystroke in the search field: the filter over every command, the tree rebuilt with the
// current item kept, painted. Arg 1 = 0: the texts of the commands are known from the previous
// keystroke; 1: a command was inserted at the top just before, so every index moved.
void BM_SearchKeystroke(benchmark::State& state) {
    const int n = int(state.range(0));
    ShownWindow window(n);
    TMainForm& form = window.form;
    form.Ops().SelectNode(ActionItem(n / 2, 0));
    QLineEdit* search = form.SearchField();
    const QString texts[] = {QStringLiteral("licznik4"), QStringLiteral("licznik42")};
    search->setText(texts[1]);
    Paint(form);
    std::size_t k = 0;
    for (auto _ : state) {
        if (state.range(1) == 1) {
            state.PauseTiming();
            DropItem(form.Ops(), CommandItem(n / 2), CommandItem(0), true); // a copy at the top
            state.ResumeTiming();
        }
        search->setText(texts[k++ % 2]);
        Paint(form);
    }
    state.counters["rows"] = double(form.Model()->rowCount());
}

// The anchor of the start: a bare main window with a tab widget and a tree view, shown and painted.
void BM_BareWindow(benchmark::State& state) {
    for (auto _ : state) {
        QMainWindow w;
        auto* tabs = new QTabWidget(&w);
        tabs->addTab(new QTreeView, QStringLiteral("Polecenia"));
        w.setCentralWidget(tabs);
        w.resize(760, 520);
        w.show();
        QPixmap pm = w.grab();
        benchmark::DoNotOptimize(pm);
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}

// The program's start over a zorv.dat of n commands: the window shown and painted while the file
// is read beside it (arg 1 = 0), and on until the commands are in the tree and painted (1).
void BM_StartWindow(benchmark::State& state) {
    DataFolder folder(int(state.range(0)));
    FixedAnswers answers;
    const bool whole = state.range(1) == 1;
    for (auto _ : state) {
        auto form = std::make_unique<TMainForm>(Prompts{&answers, &answers}, folder.zorv, nullptr,
                                                TMainForm::Loading::Later);
        form->resize(760, 520);
        form->show();
        form->LoadDataInBackground();
        Paint(*form);
        if (whole) {
            while (form->Session().Reading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            Paint(*form);
        }
        state.PauseTiming();
        while (form->Session().Reading()) // the first paint is timed, not the rest of the read
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (form->Dane().Pol.size() != state.range(0))
            state.SkipWithError("not read");
        form.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartWindow)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoStep)->Args({100, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteCommand)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteText)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({1, 2})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropCondition)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedMacro)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchItem)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreChange)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShowWindow)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndShowWithStorageFile)->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddActionSelectAndPaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyRepaint)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
