/*
 * Builds the configuration tab: a scrollable column of groups for the icon window, the password
 * and the transfer of commands, above a fixed row with the backup and save buttons. ShowKonf shows
 * FOps.Dane().konf in the controls. Each user change goes through EditorOperations::EditConfig as
 * a history step, after which the tab is shown again. Window placement and the password are asked
 * through the optional PlacementChoice and PasswordChoice; when either is null, its button is
 * disabled and its handler returns early.
 */
#include "editor/pages/konf_tab.h"

#include "editor/action_table.h"
#include "editor/operations.h"
#include "model/summaries.h"

#include "editor/named_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk::editor {

KonfTab::KonfTab(EditorOperations& ops, PlacementChoice* placement, PasswordChoice* password, QWidget* parent)
    : QWidget(parent), FOps(ops), FPlacement(placement), FPassword(password) {
    setObjectName(QStringLiteral("tsMain_Konf"));
    // The groups keep their size and scroll in a small window; the save row stays in sight. Made
    // first, so that Tab reaches them before the save row.
    auto* groups = new QWidget(this);
    groups->setObjectName(QStringLiteral("PanelKonf_Grupy"));

    auto* okno = Named(new QGroupBox(QStringLiteral("Okno"), groups), QStringLiteral("PanelKonf_Okienko"));
    auto* note = Named(new QLabel(QStringLiteral("(dotyczy tylko okna z ikonami np. Winampa)"), okno),
                       QStringLiteral("Label33"));
    cb_konfOk_Pok =
        Named(new QCheckBox(QStringLiteral("&Wyświetlaj okno"), okno), QStringLiteral("cb_konfOk_Pok"));
    l_KonfOk_Poz_Opis =
        Named(new QLabel(QStringLiteral("Ustawienia:"), okno), QStringLiteral("l_KonfOk_Poz_Opis"));
    l_KonfOk_Poz = Named(new QLabel(okno), QStringLiteral("l_KonfOk_Poz"));
    // The bold font is copied from the label's own font, so only the weight changes.
    QFont bold = l_KonfOk_Poz->font();
    bold.setBold(true);
    l_KonfOk_Poz->setFont(bold);
    bb_KonfOk_Zmien =
        Named(new QPushButton(QStringLiteral("&Edytuj"), okno), QStringLiteral("bb_KonfOk_Zmien"));
    auto* okLayout = new QVBoxLayout(okno);
    okLayout->addWidget(note);
    okLayout->addWidget(cb_konfOk_Pok);
    auto* pozRow = new QHBoxLayout;
    pozRow->addWidget(l_KonfOk_Poz_Opis);
    pozRow->addWidget(l_KonfOk_Poz, 1);
    pozRow->addWidget(bb_KonfOk_Zmien);
    okLayout->addLayout(pozRow);

    auto* haslo = Named(new QGroupBox(QStringLiteral("Hasło - blokada komputera"), groups),
                        QStringLiteral("PanelKonf_Haslo"));
    bbKonf_Haslo =
        Named(new QPushButton(QStringLiteral("Ustaw &hasło"), haslo), QStringLiteral("bbKonf_Haslo"));
    // Without a PasswordChoice the button stays disabled, and its click handler checks again.
    bbKonf_Haslo->setEnabled(FPassword != nullptr);
    auto* hasloLayout = new QHBoxLayout(haslo);
    hasloLayout->addWidget(bbKonf_Haslo);
    hasloLayout->addStretch(1);

    // Commands to and from other data files.
    auto* polecenia = Named(new QGroupBox(QStringLiteral("Polecenia"), groups), QStringLiteral("PanelKonf_Polecenia"));
    auto* transferNote =
        Named(new QLabel(QStringLiteral("(przenoszenie poleceń między plikami i komputerami)"), polecenia),
              QStringLiteral("l_KonfPolecenia"));
    bbKonf_Eksport = Named(new QPushButton(QStringLiteral("Eks&portuj polecenia…"), polecenia),
                           QStringLiteral("bbKonf_Eksport"));
    bbKonf_Import = Named(new QPushButton(QStringLiteral("&Importuj polecenia…"), polecenia),
                          QStringLiteral("bbKonf_Import"));
    auto* poleceniaLayout = new QVBoxLayout(polecenia);
    poleceniaLayout->addWidget(transferNote);
    auto* transferRow = new QHBoxLayout;
    transferRow->addWidget(bbKonf_Eksport);
    transferRow->addWidget(bbKonf_Import);
    transferRow->addStretch(1);
    poleceniaLayout->addLayout(transferRow);

    auto* zm = Named(new QWidget(this), QStringLiteral("PanelKonf_Zm"));
    // The save button's caption and object name come from the action table entry, and the added
    // "&" makes the caption's first letter its mnemonic.
    const UiActionInfo& save = ActionInfo(UiAction::bbKonf_Zapisz);
    // Alt+Z saves, Alt+K opens the backups; Tab reaches them left to right, as they stand.
    auto* kopie = Named(new QPushButton(QStringLiteral("&Kopie zapasowe"), zm), QStringLiteral("bbKonf_Kopie"));
    bbKonf_Zapisz = Named(new QPushButton(QStringLiteral("&") + QString::fromUtf8(save.caption), zm),
                          QString::fromLatin1(save.name));
    // The backup button only forwards its click as backupsRequested.
    connect(kopie, &QPushButton::clicked, this, &KonfTab::backupsRequested);
    auto* zmLayout = new QHBoxLayout(zm);
    zmLayout->setContentsMargins(0, 0, 0, 0);
    zmLayout->addWidget(kopie);
    zmLayout->addStretch(1);
    zmLayout->addWidget(bbKonf_Zapisz);

    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->addWidget(okno);
    groupsLayout->addWidget(haslo);
    groupsLayout->addWidget(polecenia);
    groupsLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbKonf"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to its controls, which it scrolls into sight
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(groups);
    // On the tab's own background, as without the scroll area.
    groups->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(zm);

    connect(cb_konfOk_Pok, &QCheckBox::clicked, this, &KonfTab::cb_konfOk_PokClick);
    connect(bb_KonfOk_Zmien, &QPushButton::clicked, this, &KonfTab::bb_KonfOk_ZmienClick);
    connect(bbKonf_Haslo, &QPushButton::clicked, this, &KonfTab::bbKonf_HasloClick);
    // Fills the controls from the data once all of them exist and are connected.
    ShowKonf();
}

