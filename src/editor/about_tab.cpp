/*
 * Builds the "O programie" page as one fixed-size grid set in the middle of the widget. Upright
 * captions sit in column 0 and the content in columns 1 and 2. Both author links go through Open,
 * which calls the replaceable FOpenUrl and, when it returns false, shows a message box with a copy
 * button. The static text getters supply the author and licence strings to both the labels and the
 * link handlers.
 */
#include "editor/about_tab.h"

#include "dialogs/keyed_dialog.h"
#include "editor/data_session.h"
#include "editor/named_widget.h"
#include "editor/program_icons.h"
#include "support/ver_info.h"
#include "widgets/qx_label.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk::editor {

QString AboutTab::AuthorName() {
    return QStringLiteral("Zespół ZorvKonf");
}
QString AboutTab::AuthorMail() {
    return QStringLiteral("zorvkonf@example.org");
}
QString AboutTab::AuthorWeb() {
    return QStringLiteral("https://zorvkonf.example.org");
}
QString AboutTab::LicenceText() {
    return QStringLiteral("GNU General Public License w wersji 3\nlub (według uznania) dowolnej późniejszej");
}

AboutTab::AboutTab(const QString& zorvExePath, QWidget* parent)
    : QWidget(parent), FOpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("tsMain_About"));
    const QString zorvVersion =
        zorvExePath.isEmpty() ? QString() : zk::support::WersjaPlikuTekst(zorvExePath, QString());

    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("AboutBlock"));
    auto* grid = new QGridLayout(block);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // White bold captions reading upwards on the label's gradient.
    auto caption = [block](const QString& name, const QString& text) {
        auto* l = Named(new zk::widgets::TQXLabel(text, block), name);
        l->SetObrot(zk::widgets::ob270);
        l->SetFontColor(Qt::white);
        l->SetAlignment(Qt::AlignHCenter);
        l->SetLayout(Qt::AlignVCenter);
        l->setFixedWidth(kCaptionWidth);
        // Leaves 8 pixels beyond the label's own size hint so that the rotated caption has room at
        // its ends.
        l->setMinimumHeight(l->sizeHint().height() + 8);
        return l;
    };
    // gap reserves a 14-pixel empty row between sections.
    auto gap = [grid](int row) { grid->setRowMinimumHeight(row, 14); };

    // The programs: icon, name and version.
    int row = 0;
    auto program = [&](Program which, const QString& iconName, const QString& nameLabel, const QString& name,
                       const QString& versionLabel, const QString& version) {
        auto* icon = new QLabel(block);
        icon->setObjectName(iconName);
        icon->setPixmap(ProgramPixmap(which, kIconSize));
        icon->setFixedSize(kIconSize, kIconSize);
        auto* nameText = MakeLabel(nameLabel, name, block);
        QFont f = nameText->font();
        f.setBold(true);
        // For example, a 9-point font becomes 11.25 points.
        f.setPointSizeF(f.pointSizeF() * 1.25);
        nameText->setFont(f);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addStretch();
        texts->addWidget(nameText);
        texts->addWidget(MakeLabel(versionLabel, QStringLiteral("v") + version, block));
        texts->addStretch();
        grid->addWidget(icon, row, 1);
        grid->addLayout(texts, row, 2);
        // Each program takes one row, so the two programs take rows 0 and 1, which the Programy
        // caption spans.
        ++row;
    };
    grid->addWidget(caption(QStringLiteral("QXLProgramy"), QStringLiteral("Programy")), row, 0, 2, 1);
    program(Program::Zorv, QStringLiteral("imgZorv"), QStringLiteral("lZorv_Nazwa"), QStringLiteral("Zorv"),
            QStringLiteral("lZorv_Wersja"), zorvVersion);
    program(Program::ZorvKonf, QStringLiteral("imgZorvKonf"), QStringLiteral("lZorvKonf_Nazwa"),
            QStringLiteral("ZorvKonf"), QStringLiteral("lZorvKonf_Wersja"), zk::support::OwnVersionText());
    // Row 2 is the gap, so the author section starts at row 3.
    gap(row++);

    // The author and the two links.
    auto link = [block, this](const QString& name, const QString& text, void (AboutTab::*handler)()) {
        // A flat push button styled to look like a hyperlink, so it can take focus and be clicked
        // like any button; its click calls the given member handler.
        auto* l = new QPushButton(text, block);
        l->setObjectName(name);
        l->setFlat(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; "
                                        "text-align: left; padding: 0; }"));
        connect(l, &QPushButton::clicked, this, handler);
        return l;
    };
    // Spans three rows: the name, the mail link and the web link, at rows 3 to 5.
    grid->addWidget(caption(QStringLiteral("QXLAutor"), QStringLiteral("Autor")), row, 0, 3, 1);
    grid->addWidget(MakeLabel(QStringLiteral("lAutor"), AuthorName(), block), row++, 1, 1, 2);
    grid->addWidget(link(QStringLiteral("Label21"), AuthorMail(), &AboutTab::Label21Click), row++, 1, 1, 2,
                    Qt::AlignLeft);
    grid->addWidget(link(QStringLiteral("Label22"), AuthorWeb(), &AboutTab::Label22Click), row++, 1, 1, 2,
                    Qt::AlignLeft);
    gap(row++);

    // The licence.
    grid->addWidget(caption(QStringLiteral("QXLLicencja"), QStringLiteral("Licencja")), row, 0);
    // The licence sits at row 7, after the gap at row 6.
    auto* licence = MakeLabel(QStringLiteral("lLicencja"), LicenceText(), block);
    grid->addWidget(licence, row, 1, 1, 2);

    // The block in the middle of the tab, at its natural size.
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Row stretches of 1 above and 2 below put a third of the spare height above the block and two
    // thirds below it. The equal column stretches centre it horizontally.
    auto* place = new QGridLayout(this);
    place->addWidget(block, 1, 1);
    place->setRowStretch(0, 1);
    place->setRowStretch(2, 2);
    place->setColumnStretch(0, 1);
    place->setColumnStretch(2, 1);
}

void AboutTab::Label21Click() {
    // mailto: is prefixed so the opener starts a mail program; the fallback box shows and copies
    // the plain address.
    Open(QUrl(QStringLiteral("mailto:") + AuthorMail()), AuthorMail());
}

void AboutTab::Label22Click() {
    Open(QUrl(AuthorWeb()), AuthorWeb());
}

void AboutTab::Open(const QUrl& url, const QString& address) {
    // When the opener succeeds, nothing more is shown.
    if (FOpenUrl(url))
        return;
    // No program on this system opens such links: the user can still copy the address.
    QMessageBox box(QMessageBox::Information, kAppTitle,
                    QStringLiteral("Nie można otworzyć odnośnika, bo żaden program w systemie go nie "
                                   "obsługuje. Adres:\n\n%1")
                        .arg(address),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("LinkFallback"));
    MakeFixedDialog(box);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* copy = box.addButton(QStringLiteral("Kopiuj adres"), QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("bbKopiuj"));
    box.setEscapeButton(QMessageBox::Ok); // Escape and the close box close it too
    box.exec();
    // The copy button closes the box just as Ok does; the address goes to the clipboard only when
    // the copy button was the one pressed.
    if (box.clickedButton() == copy)
        QApplication::clipboard()->setText(address);
}

} // namespace zk::editor
