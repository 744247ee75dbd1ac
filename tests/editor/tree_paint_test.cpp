// Painting of the command tree: name boxes, summaries, Comment rows, through the delegate alone
// and through the real view.

#include "editor/tree_delegate.h"
#include "editor/tree_model.h"
#include "editor/tree_view.h"
#include "editor_test_app.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace zk::editor;

namespace {

const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kMarker = qRgb(0, 200, 0); // background the painting must not reach

TWszystkieDane PaintSample() {
    TWszystkieDane d;
    TPolecenie key;
    key.kl.typ = tkKey;
    key.kl.k_Key = TKey{112, 59};
    key.expanded = true;
    TWarunek w;
    w.typ = twIfVar;
    w.iv_Nazwa = QStringLiteral("licznik");
    key.war.append(w);
    TRozkaz r;
    r.typ = trCzekaj;
    r.cz_CzasMS = 5;
    key.rozk.append(r);
    d.Pol.append(key);

    TPolecenie comment;
    comment.kl.typ = tkKoment;
    comment.kl.kom_Tekst = QStringLiteral("Sekcja\tA");
    comment.expanded = true;
    comment.rozk.append(r); // children of a Comment are ordinary items
    d.Pol.append(comment);
    return d;
}

struct Canvas {
    QImage image{400, 24, QImage::Format_RGB32};
    Canvas() { image.fill(kMarker); }
};

QStyleOptionViewItem optionFor(const QRect& rect, bool selected) {
    QStyleOptionViewItem opt;
    opt.rect = rect;
    opt.font = QApplication::font();
    opt.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::StateFlag(0));
    opt.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    opt.decorationSize = QSize(16, 16);
    opt.showDecorationSelected = false;
    return opt;
}

bool isGrayText(QRgb c) {
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) < 230;
}

class TreePaintTest : public ::testing::Test {
protected:
    void SetUp() override { zk::test::EnsureApp(); }

    // Paints one item through the delegate into a fresh canvas.
    QImage paint(const QModelIndex& idx, bool selected, const QRect& rect = QRect(0, 0, 300, 20)) {
        Canvas c;
        QPainter p(&c.image);
        delegate.paint(&p, optionFor(rect, selected), idx);
        p.end();
        return c.image;
    }
    int stripLeft(const QModelIndex& idx, const QRect& rect = QRect(0, 0, 300, 20)) {
        return delegate.textRect(optionFor(rect, false), idx).left();
    }
    static int nameBoxWidth(const QString& name, bool bold) {
        QFont f = QApplication::font();
        f.setPointSize(8);
        f.setBold(bold);
        return QFontMetrics(f).horizontalAdvance(name) + 6;
    }

    TWszystkieDane d = PaintSample();
    TreeModel model{&d};
    TreeDelegate delegate;
};

// A larger tree font (a larger system font) draws the name and the summary larger in proportion,
// twice the 8 and 7 points at twice the standard 9 points, and the row grows with them.
TEST_F(TreePaintTest, TextSizesFollowALargerTreeFont) {
    const QModelIndex idx = model.FindCommandNode(0);
    QStyleOptionViewItem standard = optionFor(QRect(0, 0, 600, 40), true);
    standard.font.setPointSizeF(9);
    QStyleOptionViewItem large = standard;
    large.font.setPointSizeF(18);
    const QSize s = delegate.sizeHint(standard, idx), l = delegate.sizeHint(large, idx);
    QFont name = large.font;
    name.setPointSizeF(16);
    name.setBold(true);
    EXPECT_GE(l.width() - 22, 2 * (s.width() - 22) - 4);
    EXPECT_GE(l.height(), QFontMetrics(name).height()); // the row holds the larger name

    // The navy name box of the selected item is as wide as the name at 16 points, bold.
    const int boxW = QFontMetrics(name).horizontalAdvance(QStringLiteral("Key")) + 6;
    QImage img(600, 40, QImage::Format_RGB32);
    img.fill(kMarker);
    QPainter p(&img);
    delegate.paint(&p, large, idx);
    p.end();
    const int left = delegate.textRect(large, idx).left();
    EXPECT_EQ(img.pixel(left + boxW - 1, 0), kNavy);
    EXPECT_EQ(img.pixel(left + boxW, 0), kWhite);
}

