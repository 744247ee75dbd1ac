/*
 * Rescales windows by num/den. ScaleWindow handles the window and then each descendant that is not
 * a window of its own through ScaleOne, which scales fonts, size limits and hand-placed geometry.
 * The singleton keeps the current and the previous percentage. SetSkala undoes the old scale and
 * applies the new one to each top-level window, then NotifyStorages tells its TQXStorage children.
 */
#include "formstate/form_scale.h"

#include "formstate/qx_storage.h"
#include "formstate/skala_formy_edit_form.h"

#include <QApplication>
#include <QLayout>

#include <cmath>

namespace zk::formstate {

namespace {

int Scaled(int v, int num, int den) {
    return int(std::lround(double(v) * num / den));
}

QSize ScaledSize(QSize s, int num, int den) {
    // QWIDGETSIZE_MAX means no limit and is kept, so an open maximum never becomes a finite one.
    auto one = [&](int v) { return v >= QWIDGETSIZE_MAX ? v : Scaled(v, num, den); };
    return {one(s.width()), one(s.height())};
}

// The widget's own font, scaled when it sets its own size (others inherit the scaled size).
void ScaleFont(QWidget* w, int num, int den, bool force) {
    QFont f = w->font();
    // Only a window's font (force) or a font with its own size set is scaled; children that
    // inherit get the scaled size from their parent, and scaling them too would scale twice.
    if (!force && !(w->testAttribute(Qt::WA_SetFont) && (f.resolveMask() & QFont::SizeResolved)))
        return;
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, Scaled(f.pixelSize(), num, den)));
    else
        f.setPointSizeF(qMax(1.0, f.pointSizeF() * num / den));
    w->setFont(f);
}

void ScaleOne(QWidget* w, int num, int den, bool isWindow) {
    ScaleFont(w, num, den, isWindow);
    const QSize minS = w->minimumSize(), maxS = w->maximumSize();
    // Limits still at their defaults are left alone.
    if (minS != QSize(0, 0) || maxS != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        w->setMinimumSize(ScaledSize(minS, num, den));
        w->setMaximumSize(ScaledSize(maxS, num, den));
    }
    if (isWindow) {
        w->resize(ScaledSize(w->size(), num, den));
        return;
    }
    // A widget no layout places keeps its place in proportion.
    const QWidget* parent = w->parentWidget();
    if (parent && !parent->layout() && !w->isWindow())
        w->setGeometry(Scaled(w->x(), num, den), Scaled(w->y(), num, den), Scaled(w->width(), num, den),
                       Scaled(w->height(), num, den));
}

} // namespace

void ScaleWindow(QWidget* window, int num, int den) {
    if (!window || num == den || num <= 0 || den <= 0)
        return;
    ScaleOne(window, num, den, true);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->isWindow())
            ScaleOne(w, num, den, false);
}

void NotifyStorages(QWidget* form) {
    for (TQXStorage* s : form->findChildren<TQXStorage*>(Qt::FindDirectChildrenOnly))
        s->EmitAfterZmianaSkali();
}

TGlobalnaSkalaFormy& TGlobalnaSkalaFormy::Instance() {
    static TGlobalnaSkalaFormy scale;
    return scale;
}

void TGlobalnaSkalaFormy::SetSkala(int value) {
    // E.g. -1 becomes 65535 and is clamped to 400; 30 is raised to 50.
    int v = int(quint16(value));
    FSkala = qBound(kMin, v, kMax);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QWidget* w = windows[i];
        const Qt::WindowType type = w->windowType();
        if ((type != Qt::Window && type != Qt::Dialog) || qobject_cast<TSkalaFormyEditForm*>(w))
            continue;
        // Two passes through 100 % instead of one ratio new/old: from 150 to 200, a width of 300
        // goes 300 -> 200 -> 400, rounded at each pass.
        ScaleWindow(w, 100, FSkalaOld);
        ScaleWindow(w, FSkala, 100);
        NotifyStorages(w);
    }
    FSkalaOld = FSkala;
}

void TGlobalnaSkalaFormy::SkalujOkno(QWidget* form) {
    ScaleWindow(form, FSkala, 100);
    NotifyStorages(form);
}

} // namespace zk::formstate
