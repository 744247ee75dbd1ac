#include "editor/start_sequence.h"

#include "platform/messaging.h"

#include "daemon/data_file_path.h"
#include "daemon/zorv_id.h"
#include "editor/dialog_questions.h"
#include "editor/main_form.h"
#include "editor/program_icons.h"
#include "storage/storage_document.h"
#include "support/ver_info.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zk::editor {

namespace {

// A measuring aid for the benchmark of the start (bench/start), set from the environment only:
// ZORVKONF_EXIT_AFTER=paint ends the program once its window's first paint has completed;
// ZORVKONF_EXIT_AFTER=load once the data file's read has been applied and the window painted after
// it, with status 0, or 3 when the file could not be read. Any other value, or none: no effect.
// The program ends at once (std::_Exit): no closing, nothing written, no wait for a read still
// going on, so what is timed is the start alone.
class ExitAfterStart : public QObject {
public:
    static constexpr int kReadFailed = 3;

    // Watches `form` (before it is shown) for the point named by ZORVKONF_EXIT_AFTER, if any.
    static void FromEnvironment(TMainForm& form) {
        const QByteArray point = qgetenv("ZORVKONF_EXIT_AFTER");
        if (point == "paint" || point == "load")
            new ExitAfterStart(form, point == "load");
    }

private:
    ExitAfterStart(TMainForm& form, bool afterLoad) : QObject(&form), FForm(form), FAwaitLoad(afterLoad) {
        if (afterLoad) {
            // The read has been applied: the commands are in the tree, the next paint shows them.
            FLoaded = connect(&form.Ops(), &EditorOperations::dataLoaded, this, [this] {
                disconnect(FLoaded);
                if (FForm.DataFileProtected() || !FForm.Session().DataFileKnown())
                    Exit(kReadFailed); // before the error box, which would wait for the user
                FAwaitLoad = false;
            });
        }
        // Every widget of the window paints in one pass when the window is drawn: a zero timer
        // started at the first paint event of a pass runs once the whole pass has been flushed.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FAwaitLoad && !FExiting && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &FForm) {
            FExiting = true;
            QTimer::singleShot(0, this, [] { Exit(0); });
        }
        return false;
    }

    [[noreturn]] static void Exit(int status) {
        std::fflush(nullptr);
        std::_Exit(status);
    }

    TMainForm& FForm;
    bool FAwaitLoad;
    bool FExiting = false;
    QMetaObject::Connection FLoaded;
};

} // namespace

std::unique_ptr<TMainForm> StartEditor(Questions& startQuestions, const Prompts& formPrompts,
                                       const std::function<bool()>& presenceCheck, const QString& dataFile) {
    const bool running = presenceCheck ? presenceCheck() : zk::daemon::ZorvIsRunning();
    if (!running)
        startQuestions.Error(QString::fromUtf8(kZorvAbsentText), QStringLiteral("ZorvKonf"));
    auto form = std::make_unique<TMainForm>(formPrompts, zk::daemon::ZorvIdRecord(), nullptr,
                                            TMainForm::Loading::Later);
    if (!dataFile.isEmpty())
        form->SetDataFile(dataFile);
    else if (form->DataFile() == zk::daemon::UserDataFilePath())
        QDir().mkpath(QFileInfo(form->DataFile()).absolutePath()); // installed: the user's own place
    ExitAfterStart::FromEnvironment(*form);
    form->show();
    // The file is read beside the window: whatever it holds and however large, the user sees the
    // program, and it answers while the file is read.
    form->LoadDataInBackground();
    return form;
}

bool InstallPolishTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString CommandLineHelp() {
    return QStringLiteral(
        "usage: zorvkonf [OPTION]... [FILE]\n"
        "The configuration editor of Zorv: edits the commands Zorv runs and its configuration in\n"
        "zorv.dat and asks Zorv to reload the file after every save. Without FILE the zorv.dat beside\n"
        "the running Zorv's executable; without a running Zorv, the one beside zorvkonf, or, when\n"
        "zorvkonf is installed in a system folder (/usr, /opt, or one you cannot write),\n"
        "$XDG_DATA_HOME/zorv/zorv.dat (~/.local/share/zorv/zorv.dat). With FILE that data file;\n"
        "Zorv is then asked to reload only when FILE is the file it uses.\n"
        "\n"
        "options:\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n"
        "  Qt's own options are accepted too, e.g. -platform NAME, -style NAME, -reverse.\n"
        "\n"
        "environment:\n"
        "  XDG_RUNTIME_DIR   its folder zorv/ holds Zorv's ID record and the message sockets\n"
        "                    (without it: /tmp/zorv-<uid>/)\n"
        "  ZORVKONF_STORAGE  the file that keeps the windows' placement, instead of zorvkonf.xml\n"
        "                    beside the program or in ~/.config/Zorv/ZorvKonf/\n"
        "\n"
        "exit status:\n"
        "  0  the window was closed, or --help or --version was given\n"
        "  1  the program cannot start: there is no display\n"
        "  2  an unknown option, or more than one FILE\n");
}

namespace {

void PrintTo(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Whether Qt will find something to show the window on: a display, or a platform named by
// QT_QPA_PLATFORM or -platform (offscreen, for instance).
bool HasDisplay(int argc, char** argv) {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(v))
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

int RunZorvKonf(int argc, char** argv) {
    // Help and version first, so they answer on a terminal without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintTo(stdout, CommandLineHelp());
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintTo(stdout, QStringLiteral("zorvkonf %1\n").arg(zk::support::OwnVersionText()));
            return 0;
        }
    }
    if (!HasDisplay(argc, argv)) {
        PrintTo(stderr, QStringLiteral("zorvkonf: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n"));
        return 1;
    }
    QApplication app(argc, argv);
    // Qt has taken its own options out; whatever is left is not for this program.
    QStringList files;
    bool optionsEnded = false; // after "--", a file named like an option
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.startsWith(u'-') && a.size() > 1) {
            PrintTo(stderr, QStringLiteral("zorvkonf: unknown option: %1 (see zorvkonf --help)\n").arg(a));
            return 2;
        } else {
            files << a;
        }
    }
    if (files.size() > 1) {
        PrintTo(stderr, QStringLiteral("zorvkonf: only one file can be edited: %1 (see zorvkonf --help)\n")
                            .arg(files.join(u' ')));
        return 2;
    }
    InstallPolishTranslations(app);
    // The names the desktop shows and files settings under; the desktop file name ties the window
    // to the menu entry and its icon.
    QApplication::setApplicationName(QStringLiteral("ZorvKonf"));
    QApplication::setOrganizationName(QStringLiteral("Zorv"));
    QApplication::setApplicationVersion(zk::support::OwnVersionText());
    QGuiApplication::setDesktopFileName(QStringLiteral(ZK_APP_ID));
    QApplication::setWindowIcon(ProgramIcon(Program::ZorvKonf));
    // A signal ends the program like closing it (without the save question), so the window's socket
    // goes with it; those of earlier runs that were killed go now.
    zk::platform::QuitOnTerminationSignals();
    zk::platform::RemoveStaleWindowSockets();
    // The library's application-wide storage document: nothing asks it for a node, so it never
    // touches a file, but it lives as long as the program like the window storages' documents.
    zk::storage::TQXDataStorageXml_WspolnyXML dataStorage;
    DialogQuestions noOwner(nullptr);
    const std::unique_ptr<TMainForm> form =
        StartEditor(noOwner, {}, {}, files.isEmpty() ? QString() : files.first());
    if (const int code = zk::platform::TerminationExitCode()) // a signal during the start's questions
        return code;
    return app.exec();
}

} // namespace zk::editor
