#include "dialogs/kopie_form.h"

#include "datafile/backups.h"
#include "formstate/qx_storage_xml.h"
#include "model/summaries.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TKopieForm::TKopieForm(const QString& dataFile, QWidget* parent, std::optional<QString> editorPwd)
    : QDialog(parent), FEditorPwd(std::move(editorPwd)) {
    setObjectName(QStringLiteral("TKopieForm"));
    zk::formstate::TQXStorageXml* storage = zk::formstate::AttachDialogStorage(this, QStringLiteral("KopieForm"));
    storage->SetZachowajSizeFormy(true); // a list and a preview: the user sizes it
    setWindowTitle(QStringLiteral("Kopie zapasowe"));
    resize(640, 420);

    lvKopie = new QTreeWidget(this);
    lvKopie->setObjectName(QStringLiteral("lvKopie"));
    lvKopie->setAccessibleName(QStringLiteral("Kopie zapasowe"));
    lvKopie->setHeaderLabels({QStringLiteral("Czas"), QStringLiteral("Rozmiar"), QStringLiteral("Polecenia")});
    lvKopie->setRootIsDecorated(false);
    lvKopie->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    QString whyNone;
    for (const zk::datafile::TBackup& b : zk::datafile::ListBackups(dataFile, &whyNone)) {
        auto* item = new QTreeWidgetItem(lvKopie, {b.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                   pl.formattedDataSize(b.size, 1, QLocale::DataSizeTraditionalFormat),
                                                   QString::number(b.commands)});
        item->setData(0, Qt::UserRole, b.path);
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }
    mPodglad = new QPlainTextEdit(this);
    mPodglad->setObjectName(QStringLiteral("mPodglad"));
    mPodglad->setAccessibleName(QStringLiteral("Podgląd kopii"));
    mPodglad->setReadOnly(true);
    mPodglad->setLineWrapMode(QPlainTextEdit::NoWrap);
    mPodglad->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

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
    empty->setVisible(lvKopie->topLevelItemCount() == 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(empty, 1);
    buttons->addStretch();
    buttons->addWidget(bbPrzywroc);
    buttons->addWidget(bbZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvKopie, 1);
    layout->addWidget(mPodglad, 2);
    layout->addLayout(buttons);

    connect(lvKopie, &QTreeWidget::currentItemChanged, this, &TKopieForm::ShowPreview);
    connect(lvKopie, &QTreeWidget::itemDoubleClicked, this, &TKopieForm::bbPrzywrocClick);
    connect(bbPrzywroc, &QPushButton::clicked, this, &TKopieForm::bbPrzywrocClick);
    connect(bbZamknij, &QPushButton::clicked, this, &QDialog::reject);
    if (lvKopie->topLevelItemCount() > 0)
        lvKopie->setCurrentItem(lvKopie->topLevelItem(0));
    ShowPreview();
}

void TKopieForm::ShowPreview() {
    const QTreeWidgetItem* item = lvKopie->currentItem();
    bbPrzywroc->setEnabled(item != nullptr);
    if (!item) {
        mPodglad->clear();
        return;
    }
    const auto data = zk::datafile::ReadBackup(item->data(0, Qt::UserRole).toString());
    // What a restore brings: the commands and the configuration.
    mPodglad->setPlainText(data ? zk::model::DataText(*data, FEditorPwd, QStringLiteral("w edytorze"))
                                : QStringLiteral("Nie można odczytać tej kopii."));
}

void TKopieForm::bbPrzywrocClick() {
    const QTreeWidgetItem* item = lvKopie->currentItem();
    if (!item)
        return;
    FRestored = zk::datafile::ReadBackup(item->data(0, Qt::UserRole).toString());
    if (FRestored)
        accept();
}
