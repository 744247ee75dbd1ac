/*
 * Lists a file's commands, all checked, and after every change of a check or of the rename/skip
 * choice rebuilds the preview. The preview holds the procedure names the checked commands share
 * with the destination, the plan PlanImport makes for the current choice, and the problems
 * ImportProblems finds in that plan. The name group appears only when such names exist. The
 * problem list gives way to a "Brak problemów." label when it is empty. OK is enabled only when
 * the plan has commands. FDest is a reference and must outlive the dialog, while FSource is held
 * by value. The caller reads Podaj and Clash after exec and appends.
 */
#include "dialogs/import_form.h"

#include "dialogs/command_list.h"
#include "formstate/qx_storage_xml.h"
#include "transfer/transfer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using zk::transfer::NameClash;

TImportForm::TImportForm(const TWszystkieDane& dest, const TPolecenia& source, const QString& fileName,
                         QWidget* parent)
    : TKeyedDialog(parent), FDest(dest), FSource(source) {
    setObjectName(QStringLiteral("TImportForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("ImportForm"))->SetZachowajSizeFormy(true);
    setWindowTitle(QStringLiteral("Importuj polecenia"));
    resize(560, 480);
    setMinimumWidth(440);

    auto* intro = new QLabel(
        QStringLiteral("Polecenia z pliku %1. Zaznaczone zostaną dodane na końcu listy poleceń:").arg(fileName), this);
    intro->setObjectName(QStringLiteral("lOpis"));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    lvPolecenia = zk::dialogs::NewCommandList(this, QStringLiteral("lvPolecenia"), QStringLiteral("Polecenia z pliku"));
    intro->setBuddy(lvPolecenia);
    // All rows start checked, so by default the whole file is imported.
    zk::dialogs::FillCommandList(lvPolecenia, FSource, nullptr, true);
    bbZaznaczWszystkie = new QPushButton(QStringLiteral("&Zaznacz wszystkie"), this);
    bbZaznaczWszystkie->setObjectName(QStringLiteral("bbZaznaczWszystkie"));
    bbZaznaczWszystkie->setAutoDefault(false);

    // The names in use: shown only when there are some.
    gbNazwy = new QGroupBox(QStringLiteral("Nazwy procedur już używane"), this);
    gbNazwy->setObjectName(QStringLiteral("gbNazwy"));
    lNazwy = new QLabel(gbNazwy);
    lNazwy->setObjectName(QStringLiteral("lNazwy"));
    lNazwy->setWordWrap(true);
    lNazwy->setTextFormat(Qt::PlainText);
    // Rename is the default. Clash reads only rb_Pomin, so any state other than Pomiń checked
    // means Rename.
    rb_ZmienNazwe = new QRadioButton(QStringLiteral("Zmień &nazwę (nazwa (2))"), gbNazwy);
    rb_ZmienNazwe->setObjectName(QStringLiteral("rb_ZmienNazwe"));
    rb_ZmienNazwe->setChecked(true);
    rb_Pomin = new QRadioButton(QStringLiteral("&Pomiń"), gbNazwy);
    rb_Pomin->setObjectName(QStringLiteral("rb_Pomin"));
    auto* names = new QVBoxLayout(gbNazwy);
    names->addWidget(lNazwy);
    auto* choice = new QHBoxLayout;
    choice->addWidget(rb_ZmienNazwe);
    choice->addWidget(rb_Pomin);
    choice->addStretch(1);
    names->addLayout(choice);
    // Its text and choice stay whole however small the window.
    gbNazwy->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* problemsTitle = new QLabel(QStringLiteral("P&roblemy po imporcie:"), this);
    lvProblemy = new QTreeWidget(this);
    lvProblemy->setObjectName(QStringLiteral("lvProblemy"));
    lvProblemy->setAccessibleName(QStringLiteral("Problemy po imporcie"));
    lvProblemy->setHeaderLabels({QStringLiteral("Waga"), QStringLiteral("Opis")});
    lvProblemy->setRootIsDecorated(false);
    lvProblemy->setWordWrap(true);
    lvProblemy->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    problemsTitle->setBuddy(lvProblemy);
    lBrakProblemow = new QLabel(QStringLiteral("Brak problemów."), this);
    lBrakProblemow->setObjectName(QStringLiteral("lBrakProblemow"));

    QHBoxLayout* okRow = OkCancelRow(this, bbOK, bbAnuluj);
    bbOK->setText(QStringLiteral("Importuj"));
    okRow->insertWidget(0, bbZaznaczWszystkie);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lvPolecenia, 3);
    layout->addWidget(gbNazwy);
    layout->addWidget(problemsTitle);
    layout->addWidget(lvProblemy, 2);
    layout->addWidget(lBrakProblemow);
    layout->addLayout(okRow);

    connect(lvPolecenia, &QTreeWidget::itemChanged, this, &TImportForm::Update);
    // Only the rename button is connected: both buttons share gbNazwy and so are exclusive, and
    // choosing Pomiń toggles rename off, which is enough to run Update.
    connect(rb_ZmienNazwe, &QRadioButton::toggled, this, &TImportForm::Update);
    connect(bbZaznaczWszystkie, &QPushButton::clicked, this,
            [this] { zk::dialogs::CheckAllCommands(lvPolecenia, true); });
    connect(bbOK, &QPushButton::clicked, this, &TImportForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TImportForm::bbAnulujClick);
    WatchKeys();
    Update();
}

QVector<int> TImportForm::Podaj() const {
    return zk::dialogs::CheckedCommands(lvPolecenia);
}

NameClash TImportForm::Clash() const {
    return rb_Pomin->isChecked() ? NameClash::Skip : NameClash::Rename;
}

void TImportForm::Update() {
    const QVector<int> picked = Podaj();
    // The clashing names depend on the checked commands only, not on the choice, so the group
    // stays visible after Pomiń is chosen.
    const QStringList clashing = zk::transfer::ClashingProcedureNames(FDest, FSource, picked);
    gbNazwy->setVisible(!clashing.isEmpty());
    // The text is set even when the group is hidden, where it lists no names but is not seen.
    lNazwy->setText(QStringLiteral("Dane mają już procedury o nazwach: %1.").arg(clashing.join(QStringLiteral(", "))));

    // Problems are found in the plan rather than in the raw selection, so they follow renaming or
    // skipping as chosen.
    const zk::transfer::ImportPlan plan = zk::transfer::PlanImport(FDest, FSource, picked, Clash());
    lvProblemy->clear();
    for (const zk::analysis::Problem& p : zk::transfer::ImportProblems(FDest, plan))
        new QTreeWidgetItem(lvProblemy, {zk::analysis::SeverityName(p.severity), p.text});
    const bool none = lvProblemy->topLevelItemCount() == 0;
    lBrakProblemow->setVisible(none);
    lvProblemy->setVisible(!none);
    // OK follows the plan, not the checks: a selection the plan reduces to no commands cannot be
    // accepted.
    bbOK->setEnabled(!plan.commands.isEmpty());
}

// As in the export window, this override may run while OK is disabled. The check keeps an empty
// plan from being accepted.
void TImportForm::bbOKClick() {
    if (bbOK->isEnabled())
        accept();
}
