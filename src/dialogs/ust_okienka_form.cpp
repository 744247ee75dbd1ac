/*
 * Edits one TUstOkienka record. Ustaw copies it into FUst and pushes it into the controls through
 * the Show methods; Podaj pulls the controls back into FUst through the Read methods and returns
 * it. The nine position radio buttons are told apart by their object names. Each check change
 * reads the position at once, so UpdateMarginFields can disable the margin edit of a centred axis
 * while the dialog is open. EditPlacement wraps the whole sequence for one modal edit.
 */
#include "dialogs/ust_okienka_form.h"

#include "formstate/qx_storage_xml.h"
#include "model/catalogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* NumberEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(80);
    return edit;
}

// The text as a 32-bit signed decimal number; `current` when it is not one.
int32_t ToInt32(const QString& text, int32_t current) {
    bool ok = false;
    // toInt fails on empty text, non-digits and values outside int, such as "abc" or "3000000000";
    // the field then keeps `current`.
    const int value = text.toInt(&ok, 10);
    return ok ? value : current;
}

} // namespace

TUstOkienkaForm::TUstOkienkaForm(QWidget* parent) : TKeyedDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("TUstOkienkaForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("UstOkienkaForm"));
    setWindowTitle(QStringLiteral("Ustawienia okna"));

    gbPoz = new QGroupBox(QStringLiteral("&Pozycja na ekranie"), this);
    gbPoz->setObjectName(QStringLiteral("gbPoz"));
    auto* grid = new QGridLayout(gbPoz);
    for (int n = 0; n < int(rb.size()); ++n) {
        // All nine share one parent, so checking one unchecks the others.
        rb[n] = new QRadioButton(gbPoz);
        rb[n]->setObjectName(QStringLiteral("rb_%1").arg(n));
        // Without a text of its own, a button is named for the place it stands for.
        rb[n]->setAccessibleName(zk::model::NazwyUstOkienkaH[n / 3] + QStringLiteral(", ") +
                                 zk::model::NazwyUstOkienkaV[n % 3]);
        // The row is n % 3 (pozV) and the column is n / 3 (pozH). For example, rb_7 is pozH 2 and
        // pozV 1: the middle row of the right column.
        grid->addWidget(rb[n], n % 3, n / 3, Qt::AlignCenter);
        // toggled fires for the button losing the check as well as for the one gaining it;
        // rb_0Click keeps only the second.
        connect(rb[n], &QRadioButton::toggled, this, &TUstOkienkaForm::rb_0Click);
    }

    gbMargines = new QGroupBox(QStringLiteral("Margines od krawędzi"), this);
    gbMargines->setObjectName(QStringLiteral("gbMargines"));
    lX = NamedLabel(QStringLiteral("lX"), QStringLiteral("&X:"), gbMargines);
    eX = NumberEdit(QStringLiteral("eX"), gbMargines);
    lX->setBuddy(eX);
    lY = NamedLabel(QStringLiteral("lY"), QStringLiteral("&Y:"), gbMargines);
    eY = NumberEdit(QStringLiteral("eY"), gbMargines);
    lY->setBuddy(eY);
    auto* margins = new QGridLayout(gbMargines);
    margins->addWidget(lX, 0, 0);
    margins->addWidget(eX, 0, 1);
    margins->addWidget(lY, 1, 0);
    margins->addWidget(eY, 1, 1);
    margins->setRowStretch(2, 1);

    cbTransparent = new QCheckBox(QStringLiteral("Przeźroczystość &włączona"), this);
    cbTransparent->setObjectName(QStringLiteral("cbTransparent"));
    Label1 = NamedLabel(
        QStringLiteral("Label1"),
        QStringLiteral("(kolor \"przeźroczysty\" jest brany z dolnego-lewego piksela obrazka)"), this);
    Label2 = NamedLabel(QStringLiteral("Label2"), QStringLiteral("&Czas wyświetlania: [s]"), this);
    eCzasWysw = NumberEdit(QStringLiteral("eCzasWysw"), this);
    Label2->setBuddy(eCzasWysw);
    Label3 = NamedLabel(QStringLiteral("Label3"),
                        QStringLiteral("(czas w sekundach; podanie \"0\" oznacza że okno będzie wyświetlane "
                                       "bez limitu czasu)"),
                        this);
    Label3->setWordWrap(true);

    QHBoxLayout* buttons = OkCancelRow(this, bbOK, bbAnuluj);

    auto* groups = new QHBoxLayout;
    groups->addWidget(gbPoz);
    groups->addWidget(gbMargines);
    auto* time = new QHBoxLayout;
    time->addWidget(Label2);
    time->addWidget(eCzasWysw);
    time->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(cbTransparent);
    layout->addWidget(Label1);
    layout->addLayout(time);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The long note wraps to the width the rest of the window needs.
    Label3->setFixedWidth(layout->sizeHint().width() - layout->contentsMargins().left() -
                          layout->contentsMargins().right());

    WatchKeys();

    connect(bbOK, &QPushButton::clicked, this, &TUstOkienkaForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TUstOkienkaForm::bbAnulujClick);

    // The constructor shows the default FUst, so the controls hold a consistent record even before
    // Ustaw is called.
    Ustaw(FUst);
}

