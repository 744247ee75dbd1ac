/*
 * Runs each label fade on its own worker thread and paints the label from a rendered image. Fade()
 * builds a FadeState that shares the label's settings and ticks, makes it the label's FFade and
 * hands it to FadeThreads, which starts RunFade on it. For each frame the worker stores a position
 * from 0 to 100, posts a job to the GUI thread and blocks until that job ran or the fade stopped.
 * The job acts only while the state is still the label's FFade. Render blends the fade colours by
 * that position, draws the caption and turns the image. Threads are joined when a later fade
 * starts or when the application ends.
 */
#include "widgets/qx_label.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zk::widgets {

// One fade: what its worker and the GUI thread share. The worker never touches the label; the GUI
// thread reaches it through a guarded pointer and acts only while the fade is still the label's.
struct FadeState {
    // The label's own settings, read again at the start of every sweep, so setters apply from the
    // next sweep on.
    std::shared_ptr<TQXLabel::Settings> settings;
    std::shared_ptr<FadeTicks> ticks; // null: the clock
    QPointer<TQXLabel> label; // GUI thread only
    // Written by the worker and read on the GUI thread by PaintColours and FadePosition.
    std::atomic<double> poz{0};
    std::atomic<bool> finished{false};
    std::mutex m;
    std::condition_variable cv;
    // stop and painted are guarded by m.
    bool stop = false;
    bool painted = false;

