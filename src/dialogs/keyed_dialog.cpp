/*
 * Gives the program's dialogs one handling of Enter and Escape. OkCancelRow makes buttons that
 * never act as default, and WatchKeys puts the dialog in front of its controls' keys. The filter
 * and the dialog's own key handler both go through FormKeyDown, which turns Enter into bbOKClick
 * and Escape into bbAnulujClick.
 */
#include "dialogs/keyed_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& bbOK, QPushButton*& bbAnuluj) {
    bbOK = new QPushButton(QStringLiteral("OK"), dialog);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbAnuluj = new QPushButton(QStringLiteral("Anuluj"), dialog);
    bbAnuluj->setObjectName(QStringLiteral("bbAnuluj"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {bbOK, bbAnuluj}) {
        // Neither button may be default or auto-default, or QDialog would press it on Enter itself
        // instead of leaving Enter to bbOKClick.
        b->setAutoDefault(false);
        b->setDefault(false);
        row->addWidget(b);
    }
    return row;
}

void TKeyedDialog::WatchKeys() {
    // Only the children that exist at the time of the call get the filter; controls created
    // afterwards are not watched.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TKeyedDialog::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bbOKClick();
        return true;
    case Qt::Key_Escape:
        bbAnulujClick();
        return true;
    default:
        return false;
    }
}

bool TKeyedDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TKeyedDialog::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyDown(event))
        QDialog::keyPressEvent(event);
}
