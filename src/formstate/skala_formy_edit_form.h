#pragma once
// "Skalowanie formy": the slider that sets the program-wide window scale in tens of percent. Every
// move rescales the windows at once (through the main storage); OK keeps the scale, Anuluj brings
// back the scale the dialog opened with, the close box keeps whatever was chosen.

#include <QDialog>

class QLabel;
class QPushButton;
class QSlider;

namespace zk::formstate {

class TQXStorage;

class TSkalaFormyEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TSkalaFormyEditForm(QWidget* parent = nullptr);

    // The storage whose SkalaFormy the slider sets (may be null: the slider only moves).
    void Ustaw(TQXStorage* storage);

    QSlider* tbSkala = nullptr;
    QLabel* lSkala = nullptr;
    QPushButton* bb50 = nullptr;
    QPushButton* bb100 = nullptr;
    QPushButton* bb200 = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbAnuluj = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tbSkalaChange();
    void bb50Click();
    void bbOKClick();
    void bbAnulujClick();
    void ShowScaleText();

    TQXStorage* FQXStor = nullptr;
    bool FStarting = true;
    int FSkalaOld = 100;
};

} // namespace zk::formstate
