/*
 * Builds the scale dialog by hand with fixed geometry and wires the slider to a storage's
 * SkalaFormy. The slider counts in tens of percent, from SkalaFormy_Min()/10 to
 * SkalaFormy_Max()/10, and the label shows its value times ten. Ustaw loads the current scale
 * while FStarting blocks the change handler; after that each slider move updates the label and
 * calls SetSkalaFormy at once. The preset buttons move the slider through their "Tag" property.
 * Anuluj restores the opening scale before rejecting, and OK only accepts. keyPressEvent sends
 * Enter and Escape to those two buttons.
 */
#include "formstate/skala_formy_edit_form.h"

#include "formstate/qx_storage.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace zk::formstate {

namespace {
// Both default flags are cleared, so no button takes Enter on its own and keyPressEvent alone
// decides.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect r) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    // Enter and Escape belong to the dialog, whichever button has the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

TSkalaFormyEditForm::TSkalaFormyEditForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowStaysOnTopHint) { // above every window of the program
    setObjectName(QStringLiteral("SkalaFormyEditForm"));
    setWindowTitle(QStringLiteral("Skalowanie formy"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(273, 189);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 273, 161);
    auto* label3 = new QLabel(QStringLiteral("Ustaw &skalę powiększenia okien programu:"), panel);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(8, 8, 257, 21);
    tbSkala = new QSlider(Qt::Horizontal, panel);
    tbSkala->setObjectName(QStringLiteral("tbSkala"));
    tbSkala->setGeometry(8, 32, 201, 33);
    tbSkala->setTickPosition(QSlider::TicksBelow);
    // Tick marks only at the two ends: one interval spans the whole range.
    tbSkala->setRange(TQXStorage::SkalaFormy_Min() / 10, TQXStorage::SkalaFormy_Max() / 10);
    tbSkala->setTickInterval(tbSkala->maximum() - tbSkala->minimum());
    label3->setBuddy(tbSkala);
    connect(tbSkala, &QSlider::valueChanged, this, &TSkalaFormyEditForm::tbSkalaChange);
    lSkala = new QLabel(QStringLiteral("1000%"), panel);
    lSkala->setObjectName(QStringLiteral("lSkala"));
    lSkala->setGeometry(216, 32, 49, 33);
    lSkala->setAlignment(Qt::AlignCenter);
    QFont bold = lSkala->font();
    bold.setBold(true);
    lSkala->setFont(bold);
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setGeometry(4, 70, 261, 9);
    bb50 = Button(panel, "bb50", QStringLiteral("50%"), {92, 76, 57, 25});
    bb100 = Button(panel, "bb100", QStringLiteral("100%"), {148, 76, 57, 25});
    bb200 = Button(panel, "bb200", QStringLiteral("200%"), {204, 76, 57, 25});
    // All three buttons share one handler, which reads "Tag": 50, 100 and 200 put the slider at 5,
    // 10 and 20.
    for (auto [b, tag] : {std::pair{bb50, 50}, std::pair{bb100, 100}, std::pair{bb200, 200}}) {
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, &TSkalaFormyEditForm::bb50Click);
    }
    auto* label1 = new QLabel(QStringLiteral("Uruchom program ponownie jeśli nie wszystkie elementy graficzne "
                                             "zostały poprawnie przeskalowane."),
                              panel);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(8, 104, 257, 49);
    label1->setWordWrap(true);
    label1->setAlignment(Qt::AlignCenter);
    label1->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    bbOK = Button(this, "bbOK", QStringLiteral("OK"), {122, 164, 75, 25});
    bbAnuluj = Button(this, "bbAnuluj", QStringLiteral("Anuluj"), {198, 164, 75, 25});
    connect(bbOK, &QPushButton::clicked, this, &TSkalaFormyEditForm::bbOKClick);
    connect(bbAnuluj, &QPushButton::clicked, this, &TSkalaFormyEditForm::bbAnulujClick);
}

// A null storage opens at 100, which puts the slider at 10. The division truncates, so a scale of
// 125 shows as 12, that is 120%. QSlider clamps out-of-range values: a scale of 30 gives 3, which
// is shown as 5 (50%). The storage keeps 30 until the slider moves.
void TSkalaFormyEditForm::Ustaw(TQXStorage* storage) {
    FQXStor = storage;
    FSkalaOld = storage ? storage->SkalaFormy() : 100;
    FStarting = true;
    tbSkala->setMaximum(TQXStorage::SkalaFormy_Max() / 10);
    tbSkala->setMinimum(TQXStorage::SkalaFormy_Min() / 10);
    // FStarting is still true here, so the valueChanged this may emit does not write the loaded
    // scale back to the storage.
    tbSkala->setValue(FSkalaOld / 10);
    FStarting = false;
    ShowScaleText();
}

void TSkalaFormyEditForm::ShowScaleText() {
    lSkala->setText(QStringLiteral("%1%").arg(tbSkala->value() * 10));
}

// For example, a slider value of 15 sets the scale to 150 and shows "150%".
void TSkalaFormyEditForm::tbSkalaChange() {
    if (FStarting)
        return;
    ShowScaleText();
    if (FQXStor)
        FQXStor->SetSkalaFormy(tbSkala->value() * 10);
}

// Choosing the preset that matches the current value emits no valueChanged, so nothing changes.
void TSkalaFormyEditForm::bb50Click() {
    if (auto* b = qobject_cast<QPushButton*>(sender()))
        tbSkala->setValue(b->property("Tag").toInt() / 10);
}

void TSkalaFormyEditForm::bbOKClick() {
    accept();
}

void TSkalaFormyEditForm::bbAnulujClick() {
    // This restores the value Ustaw saved, undoing every live change the slider made to the
    // program's scale.
    if (FQXStor)
        FQXStor->SetSkalaFormy(FSkalaOld);
    reject();
}

// Return and Enter click OK and Escape clicks Anuluj, whichever child has focus, so Escape also
// restores the old scale before rejecting.
void TSkalaFormyEditForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bbOK->click();
        return;
    case Qt::Key_Escape:
        bbAnuluj->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace zk::formstate
