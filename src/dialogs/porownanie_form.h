#pragma once
// "Porównanie": the data file on disk beside the editor's version, each as the command tree's
// text, with the lines the other version lacks marked.

#include <QDialog>

class QPlainTextEdit;

class TPorownanieForm : public QDialog {
    Q_OBJECT
public:
    TPorownanieForm(const QString& fileText, const QString& editorText, QWidget* parent = nullptr);

    QPlainTextEdit* mPlik = nullptr;
    QPlainTextEdit* mEdytor = nullptr;
    // The lines of each side marked as missing from the other (tests).
    int MarkedLines(const QPlainTextEdit* side) const;
};
