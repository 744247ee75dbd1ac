/*
 * Answers the editor's questions with modal Qt dialogs that belong to the owner window, and reads
 * and writes the system clipboard. Each method builds its box or form on the stack, runs exec()
 * and turns the outcome into an optional, an enum or a flag, so a dialog that is not accepted ends
 * as nullopt, an empty value or the safe-side answer. TypeNames and TypeDescriptions feed the type
 * dialog from the model's catalogs. ChooseFile uses the window's open dialogs set by
 * SetOpenDialogs when they still exist, and ChooseBackup uses the editor data set by
 * SetEditorData.
 */
#include "editor/dialog_questions.h"

#include "dialogs/eksport_form.h"
#include "dialogs/import_form.h"
#include "dialogs/keyed_dialog.h"
#include "dialogs/kopie_form.h"
#include "dialogs/porownanie_form.h"
#include "dialogs/pwd_form.h"
#include "dialogs/typ_sel_form.h"
#include "dialogs/ust_okienka_form.h"
#include "dialogs/wywolania_form.h"
#include "model/catalogs.h"

#include <QClipboard>
#include <QColorDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace zk::editor {

// Picks the catalog for the kind and returns it as a list; the names and the descriptions come
// from parallel catalogs of each kind.
QStringList TypeNames(TypeKind kind) {
    using namespace zk::model;
    switch (kind) {
    case TypeKind::Command:
        return NazwyTypKlawisza.toList();
    case TypeKind::Condition:
        return NazwyTypWarunku.toList();
    case TypeKind::Action:
        return NazwyTypRozkazu.toList();
    }
    // Reached only for a value outside the three listed kinds, which then lists nothing.
    return {};
}

QStringList TypeDescriptions(TypeKind kind) {
    using namespace zk::model;
    switch (kind) {
    case TypeKind::Command:
        return OpisyTypKlawisza.toList();
    case TypeKind::Condition:
        return OpisyTypWarunku.toList();
    case TypeKind::Action:
        return OpisyTypRozkazu.toList();
    }
    return {};
}

// exec()'s result is not looked at: what a closed or cancelled list yields is decided by the
// form's Chosen().
std::optional<int> DialogQuestions::ChooseCaller(const QString& heading, const QStringList& callers) {
    TWywolaniaForm form(heading, callers, FOwner);
    form.exec();
    return form.Chosen();
}

// A dialog that is not accepted gives a default-built Taken; otherwise both of the form's answers
// are returned together.
BackupChoice::Taken DialogQuestions::ChooseBackup(const QString& dataFile) {
    TKopieForm form(dataFile, FOwner, FEditorData);
    if (form.exec() != QDialog::Accepted)
        return {};
    return {form.Restored(), form.Copied()};
}

// nullopt when not accepted; otherwise the form's selection and whether procedures go with it.
std::optional<TransferChoice::Export> DialogQuestions::ChooseExport(const TWszystkieDane& data,
                                                                    const QVector<int>& shown, const QString& filter) {
    TEksportForm form(data, shown, filter, FOwner);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return Export{form.Podaj(), form.WithProcedures()};
}

// nullopt when not accepted; otherwise the form's selection and its choice for clashing commands.
std::optional<TransferChoice::Import> DialogQuestions::ChooseImport(const TWszystkieDane& dest,
                                                                    const TPolecenia& source,
                                                                    const QString& fileName) {
    TImportForm form(dest, source, fileName, FOwner);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return Import{form.Podaj(), form.Clash()};
}

ChangeNotice::Choice DialogQuestions::AskAboutChange(const QString& path, const QString& fileText,
                                                    const QString& editorText) {
    // "Porównaj" only shows the comparison and then asks again with a fresh box; the loop ends
    // only with Reload or Keep.
    for (;;) {
        QMessageBox box(QMessageBox::Question, kCaptionConfirm,
                        QStringLiteral("Plik %1 został zmieniony przez inny program, a w edytorze są niezapisane "
                                       "zmiany.")
                            .arg(path),
                        QMessageBox::NoButton, FOwner);
        box.setObjectName(QStringLiteral("ChangeBox"));
        MakeFixedDialog(box);
        QPushButton* reload = box.addButton(QStringLiteral("Wczytaj plik"), QMessageBox::AcceptRole);
        reload->setObjectName(QStringLiteral("bbWczytaj"));
        QPushButton* keep = box.addButton(QStringLiteral("Zachowaj wersję edytora"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("bbZachowaj"));
        QPushButton* compare = box.addButton(QStringLiteral("Porównaj"), QMessageBox::ActionRole);
        compare->setObjectName(QStringLiteral("bbPorownaj"));
        // Keep is both the default and the escape button, so Enter or Esc keeps the editor's
        // unsaved text.
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() == reload)
            return Choice::Reload;
        // Any way of closing the box other than reload or compare counts as Keep.
        if (box.clickedButton() != compare)
            return Choice::Keep;
        TPorownanieForm form(fileText, editorText, FOwner);
        form.exec();
    }
}

