#include "editor/about_tab.h"

#include "support/ver_info.h"

#include "editor/named_widget.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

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

AboutTab::AboutTab(const QString& zorvExePath, QWidget* parent)
    : QWidget(parent), FOpenUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("tsMain_About"));
    const QString zorvVersion =
        zorvExePath.isEmpty() ? QString() : zk::support::WersjaPlikuTekst(zorvExePath, QString());
    auto* grid = new QGridLayout(this);
    auto* programy = MakeLabel(QStringLiteral("QXLProgramy"), QStringLiteral("Programy"), this);
    auto* autor = MakeLabel(QStringLiteral("QXLAutor"), QStringLiteral("Autor"), this);
    auto* licencja = MakeLabel(QStringLiteral("QXLLicencja"), QStringLiteral("Licencja"), this);
    for (QLabel* l : {programy, autor, licencja}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto icon = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
        return l;
    };
    grid->addWidget(programy, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(icon(QStringLiteral("imgZorv")), 0, 1);
    grid->addWidget(MakeLabel(QStringLiteral("lZorv_Nazwa"), QStringLiteral("Zorv"), this), 0, 2);
    grid->addWidget(MakeLabel(QStringLiteral("lZorv_Wersja"), QStringLiteral("v") + zorvVersion, this), 0, 3);
    grid->addWidget(icon(QStringLiteral("imgZorvKonf")), 1, 1);
    grid->addWidget(MakeLabel(QStringLiteral("lZorvKonf_Nazwa"), QStringLiteral("ZorvKonf"), this), 1, 2);
    grid->addWidget(MakeLabel(QStringLiteral("lZorvKonf_Wersja"),
                              QStringLiteral("v") + zk::support::OwnVersionText(), this),
                    1, 3);

    grid->addWidget(autor, 2, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(MakeLabel(QStringLiteral("lAutor"), AuthorName(), this), 2, 1, 1, 3);
    auto link = [this](const QString& name, const QString& text, void (AboutTab::*handler)()) {
        auto* l = new QPushButton(text, this);
        l->setObjectName(name);
        l->setFlat(true);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(
            QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; "
                           "text-align: left; }"));
        connect(l, &QPushButton::clicked, this, handler);
        return l;
    };
    grid->addWidget(link(QStringLiteral("Label21"), AuthorMail(), &AboutTab::Label21Click), 3, 1, 1, 3);
    grid->addWidget(link(QStringLiteral("Label22"), AuthorWeb(), &AboutTab::Label22Click), 4, 1, 1, 3);
    grid->addWidget(licencja, 5, 0, Qt::AlignTop);
    grid->addWidget(MakeLabel(QStringLiteral("lLicencja"), QString(), this), 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
}

void AboutTab::Label21Click() {
    FOpenUrl(QUrl(QStringLiteral("mailto:") + AuthorMail()));
}

void AboutTab::Label22Click() {
    FOpenUrl(QUrl(AuthorWeb()));
}

} // namespace zk::editor
