/*
 * Paints two-colour gradients, captions and rotated bitmaps into images and painters. GradientStep
 * computes the colour of one band, and GradientPionowy and GradientPoziomy fill rows or columns
 * with it. RysujTekstGradient builds the background image, lays a gradient cut to the letters over
 * it by colour keying, and draws the result onto the canvas. In that keying, RysujMaskeTekstu
 * draws unantialiased text in a key colour and KeyOut clears pixels of a key colour. Measuring and
 * drawing text share CaptionTextFlags, so measured sizes match what is drawn.
 */
#include "widgets/gradient_paint.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace zk::widgets {

namespace {

int Channel(int a, int b, double k, double n) {
    // Example: a=0, b=255, n=4, k=3 gives 191.25, which rounds to 191. The gradient loops stop at
    // k = n-1, so the last band never reaches b exactly.
    return std::clamp(int(a + std::nearbyint(k * (b - a) / n)), 0, 255); // halves to even
}

bool SameRgb(const QColor& a, const QColor& b) {
    return a.rgb() == b.rgb();
}

// The working format of every image here: 32-bit, with an alpha channel for transparency.
QImage NewImage(int w, int h, const QColor& fill) {
    // Negative sizes give an empty image instead of a failed allocation.
    QImage img(qMax(0, w), qMax(0, h), QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Pixels of `key` become transparent.
void KeyOut(QImage& img, const QColor& key) {
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // key.rgb() is opaque, and an opaque premultiplied pixel has the same value as its plain
    // colour, so only opaque pixels of exactly that colour match; 0 is fully transparent.
    const QRgb k = key.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == k)
                line[x] = 0;
    }
}

} // namespace

QColor GradientStep(const QColor& c1, const QColor& c2, int k, int n) {
    // Equal colours and an empty image both give a plain c1, without any division by n.
    if (n <= 0 || SameRgb(c1, c2))
        return QColor(c1.rgb());
    return QColor(Channel(c1.red(), c2.red(), k, n), Channel(c1.green(), c2.green(), k, n),
                  Channel(c1.blue(), c2.blue(), k, n));
}

void GradientPionowy(QImage& image, const QColor& c1, const QColor& c2) {
    const int n = image.height();
    for (int k = 0; k < n; ++k) {
        const QRgb c = GradientStep(c1, c2, k, n).rgb();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(k));
        // 32-bit images take the fast path of filling the scan line; other depths go through
        // setPixel.
        if (image.depth() == 32)
            std::fill(line, line + image.width(), c);
        else
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, k, c);
    }
}

// Column k gets the colour of step k of n, where n is the width, pixel by pixel whatever the image
// depth.
void GradientPoziomy(QImage& image, const QColor& c1, const QColor& c2) {
    const int n = image.width();
    for (int k = 0; k < n; ++k) {
        const QRgb c = GradientStep(c1, c2, k, n).rgb();
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(k, y, c);
    }
}

