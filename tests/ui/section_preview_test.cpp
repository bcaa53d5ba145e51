// The section preview view: its look, its fixed size hint, fitting the
// picture with a 3 % margin, the ignored wheel and the placeholder message.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/sections/registry.h"
#include "section_scene_support.h"
#include "ui/canvas/section_preview.h"

namespace {

using namespace kelvara;
using kelvara::ui::canvas::section_drawing::SectionPreview;
using ui::test::items_of;
using ui::test::params_of;

// The scale the view applies, equal in x and y.
double scale_of(const SectionPreview& view) {
    // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_DOUBLE_EQ(view.transform().m11(), view.transform().m22());
    return view.transform().m11();
}

TEST(SectionPreview, ADisplayOnlyWhiteBox) {
    SectionPreview view;
    EXPECT_EQ(view.minimumSize(), QSize(220, 240));
    EXPECT_EQ(view.objectName(), "PlotSurface");
    EXPECT_EQ(view.backgroundBrush().color(), QColor("#FFFFFF"));
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.dragMode(), QGraphicsView::NoDrag);
    EXPECT_FALSE(view.isInteractive());
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
    // The scene is the view's own picture, so the tests below can add items to it directly,
    // without draw().
    EXPECT_EQ(view.scene(), &view.picture());
    // A new view is empty, and a resize fits nothing.
    view.resize(300, 300);
    // A hidden widget gets its resize event only when it is shown, so the resize above takes
    // effect here.
    view.show();
    QApplication::processEvents();
    EXPECT_TRUE(view.picture().items().isEmpty());
    EXPECT_TRUE(view.transform().isIdentity());
}

TEST(SectionPreview, FitsThePictureWithThreePercentMargin) {
    SectionPreview view;
    view.resize(400, 300);
    // Without a pen the item's bounding box is exactly 1000 x 400; an outline would widen it and
    // shift the expected scale.
    view.picture().addRect(QRectF(-500.0, -200.0, 1000.0, 400.0), QPen(Qt::NoPen));
    view.show();
    QApplication::processEvents();
    view.resize(404, 304);  // every resize refits
    QApplication::processEvents();
    // 1060 × 460 into the viewport less Qt's own 2-pixel fit margin.
    const QRect vp = view.viewport()->rect();
    // The margin is 3 % of the longer side, 30 on each side, hence 1000 + 60 and 400 + 60. The
    // smaller ratio wins so that both directions fit: with a viewport of 404 x 304, 400 / 1060 =
    // 0.377 against 300 / 460 = 0.652.
    const double expected = std::min((vp.width() - 4) / 1060.0, (vp.height() - 4) / 460.0);
    EXPECT_NEAR(scale_of(view), expected, 1e-9);
    const QPointF centre = view.mapToScene(vp.center());
    // The tolerance is two viewport pixels turned into scene units, about 5.3 at a scale of 0.377.
    EXPECT_NEAR(centre.x(), 0.0, 2.0 / expected);
    EXPECT_NEAR(centre.y(), 0.0, 2.0 / expected);
    // A larger box scales up at once.
    view.resize(800, 600);
    QApplication::processEvents();
    EXPECT_GT(scale_of(view), expected * 1.5);
}

TEST(SectionPreview, FlatPicturesKeepTheTransform) {
    SectionPreview view;
    view.resize(300, 300);
    view.draw("round", params_of("round_concrete", "SI"), "round_concrete", "SI");
    const QTransform before = view.transform();
    view.picture().clear();
    // Without a pen the line's bounding box is 500 wide and 0 high, so no scale can be worked out
    // from its height.
    view.picture().addLine(QLineF(0.0, 0.0, 500.0, 0.0), QPen(Qt::NoPen));
    view.resize(350, 300);
    QApplication::processEvents();
    EXPECT_EQ(view.transform(), before);
}

