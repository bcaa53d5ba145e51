// The renders of a view's pictures off the window's thread end in one
// report each, in the view's event loop: done with an image of the
// viewport alone, cancelled when a newer render or a drop overtook them,
// failed when the build or the paint threw (an allocation refused among
// them) or there was no room for the image; none reaches a view that is
// gone.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QObject>
#include <QTransform>
#include <gtest/gtest.h>

#include "support/event_waits.h"
#include "ui/canvas/settle_render.h"

namespace kelvara::ui::canvas {
namespace {

// The viewport of a view at twice the scale, its scene's rectangle shown
// at scale 1.
RenderSpec spec_of(QSize port, qreal dpr) {
    RenderSpec spec;
    spec.port = port;
    spec.dpr = dpr;
    spec.base = QColor(Qt::white);
    spec.exposed = QRectF(QPointF(0, 0), QSizeF(port));
    return spec;
}

SceneBuild drawing() {
    return [](QGraphicsScene& scene) {
        scene.addRect(10, 10, 60, 40, QPen(Qt::darkBlue, 2.0), QColor(120, 160, 220));
    };
}

struct Report {
    unsigned generation = 0;
    PictureOutcome outcome;
};

// A receiver and the renders it heard the end of, in their order.
struct Listener {
    QObject receiver;
    std::vector<Report> reports;
    std::unique_ptr<SettleRenderer> renderer = std::make_unique<SettleRenderer>(
        receiver, [this](unsigned generation, PictureOutcome outcome) {
            reports.push_back({generation, std::move(outcome)});
        });
    // Serves the event loop until `count` renders have reported.
    bool heard(std::size_t count) {
        return kelvara::testing::wait_until([&] { return reports.size() >= count; });
    }
};

struct EndCase {
    const char* what;
    SceneBuild build;
    PictureEnd end;
    std::string reason;  // of a failure
};

TEST(SettleRender, EachRenderEndsInOneReportDoneOrFailed) {
    const EndCase cases[] = {
        {"a drawing", drawing(), PictureEnd::done, ""},
        {"an allocation refused in the build", [](QGraphicsScene&) { throw std::bad_alloc(); }, PictureEnd::failed,
         "not enough memory for the picture"},
        {"an allocation refused after items were made",
         [](QGraphicsScene& scene) {
             scene.addRect(0, 0, 5, 5);
             throw std::bad_alloc();
         },
         PictureEnd::failed, "not enough memory for the picture"},
        {"another failure of the build", [](QGraphicsScene&) { throw std::runtime_error("no section curve"); },
         PictureEnd::failed, "no section curve"},
    };
    for (const EndCase& c : cases) {
        Listener l;
        const unsigned generation = l.renderer->start(c.build, view_background(QBrush(Qt::white)),
                                                      spec_of(QSize(160, 90), 2.0));
        ASSERT_TRUE(l.heard(1)) << c.what << ": no report";
        ASSERT_TRUE(l.renderer->wait_idle(60000)) << c.what;
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(l.reports.size(), 1U) << c.what;
        const Report& r = l.reports.front();
        EXPECT_EQ(r.generation, generation) << c.what;
        EXPECT_EQ(r.outcome.end, c.end) << c.what;
        EXPECT_EQ(r.outcome.reason, c.reason) << c.what;
        // The picture is of the viewport, in its device pixels, whatever
        // window holds it.
        if (c.end == PictureEnd::done) {
            EXPECT_EQ(r.outcome.image.size(), QSize(320, 180)) << c.what;
            EXPECT_EQ(r.outcome.image.devicePixelRatio(), 2.0) << c.what;
        } else {
            EXPECT_TRUE(r.outcome.image.isNull()) << c.what;
        }
    }
}

TEST(SettleRender, ARenderOvertakenOrDroppedEndsCancelled) {
    Listener l;
    const RenderSpec spec = spec_of(QSize(120, 80), 1.0);
    const unsigned first = l.renderer->start(drawing(), view_background(QBrush(Qt::white)), spec);
    const unsigned second = l.renderer->start(drawing(), view_background(QBrush(Qt::white)), spec);
    ASSERT_TRUE(l.heard(2));
    ASSERT_EQ(l.reports.size(), 2U);
    std::vector<PictureEnd> ends(2);
    for (const Report& r : l.reports) {
        ASSERT_TRUE(r.generation == first || r.generation == second);
        ends[r.generation == first ? 0 : 1] = r.outcome.end;
    }
    EXPECT_EQ(ends[0], PictureEnd::cancelled) << "the render overtaken";
    EXPECT_EQ(ends[1], PictureEnd::done) << "the newest render";

    const unsigned dropped = l.renderer->start(drawing(), view_background(QBrush(Qt::white)), spec);
    l.renderer->drop();
    ASSERT_TRUE(l.heard(3));
    EXPECT_EQ(l.reports.back().generation, dropped);
    EXPECT_EQ(l.reports.back().outcome.end, PictureEnd::cancelled) << "the render dropped";
    EXPECT_TRUE(l.reports.back().outcome.image.isNull());
}

TEST(SettleRender, AViewGoneHearsNothing) {
    auto l = std::make_unique<Listener>();
    l->renderer->start(drawing(), view_background(QBrush(Qt::white)), spec_of(QSize(120, 80), 1.0));
    ASSERT_TRUE(l->renderer->wait_idle(60000));
    std::vector<Report>* heard = &l->reports;
    const std::size_t before = heard->size();
    l->renderer.reset();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(heard->size(), before) << "a report reached a renderer that is gone";
}

// A render's brush shares its data with no brush of the window thread's,
// whatever the brush, and paints as the brush it was copied from.
TEST(SettleRender, ARendersBrushIsItsOwnAndTheSame) {
    QLinearGradient gradient(0, 0, 10, 10);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::darkBlue);
    QBrush turned(QColor(200, 10, 10), Qt::Dense4Pattern);
    turned.setTransform(QTransform().rotate(30));
    const struct {
        const char* what;
        QBrush brush;
    } cases[] = {
        {"a solid colour", QBrush(Qt::white)},
        {"no brush", QBrush()},
        {"a gradient", QBrush(gradient)},
        {"a turned pattern", turned},
    };
    for (const auto& c : cases) {
        const QBrush window_copy = c.brush;
        ASSERT_FALSE(window_copy.isDetached()) << c.what << ": the copy should share its data to begin with";
        const QBrush own = own_brush(window_copy);
        EXPECT_TRUE(own.isDetached()) << c.what;
        EXPECT_EQ(own, c.brush) << c.what;
        EXPECT_EQ(own.transform(), c.brush.transform()) << c.what;
    }
}

// The bytes a picture asks an address-space limit for are those of the
// viewport's pixels.
TEST(SettleRender, APictureAsksForTheViewportsPixelsOnly) {
    EXPECT_EQ(picture_bytes(spec_of(QSize(640, 480), 1.0)), 640U * 480U * 4U);
    EXPECT_EQ(picture_bytes(spec_of(QSize(640, 480), 1.5)), 960U * 720U * 4U);
    EXPECT_EQ(picture_bytes(spec_of(QSize(0, 480), 2.0)), 0U);
}

}  // namespace
}  // namespace kelvara::ui::canvas
