/*
 * Lists the backups found by ListBackups and previews the current one: ShowPreview reads the
 * backup from the path stored in its row into FBackup, then fills the command list and the
 * configuration text, and UpdateButtons follows. "Kopiuj do edytora" collects the checked commands
 * into FCopied and "Przywróć" reads the whole backup into FRestored; either accepts only when it
 * got something. "Porównaj z bieżącymi" opens a comparison with the editor's data and returns
 * here.
 */
#include "dialogs/kopie_form.h"

#include "datafile/backups.h"
#include "dialogs/command_list.h"
#include "dialogs/porownanie_form.h"
#include "formstate/qx_storage_xml.h"
#include "model/summaries.h"
#include "transfer/data_compare.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The time column's text is reused as the title of the comparison in bbPorownajClick.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

TKopieForm::TKopieForm(const QString& dataFile, QWidget* parent, const TWszystkieDane* editorData)
    : QDialog(parent), FEditorData(editorData) {
    setObjectName(QStringLiteral("TKopieForm"));
    zk::formstate::TQXStorageXml* storage = zk::formstate::AttachDialogStorage(this, QStringLiteral("KopieForm"));
    storage->SetZachowajSizeFormy(true); // a list and a preview: the user sizes it
    setWindowTitle(QStringLiteral("Kopie zapasowe"));
    resize(680, 480);

    lvKopie = new QTreeWidget(this);
    lvKopie->setObjectName(QStringLiteral("lvKopie"));
    lvKopie->setAccessibleName(QStringLiteral("Kopie zapasowe"));
    lvKopie->setHeaderLabels({QStringLiteral("Czas"), QStringLiteral("Rozmiar"), QStringLiteral("Polecenia")});
    lvKopie->setRootIsDecorated(false);
    lvKopie->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A fixed Polish locale writes sizes with a decimal comma and 1024-based units whatever the
    // system locale is: 1536 bytes becomes 1,5 with one decimal.
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // ListBackups fills this when it cannot list the backups; the empty-list label shows it
    // instead of the usual note.
    QString whyNone;
    for (const zk::datafile::TBackup& b : zk::datafile::ListBackups(dataFile, &whyNone)) {
        auto* item = new QTreeWidgetItem(lvKopie, {b.time.toString(kTimeFormat),
                                                   pl.formattedDataSize(b.size, 1, QLocale::DataSizeTraditionalFormat),
                                                   QString::number(b.commands)});
        // Only the path is kept in the row; ShowPreview and bbPrzywrocClick read the backup again
        // from it.
        item->setData(0, Qt::UserRole, b.path);
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }

    // The preview: the commands, to be checked for copying, and the configuration below them.
    auto* preview = new QWidget(this);
    auto* commandsTitle =
        new QLabel(QStringLiteral("Polecenia w kopii (zaznacz te, które chcesz skopiować do edytora):"), preview);
    commandsTitle->setWordWrap(true);
    lvPodglad = zk::dialogs::NewCommandList(preview, QStringLiteral("lvPodglad"), QStringLiteral("Polecenia w kopii"));
    commandsTitle->setBuddy(lvPodglad);
    mPodglad = new QPlainTextEdit(preview);
    mPodglad->setObjectName(QStringLiteral("mPodglad"));
    mPodglad->setAccessibleName(QStringLiteral("Konfiguracja w kopii"));
    mPodglad->setReadOnly(true);
    mPodglad->setLineWrapMode(QPlainTextEdit::NoWrap);
    mPodglad->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics fm(mPodglad->font());
    // Its four lines, whole, without a scroll bar.
    const int konfHeight = fm.lineSpacing() * 4 + 2 * mPodglad->frameWidth() +
                           2 * int(mPodglad->document()->documentMargin()) + fm.descent() + 4;
    mPodglad->setFixedHeight(konfHeight);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(commandsTitle);
    previewLayout->addWidget(lvPodglad, 1);
    previewLayout->addWidget(mPodglad);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("SplitterKopie"));
    // Neither the backup list nor the preview can be dragged shut.
    split->setChildrenCollapsible(false);
    split->addWidget(lvKopie);
    split->addWidget(preview);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    bbKopiuj = new QPushButton(QStringLiteral("&Kopiuj do edytora"), this);
    bbKopiuj->setObjectName(QStringLiteral("bbKopiuj"));
    bbPorownaj = new QPushButton(QStringLiteral("Porów&naj z bieżącymi"), this);
    bbPorownaj->setObjectName(QStringLiteral("bbPorownaj"));
    bbPrzywroc = new QPushButton(QStringLiteral("&Przywróć"), this);
    bbPrzywroc->setObjectName(QStringLiteral("bbPrzywroc"));
    bbZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    bbZamknij->setObjectName(QStringLiteral("bbZamknij"));
    // An empty list says why: none kept yet, or their place is not the program's own folder.
    auto* empty = new QLabel(
        whyNone.isEmpty() ? QStringLiteral("Nie ma jeszcze kopii zapasowych: powstają przy każdym zapisie.")
                          : whyNone,
        this);
    empty->setObjectName(QStringLiteral("lBrakKopii"));
    empty->setWordWrap(true);
    empty->setTextFormat(Qt::PlainText); // a path is shown as it is
    // Decided once: the list is filled only here.
    empty->setVisible(lvKopie->topLevelItemCount() == 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbKopiuj);
    buttons->addWidget(bbPorownaj);
    buttons->addStretch();
    buttons->addWidget(bbPrzywroc);
    buttons->addWidget(bbZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(empty);
    layout->addLayout(buttons);

    // ShowPreview ignores the signal's items and reads the current item itself.
    connect(lvKopie, &QTreeWidget::currentItemChanged, this, &TKopieForm::ShowPreview);
    connect(lvKopie, &QTreeWidget::itemDoubleClicked, this, &TKopieForm::bbPrzywrocClick);
    // A check box changed in the preview reports here, so Kopiuj follows the checked commands.
    connect(lvPodglad, &QTreeWidget::itemChanged, this, &TKopieForm::UpdateButtons);
    connect(bbKopiuj, &QPushButton::clicked, this, &TKopieForm::bbKopiujClick);
    connect(bbPorownaj, &QPushButton::clicked, this, &TKopieForm::bbPorownajClick);
    connect(bbPrzywroc, &QPushButton::clicked, this, &TKopieForm::bbPrzywrocClick);
    // Zamknij leaves FRestored and FCopied empty: both are only set non-empty on the paths that
    // accept.
    connect(bbZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // The first row, the newest, is shown at once.
    if (lvKopie->topLevelItemCount() > 0)
        lvKopie->setCurrentItem(lvKopie->topLevelItem(0));
    // Called also when the list is empty and no signal comes, so the preview is blank and the
    // buttons are set.
    ShowPreview();
}

void TKopieForm::ShowPreview() {
    const QTreeWidgetItem* item = lvKopie->currentItem();
    // Read on every change of the current row; nullopt both without a row and when the file cannot
    // be read.
    FBackup = item ? zk::datafile::ReadBackup(item->data(0, Qt::UserRole).toString()) : std::nullopt;
    {
        // Filling the list would fire itemChanged for each item; UpdateButtons runs once at the
        // end instead.
        const QSignalBlocker quiet(lvPodglad);
        zk::dialogs::FillCommandList(lvPodglad, FBackup ? FBackup->Pol : TPolecenia(), nullptr, false);
    }
    // What a restore brings besides the commands: the configuration.
    if (FBackup)
        mPodglad->setPlainText(zk::model::KonfText(FBackup->konf,
                                                   FEditorData ? std::optional(FEditorData->konf.pwd_Pwd) : std::nullopt,
                                                   QStringLiteral("w edytorze"))
                                   .trimmed()); // its four lines, no empty fifth
    else
        mPodglad->setPlainText(item ? QStringLiteral("Nie można odczytać tej kopii.") : QString());
    UpdateButtons();
}

void TKopieForm::UpdateButtons() {
    // Przywróć needs only a row, since it reads the backup itself.
    bbPrzywroc->setEnabled(lvKopie->currentItem() != nullptr);
    bbKopiuj->setEnabled(FBackup && !zk::dialogs::CheckedCommands(lvPodglad).isEmpty());
    bbPorownaj->setEnabled(FBackup && FEditorData);
}

void TKopieForm::bbKopiujClick() {
    if (!FBackup)
        return;
    FCopied.clear();
    // The checked indexes index FBackup->Pol, because ShowPreview filled the list from that same
    // FBackup.
    for (int i : zk::dialogs::CheckedCommands(lvPodglad))
        FCopied.append(FBackup->Pol[i]);
    if (!FCopied.isEmpty())
        accept();
}

void TKopieForm::bbPorownajClick() {
    if (!FBackup || !FEditorData)
        return;
    // FBackup is set only while a row is current, so a current item exists here.
    const QString time = lvKopie->currentItem()->text(0);
    TPorownanieForm form(zk::transfer::CompareData(*FBackup, *FEditorData, QStringLiteral("w kopii"),
                                                   QStringLiteral("w edytorze")),
                         QStringLiteral("&Kopia zapasowa z %1").arg(time), QStringLiteral("&Bieżące dane w edytorze"),
                         this);
    form.exec();
}

void TKopieForm::bbPrzywrocClick() {
    const QTreeWidgetItem* item = lvKopie->currentItem();
    if (!item)
        return;
    // Read afresh rather than taken from FBackup; when the read fails the dialog stays open.
    FRestored = zk::datafile::ReadBackup(item->data(0, Qt::UserRole).toString());
    if (FRestored)
        accept();
}
