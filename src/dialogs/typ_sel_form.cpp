/*
 * Builds and runs the type selection dialog. The constructor lays out a combo box above a
 * fixed-size description label, with an OK/Cancel row below. Ustaw fills the list and its parallel
 * description list FInfoTab, and cbTKlawChange keeps the label and the OK button in step with the
 * current index. Podaj reads the combo box directly, so it reports whatever is selected when it is
 * called. Ustaw recomputes the fixed sizes so that the longest name and the longest description
 * fit.
 */
#include "dialogs/typ_sel_form.h"

#include "formstate/qx_storage_xml.h"

#include <algorithm>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kInfoMinHeight = 57;
constexpr int kListWidth = 193; // wider only when a larger font needs it for the longest name
} // namespace

TTypSelForm::TTypSelForm(QWidget* parent) : TKeyedDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("TTypSelForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("TypSelForm"));
    setWindowTitle(QStringLiteral("Typ polecenia"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* label1 = new QLabel(QStringLiteral("&Wybierz:"), panel);
    label1->setObjectName(QStringLiteral("Label1"));
    cbTKlaw = new QComboBox(panel);
    cbTKlaw->setObjectName(QStringLiteral("cbTKlaw"));
    cbTKlaw->setEditable(false);
    cbTKlaw->setFixedWidth(kListWidth);
    auto* label2 = new QLabel(QStringLiteral("Info:"), panel);
    label2->setObjectName(QStringLiteral("Label2"));
    l_Info = new QLabel(panel);
    l_Info->setObjectName(QStringLiteral("l_Info"));
    l_Info->setWordWrap(true);
    l_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l_Info->setFixedSize(kListWidth, kInfoMinHeight);
    label1->setBuddy(cbTKlaw);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(label1, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(cbTKlaw, 0, 1);
    grid->addWidget(label2, 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(l_Info, 1, 1);

    QHBoxLayout* buttons = OkCancelRow(this, bbOK, bbAnuluj);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The form sees keys before its controls (keyboard preview).
    WatchKeys();

    connect(cbTKlaw, &QComboBox::currentIndexChanged, this, &TTypSelForm::cbTKlawChange);
    connect(bbOK, &QPushButton::clicked, this, &TTypSelForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TTypSelForm::bbAnulujClick);

    // FormCreate
    l_Info->clear();
    FInfoTab.clear();
    // Nothing is selected until Ustaw loads entries, so OK starts disabled.
    bbOK->setEnabled(false);
}

void TTypSelForm::Ustaw(const QStringList& dane, const QStringList& daneInfo, int wybr) {
    FInfoTab = daneInfo;
    {
        // Blocked so that clearing and refilling the list does not call cbTKlawChange on a
        // half-loaded list; it is called once, explicitly, after the block ends.
        const QSignalBlocker block(cbTKlaw);
        cbTKlaw->clear();
        cbTKlaw->addItems(dane);
        // An out-of-range choice gives no current item: for example, wybr 5 with three names gives
        // -1.
        cbTKlaw->setCurrentIndex(wybr >= 0 && wybr < dane.size() ? wybr : -1);
    }
    // The combo box never shrinks below kListWidth. A larger font widens it for the longest name,
    // and the description label takes the same width so the two columns line up.
    const int width = std::max(kListWidth, cbTKlaw->minimumSizeHint().width());
    cbTKlaw->setFixedWidth(width);
    l_Info->setFixedWidth(width);
    // The description box is as tall as the longest description needs, never cutting one off.
    int height = kInfoMinHeight;
    const QFontMetrics fm(l_Info->font());
    // Each description is measured wrapped to the label's width, in a rectangle tall enough never
    // to clip. For example, a text needing five 15-pixel lines gives 75, which beats 57.
    for (const QString& info : daneInfo)
        height = std::max(height, fm.boundingRect(QRect(0, 0, l_Info->width(), 100000),
                                                  Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, info)
                                      .height());
    l_Info->setFixedHeight(height);
    cbTKlawChange();
    cbTKlaw->setFocus();
}

int TTypSelForm::Podaj() const {
    return cbTKlaw->currentIndex();
}

void TTypSelForm::cbTKlawChange() {
    const int i = cbTKlaw->currentIndex();
    // When there are fewer descriptions than names, the extra names show an empty description
    // rather than reading past FInfoTab.
    l_Info->setText(i >= 0 && i < FInfoTab.size() ? FInfoTab[i] : QString());
    bbOK->setEnabled(i >= 0);
}

void TTypSelForm::bbOKClick() {
    // Without a selected entry there is no type to confirm.
    if (Podaj() >= 0)
        accept();
}
