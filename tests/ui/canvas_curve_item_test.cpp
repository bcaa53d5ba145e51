// A result curve painted under a zoom: its runs in device pixels with the
// nodes that lie on a chord left out, which must leave the picture as the
// painter draws it from every node.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <gtest/gtest.h>

#include "drawing/canvas/curve_item.h"

namespace kelvara::drawing::canvas {
namespace {

double distance_to_segment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double u = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF e = p - (a + u * d);
    return std::hypot(e.x(), e.y());
}

// The distance from p to the nearest segment of the polyline.
double distance_to(QPointF p, const QPolygonF& line) {
    double best = HUGE_VAL;
    for (qsizetype i = 1; i < line.size(); ++i) best = std::min(best, distance_to_segment(p, line[i - 1], line[i]));
    return best;
}

QPolygonF sine(int nodes, double amplitude, double length) {
    QPolygonF run;
    for (int i = 0; i < nodes; ++i) {
        const double y = length * i / (nodes - 1);
        run << QPointF(amplitude * std::sin(y / length * 6.0), y);
    }
    return run;
}

TEST(CanvasCurveItem, NodesOnAChordAreLeftOutAndNoOtherNodeMoves) {
    const struct {
        const char* what;
        QPolygonF run;
        QTransform t;
        int at_most;  // kept nodes
    } cases[] = {
        {"a straight line", sine(400, 0.0, 400.0), QTransform(), 16},
        {"a gentle curve zoomed out", sine(500, 40.0, 2000.0), QTransform::fromScale(0.3, 0.3).translate(50, 9), 120},
        {"two nodes", QPolygonF(QList<QPointF>{QPointF(0, 0), QPointF(3, 7)}), QTransform::fromScale(2, 2), 2},
    };
    for (const auto& c : cases) {
        QPolygonF out;
        device_polyline(c.run, c.t, out);
        ASSERT_GE(out.size(), 2) << c.what;
        EXPECT_LE(out.size(), c.at_most) << c.what;
        EXPECT_EQ(out.front(), c.t.map(c.run.front())) << c.what;
        EXPECT_EQ(out.back(), c.t.map(c.run.back())) << c.what;
        // Kept nodes are mapped nodes of the run, in order.
        qsizetype from = 0;
        for (const QPointF& p : out) {
            while (from < c.run.size() && c.t.map(c.run[from]) != p) ++from;
            EXPECT_LT(from, c.run.size()) << c.what << ": a node that the run does not have";
        }
        for (const QPointF& p : c.run)
            EXPECT_LE(distance_to(c.t.map(p), out), CHORD_TOLERANCE_PX + 1e-9) << c.what;
    }
    // Whole-pixel corners are all kept.
    QPolygonF zigzag;
    device_polyline(QPolygonF({{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 4}, {1, 5}}), QTransform(), zigzag);
    EXPECT_EQ(zigzag.size(), 6);
}

QImage painted(CurveItem& item, const QTransform& t, bool every_node) {
    QImage image(420, 420, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(t);
    if (every_node) {
        p.setPen(item.pen());
        for (const QPolygonF& run : item.runs()) p.drawPolyline(run);
    } else {
        item.paint(&p, nullptr);
    }
    return image;
}

// The largest difference of a colour channel, and the pixels that differ.
std::pair<int, int> compare(const QImage& a, const QImage& b) {
    int largest = 0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            largest = std::max(largest, d);
            differing += d > 0 ? 1 : 0;
        }
    return {largest, differing};
}

TEST(CanvasCurveItem, AZoomedCurveLooksAsDrawnFromEveryNode) {
    const Polyline line = finite_runs([] {
        std::vector<QPointF> points;
        for (const QPointF& p : sine(501, 300.0, 1500.0)) points.push_back(p + QPointF(400, 0));
        return points;
    }());
    QColor halo(194, 91, 51, 46);
    QPen glow(halo, 5.0);
    glow.setCosmetic(true);
    glow.setCapStyle(Qt::RoundCap);
    QPen cosmetic(QColor(10, 77, 140), 1.5);
    cosmetic.setCosmetic(true);
    const QPen scaled(QColor(46, 125, 82), 1.8);
    const struct {
        const char* what;
        QTransform t;
    } views[] = {
        {"zoomed out", QTransform::fromTranslate(10, 20).scale(0.25, 0.25)},
        {"zoomed in", QTransform::fromTranslate(-300, -900).scale(1.6, 1.6)},
    };
    for (const auto& v : views) {
        for (const QPen& pen : {glow, cosmetic, scaled}) {
            CurveItem item(line, pen);
            const auto [largest, differing] = compare(painted(item, v.t, false), painted(item, v.t, true));
            // Edge pixels may shift by a few levels of coverage; a wrong
            // width or a lost node would change whole strokes.
            EXPECT_LE(largest, 40) << v.what << " pen " << pen.widthF();
            EXPECT_LT(differing, 2000) << v.what << " pen " << pen.widthF();
        }
    }
    // A view that turns the curve is painted from every node.
    CurveItem item(line, scaled);
    const QTransform turned = QTransform::fromTranslate(200, -100).rotate(30).scale(0.3, 0.3);
    EXPECT_TRUE(painted(item, turned, false) == painted(item, turned, true));
}

TEST(CanvasCurveItem, SegmentsThatCannotReachThePictureAreLeftOutWithoutChangingAPixel) {
    // A curve that leaves the picture and comes back many times.
    const Polyline line = finite_runs([] {
        std::vector<QPointF> points;
        for (const QPointF& p : sine(801, 260.0, 1600.0)) points.push_back(p + QPointF(210, -100));
        return points;
    }());
    QPen glow(QColor(194, 91, 51, 46), 5.0);
    glow.setCosmetic(true);
    glow.setCapStyle(Qt::RoundCap);
    QPen cosmetic(QColor(10, 77, 140), 1.5);
    cosmetic.setCosmetic(true);
    const QPen scaled(QColor(46, 125, 82), 1.8);
    const QTransform views[] = {
        QTransform::fromTranslate(-300, -900).scale(1.6, 1.6),
        QTransform::fromTranslate(-1500, -2400).scale(7.3, 7.3),
        QTransform::fromTranslate(-40.37, -611.81).scale(2.93, 2.93),
    };
    for (const QTransform& t : views) {
        for (const QPen& pen : {glow, cosmetic, scaled}) {
            CurveItem item(line, pen);
            // The stroke of every segment, as the item drew it before.
            QImage whole(420, 420, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::white);
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            QPen device_pen = pen;
            if (!pen.isCosmetic()) device_pen.setWidthF(pen.widthF() * t.m11());
            p.setPen(device_pen);
            bool some_left_out = false;
            for (const QPolygonF& run : item.runs()) {
                QPolygonF device;
                device_polyline(run, t, device);
                p.drawPolyline(device);
                QPainterPath within;
                some_left_out |= reaching_parts(device, QRectF(whole.rect()).adjusted(-9, -9, 9, 9), within);
            }
            p.end();
            EXPECT_TRUE(some_left_out) << t.m11();
            EXPECT_TRUE(painted(item, t, false) == whole) << t.m11() << " pen " << pen.widthF();
        }
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
