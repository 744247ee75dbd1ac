#pragma once
// TQXLabel: a caption that paints itself over a plain or gradient background, in a plain or
// gradient text colour, optionally turned by a quarter, half or three quarters, and optionally
// fading from highlight colours to its own (a worker thread per fade, every repaint done on the
// GUI thread).

#include "widgets/gradient_paint.h"

#include <QColor>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace zk::widgets {

struct FadeState;

// Paces a fade by hand instead of by the clock: every wait of a fade's worker (between two frames,
// or between two blinks) ends only when Advance lets it, or when the fade stops. Tests drive fades
// frame by frame with it.
class FadeTicks {
public:
    // Lets `waits` more waits end.
    void Advance(int waits = 1);
    // How many waits the workers of fades not stopped yet have begun so far.
    int Begun() const;

private:
    friend struct FadeState;
    // Waits until a wait is granted (false) or `stopped` is true (true).
    bool Wait(const std::function<bool()>& stopped);
    void Wake();

    mutable std::mutex FMutex;
    std::condition_variable FCv;
    int FGranted = 0;
    int FBegun = 0;
};

class TQXLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(QColor KolorLiter1 READ KolorLiter1 WRITE SetKolorLiter1)
    Q_PROPERTY(QColor KolorLiter2 READ KolorLiter2 WRITE SetKolorLiter2)
    Q_PROPERTY(QColor KolorTla1 READ KolorTla1 WRITE SetKolorTla1)
    Q_PROPERTY(QColor KolorTla2 READ KolorTla2 WRITE SetKolorTla2)
    Q_PROPERTY(QColor KolorTransparentL READ KolorTransparentL WRITE SetKolorTransparentL)
    Q_PROPERTY(QColor KolorTransparentT READ KolorTransparentT WRITE SetKolorTransparentT)
    Q_PROPERTY(int PrzesTekstuX READ PrzesTekstuX WRITE SetPrzesTekstuX)
    Q_PROPERTY(int PrzesTekstuY READ PrzesTekstuY WRITE SetPrzesTekstuY)
    Q_PROPERTY(int FadeTime READ FadeTime WRITE SetFadeTime)
    Q_PROPERTY(int FadeStepTime READ FadeStepTime WRITE SetFadeStepTime)
    Q_PROPERTY(bool FadeBlinking READ FadeBlinking WRITE SetFadeBlinking)
    Q_PROPERTY(int FadeBlinkingWaitTime READ FadeBlinkingWaitTime WRITE SetFadeBlinkingWaitTime)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    explicit TQXLabel(QWidget* parent = nullptr);
    TQXLabel(const QString& caption, QWidget* parent);
    ~TQXLabel() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    // The text colour when the text has no gradient (the font's colour; navy by default).
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& v) { Store(FFontColor, v); }

    QColor KolorLiter1() const { return FKolorLiter1; }
    void SetKolorLiter1(const QColor& v) { Store(FKolorLiter1, v); }
    QColor KolorLiter2() const { return FKolorLiter2; }
    void SetKolorLiter2(const QColor& v) { Store(FKolorLiter2, v); }
    QColor KolorTla1() const { return FKolorTla1; }
    void SetKolorTla1(const QColor& v) { Store(FKolorTla1, v); }
    QColor KolorTla2() const { return FKolorTla2; }
    void SetKolorTla2(const QColor& v) { Store(FKolorTla2, v); }
    QColor KolorTransparentL() const { return FKolorTransparentL; }
    void SetKolorTransparentL(const QColor& v) { Store(FKolorTransparentL, v); }
    QColor KolorTransparentT() const { return FKolorTransparentT; }
    void SetKolorTransparentT(const QColor& v) { Store(FKolorTransparentT, v); }
    // The highlight colours a fade starts from (stored only).
    QColor KolorLiterFade1 = Qt::white, KolorLiterFade2 = Qt::white, KolorTlaFade1 = Qt::red,
           KolorTlaFade2 = Qt::red;

    TTypGradientu TypGradientuTla() const { return FTypGradientuTla; }
    void SetTypGradientuTla(TTypGradientu v) { Store(FTypGradientuTla, v); }
    TTypGradientu TypGradientuLiter() const { return FTypGradientuLiter; }
    void SetTypGradientuLiter(TTypGradientu v) { Store(FTypGradientuLiter, v); }
    int PrzesTekstuX() const { return FPrzesTekstuX; }
    void SetPrzesTekstuX(int v) { Store(FPrzesTekstuX, v); }
    int PrzesTekstuY() const { return FPrzesTekstuY; }
    void SetPrzesTekstuY(int v) { Store(FPrzesTekstuY, v); }
    TBMPObrot Obrot() const { return FObrot; }
    void SetObrot(TBMPObrot v) {
        FObrot = v;
        update();
    }
    // Horizontal (Alignment) and vertical (Layout) placement of the caption.
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment v) { Store(FAlignment, v & Qt::AlignHorizontal_Mask); }
    Qt::Alignment Layout() const { return FLayout; }
    void SetLayout(Qt::Alignment v) { Store(FLayout, v & Qt::AlignVertical_Mask); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v) { Store(FWordWrap, v); }

    int FadeTime() const;
    void SetFadeTime(int v);
    int FadeStepTime() const;
    void SetFadeStepTime(int v);
    bool FadeBlinking() const;
    void SetFadeBlinking(bool v);
    int FadeBlinkingWaitTime() const;
    void SetFadeBlinkingWaitTime(int v);

    // Starts a fade from the beginning (a running one is replaced).
    void Fade();
    // Stops a running fade; the label keeps the last frame's colours until it is painted again.
    void Fade_Stop();
    bool Fading() const { return FFade != nullptr; }
    // Fades started from now on wait on `ticks` instead of the clock (null: the clock).
    void SetFadeTicks(std::shared_ptr<FadeTicks> ticks) { FTicks = std::move(ticks); }
    // The fade workers of all labels that have not ended yet (a stopped fade's worker ends soon).
    static int RunningFadeWorkers();
    // The fade's position (0..100), or -1 while not fading.
    double FadePosition() const;

    // The colours of a paint: text 1 and 2, background 1 and 2 (the fade's blend included).
    struct Colours {
        QColor t1, t2, b1, b2;
    };
    Colours PaintColours() const;
    // Called after every frame a fade painted (tests and the benchmark count them).
    std::function<void(double position)> OnFadeFrame;

    // The caption as painted, `size` of the label (for tests and benchmarks without a screen).
    QImage Render() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void setVisible(bool visible) override;

