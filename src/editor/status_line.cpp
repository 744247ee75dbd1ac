#include "editor/status_line.h"

#include <QDir>
#include <QEvent>
#include <QLabel>

namespace zk::editor {

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), FClock([] { return QTime::currentTime(); }) {
    setObjectName(QStringLiteral("StatusLine"));
    setSizeGripEnabled(false);
    l_StatusPlik = new QLabel(this);
    l_StatusPlik->setObjectName(QStringLiteral("l_StatusPlik"));
    l_StatusPlik->setMinimumWidth(40);
    l_StatusPlik->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l_StatusPlik->installEventFilter(this);
    l_StatusZapis = new QLabel(this);
    l_StatusZapis->setObjectName(QStringLiteral("l_StatusZapis"));
    // A button's status tip shows in place of the file part while the pointer is on it.
    addWidget(l_StatusPlik, 1);
    addPermanentWidget(l_StatusZapis);
}

namespace {

QString ZorvState(bool zorvRuns) {
    return zorvRuns ? QStringLiteral("Zorv działa") : QStringLiteral("Zorv nie działa");
}

const QString kFilePrefix = QStringLiteral("Edytowany plik: ");

} // namespace

QString StatusLine::FileLine(const QString& path, bool zorvRuns) {
    if (path.isEmpty())
        return QStringLiteral("Plik danych nieznany; ") + ZorvState(zorvRuns);
    return kFilePrefix + QDir::toNativeSeparators(path) + QStringLiteral("; ") + ZorvState(zorvRuns);
}

QString StatusLine::SavedLine(const QTime& at, bool reloaded, bool zorvsFile) {
    return QStringLiteral("Zapisano o %1; %2")
        .arg(at.toString(QStringLiteral("HH:mm:ss")),
             !zorvsFile  ? QStringLiteral("Zorv nie czyta tego pliku")
             : reloaded ? QStringLiteral("Zorv wczytał plik ponownie")
                        : ZorvState(false));
}

void StatusLine::ShowFile(const QString& path, bool zorvRuns) {
    FPath = path;
    FZorvRuns = zorvRuns;
    FFileText = FileLine(path, zorvRuns);
    l_StatusPlik->setToolTip(FFileText);
    Elide();
}

void StatusLine::ShowSaved(bool reloaded, bool zorvsFile) {
    l_StatusZapis->setText(SavedLine(FClock(), reloaded, zorvsFile));
    // Zorv's state as the save found it (a save of another file does not ask it).
    if (zorvsFile)
        ShowFile(FPath, reloaded);
}

QString StatusLine::SavedText() const {
    return l_StatusZapis->text();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == l_StatusPlik && event->type() == QEvent::Resize)
        Elide();
    return QStatusBar::eventFilter(watched, event);
}

void StatusLine::Elide() {
    // In the room the label has: the path gives way in its middle; when even a short piece of it
    // does not fit, only Zorv's state is shown (the whole line stays in the tool tip).
    const QFontMetrics fm(l_StatusPlik->font());
    const int room = l_StatusPlik->contentsRect().width();
    QString shown = FFileText;
    if (fm.horizontalAdvance(shown) > room) {
        const QString suffix = QStringLiteral("; ") + ZorvState(FZorvRuns);
        const int pathRoom = room - fm.horizontalAdvance(kFilePrefix + suffix);
        if (!FPath.isEmpty() && pathRoom >= fm.horizontalAdvance(QStringLiteral("…/zorv.dat")))
            shown = kFilePrefix + fm.elidedText(QDir::toNativeSeparators(FPath), Qt::ElideMiddle, pathRoom) + suffix;
        else
            shown = ZorvState(FZorvRuns);
    }
    l_StatusPlik->setText(shown);
}

} // namespace zk::editor
