/*
 * Asks for a new computer-lock password twice and produces its stored form. Both fields feed
 * UpdateOK, which enables OK only when they match and pass HasOnlyAsciiCaseForms; the button and
 * Enter both go through bbOKClick, which respects that state. done() computes the stored form from
 * the first field on acceptance and then empties both fields, as the destructor does too, so the
 * typed text does not stay in the widgets. AskPassword runs one such dialog modally.
 */
#include "dialogs/pwd_form.h"

#include "formstate/qx_storage_xml.h"

#include "dialogs/password_text.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QLabel* NoteLabel(const QString& name, const QString& text, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The fixed width gives the word-wrapped notes a set line length, so their height, and with it
    // the fixed dialog size, follows from the text.
    label->setFixedWidth(330);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

QLineEdit* PasswordEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // Qt's default would cut a pasted text at 32,767 characters, and OK would store it cut.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // One '*' per character, whatever the style's own mask character is.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return edit;
}

} // namespace

TPwdForm::TPwdForm(QWidget* parent) : TKeyedDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("TPwdForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("PwdForm"));
    setWindowTitle(QStringLiteral("Hasło"));

    auto* label1 = new QLabel(QStringLiteral("&Hasło:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    ePwd = PasswordEdit(QStringLiteral("ePwd"), this);
    label1->setBuddy(ePwd);
    auto* label2 = new QLabel(QStringLiteral("&Powtórz hasło:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    ePwd2 = PasswordEdit(QStringLiteral("ePwd2"), this);
    label2->setBuddy(ePwd2);

    auto* label3 =
        NoteLabel(QStringLiteral("Label3"),
                  QStringLiteral(
                      "UWAGA! Wielkość liter nie ma znaczenia. Przy wpisywaniu hasła po blokadzie komputera "
                      "nie należy uzywać żadnych klawiszy specjalnych (jak Shift, Ctrl czy Alt) - więc hasło "
                      "nie może zawierać znaków narodowych!"),
                  QColor(Qt::red), this);
    auto* label4 =
        NoteLabel(QStringLiteral("Label4"),
                  QStringLiteral("UWAGA! Nie ma hasła serwisowego. Po zablokowaniu komputera trzeba "
                                 "wpisać hasło albo wcisnąć reset."),
                  QColor(0, 0, 128), this);
    auto* label5 = NoteLabel(
        QStringLiteral("Label5"),
        QStringLiteral("Wpisanie w górnych polach pustego hasła uniemożliwi włączenie blokady komputera."),
        QColor(Qt::black), this);

    QHBoxLayout* buttons = OkCancelRow(this, bbOK, bbAnuluj);

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0);
    fields->addWidget(ePwd, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(ePwd2, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(label3);
    layout->addWidget(label4);
    layout->addWidget(label5);
    layout->addLayout(buttons);
    // The dialog is held at its layout's size hint; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Called after every control exists, so both fields and both buttons hand Enter and Escape to
    // the dialog first.
    WatchKeys();

    connect(ePwd, &QLineEdit::textChanged, this, &TPwdForm::UpdateOK);
    connect(ePwd2, &QLineEdit::textChanged, this, &TPwdForm::UpdateOK);
    connect(bbOK, &QPushButton::clicked, this, &TPwdForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TPwdForm::bbAnulujClick);

    // FormCreate: the current password is never shown.
    ClearEdits();
    UpdateOK();
    ePwd->setFocus();
}

TPwdForm::~TPwdForm() {
    ClearEdits();
}

void TPwdForm::done(int result) {
    // Taken before ClearEdits, which would otherwise leave only the empty text; any other result
    // leaves FStored empty.
    FStored = result == QDialog::Accepted ? zk::dialogs::StoredPassword(ePwd->text()) : QString();
    ClearEdits();
    QDialog::done(result);
}

void TPwdForm::ClearEdits() {
    ePwd->setText(QString());
    ePwd2->setText(QString());
}

void TPwdForm::UpdateOK() {
    const QString p = ePwd->text();
    // Two empty fields enable OK: the empty password, stored as the empty text, which the note
    // says prevents locking the computer.
    bbOK->setEnabled(p == ePwd2->text() && zk::dialogs::HasOnlyAsciiCaseForms(p));
}

void TPwdForm::bbOKClick() {
    // Enter reaches here through TKeyedDialog even while the button is disabled; the check keeps
    // mismatched or national-letter passwords from being accepted.
    if (bbOK->isEnabled())
        accept();
}

namespace zk::dialogs {

std::optional<QString> AskPassword(QWidget* owner) {
    // Created for this one question and destroyed after it.
    TPwdForm form(owner);
    // Any result other than Accepted, closing the window included, gives nullopt.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.Podaj();
}

} // namespace zk::dialogs
