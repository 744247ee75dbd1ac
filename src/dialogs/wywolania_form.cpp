/*
 * Shows the callers of a procedure as a list under a heading, or only the heading when there are
 * none, and records which entry the user picks. The constructor adapts the layout, the default
 * button and the focus to whether any callers exist. bbPrzejdzClick stores the current row in
 * FChosen and accepts, and Chosen then reports that row.
 */
#include "dialogs/wywolania_form.h"

#include "formstate/qx_storage_xml.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TWywolaniaForm::TWywolaniaForm(const QString& heading, const QStringList& callers, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TWywolaniaForm"));
    // A list is sized by the user and kept so; the note that nothing calls the procedure is small.
    const bool any = !callers.isEmpty();
    zk::formstate::AttachDialogStorage(this, QStringLiteral("WywolaniaForm"))->SetZachowajSizeFormy(any);
    setWindowTitle(QStringLiteral("Wywołania procedury"));
    // The starting size is 260 pixels high with a list and 110 for the note alone.
    resize(380, any ? 260 : 110);

    l_Wywolania = new QLabel(heading, this);
    l_Wywolania->setObjectName(QStringLiteral("l_Wywolania"));
    l_Wywolania->setWordWrap(true);
    l_Wywolania->setTextFormat(Qt::PlainText); // a name is shown as it is
    lbWywolania = new QListWidget(this);
    lbWywolania->setObjectName(QStringLiteral("lbWywolania"));
    lbWywolania->setAccessibleName(QStringLiteral("Wywołania"));
    lbWywolania->addItems(callers);
    l_Wywolania->setBuddy(lbWywolania);

    bbPrzejdz = new QPushButton(QStringLiteral("&Przejdź"), this);
    bbPrzejdz->setObjectName(QStringLiteral("bbPrzejdz"));
    bbZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    bbZamknij->setObjectName(QStringLiteral("bbZamknij"));
    // Enter goes to the chosen caller; with none, it closes.
    lbWywolania->setVisible(any);
    bbPrzejdz->setVisible(any);
    (any ? bbPrzejdz : bbZamknij)->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbPrzejdz);
    buttons->addWidget(bbZamknij);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(l_Wywolania);
    layout->addWidget(lbWywolania, 1);
    if (!any)
        layout->addStretch(1);
    layout->addLayout(buttons);

    // Activating an item (Enter or a double click) takes the same path as the Przejdź button.
    connect(lbWywolania, &QListWidget::itemActivated, this, &TWywolaniaForm::bbPrzejdzClick);
    connect(bbPrzejdz, &QPushButton::clicked, this, &TWywolaniaForm::bbPrzejdzClick);
    connect(bbZamknij, &QPushButton::clicked, this, &QDialog::reject);
    if (any) {
        // Row 0 is made current so that pressing Enter right away goes to the first caller.
        lbWywolania->setCurrentRow(0);
        lbWywolania->setFocus();
    } else {
        bbZamknij->setFocus();
    }
}

void TWywolaniaForm::bbPrzejdzClick() {
    const int row = lbWywolania->currentRow();
    // With no current row, FChosen stays empty and the dialog stays open.
    if (row < 0)
        return;
    FChosen = row;
    accept();
}