    void Stop() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        cv.notify_all();
        // Wakes a worker that is blocked in FadeTicks::Wait so that it rechecks Stopped.
        if (ticks)
            ticks->Wake();
    }
    bool Stopped() {
        std::lock_guard lock(m);
        return stop;
    }
    // Waits up to `ms`; true when stopped.
    bool WaitStop(int ms) {
        // With ticks `ms` is ignored and each wait uses up one grant.
        if (ticks)
            return ticks->Wait([this] { return Stopped(); });
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop; });
    }
    // On the GUI thread: a frame or the natural end, only while this is still the label's fade.
    static void Frame(const std::shared_ptr<FadeState>& s) {
        // A frame queued by a replaced or stopped fade finds FFade != s and does nothing.
        if (TQXLabel* l = s->label.data(); l && l->FFade == s)
            l->FadeFrame(s);
    }
    static void Ended(const std::shared_ptr<FadeState>& s) {
        if (TQXLabel* l = s->label.data(); l && l->FFade == s)
            l->FadeEnded(s);
    }
    // Runs `job` on the GUI thread and waits until it ran or the fade is stopped.
    template <class Job> void OnGuiThread(const std::shared_ptr<FadeState>& self, Job job) {
        {
            std::lock_guard lock(m);
            if (stop)
                return;
            // Cleared before posting, so the wait below cannot see the previous frame's true.
            painted = false;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        // The lambda holds `self`, so the state lives until the job has run even after the label
        // drops it.
        QMetaObject::invokeMethod(
            app,
            [self, job] {
                job();
                {
                    std::lock_guard lock(self->m);
                    self->painted = true;
                }
                self->cv.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(m);
        // Stop() notifies cv, so a stopped fade does not wait for a GUI thread that no longer runs
        // events.
        cv.wait(lock, [this] { return painted || stop; });
    }
};

namespace {

void RunFade(const std::shared_ptr<FadeState>& s) {
    bool up = true;
    while (!s->Stopped()) {
        const int t = s->settings->time, step = s->settings->step;
        bool ran = false;
        // The setters keep both values at 1 or more, but a step equal to or longer than the time
        // skips the sweep.
        if (t > 0 && step > 0 && step < t) {
            ran = true;
            // With t=3000 and step=60, an upward sweep has 51 frames at 0, 2, ... 100. With t=100
            // and step=30 it has 0, 30, 60 and 90, so the end is never reached.
            for (int k = up ? 0 : t; up ? k <= t : k >= 0; k += up ? step : -step) {
                s->poz = double(k) / t * 100;
                s->OnGuiThread(s, [s] { FadeState::Frame(s); });
                // This breaks only the sweep; the outer loop then sees Stopped.
                if (s->WaitStop(step))
                    break;
            }
        }
        // Without blinking one upward sweep ends the fade. Switching blinking off ends a running
        // fade after its current sweep.
        if (!s->settings->blinking)
            break;
        up = !up;
        int wait = s->settings->waitTime;
        if (!ran && wait <= 0)
            wait = 50; // nothing else to wait on: no spinning
        if (wait > 0 && s->WaitStop(wait))
            break;
    }
    // Only a fade that ran out on its own reports its end.
    if (!s->Stopped())
        s->OnGuiThread(s, [s] { FadeState::Ended(s); });
    // Set last, so Start joins only a thread that is just returning.
    s->finished = true;
}

// Every fade's thread, joined when it has finished and, at the latest, when the application ends
// (every fade is stopped first, so none waits for a GUI thread that is gone).
class FadeThreads {
public:
    static FadeThreads& Instance() {
        // A function-local static whose destructor stops and joins whatever is left at exit.
        static FadeThreads threads;
        return threads;
    }
    void Start(const std::shared_ptr<FadeState>& state) {
        std::lock_guard lock(FMutex);
        // StopAll clears FHooked, so the next Start registers the routine again.
        if (!FHooked) {
            FHooked = true;
            qAddPostRoutine([] { FadeThreads::Instance().StopAll(); });
        }
        // Every Start first joins and drops the finished workers.
        for (auto it = FThreads.begin(); it != FThreads.end();) {
            if (it->first->finished) {
                it->second.join();
                it = FThreads.erase(it);
            } else {
                ++it;
            }
        }
        FThreads.emplace_back(state, std::thread(RunFade, state));
    }
    int Running() {
        std::lock_guard lock(FMutex);
        int n = 0;
        for (const auto& entry : FThreads)
            n += !entry.first->finished;
        return n;
    }
    void StopAll() {
        std::vector<std::pair<std::shared_ptr<FadeState>, std::thread>> all;
        {
            std::lock_guard lock(FMutex);
            // The threads are swapped out under the lock and joined outside it, so FMutex is not
            // held while waiting.
            all.swap(FThreads);
            FHooked = false;
        }
        for (auto& [state, thread] : all) {
            // Stop comes before join, so a worker blocked in OnGuiThread or WaitStop returns.
            state->Stop();
            thread.join();
        }
    }
    ~FadeThreads() { StopAll(); }

private:
    std::mutex FMutex;
    std::vector<std::pair<std::shared_ptr<FadeState>, std::thread>> FThreads;
    bool FHooked = false;
};

} // namespace

void FadeTicks::Advance(int waits) {
    {
        std::lock_guard lock(FMutex);
        // Grants add up: Advance(3) before any wait lets the next three waits end at once.
        FGranted += waits;
    }
    FCv.notify_all();
}

int FadeTicks::Begun() const {
    std::lock_guard lock(FMutex);
    return FBegun;
}

bool FadeTicks::Wait(const std::function<bool()>& stopped) {
    std::unique_lock lock(FMutex);
    if (stopped())
        return true;
    ++FBegun;
    FCv.wait(lock, [&] { return FGranted > 0 || stopped(); });
    // A stop wins over a grant, and the grant is then left for another wait.
    if (stopped())
        return true;
    --FGranted;
    return false;
}

void FadeTicks::Wake() {
    // Taking the lock orders this after a waiter's check of its stop.
    { std::lock_guard lock(FMutex); }
    FCv.notify_all();
}

int TQXLabel::RunningFadeWorkers() {
    return FadeThreads::Instance().Running();
}

TQXLabel::TQXLabel(QWidget* parent) : QWidget(parent) {
    // The second background colour defaults to the palette's Button colour.
    FKolorTla2 = palette().color(QPalette::Button);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    resize(65, 19);
}

TQXLabel::TQXLabel(const QString& caption, QWidget* parent) : TQXLabel(parent) {
    FCaption = caption;
}

TQXLabel::~TQXLabel() {
    Fade_Stop();
}

void TQXLabel::SetCaption(const QString& v) {
    FCaption = v;
    updateGeometry();
    repaint();
}

void TQXLabel::SetTransparent(bool v) {
    FTransparent = v;
    repaint();
}

int TQXLabel::FadeTime() const {
    return FSettings->time;
}
void TQXLabel::SetFadeTime(int v) {
    FSettings->time = v <= 0 ? 1 : v;
}
int TQXLabel::FadeStepTime() const {
    return FSettings->step;
}
void TQXLabel::SetFadeStepTime(int v) {
    FSettings->step = v <= 0 ? 1 : v;
}
bool TQXLabel::FadeBlinking() const {
    return FSettings->blinking;
}
void TQXLabel::SetFadeBlinking(bool v) {
    FSettings->blinking = v;
    // Turning blinking on restarts the fade straight away.
    if (v)
        Fade();
}
int TQXLabel::FadeBlinkingWaitTime() const {
    return FSettings->waitTime;
}
void TQXLabel::SetFadeBlinkingWaitTime(int v) {
    FSettings->waitTime = v;
}

void TQXLabel::Fade() {
    Fade_Stop();
    auto state = std::make_shared<FadeState>();
    state->settings = FSettings;
    state->ticks = FTicks;
    state->label = this;
    // FFade is set before the worker starts, so its first Frame check finds this state.
    FFade = state;
    FadeThreads::Instance().Start(state);
}

void TQXLabel::Fade_Stop() {
    if (!FFade)
        return;
    FFade->Stop();
    // Frames of this state still queued then find FFade != state and are ignored.
    FFade.reset();
}

double TQXLabel::FadePosition() const {
    return FFade ? FFade->poz.load() : -1;
}

void TQXLabel::FadeFrame(const std::shared_ptr<FadeState>& state) {
    repaint();
    if (OnFadeFrame)
        OnFadeFrame(state->poz);
}

void TQXLabel::FadeEnded(const std::shared_ptr<FadeState>&) {
    // With FFade cleared, Fading() is false, FadePosition() is -1 and the repaint uses the label's
    // own colours.
    FFade.reset();
    repaint();
}

void TQXLabel::setVisible(bool visible) {
    // Acts only on a real change: showing a hidden blinking label starts a fade and hiding a shown
    // one stops it.
    if (FadeBlinking() && visible == isHidden()) {
        if (visible)
            Fade();
        else
            Fade_Stop();
    }
    QWidget::setVisible(visible);
}

TQXLabel::Colours TQXLabel::PaintColours() const {
    // Without a text gradient, text colour 1 is FFontColor.
    Colours c{FTypGradientuLiter != tgBrak ? FKolorLiter1 : FFontColor, FKolorLiter2, FKolorTla1, FKolorTla2};
    if (FFade) {
        const double x = FFade->poz;
        // The highlight colour at position 0 and the label's own at 100. Red channel 255 fading to
        // 128: at x=50 it is 255 + round(-63.5) = 255 - 64 = 191.
        c.t1 = MieszajKolory(KolorLiterFade1, c.t1, x, 100);
        c.t2 = MieszajKolory(KolorLiterFade2, c.t2, x, 100);
        c.b1 = MieszajKolory(KolorTlaFade1, c.b1, x, 100);
        c.b2 = MieszajKolory(KolorTlaFade2, c.b2, x, 100);
    }
    return c;
}

QImage TQXLabel::Render() const {
    // For quarter turns the image is built with width and height swapped, so it fits the widget
    // once it is turned.
    const bool turned = FObrot == ob90 || FObrot == ob270;
    const int w = turned ? height() : width(), h = turned ? width() : height();
    // qMax keeps the image at least 1×1 when the widget has no area.
    QImage img(qMax(1, w), qMax(1, h), QImage::Format_ARGB32_Premultiplied);
    // Where nothing is drawn the label is see-through exactly when it is transparent.
    img.fill(FTransparent ? QColor(Qt::transparent) : FKolorTransparentT);
    const QSize ts = CaptionTextSize(font(), FCaption, FWordWrap, w);
    // With w=100, text width 40 and offset 1, AlignRight gives x=59 and AlignHCenter gives x=30.
    const int x = FAlignment & Qt::AlignRight     ? w - ts.width() - FPrzesTekstuX
                  : FAlignment & Qt::AlignHCenter ? (w - ts.width()) / 2
                                                  : FPrzesTekstuX;
    const int y = FLayout & Qt::AlignBottom     ? h - ts.height() - FPrzesTekstuY
                  : FLayout & Qt::AlignVCenter ? (h - ts.height()) / 2
                                               : FPrzesTekstuY;
    const Colours c = PaintColours();
    {
        QPainter p(&img);
        RysujTekstGradient(p, FCaption, QRect(0, 0, w, h), x, y, c.t1, c.t2, c.b1, c.b2, FKolorTransparentL,
                           FKolorTransparentT, FTypGradientuTla, FTypGradientuLiter, FTransparent, FWordWrap,
                           font());
    }
    if (FObrot == ob0)
        return img;
    QImage turnedImg;
    ObrocBitmape(img, turnedImg, FObrot);
    return turnedImg;
}

void TQXLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
}

QSize TQXLabel::sizeHint() const {
    const QSize ts = CaptionTextSize(font(), FCaption, false, 0);
    // The unwrapped text plus the offset on both sides, transposed for quarter turns.
    const QSize s(ts.width() + 2 * FPrzesTekstuX, ts.height() + 2 * FPrzesTekstuY);
    return FObrot == ob90 || FObrot == ob270 ? s.transposed() : s;
}

} // namespace zk::widgets