TEST_F(TreePaintTest, NameBoxColoursByStateAndKind) {
    struct Case {
        QModelIndex idx;
        QString name;
        bool bold;
        QRgb kind;
    };
    const Case cases[] = {{model.FindCommandNode(0), "Key", true, qRgb(0, 0, 0)},
                          {model.FindConditionNode(0, 0), "IfVar", false, qRgb(0, 0, 128)},
                          {model.FindActionNode(0, 0), "Delay", false, qRgb(128, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const int left = stripLeft(c.idx);
        const int boxW = nameBoxWidth(c.name, c.bold);
        ASSERT_GT(left, 0);

        // Selected: a navy box exactly text width + 6 wide, with white text in it.
        const QImage sel = paint(c.idx, true);
        EXPECT_EQ(sel.pixel(left, 0), kNavy);
        EXPECT_EQ(sel.pixel(left + boxW - 1, 0), kNavy);
        EXPECT_EQ(sel.pixel(left + boxW, 0), kWhite);
        EXPECT_EQ(sel.pixel(left - 1, 0), kMarker); // left of the strip belongs to the icon
        int whiteInBox = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < left + boxW; ++x)
                whiteInBox += qRed(sel.pixel(x, y)) > 160; // white text, antialiased over navy
        EXPECT_GT(whiteInBox, 5);

        // Not selected: a white box with text in the kind's colour.
        const QImage plain = paint(c.idx, false);
        EXPECT_EQ(plain.pixel(left, 0), kWhite);
        int kindColoured = 0, navy = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < left + boxW; ++x) {
                const QRgb px = plain.pixel(x, y);
                navy += px == kNavy && c.kind != kNavy;
                if (px == kWhite)
                    continue;
                // Antialiased text in colour k over white: k plus a share of white in every channel.
                const int r = qRed(px), g = qGreen(px), b = qBlue(px);
                const bool match = c.kind == qRgb(0, 0, 0)     ? (r == g && g == b)
                                   : c.kind == qRgb(0, 0, 128) ? (r == g && b > r)
                                                               : (g == b && r > g);
                kindColoured += match && std::min({r, g, b}) < 160;
            }
        EXPECT_GT(kindColoured, 5);
        EXPECT_EQ(navy, 0);
    }
}

TEST_F(TreePaintTest, CurrentNodeIsNavyEvenWhenNotSelected) {
    const QModelIndex act = model.FindActionNode(0, 0);
    QPersistentModelIndex current = act;
    delegate.setCurrentNodeFn([&current] { return QModelIndex(current); });
    const int left = stripLeft(act);
    EXPECT_EQ(paint(act, false).pixel(left, 0), kNavy);
    // Another item stays white.
    const QModelIndex cond = model.FindConditionNode(0, 0);
    EXPECT_EQ(paint(cond, false).pixel(stripLeft(cond), 0), kWhite);
    // A rebuild invalidates the current node: nothing is painted as current any more.
    model.rebuild();
    EXPECT_EQ(paint(model.FindActionNode(0, 0), false).pixel(left, 0), kWhite);
}

TEST_F(TreePaintTest, SummaryIsGrayRightOfTheBoxClippedToTheStrip) {
    const QModelIndex act = model.FindActionNode(0, 0);
    const int left = stripLeft(act);
    const int boxRight = left + nameBoxWidth("Delay", false);
    auto grayColumns = [](const QImage& img, int from, int to) {
        int first = -1, last = -1;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < img.height(); ++y)
                if (isGrayText(img.pixel(x, y))) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return std::pair{first, last};
    };

    const QImage img = paint(act, false);
    const auto [first, last] = grayColumns(img, boxRight, 300);
    ASSERT_GE(first, boxRight + 8); // 8 pixels after the box
    EXPECT_LE(first, boxRight + 10);
    // The strip is white up to the row's right edge and nothing is painted beyond it.
    EXPECT_EQ(img.pixel(299, 0), kWhite);
    EXPECT_EQ(img.pixel(300, 0), kMarker);
    EXPECT_EQ(img.pixel(299, 20), kMarker);

    // Painted from the data on every paint: a longer value reaches further right.
    d.Pol[0].rozk[0].cz_CzasMS = 50000;
    const auto [first2, last2] = grayColumns(paint(act, false), boxRight, 300);
    EXPECT_EQ(first2, first);
    EXPECT_GT(last2, last + 10);

    // A narrow row clips the summary to the strip.
    const QRect narrow(0, 0, boxRight + 20, 20);
    const QImage clipped = paint(act, false, narrow);
    for (int y = 0; y < 24; ++y)
        for (int x = narrow.right() + 1; x < 400; ++x)
            ASSERT_EQ(clipped.pixel(x, y), kMarker) << x << "," << y;
}

