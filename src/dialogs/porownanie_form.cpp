#include "dialogs/porownanie_form.h"

#include "formstate/qx_storage_xml.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>

namespace {

const QColor kMarked(255, 230, 150);

// Fills `edit` with `text`, marking the lines that `other` does not contain.
void Fill(QPlainTextEdit* edit, const QString& text, const QString& other) {
    edit->setPlainText(text);
    const QStringList otherLines = other.split(u'\n');
    const QSet<QString> known(otherLines.begin(), otherLines.end());
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty() || known.contains(b.text()))
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(b);
        mark.format.setBackground(kMarked);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    edit->setExtraSelections(marks);
}

} // namespace

TPorownanieForm::TPorownanieForm(const QString& fileText, const QString& editorText, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TPorownanieForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("PorownanieForm"))->SetZachowajSizeFormy(true);
    setWindowTitle(QStringLiteral("Porównanie"));
    resize(800, 480);
    auto make = [this](const char* name) {
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setLineWrapMode(QPlainTextEdit::NoWrap);
        e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return e;
    };
    mPlik = make("mPlik");
    mEdytor = make("mEdytor");
    Fill(mPlik, fileText, editorText);
    Fill(mEdytor, editorText, fileText);
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("bbZamknij"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    auto* plik = new QLabel(QStringLiteral("&Plik na dysku"), this);
    plik->setBuddy(mPlik);
    auto* edytor = new QLabel(QStringLiteral("&Wersja w edytorze"), this);
    edytor->setBuddy(mEdytor);
    grid->addWidget(plik, 0, 0);
    grid->addWidget(edytor, 0, 1);
    grid->addWidget(mPlik, 1, 0);
    grid->addWidget(mEdytor, 1, 1);
    grid->addWidget(close, 2, 1, Qt::AlignRight);
}

int TPorownanieForm::MarkedLines(const QPlainTextEdit* side) const {
    return int(side->extraSelections().size());
}