TEST(SectionPreview, TheWheelNeitherZoomsNorScrolls) {
    SectionPreview view;
    view.resize(300, 300);
    view.draw("round", params_of("round_concrete", "SI", {{"num_bars", 8}}), "round_concrete", "SI");
    const QTransform before = view.transform();
    // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the viewport,
    // which is where a scroll area receives wheel input.
    QWheelEvent wheel(QPointF(150, 150), view.mapToGlobal(QPoint(150, 150)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked accepted beforehand, so that the false below comes from the handling. An ignored
    // wheel event passes on to the parent widget, so a scroll area around the preview can still
    // scroll.
    wheel.setAccepted(true);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(view.transform(), before);
}

TEST(SectionPreview, SizeHintNeverFollowsTheDrawing) {
    SectionPreview view;
    // The two diameters differ by a factor of 10000. A plain QGraphicsView derives its hint from
    // the scene rectangle, which would let the picture move the layout around it.
    view.draw("round", params_of("round_concrete", "SI", {{"diameter", 50000.0}}), "round_concrete", "SI");
    EXPECT_EQ(view.sizeHint(), QSize(250, 300));
    view.draw("round", params_of("round_concrete", "SI", {{"diameter", 5.0}}), "round_concrete", "SI");
    EXPECT_EQ(view.sizeHint(), QSize(250, 300));
}

TEST(SectionPreview, PlaceholderMessageIsCentredFaintAndScaled) {
    SectionPreview view;
    view.resize(300, 300);
    view.show_empty();
    QList<QGraphicsItem*> items = view.picture().items();
    ASSERT_EQ(items.size(), 1);
    auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(items[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Enter the section dimensions to see the preview.");
    EXPECT_EQ(text->brush().color(), QColor("#6F7B85"));
    EXPECT_EQ(text->font().family(), "Segoe UI");
    EXPECT_EQ(text->font().pointSize(), 8);
    EXPECT_NEAR(text->sceneBoundingRect().center().x(), 0.0, 1e-9);
    EXPECT_NEAR(text->sceneBoundingRect().center().y(), 0.0, 1e-9);
    // It fills the box's width less the margin, like a drawing.
    const double w = text->sceneBoundingRect().width();
    // 1.06 is the text's width with 3 % on either side, and 4 the fit margin of 2 pixels at both
    // edges: a text 200 wide in a viewport of 300 gives 296 / 212 = 1.396.
    EXPECT_NEAR(scale_of(view), (view.viewport()->width() - 4) / (w * 1.06), 1e-6);
    // An empty message leaves the box blank and the transform alone.
    const QTransform before = view.transform();
    view.show_empty(QString());
    EXPECT_TRUE(view.picture().items().isEmpty());
    EXPECT_EQ(view.transform(), before);
}

TEST(SectionPreview, DrawingsReplaceTheWholePictureAndFaultsShowTheirMessage) {
    SectionPreview view;
    view.resize(300, 300);
    auto out = view.draw("round", params_of("round_concrete", "SI", {{"num_bars", 8}}), "round_concrete", "SI");
    EXPECT_TRUE(out.drawn);
    // A scene's automatic rectangle grows with its items and never shrinks, so it has to be set
    // anew for each picture, or it would keep the extent of an earlier, larger one.
    EXPECT_EQ(view.picture().sceneRect(), view.picture().itemsBoundingRect());
    out = view.draw("round", params_of("round_concrete", "SI", {{"tr_dia_file", "abc"}}), "round_concrete", "SI");
    EXPECT_FALSE(out.drawn);
    EXPECT_EQ(items_of(view.picture()).texts, std::vector<QString>{"Check the transverse reinforcement size."});
    // The default parameters of this type give nothing to draw, and the message is the same as
    // that of show_empty().
    const core::Section blank{.type_key = "steel_h_strong", .params = params_of("steel_h_strong", "SI")};
    out = view.draw(blank, "SI");
    EXPECT_EQ(out.message, "Enter the section dimensions to see the preview.");
}

TEST(SectionPreview, PicturesOfTheBox) {
    QDir().mkpath(QStringLiteral(KELVARA_BINARY_DIR "/screens"));
    SectionPreview view;
    view.resize(SectionPreview::HINT);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.draw("rect", params_of("rect_concrete", "US", {{"pattern", "rect"}, {"n_x", 4}, {"bundle", "b2"}}),
              "rect_concrete", "US");
    QApplication::processEvents();
    const QImage drawing = view.grab().toImage();
    ASSERT_TRUE(drawing.save(QStringLiteral(KELVARA_BINARY_DIR "/screens/section_preview.png")));
    view.show_empty();
    QApplication::processEvents();
    const QImage empty = view.grab().toImage();
    ASSERT_TRUE(empty.save(QStringLiteral(KELVARA_BINARY_DIR "/screens/section_preview_empty.png")));
    // The drawing fills the box: its centre is concrete, not the white field.
    EXPECT_NE(drawing.pixelColor(drawing.width() / 2, drawing.height() / 2 + 15), QColor(Qt::white));
    EXPECT_NE(drawing, empty);
}

}  // namespace
