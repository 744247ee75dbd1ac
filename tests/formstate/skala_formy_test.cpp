// The scale dialog: the slider in tens, live rescaling through the main storage, Anuluj restoring,
// the close box keeping the choice.
#include "gui_support.h"

#include "formstate/form_scale.h"
#include "formstate/qx_storage_xml.h"
#include "formstate/skala_formy_edit_form.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace zk::formstate;

namespace {

class SkalaTest : public ::testing::Test {
protected:
    void SetUp() override {
        zk::guitest::EnsureApp();
        owned = std::make_unique<QWidget>(); // after the application exists
        window = owned.get();
        window->resize(400, 200);
        storage = new TQXStorageXml(window);
        storage->SetMainDataStorage(true);
        window->show();
    }
    void TearDown() override { TGlobalnaSkalaFormy::Instance().Reset(); }
    // Opens the dialog for `s`, lets `act` work on it, and returns SkalaFormy_Edytuj's result.
    bool Edit(TQXStorage* s, const std::function<void(TSkalaFormyEditForm*)>& act) {
        bool done = false;
        zk::guitest::AnswerNextModal<TSkalaFormyEditForm>(act, &done);
        const bool ok = s->SkalaFormy_Edytuj();
        EXPECT_TRUE(done);
        return ok;
    }
    std::unique_ptr<QWidget> owned;
    QWidget* window = nullptr;
    TQXStorageXml* storage = nullptr;
};

TEST_F(SkalaTest, OpensInTensAndAnulujBringsBackTheOldScale) {
    storage->SetSkalaFormy(125);
    const QSize at125 = window->size();
    EXPECT_FALSE(Edit(storage, [&](TSkalaFormyEditForm* d) {
        EXPECT_EQ(d->windowTitle(), "Skalowanie formy");
        EXPECT_EQ(d->tbSkala->minimum(), 5);
        EXPECT_EQ(d->tbSkala->maximum(), 40);
        EXPECT_EQ(d->tbSkala->value(), 12);
        EXPECT_EQ(d->lSkala->text(), "120%");
        EXPECT_EQ(window->size(), at125); // nothing changes before the slider moves
        const QSize own = d->size();
        d->bb200->click();
        EXPECT_EQ(d->lSkala->text(), "200%");
        EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 200);
        EXPECT_EQ(window->size(), QSize(800, 400));
        EXPECT_EQ(d->size(), own); // the dialog itself never changes size
        QTest::keyClick(d->tbSkala, Qt::Key_Escape);
    }));
    EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 125);
    EXPECT_EQ(window->size(), at125);
}

// The slider's tick marks stand only at its two ends (50 % and 400 %): counted on the drawn slider,
// in the band below its groove.
TEST_F(SkalaTest, TheSliderHasTicksOnlyAtItsEnds) {
    TSkalaFormyEditForm form;
    form.Ustaw(storage);
    QSlider* slider = form.tbSkala;
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
    // Columns with a tick are those whose lowest rows differ from the slider's background.
    auto ticks = [slider] {
        const QImage img = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = img.pixel(0, img.height() - 1);
        int marks = 0;
        bool inMark = false;
        for (int x = 0; x < img.width(); ++x) {
            bool tick = false;
            for (int y = img.height() - 4; y < img.height(); ++y)
                tick = tick || img.pixel(x, y) != background;
            marks += tick && !inMark;
            inMark = tick;
        }
        return marks;
    };
    EXPECT_EQ(ticks(), 2);
    // The same slider with a tick at every step shows them all: the count above sees ticks.
    slider->setTickInterval(1);
    EXPECT_EQ(ticks(), slider->maximum() - slider->minimum() + 1);
}

TEST_F(SkalaTest, OkAndTheCloseBoxKeepTheChosenScale) {
    EXPECT_TRUE(Edit(storage, [](TSkalaFormyEditForm* d) {
        d->bb50->click();
        QTest::keyClick(d->bb50, Qt::Key_Return);
    }));
    EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 50);
    EXPECT_EQ(window->size(), QSize(200, 100));
    EXPECT_FALSE(Edit(storage, [](TSkalaFormyEditForm* d) {
        d->tbSkala->setValue(30);
        d->close();
    }));
    EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 300);
}

// For a storage that is not the main one only the slider and its text move.
TEST_F(SkalaTest, ANonMainStorageChangesNoWindow) {
    QWidget other;
    auto* s = new TQXStorageXml(&other);
    EXPECT_TRUE(Edit(s, [](TSkalaFormyEditForm* d) {
        d->bb200->click();
        EXPECT_EQ(d->lSkala->text(), "200%");
        d->bbOK->click();
    }));
    EXPECT_EQ(TGlobalnaSkalaFormy::Instance().Skala(), 100);
    EXPECT_EQ(window->size(), QSize(400, 200));
}

} // namespace
