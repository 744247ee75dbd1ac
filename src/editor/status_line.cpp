#include "editor/status_line.h"

#include <QDir>
#include <QLabel>

namespace zk::editor {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), FClock([] { return QTime::currentTime(); }) {
    setObjectName(QStringLiteral("StatusLine"));
    setSizeGripEnabled(false);
    l_StatusPlik = new QLabel(this);
    l_StatusPlik->setObjectName(QStringLiteral("l_StatusPlik"));
    l_StatusPlik->setMinimumWidth(40);
    l_StatusPlik->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l_StatusZapis = new QLabel(this);
    l_StatusZapis->setObjectName(QStringLiteral("l_StatusZapis"));
    // A button's status tip shows in place of the file part while the pointer is on it.
    addWidget(l_StatusPlik, 1);
    addPermanentWidget(l_StatusZapis);
}

QString StatusLine::FileLine(const QString& path, bool zorvRuns) {
    const QString zorv = zorvRuns ? QStringLiteral("Zorv działa") : QStringLiteral("Zorv nie działa");
    if (path.isEmpty())
        return QStringLiteral("Plik danych nieznany; %1").arg(zorv);
    return QStringLiteral("Edytowany plik: %1; %2").arg(QDir::toNativeSeparators(path), zorv);
}

QString StatusLine::SavedLine(const QTime& at, bool reloaded) {
    return QStringLiteral("Zapisano o %1; %2")
        .arg(at.toString(QStringLiteral("HH:mm:ss")),
             reloaded ? QStringLiteral("Zorv wczytał plik ponownie") : QStringLiteral("Zorv nie działa"));
}

void StatusLine::ShowFile(const QString& path, bool zorvRuns) {
    FPath = path;
    FZorvRuns = zorvRuns;
    FFileText = FileLine(path, zorvRuns);
    l_StatusPlik->setToolTip(FFileText);
    Elide();
}

void StatusLine::ShowSaved(bool reloaded) {
    l_StatusZapis->setText(SavedLine(FClock(), reloaded));
    // Zorv's state as the save found it.
    ShowFile(FPath, reloaded);
}

QString StatusLine::SavedText() const {
    return l_StatusZapis->text();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    Elide();
}

void StatusLine::Elide() {
    // The room left of the save part; the path gives way in its middle, Zorv's state stays whole.
    const QFontMetrics fm(l_StatusPlik->font());
    const int room = qMax(0, width() - l_StatusZapis->sizeHint().width() - 24);
    QString shown = FFileText;
    if (fm.horizontalAdvance(shown) > room && !FPath.isEmpty()) {
        const QString rest = FileLine(QString(u'\x01'), FZorvRuns);
        const int fixed = fm.horizontalAdvance(rest) - fm.horizontalAdvance(QString(u'\x01'));
        const QString path = fm.elidedText(QDir::toNativeSeparators(FPath), Qt::ElideMiddle, qMax(0, room - fixed));
        shown = FileLine(path, FZorvRuns);
    }
    l_StatusPlik->setText(shown);
}

} // namespace zk::editor
