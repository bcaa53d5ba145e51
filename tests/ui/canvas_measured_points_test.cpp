// The measured points of a load test in the result panels, one item per
// panel: its picture against that of a dot item per point (the same to the
// pixel while few dots are in view, alike to a pixel when many are thinned),
// its bounds, and the tool tip of the dot under the pointer.
#include <functional>

#include <QGraphicsEllipseItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "canvas_result_fixture.h"
#include "canvas_test_support.h"
#include "drawing/canvas/measured_points.h"
#include "drawing/canvas/result_panels.h"
#include "support/load_test_levels.h"

namespace kelvara::drawing::canvas {
namespace {

// A pile of 40 one-metre nodes, three load cases, and `levels` load-test
// levels of 40-row profiles shown in the graphs.
struct MeasuredChart {
    explicit MeasuredChart(int levels) {
        kelvara::testing::add_load_test_levels(project, levels);
        for (int i = 0; i < 3; ++i) results.push_back(test::result(i + 1, 40, 0.004 * (i + 1)));
    }
    DrawOutput draw(QGraphicsScene& scene) const {
        return draw_result_panels(scene, {.project = &project, .results = &results}, {"y", "moment"});
    }
    core::Project project;
    std::vector<core::runs::LoadCaseResult> results;
};

// The scene with each MeasuredPoints replaced by a dot item per point, in
// its place among the other items.
void one_item_per_dot(QGraphicsScene& scene) {
    for (MeasuredPoints* m : test::items_of<MeasuredPoints>(scene)) {
        for (std::size_t i = 0; i < m->size(); ++i) {
            auto* dot = new QGraphicsEllipseItem(dot_rect(m->centre(i)));
            dot->setPen(QPen(QColor("#1A1A1A"), 1.0));
            dot->setBrush(QColor("#E8B23A"));
            scene.addItem(dot);
            dot->stackBefore(m);
        }
        scene.removeItem(m);
        delete m;
    }
}

// The scene drawn whole into an image of its fit, as a report figure is.
QImage rendered(QGraphicsScene& scene, const DrawOutput& out) {
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(), out.fit->rect);
    return image;
}

// The pixels of a that have no pixel of like colour (each channel within
// 96) at most one pixel away in b.
int unmatched(const QImage& a, const QImage& b) {
    const auto like = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= 96 && std::abs(qGreen(p) - qGreen(q)) <= 96 &&
               std::abs(qBlue(p) - qBlue(q)) <= 96;
    };
    int count = 0;
    for (int y = 1; y + 1 < a.height(); ++y)
        for (int x = 1; x + 1 < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) found = like(p, b.pixel(x + dx, y + dy));
            if (!found) ++count;
        }
    return count;
}

TEST(CanvasMeasuredPoints, EachPanelHoldsItsDotsInOneItemBoundedAsTheDotItems) {
    const MeasuredChart chart(3);
    QGraphicsScene one;
    chart.draw(one);
    const auto items = test::items_of<MeasuredPoints>(one);
    ASSERT_EQ(items.size(), 2U) << "one for the deflection panel, one for the moment panel";
    for (const MeasuredPoints* m : items) EXPECT_EQ(m->size(), 3U * 40U);
    QGraphicsScene dots;
    chart.draw(dots);
    one_item_per_dot(dots);
    EXPECT_EQ(one.itemsBoundingRect(), dots.itemsBoundingRect());
    EXPECT_TRUE(test::all_finite(one));
}

TEST(CanvasMeasuredPoints, FewDotsInViewArePaintedAsDotItemsPaintThem) {
    const MeasuredChart chart(3);
    QGraphicsScene one;
    const DrawOutput out = chart.draw(one);
    ASSERT_TRUE(out.fit);
    QGraphicsScene dots;
    chart.draw(dots);
    one_item_per_dot(dots);
    EXPECT_TRUE(test::picture(one, out) == test::picture(dots, out)) << "in the view";
    EXPECT_TRUE(rendered(one, out) == rendered(dots, out)) << "into an image";
}

