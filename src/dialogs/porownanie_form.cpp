/*
 * Shows two texts side by side in read-only, fixed-font editors made by Build, marking lines with
 * ExtraSelections. The text constructor marks each non-empty line of a side that appears nowhere
 * in the other side. The Comparison constructor writes already aligned lines behind a +, − or ~
 * sign, colours them by kind, ties the two sides' scroll bars together and adds a legend.
 * MarkedLines counts a side's ExtraSelections, so it counts whichever marking was applied.
 */
#include "dialogs/porownanie_form.h"

#include "formstate/qx_storage_xml.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>

namespace {

const QColor kMarked(255, 230, 150);

// Fills `edit` with `text`, marking the lines that `other` does not contain.
void Fill(QPlainTextEdit* edit, const QString& text, const QString& other) {
    edit->setPlainText(text);
    const QStringList otherLines = other.split(u'\n');
    // Membership only: order and repeats are ignored, so a line moved within the other text is not
    // marked. Example: "a\nc" against "a\nb" marks only "c".
    const QSet<QString> known(otherLines.begin(), otherLines.end());
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        // Empty lines are never marked.
        if (b.text().isEmpty() || known.contains(b.text()))
            continue;
        QTextEdit::ExtraSelection mark;
        // A cursor on the block with FullWidthSelection colours the whole width of the line, not
        // just its characters.
        mark.cursor = QTextCursor(b);
        mark.format.setBackground(kMarked);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    edit->setExtraSelections(marks);
}

using zk::transfer::LineMark;
using zk::transfer::MarkedLine;

// The mark before each line, so that a difference is told without its colour too.
QString MarkText(LineMark mark) {
    switch (mark) {
    case LineMark::Added:
        return QStringLiteral("+ ");
    case LineMark::Removed:
        return QStringLiteral("− ");
    case LineMark::Changed:
        return QStringLiteral("~ ");
    case LineMark::Same:
    case LineMark::Blank:
        break;
    }
    // Same and Blank lines get two spaces, so their text lines up with the signed lines.
    return QStringLiteral("  ");
}

// Fills `edit` with the aligned lines, each after its mark, on the colour of its kind.
void FillMarked(QPlainTextEdit* edit, const QVector<MarkedLine>& lines) {
    QStringList text;
    for (const MarkedLine& l : lines)
        text << (l.mark == LineMark::Blank || l.text.isEmpty() ? QString() : MarkText(l.mark) + l.text);
    edit->setPlainText(text.join(u'\n'));
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock b = edit->document()->begin();
    for (const MarkedLine& l : lines) {
        // Stops when the edit has fewer blocks than entries, so no mark goes past the document's
        // end.
        if (!b.isValid())
            break;
        QColor colour;
        switch (l.mark) {
        case LineMark::Added:
            colour = QColor(200, 240, 200);
            break;
        case LineMark::Removed:
            colour = QColor(250, 205, 205);
            break;
        case LineMark::Changed:
            colour = kMarked;
            break;
        case LineMark::Same:
        case LineMark::Blank:
            break;
        }
        if (colour.isValid()) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(b);
            mark.format.setBackground(colour);
            // The backgrounds are fixed light colours, so the text on them is black whatever the
            // palette's text colour.
            mark.format.setForeground(QColor(Qt::black));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks << mark;
        }
        b = b.next();
    }
    edit->setExtraSelections(marks);
}

} // namespace

TPorownanieForm::TPorownanieForm(const QString& fileText, const QString& editorText, QWidget* parent)
    : QDialog(parent) {
    Build(QStringLiteral("&Plik na dysku"), QStringLiteral("&Wersja w edytorze"));
    // Each side is marked against the other: on the left the file's lines missing from the
    // editor's text, on the right the reverse.
    Fill(mPlik, fileText, editorText);
    Fill(mEdytor, editorText, fileText);
}

TPorownanieForm::TPorownanieForm(const zk::transfer::Comparison& comparison, const QString& leftName,
                                 const QString& rightName, QWidget* parent)
    : QDialog(parent) {
    Build(leftName, rightName);
    FillMarked(mPlik, comparison.left);
    FillMarked(mEdytor, comparison.right);
    // Line k of one side stands beside line k of the other: they scroll together.
    for (auto [from, to] : {std::pair{mPlik, mEdytor}, std::pair{mEdytor, mPlik}}) {
        // QScrollBar::setValue emits valueChanged only when the value changes, so the two
        // connections do not bounce back and forth.
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(),
                &QScrollBar::setValue);
    }
    auto* legend = new QLabel(QStringLiteral("+ dodane (tylko po prawej)    − usunięte (tylko po lewej)    ~ zmienione"), this);
    legend->setObjectName(QStringLiteral("lLegenda"));
    // "Bez różnic." only when no line is added, removed or changed and the configuration is the
    // same.
    if (comparison.added + comparison.removed + comparison.changed == 0 && !comparison.configChanged)
        legend->setText(QStringLiteral("Bez różnic."));
    // Build made a QGridLayout the dialog's layout; the legend takes the free cell left of the
    // close button.
    static_cast<QGridLayout*>(layout())->addWidget(legend, 2, 0);
}

void TPorownanieForm::Build(const QString& leftName, const QString& rightName) {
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
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("bbZamknij"));
    // The dialog only shows; its one button closes it.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    auto* plik = new QLabel(leftName, this);
    plik->setBuddy(mPlik);
    auto* edytor = new QLabel(rightName, this);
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