void KonfTab::ShowKonf() {
    const TKonfiguracja& konf = FOps.Dane().konf;
    // `clicked` comes from the user only: setting the box here runs no handler.
    cb_konfOk_Pok->setChecked(konf.ok_Pokazuj);
    l_KonfOk_Poz_Opis->setEnabled(konf.ok_Pokazuj);
    l_KonfOk_Poz->setEnabled(konf.ok_Pokazuj);
    // The placement button needs both the window shown and a PlacementChoice.
    bb_KonfOk_Zmien->setEnabled(konf.ok_Pokazuj && FPlacement);
    // The placement text is cleared while the window is off.
    l_KonfOk_Poz->setText(konf.ok_Pokazuj ? zk::model::TekstUstOkienka(konf.ok_Ust) : QString());
}

void KonfTab::cb_konfOk_PokClick() {
    const bool on = cb_konfOk_Pok->isChecked();
    // The state is read back from the box and stored as one step. If EditConfig refuses (a page
    // being filled), ShowKonf sets the box back to the stored value.
    FOps.EditConfig([on](TKonfiguracja& k) { k.ok_Pokazuj = on; });
    ShowKonf();
}

void KonfTab::bb_KonfOk_ZmienClick() {
    if (!FPlacement)
        return;
    // The dialog starts from the stored placement; nullopt means it was cancelled, and nothing
    // changes.
    const auto ust = FPlacement->EditPlacement(FOps.Dane().konf.ok_Ust, false);
    if (!ust)
        return;
    FOps.EditConfig([&](TKonfiguracja& k) { k.ok_Ust = *ust; });
    ShowKonf();
}

void KonfTab::bbKonf_HasloClick() {
    if (!FPassword)
        return;
    // The password is stored as AskPassword returns it, and a cancel leaves the configuration as
    // it is. ShowKonf is not called, since no control shows the password.
    if (const auto stored = FPassword->AskPassword())
        FOps.EditConfig([&](TKonfiguracja& k) { k.pwd_Pwd = *stored; });
}

} // namespace zk::editor