TEST_F(TreePaintTest, CommentRowGradientAndCurrent) {
    const QModelIndex com = model.FindCommandNode(1);
    ASSERT_TRUE(model.IsCommentNode(com));
    const QRect row(0, 0, 300, 20);
    Canvas c;
    {
        QPainter p(&c.image);
        delegate.DrawCommentRow(&p, row, QApplication::font(), com, false);
    }
    // Top row exactly gray, each row lighter, the bottom one step short of white.
    EXPECT_EQ(c.image.pixel(299, 0), qRgb(128, 128, 128));
    EXPECT_EQ(c.image.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(c.image.pixel(299, 19), qRgb(249, 249, 249));
    for (int y = 1; y < 20; ++y)
        EXPECT_GT(qRed(c.image.pixel(299, y)), qRed(c.image.pixel(299, y - 1)));
    EXPECT_EQ(c.image.pixel(299, 20), kMarker);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            black += qRed(c.image.pixel(x, y)) < 40;
    EXPECT_GT(black, 5);
    // Text starts 2 pixels from the left.
    for (int y = 0; y < 20; ++y)
        EXPECT_GT(qRed(c.image.pixel(1, y)), 100);

    // Current: navy with white text.
    Canvas s;
    {
        QPainter p(&s.image);
        delegate.DrawCommentRow(&p, row, QApplication::font(), com, true);
    }
    EXPECT_EQ(s.image.pixel(299, 0), kNavy);
    EXPECT_EQ(s.image.pixel(299, 19), kNavy);
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            white += s.image.pixel(x, y) == kWhite;
    EXPECT_GT(white, 5);
}

TEST_F(TreePaintTest, CommentTabsAreExpanded) {
    // "Sekcja\tA" with the tab expanded puts the A well right of the word.
    const QModelIndex com = model.FindCommandNode(1);
    auto lastDark = [&](const QString& text) {
        d.Pol[1].kl.kom_Tekst = text;
        Canvas c;
        QPainter p(&c.image);
        delegate.DrawCommentRow(&p, QRect(0, 0, 400, 20), QApplication::font(), com, true);
        p.end();
        int last = -1;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 20; ++y)
                if (c.image.pixel(x, y) != kNavy)
                    last = x;
        return last;
    };
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int spaced = lastDark("Sekcja A");
    const int tabbed = lastDark("Sekcja\tA");
    EXPECT_GT(tabbed, spaced + QFontMetrics(bold).horizontalAdvance(' '));
    // "&" is shown as typed, not taken as the mark of an underlined letter.
    EXPECT_GT(lastDark("A&B"), lastDark("AB") + QFontMetrics(bold).horizontalAdvance('&') / 2);
}

// Through the real view: Comment rows cover the indentation and the image, the current item is
// navy without being selected, and strips reach the right edge of the viewport.
TEST_F(TreePaintTest, ViewPaintsWholeCommentRowsAndCurrentItem) {
    CommandTreeView view;
    view.setModel(&model);
    QPersistentModelIndex current;
    view.treeDelegate()->setCurrentNodeFn([&current] { return QModelIndex(current); });
    view.resize(320, 200);
    view.show();
    view.rebuild();
    ASSERT_TRUE(view.isExpanded(model.FindCommandNode(1)));

    auto grab = [&] { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QModelIndex com = model.FindCommandNode(1);
    const QRect comRect = view.visualRect(com);
    ASSERT_TRUE(comRect.isValid());
    const int vw = view.viewport()->width();

    QImage img = grab();
    EXPECT_EQ(img.pixel(0, comRect.top()), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(vw - 1, comRect.top()), qRgb(128, 128, 128));
    EXPECT_GT(qRed(img.pixel(vw - 1, comRect.bottom())), 240);
    EXPECT_LT(qRed(img.pixel(vw - 1, comRect.bottom())), 255);

    // Its child is an ordinary strip: white to the right edge.
    const QModelIndex child = model.FindActionNode(1, 0);
    const QRect childRect = view.visualRect(child);
    EXPECT_EQ(img.pixel(vw - 1, childRect.top()), kWhite);

    // The current Comment is navy over the whole row without being selected.
    current = com;
    view.viewport()->update();
    img = grab();
    EXPECT_FALSE(view.selectionModel()->isSelected(com));
    EXPECT_EQ(img.pixel(0, comRect.top()), kNavy);
    EXPECT_EQ(img.pixel(vw - 1, comRect.bottom()), kNavy);

    // A current action: navy name box at the start of its text area.
    const QModelIndex act = model.FindActionNode(0, 0);
    current = act;
    img = grab();
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.rect = view.visualRect(act);
    opt.font = view.font();
    opt.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
    opt.widget = &view;
    const int left = view.treeDelegate()->textRect(opt, act).left();
    EXPECT_EQ(img.pixel(left, opt.rect.top()), kNavy);
    EXPECT_EQ(img.pixel(vw - 1, opt.rect.top()), kWhite);

    // A selected item: only its strip is marked, its indentation keeps the view's background.
    const QModelIndex cond = model.FindConditionNode(0, 0);
    current = QModelIndex();
    view.selectionModel()->setCurrentIndex(cond, QItemSelectionModel::ClearAndSelect);
    img = grab();
    const QRect condRect = view.visualRect(cond);
    opt.rect = condRect;
    EXPECT_EQ(img.pixel(view.treeDelegate()->textRect(opt, cond).left(), condRect.top()), kNavy);
    EXPECT_EQ(img.pixel(2, condRect.top()), view.viewport()->palette().color(QPalette::Base).rgb());

    // Wider view: the strips follow the new right edge.
    view.resize(480, 200);
    img = grab();
    EXPECT_EQ(img.pixel(view.viewport()->width() - 1, comRect.top()), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(view.viewport()->width() - 1, opt.rect.top()), kWhite);
}

} // namespace
