// The result kinds that can be drawn against depth, the colour and marker
// shape of every load case, the marker painter and the head-condition text
// of a load case. A series keeps one identity within a diagram: the same
// position gives the same colour and the same marker shape.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <QAbstractGraphicsShapeItem>
#include <QColor>
#include <QPainterPath>
#include <QPen>

#include "config/result_kinds.h"

class QGraphicsItem;
class QGraphicsScene;

namespace kelvara::drawing::canvas {

// The ten marker shapes; position i mod 10 is the shape of series i.
inline constexpr std::array<std::string_view, 10> MARKERS = {
    "segitiga", "segitiga_balik", "kotak", "belah", "bulat", "segilima", "segienam", "bintang", "silang", "plus"};

using config::RESULT_KINDS;
using config::ResultKind;

// The default choice of the result chart.
inline constexpr std::array<std::string_view, 4> DEFAULT_RESULT_KINDS = {"y", "moment", "shear", "soil_p"};

// The kind of that key, or null.
const ResultKind* kind_by_key(std::string_view key);

inline constexpr std::array<std::string_view, 10> LOAD_CASE_COLORS = {
    "#0A4D8C", "#C25B33", "#2E7D52", "#C8821A", "#7A4FB5", "#00838F", "#AD5A00", "#6D4C41", "#455A64", "#B02A6B"};

// The colour of series `index` (from 0): the fixed ten, then hues 137°
// apart at saturation and value 175.
QColor load_case_color(int index);

// The outline of the marker of series idx, of size r about (0, 0): one
// closed outline, or the two strokes of "silang" and "plus".
std::vector<QPainterPath> marker_outlines(int idx, double r);

// One marker outline, filled white when closed, outlined in a cosmetic pen
// of 1.2 pixels. Its bounds come from the outline, not from its stroke.
class MarkerItem : public QAbstractGraphicsShapeItem {
public:
    MarkerItem(const QPainterPath& outline, bool closed, const QColor& color);
    const QPainterPath& outline() const { return outline_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

private:
    QPainterPath outline_;
    bool closed_;
};

// The markers of one series along a curve, in scene units, as one item.
class MarkerRow : public QGraphicsItem {
public:
    MarkerRow(int idx, std::vector<QPointF> centres, const QColor& color, double r = 3.4);
    const std::vector<QPointF>& centres() const { return centres_; }
    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;

private:
    std::vector<QPainterPath> outlines_;
    bool closed_;
    std::vector<QPointF> centres_;
    QPen pen_;
    QRectF bounds_;
};

// The marker shape of series idx centred at (x, y), outlined in color and
// filled white; r is in screen pixels when `screen` (the marker then keeps
// its size at every zoom, stacked at 12), else in scene units. Returns the
// items made: two strokes for "silang" and "plus", one item otherwise.
std::vector<QGraphicsItem*> add_marker(QGraphicsScene& scene, int idx, double x, double y, const QColor& color,
                                       double r = 3.4, bool screen = false);
// The same with the outlines made beforehand by marker_outlines, which
// many markers of one series share.
std::vector<QGraphicsItem*> add_marker(QGraphicsScene& scene, const std::vector<QPainterPath>& outlines, double x,
                                       double y, const QColor& color, bool screen);
// The markers of series idx at centres, in scene units, as one MarkerRow.
MarkerRow* add_marker_row(QGraphicsScene& scene, int idx, std::vector<QPointF> centres, const QColor& color,
                          double r = 3.4);

// The head-condition text of a boundary-condition kind.
QString head_condition_label(long long bc_type);

}  // namespace kelvara::drawing::canvas
