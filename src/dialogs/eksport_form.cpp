/*
 * Shows the commands the editor's search left visible, none checked, and keeps a count of what the
 * export would write. Every change of a check or of the procedures box recomputes ExportSet over
 * the whole data and shows its size. OK is enabled only while that size is above zero. The caller
 * reads Podaj and WithProcedures after exec; the dialog writes nothing itself.
 */
#include "dialogs/eksport_form.h"

#include "dialogs/command_list.h"
#include "formstate/qx_storage_xml.h"
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// FData is a reference, so `data` must outlive the dialog: Update reads it on every change.
TEksportForm::TEksportForm(const TWszystkieDane& data, const QVector<int>& shown, const QString& filter,
                           QWidget* parent)
    : TKeyedDialog(parent), FData(data) {
    setObjectName(QStringLiteral("TEksportForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("EksportForm"))->SetZachowajSizeFormy(true);
    setWindowTitle(QStringLiteral("Eksportuj polecenia"));
    resize(520, 400);

    const QString what = filter.trimmed().isEmpty()
                             ? QStringLiteral("Zaznacz polecenia, które mają trafić do pliku:")
                             : QStringLiteral("Zaznacz polecenia, które mają trafić do pliku (tylko pasujące do "
                                              "wyszukiwania „%1”):")
                                   .arg(filter.trimmed());
    auto* intro = new QLabel(what, this);
    intro->setObjectName(QStringLiteral("lOpis"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    lvPolecenia = zk::dialogs::NewCommandList(this, QStringLiteral("lvPolecenia"), QStringLiteral("Polecenia"));
    intro->setBuddy(lvPolecenia);
    // Rows start unchecked, so the first count is whatever ExportSet makes of an empty choice.
    zk::dialogs::FillCommandList(lvPolecenia, data.Pol, &shown, false);

    bbZaznaczWszystkie = new QPushButton(QStringLiteral("&Zaznacz wszystkie"), this);
    bbZaznaczWszystkie->setObjectName(QStringLiteral("bbZaznaczWszystkie"));
    bbZaznaczWszystkie->setAutoDefault(false);
    cb_DolaczProc = new QCheckBox(QStringLiteral("&Dołącz wywoływane procedury"), this);
    cb_DolaczProc->setObjectName(QStringLiteral("cb_DolaczProc"));
    cb_DolaczProc->setChecked(true);
    lIle = new QLabel(this);
    lIle->setObjectName(QStringLiteral("lIle"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(bbZaznaczWszystkie);
    tools->addWidget(cb_DolaczProc);
    tools->addStretch(1);
    QHBoxLayout* okRow = OkCancelRow(this, bbOK, bbAnuluj);
    bbOK->setText(QStringLiteral("Eksportuj…"));
    okRow->insertWidget(0, lIle, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lvPolecenia, 1);
    layout->addLayout(tools);
    layout->addLayout(okRow);

    // itemChanged fires per row, so "Zaznacz wszystkie", which checks rows one at a time through
    // CheckAllCommands, runs Update once for each row it changes.
    connect(lvPolecenia, &QTreeWidget::itemChanged, this, &TEksportForm::Update);
    connect(cb_DolaczProc, &QCheckBox::toggled, this, &TEksportForm::Update);
    connect(bbZaznaczWszystkie, &QPushButton::clicked, this,
            [this] { zk::dialogs::CheckAllCommands(lvPolecenia, true); });
    connect(bbOK, &QPushButton::clicked, this, &TEksportForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TEksportForm::bbAnulujClick);
    WatchKeys();
    // Sets the count and the state of OK before the dialog is first shown.
    Update();
}

QVector<int> TEksportForm::Podaj() const {
    return zk::dialogs::CheckedCommands(lvPolecenia);
}

bool TEksportForm::WithProcedures() const {
    return cb_DolaczProc->isChecked();
}

void TEksportForm::Update() {
    // What goes into the file: the checked commands and, on request, the procedures they call.
    const int count = int(zk::transfer::ExportSet(FData, Podaj(), WithProcedures()).size());
    lIle->setText(QStringLiteral("Poleceń w pliku: %1").arg(count));
    bbOK->setEnabled(count > 0);
}

// This handler overrides the base dialog's, so it may run other than by a click on an enabled
// button. The check stops a choice that exports nothing from being accepted.
void TEksportForm::bbOKClick() {
    if (bbOK->isEnabled())
        accept();
}
