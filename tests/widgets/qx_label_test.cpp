// The gradient label: its default look, rotation, transparency, the accelerator, and fading run
// by a worker thread with every repaint on the GUI thread.
#include "gui_support.h"

#include "widgets/qx_label.h"

#include <QFontMetrics>

using namespace zk::widgets;

namespace {

class Label : public ::testing::Test {
protected:
    void SetUp() override { zk::guitest::EnsureApp(); }
};

// Bold navy caption on a vertical gradient from gray at the top to the button face at the bottom.
TEST_F(Label, DefaultLookAndTheFontColourWithoutATextGradient) {
    TQXLabel l(QStringLiteral("Tytuł"), nullptr);
    EXPECT_EQ(l.size(), QSize(65, 19));
    EXPECT_TRUE(l.font().bold());
    l.resize(100, 20);
    l.SetKolorLiter1(Qt::green); // no effect without a text gradient
    const QImage img = l.Render();
    EXPECT_EQ(img.pixelColor(99, 0), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(99, 19), GradientStep(QColor(128, 128, 128), l.KolorTla2(), 19, 20));
    bool navy = false, green = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            navy = navy || img.pixelColor(x, y) == QColor(0, 0, 128);
            green = green || img.pixelColor(x, y) == QColor(Qt::green);
        }
    EXPECT_TRUE(navy);
    EXPECT_FALSE(green);
    EXPECT_EQ(l.PaintColours().t1, QColor(0, 0, 128));
}

// Turned by 270 degrees on a 25 x 105 label, centred: the caption runs upwards, in the middle.
TEST_F(Label, ACaptionTurnedBy270RunsUpwards) {
    TQXLabel l(QStringLiteral("Autor"), nullptr);
    l.resize(25, 105);
    l.SetObrot(ob270);
    l.SetAlignment(Qt::AlignHCenter);
    l.SetLayout(Qt::AlignVCenter);
    l.SetFontColor(Qt::white);
    const QImage img = l.Render();
    ASSERT_EQ(img.size(), QSize(25, 105));
    int top = 105, bottom = -1;
    for (int y = 0; y < 105; ++y)
        for (int x = 0; x < 25; ++x)
            if (img.pixelColor(x, y) == QColor(Qt::white)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0);
    EXPECT_LE(std::abs((top + bottom) / 2 - 52), 3) << top << ".." << bottom;
    // Upwards: the same caption unturned starts with "A" on the left; turned, its first letter is
    // at the bottom. The turned image, turned back clockwise, is the unturned caption.
    TQXLabel flat(QStringLiteral("Autor"), nullptr);
    flat.resize(105, 25);
    flat.SetAlignment(Qt::AlignHCenter);
    flat.SetLayout(Qt::AlignVCenter);
    flat.SetFontColor(Qt::white);
    QImage back;
    ObrocBitmape(img, back, ob90);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), flat.Render().convertToFormat(QImage::Format_RGB32));
}

// A transparent label without a background gradient shows its parent; only the text is drawn.
TEST_F(Label, TransparentLabelsShowTheirParent) {
    QWidget parent;
    parent.resize(120, 40);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::cyan);
    parent.setPalette(pal);
    auto* l = new TQXLabel(QStringLiteral("Tekst"), &parent);
    l->setGeometry(10, 10, 100, 20);
    l->SetTypGradientuTla(tgBrak);
    l->SetTransparent(true);
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(108, 12), QColor(Qt::cyan));
    int navy = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 110; ++x)
            navy += shot.pixelColor(x, y) == QColor(0, 0, 128);
    EXPECT_GT(navy, 5);
}

// "&" marks the accelerator: "&Plik" shows "Plik" with the P underlined, "&&" one "&".
TEST_F(Label, AnAmpersandUnderlinesTheNextCharacter) {
    TQXLabel marked(QStringLiteral("&Plik"), nullptr), plain(QStringLiteral("Plik"), nullptr);
    for (TQXLabel* l : {&marked, &plain}) {
        l->resize(80, 20);
        l->SetTypGradientuTla(tgBrak);
        l->SetKolorTla1(Qt::white);
    }
    const QImage a = marked.Render(), b = plain.Render();
    EXPECT_NE(a, b); // the underline
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_LT(differing, 40); // only the underline, not a shifted "&Plik"
    TQXLabel twice(QStringLiteral("a&&b"), nullptr);
    EXPECT_EQ(twice.sizeHint().width(),
              QFontMetrics(twice.font()).boundingRect(QStringLiteral("a&b")).width() + 2);
}

TEST_F(Label, WritingTimesOfZeroStoresOne) {
    TQXLabel l;
    l.SetFadeTime(0);
    l.SetFadeStepTime(-5);
    EXPECT_EQ(l.FadeTime(), 1);
    EXPECT_EQ(l.FadeStepTime(), 1);
}

