#pragma once
// "Porównanie": two versions of the data side by side, each as the command tree's text: the data
// file on disk beside the editor's version, with the lines the other version lacks marked; or a
// comparison already aligned line by line (transfer/data_compare.h), each line marked as it
// differs, the two sides scrolling together.

#include "transfer/data_compare.h"

#include <QDialog>

class QPlainTextEdit;

class TPorownanieForm : public QDialog {
    Q_OBJECT
public:
    TPorownanieForm(const QString& fileText, const QString& editorText, QWidget* parent = nullptr);
    // `comparison` with its two sides named `leftName` and `rightName` ("Kopia zapasowa ...",
    // "Bieżące dane w edytorze"); a line of the legend explains the marks.
    TPorownanieForm(const zk::transfer::Comparison& comparison, const QString& leftName, const QString& rightName,
                    QWidget* parent = nullptr);

    QPlainTextEdit* mPlik = nullptr;
    QPlainTextEdit* mEdytor = nullptr;
    // The lines of each side marked as missing from the other (tests).
    int MarkedLines(const QPlainTextEdit* side) const;

private:
    void Build(const QString& leftName, const QString& rightName);
};
