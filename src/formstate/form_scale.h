#pragma once
// The program-wide window scale: one percentage (50..400) that every window follows. Changing it
// rescales every open window at once: fonts, fixed and least sizes, positions of widgets placed
// by hand, and the window's own size; layouts follow the fonts by themselves.

#include <QWidget>

namespace zk::formstate {

// Scales one window and everything in it by num/den (rounded to the nearest pixel or point).
void ScaleWindow(QWidget* window, int num, int den);

class TGlobalnaSkalaFormy {
public:
    static constexpr int kMin = 50;
    static constexpr int kMax = 400;

    static TGlobalnaSkalaFormy& Instance();

    int Skala() const { return FSkala; }
    // Clamps the value (as a 16-bit unsigned number, so -1 is 65535) to 50..400 and rescales every
    // open window but the scale dialog from the old scale to the new one, last window first; then
    // tells each window's storages. Runs in full even when the value is unchanged.
    void SetSkala(int value);
    // Brings one window from 100 % to the current scale and tells its storages.
    void SkalujOkno(QWidget* form);

    // Back to 100 % without touching any window (tests).
    void Reset() { FSkala = FSkalaOld = 100; }

private:
    int FSkala = 100;
    int FSkalaOld = 100;
};

// Tells the storages of `form` that it was rescaled (their AfterZmianaSkali).
void NotifyStorages(QWidget* form);

} // namespace zk::formstate