void TUstOkienkaForm::Ustaw(const TUstOkienka& ust) {
    FUst = ust;
    // FUst is set first because each Show step reads it. UpdateMarginFields runs last because
    // ShowPosition blocks the signals that would otherwise have updated the margins.
    ShowPosition();
    ShowMargins();
    ShowOptions();
    UpdateMarginFields();
}

TUstOkienka TUstOkienkaForm::Podaj() {
    // When no button is checked, ReadPosition leaves FUst's position as it was, for example after
    // Ustaw with a position outside the enumerations.
    ReadPosition();
    ReadMargins();
    ReadOptions();
    return FUst;
}

void TUstOkienkaForm::ShowPosition() {
    // A position without a button (a value from outside the enumerations) checks none.
    const QString name = QStringLiteral("rb_%1").arg(3 * int(FUst.pozH) + int(FUst.pozV));
    for (QRadioButton* b : rb) {
        // Blocked so that rb_0Click does not run ReadPosition and rewrite FUst while the buttons
        // are switched one by one.
        const QSignalBlocker block(b);
        // Exclusive buttons cannot all be unchecked; lift that for the moment.
        b->setAutoExclusive(false);
        b->setChecked(b->objectName() == name);
        b->setAutoExclusive(true);
    }
}

void TUstOkienkaForm::ReadPosition() {
    for (QRadioButton* b : rb) {
        if (!b->isChecked())
            continue;
        bool ok = false;
        // mid(3) drops the "rb_" prefix, so "rb_7" yields 7, which is decoded back into pozH 2 and
        // pozV 1.
        const int n = b->objectName().mid(3).toInt(&ok);
        if (!ok || n < 0)
            continue;
        FUst.pozH = TUstOkienkaH(n / 3);
        FUst.pozV = TUstOkienkaV(n % 3);
        // Keeps the margin edits' enabled state in step with the position just chosen.
        UpdateMarginFields();
        return;
    }
}

void TUstOkienkaForm::ShowMargins() {
    eX->setText(QString::number(FUst.margines.X));
    eY->setText(QString::number(FUst.margines.Y));
}

void TUstOkienkaForm::ReadMargins() {
    // Each margin edit is read even when it is disabled, so a centred axis stores whatever number
    // its edit holds.
    FUst.margines.X = ToInt32(eX->text(), FUst.margines.X);
    FUst.margines.Y = ToInt32(eY->text(), FUst.margines.Y);
}

void TUstOkienkaForm::ShowOptions() {
    cbTransparent->setChecked(FUst.Transparent);
    eCzasWysw->setText(QString::number(FUst.CzasWysw));
}

void TUstOkienkaForm::ReadOptions() {
    FUst.Transparent = cbTransparent->isChecked();
    // "0" is stored as 0; text that is not a number leaves CzasWysw unchanged.
    FUst.CzasWysw = ToInt32(eCzasWysw->text(), FUst.CzasWysw);
}

void TUstOkienkaForm::UpdateMarginFields() {
    // A disabled edit gets the dialog palette's button colour as its background, so it looks
    // greyed while keeping its text.
    const auto show = [this](QLabel* label, QLineEdit* edit, bool enabled) {
        label->setEnabled(enabled);
        edit->setEnabled(enabled);
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base,
                     palette().color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button));
        edit->setPalette(pal);
    };
    // Only the centre value of an axis disables its margin: a left or right window keeps X, and a
    // top or bottom window keeps Y.
    show(lX, eX, FUst.pozH != uhCenter);
    show(lY, eY, FUst.pozV != uvCenter);
}

void TUstOkienkaForm::rb_0Click(bool checked) {
    // Also runs when the arrow keys move the check; the button losing it has nothing to say.
    if (checked)
        ReadPosition();
}

namespace zk::dialogs {

std::optional<TUstOkienka> EditPlacement(QWidget* owner, const TUstOkienka& current,
                                         bool transparencyAllowed) {
    // Created for this one edit and destroyed after it.
    TUstOkienkaForm form(owner);
    form.Ustaw(current);
    // Set after Ustaw so the box shows the stored value. When disabled, it still goes through
    // ReadOptions and comes back unchanged.
    form.cbTransparent->setEnabled(transparencyAllowed);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Podaj runs only after acceptance, so Cancel never reads the controls.
    return form.Podaj();
}

} // namespace zk::dialogs
