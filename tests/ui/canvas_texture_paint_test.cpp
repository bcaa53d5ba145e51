// How a soil texture paints: the marks of lines only are stroked and not
// filled (a fill of lines inks nothing and costs the most of a repaint of
// many layers), with pixels the same as the filled and stroked path gives,
// at the zooms a reader meets and far out, where a layer is a pixel thin.
#include <string>
#include <vector>

#include <QGraphicsScene>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyleOptionGraphicsItem>

#include "canvas_test_support.h"
#include "drawing/canvas/soil_texture.h"

namespace kelvara::drawing::canvas {
namespace {

// A paint device that keeps, for each path drawn on it, whether it was
// drawn with a brush.
class PathLog : public QPaintDevice {
public:
    std::vector<bool> filled;
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
            case PdmHeight:
                return 400;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default:
                return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PathLog& log) : QPaintEngine(QPaintEngine::AllFeatures), log_(log) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyBrush) brush_ = state.brush();
        }
        void drawPath(const QPainterPath&) override { log_.filled.push_back(brush_.style() != Qt::NoBrush); }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        Type type() const override { return QPaintEngine::User; }

    private:
        PathLog& log_;
        QBrush brush_;
    };
    mutable Engine engine_{*this};
};

struct Kind {
    const char* key;
    bool filled;
};
constexpr Kind KINDS[] = {{"API_Sand", true}, {"soft_clay", false}, {"calcareous_rock", false}, {"loess", false}};

TEST(CanvasTexturePaint, OnlyDotsAreFilled) {
    for (const Kind& k : KINDS) {
        QGraphicsScene scene;
        Texture* t = soil_texture(scene, QPolygonF(QRectF(0, 0, 120, 40)), k.key, QColor("#C2B280"));
        ASSERT_NE(t, nullptr) << k.key;
        PathLog log;
        QPainter painter(&log);
        const QStyleOptionGraphicsItem option;
        t->paint(&painter, &option);
        painter.end();
        ASSERT_EQ(log.filled.size(), 1U) << k.key;
        EXPECT_EQ(log.filled.front(), k.filled) << k.key;
    }
}

// The texture as the item painted it before: its path filled with its
// brush and stroked with its pen, clipped to its face.
QImage painted(const Texture& t, const QTransform& view, bool as_before) {
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(view);
    if (as_before) {
        painter.setClipPath(t.clip(), Qt::IntersectClip);
        painter.setPen(t.pen());
        painter.setBrush(t.brush());
        painter.drawPath(t.path());
    } else {
        const QStyleOptionGraphicsItem option;
        const_cast<Texture&>(t).paint(&painter, &option);
    }
    painter.end();
    return image;
}

TEST(CanvasTexturePaint, StrokedLinesInkThePixelsOfTheFilledPath) {
    const std::vector<QPolygonF> faces = {
        QPolygonF(QRectF(0, 0, 360, 10)),
        QPolygonF(QRectF(0, 3.25, 360, 0.5)),
        QPolygonF({QPointF(0, 0), QPointF(180, 12), QPointF(360, 4), QPointF(360, 31), QPointF(180, 40), QPointF(0, 27)}),
        QPolygonF(QRectF(-20, -400, 400, 1600)),
    };
    struct View {
        double scale;
        double dx;
        double dy;
    };
    const View views[] = {{0.05, 3.3, 40.1}, {0.11, 0.5, 20.0}, {0.37, 1.25, 5.5}, {1.0, 0.0, 0.0},
                          {1.0, 0.5, 0.5},   {2.5, -30.2, 7.7}, {6.0, -100.0, -3.1}};
    for (const Kind& k : KINDS) {
        if (k.filled) continue;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            QGraphicsScene scene;
            const Texture* t = soil_texture(scene, faces[f], k.key, QColor("#8C6D4F"));
            ASSERT_NE(t, nullptr);
            for (const View& v : views) {
                const QTransform view = QTransform::fromTranslate(v.dx, v.dy).scale(v.scale, v.scale);
                const QImage now = painted(*t, view, false);
                EXPECT_EQ(now, painted(*t, view, true)) << k.key << " face " << f << " at scale " << v.scale;
                if (v.scale == 1.0 && f + 1 == faces.size()) {
                    QImage blank(now.size(), now.format());
                    blank.fill(Qt::white);
                    EXPECT_NE(now, blank) << k.key << ": the marks show";
                }
            }
        }
    }
}

}  // namespace
}  // namespace kelvara::drawing::canvas