bool DialogQuestions::Ask(const QString& text, const QString& caption) {
    // Only an explicit Yes gives true; every other way of closing the box gives false.
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, FOwner);
    box.setObjectName(QStringLiteral("QuestionBox"));
    MakeFixedDialog(box);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

Questions::Answer DialogQuestions::AskYesNoCancel(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, FOwner);
    box.setObjectName(QStringLiteral("QuestionBox"));
    MakeFixedDialog(box);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Cancel and any other result of exec(), such as closing the box, map to Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<int> DialogQuestions::ChooseType(TypeKind kind, int preselected) {
    // Created for this one question and destroyed after it.
    TTypSelForm form(FOwner);
    form.Ustaw(TypeNames(kind), TypeDescriptions(kind), preselected);
    // A rejected dialog and an accepted one with no row chosen (Podaj() below zero) both give
    // nullopt.
    if (form.exec() != QDialog::Accepted || form.Podaj() < 0)
        return std::nullopt;
    return form.Podaj();
}

void DialogQuestions::Error(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, FOwner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    MakeFixedDialog(box);
    box.exec();
}

std::optional<QString> DialogQuestions::ChooseFile(FileKind kind, const QString& current) {
    // Both command kinds share one dialog and one filter; only CommandsExport opens it for saving.
    const bool commands = kind == FileKind::CommandsExport || kind == FileKind::CommandsImport;
    const bool save = kind == FileKind::CommandsExport;
    // QPointer::data() is null when the dialog was never set or has been destroyed. Then a one-off
    // dialog with the kind's filter is used, e.g. Picture with no odPict gives a dialog filtered
    // by kFilterPictures.
    TOpenDialog* dialog = commands ? FOdPolecenia.data() : kind == FileKind::Picture ? FOdPict.data() : FOd.data();
    if (dialog)
        return dialog->Execute(FOwner, current, save);
    TOpenDialog once(QString(), commands ? kFilterCommands : kind == FileKind::Picture ? kFilterPictures : kFilterPrograms);
    return once.Execute(FOwner, current, save);
}

std::optional<TColor> DialogQuestions::ChooseColor(TColor current) {
    // TColor is 0x00BBGGRR; a system colour (high byte 0xFF) starts the dialog from black.
    const QColor start = (current & 0xFF000000)
                             ? QColor(Qt::black)
                             : QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF);
    // An invalid colour means the user cancelled.
    const QColor c = QColorDialog::getColor(start, FOwner);
    if (!c.isValid())
        return std::nullopt;
    // Packs the channels back in the same 0x00BBGGRR order, so the result never has the high byte
    // of a system colour.
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::optional<TUstOkienka> DialogQuestions::EditPlacement(const TUstOkienka& current,
                                                          bool transparencyAllowed) {
    return zk::dialogs::EditPlacement(FOwner, current, transparencyAllowed);
}

std::optional<QString> DialogQuestions::AskPassword() {
    return zk::dialogs::AskPassword(FOwner);
}

void DialogQuestions::SetText(const QString& mimeType, const QString& text) {
    // The clipboard takes ownership of the QMimeData object, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(mimeType, text.toUtf8());
    mime->setText(text);
    // The text is stored twice: as UTF-8 bytes under the editor's own MIME type and as plain text
    // for other programs.
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::optional<QString> DialogQuestions::Text(const QString& mimeType) {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return std::nullopt;
    // The editor's own format is preferred and decoded as UTF-8, as SetText wrote it; otherwise
    // the plain text is returned, which may be empty. nullopt only when the clipboard has no data
    // object at all.
    return mime->hasFormat(mimeType) ? QString::fromUtf8(mime->data(mimeType)) : mime->text();
}

} // namespace zk::editor