TEST(CanvasMeasuredPoints, ManyDotsInViewAreThinnedToAPictureAlikeToAPixel) {
    const MeasuredChart chart(400);
    QGraphicsScene one;
    const DrawOutput out = chart.draw(one);
    ASSERT_TRUE(out.fit);
    for (const MeasuredPoints* m : test::items_of<MeasuredPoints>(one)) ASSERT_GT(m->size(), DOTS_DRAWN_WHOLE);
    QGraphicsScene dots;
    chart.draw(dots);
    one_item_per_dot(dots);
    QGraphicsScene bare;
    chart.draw(bare);
    for (MeasuredPoints* m : test::items_of<MeasuredPoints>(bare)) delete m;
    using Pictures = std::function<QImage(QGraphicsScene&)>;
    const Pictures in_view = [&](QGraphicsScene& s) { return test::picture(s, out); };
    const Pictures into_image = [&](QGraphicsScene& s) { return rendered(s, out); };
    for (const Pictures& picture : {in_view, into_image}) {
        const QImage thinned = picture(one);
        const QImage whole = picture(dots);
        // The pixels the dots ink: those the picture without them has of
        // another colour.
        const int inked = unmatched(whole, picture(bare));
        ASSERT_GT(inked, 5000);
        // A dot drawn over itself many times darkens the smoothed edge of
        // the one kept for them all, a sliver here and there.
        EXPECT_LT(unmatched(thinned, whole), inked / 100);
        EXPECT_LT(unmatched(whole, thinned), inked / 100);
    }
}

TEST(CanvasMeasuredPoints, ARedrawnChartPaintsWhatItsLastPaintThinnedWithoutGoingOverTheDotsAgain) {
    const MeasuredChart chart(400);
    QGraphicsScene first;
    const DrawOutput out = chart.draw(first);
    ASSERT_TRUE(out.fit);
    const std::size_t panels = test::items_of<MeasuredPoints>(first).size();
    ASSERT_EQ(panels, 2U);
    const std::size_t before = dot_thinnings_here();
    const QImage painted = rendered(first, out);
    ASSERT_EQ(dot_thinnings_here(), before + panels) << "the dots in view are thinned";
    // Each redraw of the chart makes its items anew, over the same rows.
    QGraphicsScene again;
    chart.draw(again);
    EXPECT_TRUE(rendered(again, out) == painted);
    EXPECT_EQ(dot_thinnings_here(), before + panels) << "the same picture again";
    // A picture of another size keeps other dots.
    QImage part(700, 450, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    QPainter painter(&part);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    again.render(&painter, QRectF(), out.fit->rect);
    painter.end();
    EXPECT_EQ(dot_thinnings_here(), before + 2 * panels);
}

TEST(CanvasMeasuredPoints, TheToolTipNamesTheTopmostDotUnderThePointer) {
    QGraphicsScene scene;
    // Placed a tenth of a scene unit per value, two per depth, from x = 30.
    const auto rows = std::make_shared<const DotRows>(dot_rows({{-300, 0}, {100, 0}, {120, 0.5}}));
    MeasuredPoints* m = add_measured_points(scene, rows, {30, 0.1, 2}, [](std::size_t i) { return QString::number(i); });
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->centre(2), QPointF(42, 1));
    EXPECT_EQ(add_measured_points(scene, std::make_shared<const DotRows>(), {}, {}), nullptr) << "no rows, no item";
    const auto hover = [&](QPointF at) {
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setScenePos(at);
        move.setButtons(Qt::NoButton);
        QCoreApplication::sendEvent(&scene, &move);
        return m->toolTip();
    };
    const std::pair<QPointF, QString> cases[] = {
        {{1, 1}, "0"}, {{20, 0}, ""}, {{40, 0}, "2"}, {{38, -1}, "1"}, {{44.5, 2}, "2"}, {{0, 3.2}, ""},
    };
    for (const auto& [at, tip] : cases) EXPECT_EQ(hover(at), tip) << at.x() << " " << at.y();
    EXPECT_EQ(m->dot_at({0, 3.0}), std::optional<std::size_t>(0)) << "the outline counts";
    EXPECT_TRUE(m->contains({40, 0}));
    EXPECT_FALSE(m->contains({20, 0}));
}

}  // namespace
}  // namespace kelvara::drawing::canvas
