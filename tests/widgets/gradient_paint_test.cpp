// The painting helpers on images: exact gradient rows and columns, the rotations' pixel formulas,
// the text mask, blending.
#include "gui_support.h"

#include "widgets/gradient_paint.h"

using namespace zk::widgets;

namespace {

class Paint : public ::testing::Test {
protected:
    void SetUp() override { zk::guitest::EnsureApp(); }
};

TEST_F(Paint, GradientsStepPerRowAndColumnOneStepShortOfTheEnd) {
    QImage v(3, 4, QImage::Format_ARGB32);
    GradientPionowy(v, QColor(0, 0, 0), QColor(255, 100, 10));
    // c1 + round(k * (c2 - c1) / 4), halves to even: 0, 63.75, 127.5, 191.25 -> 0, 64, 128, 191.
    const QColor rows[] = {{0, 0, 0}, {64, 25, 2}, {128, 50, 5}, {191, 75, 8}};
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(v.pixelColor(x, k), rows[k]) << k;
    QImage h(4, 2, QImage::Format_ARGB32);
    GradientPoziomy(h, QColor(200, 0, 0), QColor(0, 0, 200));
    const QColor cols[] = {{200, 0, 0}, {150, 0, 50}, {100, 0, 100}, {50, 0, 150}};
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(h.pixelColor(k, y), cols[k]) << k;
    // Halves to even: 1 * (5 - 0) / 2 = 2.5 -> 2; 3 * 5 / 2 = 7.5 -> 8 with n = 2 and 10.
    EXPECT_EQ(GradientStep(QColor(0, 0, 0), QColor(5, 15, 0), 1, 2), QColor(2, 8, 0));
    QImage same(2, 2, QImage::Format_ARGB32);
    GradientPionowy(same, QColor(9, 9, 9), QColor(9, 9, 9));
    EXPECT_EQ(same.pixelColor(1, 1), QColor(9, 9, 9));
}

// The Comment rows of the command tree: gray towards white.
TEST_F(Paint, GradientRowsRoundHalvesToEven) {
    const QColor gray(128, 128, 128), white(255, 255, 255);
    struct Case {
        int k, n, expected;
    } cases[] = {{0, 20, 128}, {19, 20, 249}, {1, 2, 192}, {1, 254, 128}, {3, 254, 130}, {253, 254, 254}};
    for (const Case& c : cases)
        EXPECT_EQ(GradientStep(gray, white, c.k, c.n),
                  QColor(c.expected, c.expected, c.expected))
            << c.k << "/" << c.n;
    EXPECT_EQ(GradientStep(white, white, 5, 10), white);
}

TEST_F(Paint, BlendingGoesFromTheFirstColourToTheSecond) {
    const QColor a(255, 0, 0), b(0, 0, 255);
    EXPECT_EQ(MieszajKolory(a, b, 0, 100), a);
    EXPECT_EQ(MieszajKolory(a, b, 100, 100), b);
    // (b - a) / 4 * 1 per channel: 50, 25 and 12.5, which goes to the even 12.
    EXPECT_EQ(MieszajKolory(QColor(0, 0, 0), QColor(200, 100, 50), 1, 4), QColor(50, 25, 12));
    EXPECT_EQ(MieszajKolory(QColor(0, 0, 0), QColor(200, 100, 54), 1, 4), QColor(50, 25, 14)); // 13.5
    EXPECT_EQ(MieszajKolory(a, b, 30, 0), a);
}

// Source 3 x 2, every pixel different:   a b c
//                                        d e f
TEST_F(Paint, RotationsFollowTheirPixelFormulas) {
    QImage src(3, 2, QImage::Format_RGB32);
    const QRgb px[2][3] = {{0xff000001, 0xff000002, 0xff000003}, {0xff000004, 0xff000005, 0xff000006}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, px[y][x]);
    auto rows = [](const QImage& img) {
        QString s;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x)
                s += QChar(u'a' + int(img.pixel(x, y) & 0xff) - 1);
            s += u'/';
        }
        return s;
    };
    QImage dst;
    ObrocBitmape(src, dst, ob90); // clockwise: the left column, bottom first, becomes the top row
    EXPECT_EQ(rows(dst), "da/eb/fc/");
    ObrocBitmape(src, dst, ob180);
    EXPECT_EQ(rows(dst), "fed/cba/");
    ObrocBitmape(src, dst, ob270); // counter-clockwise: reads upwards
    EXPECT_EQ(rows(dst), "cf/be/ad/");
    EXPECT_EQ(dst.format(), QImage::Format_RGB32);
}

// The mask leaves the target's pixels where the letters are and the fill everywhere else.
TEST_F(Paint, TheTextMaskKeepsTheGradientOnlyUnderTheLetters) {
    QFont font;
    font.setPixelSize(14);
    QImage target(40, 20, QImage::Format_ARGB32_Premultiplied);
    GradientPoziomy(target, QColor(0, 0, 255), QColor(255, 255, 0));
    const QImage before = target;
    const QColor keyL(128, 0, 0), fill(0, 128, 0);
    RysujMaskeTekstu(target, QRect(0, 0, 40, 20), QStringLiteral("HI"), false, keyL, true, fill, keyL, 2, 2, font);
    int kept = 0, filled = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            if (target.pixel(x, y) == before.pixel(x, y))
                ++kept;
            else if (target.pixelColor(x, y) == fill)
                ++filled;
            else
                ADD_FAILURE() << "pixel " << x << "," << y << " is neither the gradient nor the fill";
        }
    EXPECT_GT(kept, 10);             // the letters
    EXPECT_GT(filled, 40 * 20 / 2);  // the rest
    EXPECT_EQ(target.pixelColor(39, 19), fill);
}

TEST_F(Paint, GradientTextOverAGradientAndTransparentPlainBackgrounds) {
    QFont font;
    font.setPixelSize(14);
    QImage canvas(60, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::yellow);
    QPainter p(&canvas);
    RysujTekstGradient(p, QStringLiteral("MM"), QRect(10, 0, 40, 20), -1, -1, Qt::red, Qt::red, Qt::gray,
                       Qt::gray, QColor(128, 0, 0), QColor(0, 128, 0), tgBrak, tgPionowy, true, false, font);
    p.end();
    // Outside the rectangle nothing changed; inside, the plain background is seen through and only
    // the letters (red through the text gradient) are drawn.
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const QColor c = canvas.pixelColor(x, y);
            if (c == QColor(Qt::red))
                ++red;
            else
                EXPECT_EQ(c, QColor(Qt::yellow)) << x << "," << y;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(PrzesunProstokat(QRect(1, 2, 3, 4), QPoint(10, 20)), QRect(11, 22, 3, 4));
}

} // namespace
