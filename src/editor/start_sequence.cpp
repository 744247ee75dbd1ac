#include "editor/start_sequence.h"

#include "daemon/zorv_id.h"
#include "editor/dialog_questions.h"
#include "editor/main_form.h"
#include "editor/program_icons.h"
#include "storage/storage_document.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

namespace zk::editor {

std::unique_ptr<TMainForm> StartEditor(Questions& startQuestions, const Prompts& formPrompts,
                                       const std::function<bool()>& presenceCheck) {
    const bool running = presenceCheck ? presenceCheck() : zk::daemon::ZorvIsRunning();
    if (!running)
        startQuestions.Error(QString::fromUtf8(kZorvAbsentText), QStringLiteral("ZorvKonf"));
    auto form = std::make_unique<TMainForm>(formPrompts, zk::daemon::ZorvIdRecord(), nullptr,
                                            TMainForm::Loading::Later);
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

int RunZorvKonf(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallPolishTranslations(app);
    QApplication::setApplicationName(QStringLiteral("ZorvKonf"));
    QApplication::setWindowIcon(ProgramIcon(Program::ZorvKonf));
    // The library's application-wide storage document: nothing asks it for a node, so it never
    // touches a file, but it lives as long as the program like the window storages' documents.
    zk::storage::TQXDataStorageXml_WspolnyXML dataStorage;
    DialogQuestions noOwner(nullptr);
    const std::unique_ptr<TMainForm> form = StartEditor(noOwner);
    return app.exec();
}

} // namespace zk::editor