// 3000 / 60 scaled down: 51 frames from the highlight colours to the normal ones, then the end.
TEST_F(Label, AFadeShowsItsFramesAndEnds) {
    TQXLabel l(QStringLiteral("Uwaga"), nullptr);
    l.resize(80, 20);
    l.SetFadeTime(300);
    l.SetFadeStepTime(6);
    std::vector<double> frames;
    std::vector<TQXLabel::Colours> colours;
    l.OnFadeFrame = [&](double x) {
        frames.push_back(x);
        colours.push_back(l.PaintColours());
    };
    l.Fade();
    EXPECT_TRUE(l.Fading());
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return !l.Fading(); }, 20000));
    ASSERT_EQ(frames.size(), 51u);
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 100);
    EXPECT_EQ(colours.front().t1, l.KolorLiterFade1);
    EXPECT_EQ(colours.front().b1, l.KolorTlaFade1);
    EXPECT_EQ(colours.back().t1, QColor(0, 0, 128));
    EXPECT_EQ(colours.back().b1, l.KolorTla1());
    EXPECT_EQ(l.PaintColours().b1, l.KolorTla1());

    // A step not below the time: no frames, the fade ends at once.
    frames.clear();
    l.SetFadeStepTime(300);
    l.Fade();
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return !l.Fading(); }, 20000));
    EXPECT_TRUE(frames.empty());
}

// Fade during a fade starts from the beginning; stopping keeps the last frame and ends the worker,
// which paints nothing more however far the clock goes on.
TEST_F(Label, FadeRestartsAndStopStops) {
    TQXLabel l(QStringLiteral("Uwaga"), nullptr);
    l.SetFadeTime(2000);
    l.SetFadeStepTime(20);
    auto ticks = std::make_shared<FadeTicks>();
    l.SetFadeTicks(ticks);
    std::vector<double> frames;
    l.OnFadeFrame = [&](double x) { frames.push_back(x); };
    l.Fade();
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return ticks->Begun() == 1; }));
    ticks->Advance(2);
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return ticks->Begun() == 3; }));
    EXPECT_EQ(frames, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(l.FadePosition(), 2);

    frames.clear();
    l.Fade();
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return ticks->Begun() == 4; }));
    EXPECT_EQ(frames, std::vector<double>{0});
    ASSERT_TRUE(zk::guitest::WaitFor([] { return TQXLabel::RunningFadeWorkers() == 1; })); // the first one ended

    l.Fade_Stop();
    EXPECT_FALSE(l.Fading());
    EXPECT_EQ(l.FadePosition(), -1);
    ticks->Advance(10);
    ASSERT_TRUE(zk::guitest::WaitFor([] { return TQXLabel::RunningFadeWorkers() == 0; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frames, std::vector<double>{0}); // no frame after the stop
    EXPECT_EQ(ticks->Begun(), 4);
}

// A blinking label fades while shown; hidden, its worker stops; shown again, a new fade starts.
// A step not below the time with no pause still waits between the rounds instead of spinning.
TEST_F(Label, BlinkingFollowsVisibility) {
    QWidget parent;
    auto* l = new TQXLabel(QStringLiteral("Uwaga"), &parent);
    l->SetFadeTime(100);
    l->SetFadeStepTime(10);
    l->SetFadeBlinkingWaitTime(10);
    auto ticks = std::make_shared<FadeTicks>();
    l->SetFadeTicks(ticks);
    parent.show();
    l->SetFadeBlinking(true);
    EXPECT_TRUE(l->Fading());
    l->hide();
    EXPECT_FALSE(l->Fading());
    l->show();
    EXPECT_TRUE(l->Fading());
    // The first worker ended; the second showed its first frame and waits for the next.
    ASSERT_TRUE(zk::guitest::WaitFor([&] { return TQXLabel::RunningFadeWorkers() == 1 && ticks->Begun() == 1; }))
        << TQXLabel::RunningFadeWorkers() << " workers, " << ticks->Begun() << " waits";

    l->SetFadeStepTime(100);
    l->SetFadeBlinkingWaitTime(0);
    std::vector<double> frames;
    l->OnFadeFrame = [&](double x) { frames.push_back(x); };
    l->Fade();
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(zk::guitest::WaitFor([&] { return ticks->Begun() == 1 + round; })) << round;
        EXPECT_TRUE(l->Fading());
        ticks->Advance();
    }
    EXPECT_TRUE(frames.empty());
    l->Fade_Stop();
    EXPECT_TRUE(zk::guitest::WaitFor([] { return TQXLabel::RunningFadeWorkers() == 0; }));
}

// Freed while fading, often: every worker ends and no frame reaches a freed label.
TEST_F(Label, DeletingFadingLabelsIsClean) {
    constexpr int kLabels = 1000;
    std::vector<int> frames(kLabels), framesAtDelete(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        auto* l = new TQXLabel(QStringLiteral("x"), nullptr);
        l->SetFadeTime(20);
        l->SetFadeStepTime(1);
        l->SetFadeBlinking(i % 2 == 0);
        l->OnFadeFrame = [&frames, i](double) { ++frames[size_t(i)]; };
        l->Fade();
        if (i % 7 == 0)
            QCoreApplication::processEvents(); // let some frames through
        framesAtDelete[size_t(i)] = frames[size_t(i)];
        delete l;
    }
    ASSERT_TRUE(zk::guitest::WaitFor([] { return TQXLabel::RunningFadeWorkers() == 0; }, 20000))
        << TQXLabel::RunningFadeWorkers() << " workers still running";
    QCoreApplication::sendPostedEvents(); // whatever the workers asked for last
    EXPECT_EQ(frames, framesAtDelete);
}

} // namespace