QColor MieszajKolory(const QColor& a, const QColor& b, double position, double maximum) {
    // The division happens before the multiplication by `position`. With a=0, b=200, maximum=4 and
    // position=1, the channel is 50.
    if (maximum == 0)
        return a;
    auto ch = [&](int x, int y) { return std::clamp(int(x + std::nearbyint((y - x) / maximum * position)), 0, 255); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

int CaptionTextFlags(bool wrap) {
    return Qt::TextShowMnemonic | Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QSize CaptionTextSize(const QFont& font, const QString& text, bool wrap, int width) {
    const QFontMetrics fm(font);
    // Unwrapped text is measured against a practically unbounded width; wrapped text gets at least
    // 1 pixel of width.
    return fm.boundingRect(QRect(0, 0, wrap ? qMax(1, width) : 100000, 100000),
                           Qt::AlignLeft | Qt::AlignTop | CaptionTextFlags(wrap), text)
        .size();
}

namespace {
void DrawCaptionText(QPainter& p, const QRect& r, const QString& text, bool wrap) {
    p.save();
    // Clipping to `r` keeps wrapped or overlong text inside its own box.
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop | CaptionTextFlags(wrap), text);
    p.restore();
}
} // namespace

void RysujMaskeTekstu(QImage& target, const QRect& rect, const QString& text, bool wrap, const QColor& keyColour,
                      bool keyTransparent, const QColor& fill, const QColor& textColour, int y, int x,
                      const QFont& font) {
    // Antialiasing is turned off below so every mask pixel is exactly `fill` or `textColour`;
    // blended edge colours would escape the key match.
    QImage mask = NewImage(rect.width(), rect.height(), fill);
    {
        QPainter p(&mask);
        QFont f = font;
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.setPen(textColour);
        DrawCaptionText(p, QRect(x, y, rect.width(), rect.height()), text, wrap);
    }
    const QRgb key = keyColour.rgb();
    for (int my = 0; my < mask.height(); ++my) {
        const int ty = rect.top() + my;
        // Mask rows and columns outside `target` are skipped, so `rect` may stick out of the
        // target on any side.
        if (ty < 0 || ty >= target.height())
            continue;
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(my));
        for (int mx = 0; mx < mask.width(); ++mx) {
            const int tx = rect.left() + mx;
            if (tx < 0 || tx >= target.width())
                continue;
            if (!(keyTransparent && m[mx] == key))
                target.setPixel(tx, ty, m[mx]);
        }
    }
}

void RysujTekstGradient(QPainter& canvas, const QString& text, const QRect& rect, int x, int y, const QColor& t1,
                        const QColor& t2, const QColor& b1, const QColor& b2, const QColor& keyL,
                        const QColor& keyT, TTypGradientu background, TTypGradientu textKind, bool transparent,
                        bool wrap, const QFont& font) {
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    // (-1, -1) asks for centring: with w=100 and text 40 wide, x is 30. Any other pair is taken as
    // canvas coordinates and made relative to `rect`.
    if (x == -1 && y == -1) {
        const QSize ts = CaptionTextSize(font, text, wrap, w);
        x = (w - ts.width()) / 2;
        y = (h - ts.height()) / 2;
    } else {
        x -= rect.left();
        y -= rect.top();
    }
    // The background.
    QImage b3 = NewImage(w, h, b1);
    if (background == tgPoziomy)
        GradientPoziomy(b3, b1, b2);
    else if (background == tgPionowy)
        GradientPionowy(b3, b1, b2);
    // Fills with the text gradient, then lets RysujMaskeTekstu overwrite every non-letter pixel
    // with keyT while leaving the keyL letter pixels as gradient. KeyOut clears keyT, so only the
    // letters are drawn over b3. Any gradient pixel equal to keyT is cleared as well.
    if (textKind != tgBrak) {
        // The gradient, cut to the letters: T everywhere else, then only the letters go over.
        QImage b1img = NewImage(w, h, t1);
        if (textKind == tgPoziomy)
            GradientPoziomy(b1img, t1, t2);
        else
            GradientPionowy(b1img, t1, t2);
        RysujMaskeTekstu(b1img, QRect(0, 0, w, h), text, wrap, keyL, true, keyT, keyL, y, x, font);
        KeyOut(b1img, keyT);
        QPainter p(&b3);
        p.drawImage(0, 0, b1img);
    } else {
        QPainter p(&b3);
        p.setFont(font);
        p.setPen(t1);
        DrawCaptionText(p, QRect(x, y, w, h), text, wrap);
    }
    if (transparent) {
        // Seen through: the plain background's colour (a gradient's two equal colours too).
        const QColor key = background == tgBrak || SameRgb(b1, b2) ? b1 : QColor(Qt::white);
        KeyOut(b3, key);
    }
    canvas.drawImage(rect.topLeft(), b3);
}

void RysujTekstWProstokacie(QPainter& canvas, const QRect& rect, const QString& text, int horizontal,
                            int vertical, int dx, int dy, bool clip) {
    const QFontMetrics fm(canvas.font());
    const QSize ts = fm.size(Qt::TextExpandTabs | Qt::TextSingleLine, text);
    // 0 aligns to the left plus dx, 1 centres, 2 aligns to the right minus dx, and any other value
    // puts the text at x 0 of the canvas. The y coordinate follows the same rule for `vertical`.
    const int x = horizontal == 0   ? rect.left() + dx
                  : horizontal == 1 ? rect.left() + (rect.width() - ts.width()) / 2
                  : horizontal == 2 ? rect.left() + rect.width() - ts.width() - dx
                                    : 0;
    const int y = vertical == 0   ? rect.top() + dy
                  : vertical == 1 ? rect.top() + (rect.height() - ts.height()) / 2
                  : vertical == 2 ? rect.top() + rect.height() - ts.height() - dy
                                  : 0;
    canvas.save();
    if (clip)
        canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.drawText(QRect(x, y, ts.width(), ts.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    canvas.restore();
}

QRect PrzesunProstokat(const QRect& rect, const QPoint& by) {
    return rect.translated(by);
}

void ObrocBitmape(const QImage& source, QImage& target, TBMPObrot obrot) {
    // A null source leaves `target` unchanged.
    if (source.isNull())
        return;
    const int ws = source.width(), hs = source.height();
    // Converted so that pixel() and setPixel() behave the same for every input format; `target` is
    // converted back to the source's format at the end.
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    QImage dst;
    switch (obrot) {
    case ob90:
        dst = QImage(hs, ws, QImage::Format_ARGB32);
        // Turns clockwise: the result's top-left pixel, (0,0), takes the source's bottom-left
        // pixel, (0, hs-1).
        for (int y = 0; y < ws; ++y)
            for (int x = 0; x < hs; ++x)
                dst.setPixel(x, y, src.pixel(y, hs - 1 - x));
        break;
    case ob180:
        dst = QImage(ws, hs, QImage::Format_ARGB32);
        for (int y = 0; y < hs; ++y)
            for (int x = 0; x < ws; ++x)
                dst.setPixel(x, y, src.pixel(ws - 1 - x, hs - 1 - y));
        break;
    case ob270:
        dst = QImage(hs, ws, QImage::Format_ARGB32);
        // Turns counter-clockwise: the result's (0,0) takes the source's top-right pixel, (ws-1,
        // 0).
        for (int y = 0; y < ws; ++y)
            for (int x = 0; x < hs; ++x)
                dst.setPixel(x, y, src.pixel(ws - 1 - y, x));
        break;
    case ob0:
        dst = src;
        break;
    }
    target = dst.convertToFormat(source.format());
}

} // namespace zk::widgets
