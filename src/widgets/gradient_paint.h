#pragma once
// Painting of captions over gradients, on images: gradient fills, colour blending, the text mask
// that leaves a gradient only where the letters are, aligned text, and turning an image by a
// quarter. The gradient label and the command tree's Comment rows draw through these.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace zk::widgets {

enum TTypGradientu { tgBrak, tgPoziomy, tgPionowy };
enum TBMPObrot { ob0, ob90, ob180, ob270 };

// Row k (vertical) or column k (horizontal) of n gets c1 + round(k * (c2 - c1) / n) per channel,
// halves to even: row 0 is colour 1, the last row one step short of colour 2. Equal colours fill.
void GradientPionowy(QImage& image, const QColor& c1, const QColor& c2);
void GradientPoziomy(QImage& image, const QColor& c1, const QColor& c2);
// The colour of row k of n in such a gradient.
QColor GradientStep(const QColor& c1, const QColor& c2, int k, int n);

// a + round((b - a) / maximum * position) per channel, halves to even; a when maximum is 0.
QColor MieszajKolory(const QColor& a, const QColor& b, double position, double maximum);

// Text drawing flags as the captions use them: tabs expanded, "&" marks the accelerator, clipped to
// the rectangle; words broken when `wrap`.
int CaptionTextFlags(bool wrap);
// The size of `text` in `font` with those flags (within `width` when wrapping).
QSize CaptionTextSize(const QFont& font, const QString& text, bool wrap, int width);

// Onto `target`: a mask filled with `fill` with the text drawn in `textColour` at (x, y) inside
// `rect`; where the mask is `keyColour` (the letters, when `keyTransparent`) the target keeps its
// pixels, everywhere else it takes the mask's. Letters are drawn without smoothing so that the
// mask holds exactly the two colours.
void RysujMaskeTekstu(QImage& target, const QRect& rect, const QString& text, bool wrap, const QColor& keyColour,
                      bool keyTransparent, const QColor& fill, const QColor& textColour, int y, int x,
                      const QFont& font);

// The whole drawing of a caption into `rect` of `canvas`: the background (gradient or plain), the
// text in a plain colour or through a gradient, at (x, y) or centred when both are -1.
// With `transparent` and a plain background only the text is drawn.
void RysujTekstGradient(QPainter& canvas, const QString& text, const QRect& rect, int x, int y, const QColor& t1,
                        const QColor& t2, const QColor& b1, const QColor& b2, const QColor& keyL,
                        const QColor& keyT, TTypGradientu background, TTypGradientu textKind, bool transparent,
                        bool wrap, const QFont& font);

// Plain text aligned in `rect`: horizontal 0 left (+dx), 1 centred, 2 right (-dx), other 0;
// vertical likewise with dy; clipped to `rect` when `clip`.
void RysujTekstWProstokacie(QPainter& canvas, const QRect& rect, const QString& text, int horizontal,
                            int vertical, int dx, int dy, bool clip);

QRect PrzesunProstokat(const QRect& rect, const QPoint& by);

// `target` := `source` turned: ob90 clockwise, ob180, ob270 counter-clockwise (reads upwards);
// ob0 copies. Both keep the source's pixel format.
void ObrocBitmape(const QImage& source, QImage& target, TBMPObrot obrot);

} // namespace zk::widgets
