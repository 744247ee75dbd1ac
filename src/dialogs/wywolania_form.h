#pragma once
// "Wywołania procedury": the CallProc actions that call a procedure, by name ("Polecenie 3, rozkaz
// 2 (CallProc)"), under a line saying how many there are (or that nothing calls it). Enter, a
// double click or "Przejdź" closes it with the chosen one, which the editor then selects.

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

class TWywolaniaForm : public QDialog {
    Q_OBJECT
public:
    TWywolaniaForm(const QString& heading, const QStringList& callers, QWidget* parent = nullptr);

    // The index of the caller chosen; nullopt when closed without one.
    std::optional<int> Chosen() const { return FChosen; }

    QLabel* l_Wywolania = nullptr;
    QListWidget* lbWywolania = nullptr;
    QPushButton* bbPrzejdz = nullptr;
    QPushButton* bbZamknij = nullptr;

private:
    void bbPrzejdzClick();

    std::optional<int> FChosen;
};