private:
    friend struct FadeState;
    template <class T> void Store(T& field, const T& v) {
        field = v;
        repaint();
    }
    void FadeFrame(const std::shared_ptr<FadeState>& state);
    void FadeEnded(const std::shared_ptr<FadeState>& state);

    QString FCaption;
    QColor FFontColor{0, 0, 128};
    QColor FKolorLiter1 = Qt::black, FKolorLiter2 = Qt::white, FKolorTla1{128, 128, 128}, FKolorTla2,
           FKolorTransparentL{128, 0, 0}, FKolorTransparentT{0, 128, 0};
    TTypGradientu FTypGradientuTla = tgPionowy;
    TTypGradientu FTypGradientuLiter = tgBrak;
    int FPrzesTekstuX = 1, FPrzesTekstuY = 1;
    TBMPObrot FObrot = ob0;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    Qt::Alignment FLayout = Qt::AlignTop;
    bool FTransparent = false;
    bool FWordWrap = false;
    // The fade settings the worker reads; shared so that a worker outliving the label is safe.
    struct Settings {
        std::atomic<int> time{3000}, step{60}, waitTime{2000};
        std::atomic<bool> blinking{false};
    };
    std::shared_ptr<Settings> FSettings = std::make_shared<Settings>();
    std::shared_ptr<FadeState> FFade;
    std::shared_ptr<FadeTicks> FTicks;
};

} // namespace zk::widgets
