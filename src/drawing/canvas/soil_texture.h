// Sparse geological strokes over a soil layer face, telling the kind of
// soil: dots for sand and gravel, slanted pairs for clay, T marks for rock,
// dashes for silt and loess. All marks of a layer are one path item, inked
// faintly in the layer's colour and clipped exactly to the face while it
// is painted. The pattern has no randomness.
#pragma once

#include <string_view>

#include <QGraphicsPathItem>
#include <QPainterPath>

class QGraphicsScene;
class QPolygonF;

namespace kelvara::drawing::canvas {

enum class TextureKind { Dots, Clay, Rock, Dashes, None };

// The kind of marks a p-y model key gets (the key's letter case ignored).
TextureKind texture_kind(std::string_view model_key);

// The spacing of the lattice over a bounding box of width w and height h:
// never closer than 13 units, and at most 240 steps each way.
struct LatticeSteps {
    double x = 0.0;
    double y = 0.0;
};
LatticeSteps lattice_steps(double w, double h);

// The texture item: its marks, clipped at paint time to `clip`.
class Texture : public QGraphicsPathItem {
public:
    // Marks that are lines only (no dots) enclose no area: filling them
    // inks no pixel, but takes the raster engine longer than stroking them.
    Texture(const QPainterPath& marks, const QPainterPath& clip, bool lines_only = false);
    const QPainterPath& clip() const { return clip_; }
    bool lines_only() const { return lines_only_; }
    // The bounds of the marks grown by half the pen, rather than the
    // outline of every stroke, which Qt would trace for thousands of marks.
    QRectF boundingRect() const override;
    // The face it lies on: the marks show only there.
    QPainterPath shape() const override { return clip_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

private:
    QPainterPath clip_;
    bool lines_only_ = false;
};

// Adds the texture of model_key over polygon (scene coordinates) in the
// ink of color and returns it; nothing is added, and null returned, when
// the polygon's bounds are not finite.
Texture* soil_texture(QGraphicsScene& scene, const QPolygonF& polygon, std::string_view model_key, const QColor& color);

}  // namespace kelvara::drawing::canvas
