// The 3D pile: each section lofted from its top outline to its bottom
// outline into shaded wall quads (an inner wall too for pipes and boxes),
// capped at the head, at the tip and where the pile narrows, and gathered
// into one silhouette per section for hover and the double click.
#include <array>
#include <cmath>
#include <string>

#include <QGraphicsScene>

#include "core/sections/registry.h"
#include "drawing/canvas/glyphs.h"
#include "drawing/canvas/materials.h"
#include "drawing/canvas/section_geometry.h"
#include "drawing/canvas/section_items.h"
#include "drawing/canvas/three_d/frame_3d.h"

namespace kelvara::drawing::canvas::three_d {

namespace {

struct Segment {
    double z0 = 0.0;
    double z1 = 0.0;
    std::string shape;
    double lx0 = 0.0;
    double ly0 = 0.0;
    double lx1 = 0.0;
    double ly1 = 0.0;
    const core::Map* params = nullptr;
    std::optional<int> index;
    bool weak = false;
};

QPen edge_pen() {
    QPen pen(colour(PILE_EDGE), 0.8);
    pen.setCosmetic(true);
    return pen;
}

using Ring = std::vector<Projected>;

// The outline points at distance s along the axis, projected once each.
Ring ring_at(const Frame3d& f, double s, const std::vector<QPointF>& outline) {
    Ring ring;
    ring.reserve(outline.size());
    for (const QPointF& q : outline) ring.push_back(f.camera(f.pile_point(s, q.x(), q.y())));
    return ring;
}

QPolygonF screen_of(const Ring& ring) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(ring.size()));
    for (const Projected& t : ring) poly.append(t.point);
    return poly;
}

class Loft {
public:
    explicit Loft(Frame3d& f) : f_(f), ppen_(edge_pen()), no_pen_(Qt::NoPen) {}

    void prism(const Segment& seg, bool cap_top, bool cap_bottom) {
        const QColor base = colour(is_steel_shape(seg.shape) ? "#B8C4CE" : "#CBD0CD");
        static const core::Map no_params;
        const core::Map& prm = seg.params != nullptr ? *seg.params : no_params;
        const double tf = f_.scale.of(size_param(prm, "flange_thickness"));
        const double tw = f_.scale.of(size_param(prm, "web_thickness"));
        const std::vector<QPointF> top = section_outline(seg.shape, seg.lx0, seg.ly0, tf, tw, seg.weak);
        const std::vector<QPointF> bottom = section_outline(seg.shape, seg.lx1, seg.ly1, tf, tw, seg.weak);
        const auto bore_top = section_bore(seg.shape, seg.lx0, seg.ly0, prm, f_.scale);
        const auto bore_bottom = section_bore(seg.shape, seg.lx1, seg.ly1, prm, f_.scale);
        const Ring ring_top = ring_at(f_, seg.z0, top);
        const Ring ring_bottom = ring_at(f_, seg.z1, bottom);
        QPainterPath outline;
        outline.setFillRule(Qt::WindingFill);
        walls(top, ring_top, ring_bottom, base, 1.0, &outline);
        std::optional<Ring> inner_top;
        std::optional<Ring> inner_bottom;
        if (bore_top && bore_bottom) {
            inner_top = ring_at(f_, seg.z0, *bore_top);
            inner_bottom = ring_at(f_, seg.z1, *bore_bottom);
            walls(*bore_top, *inner_top, *inner_bottom, base, -0.55, nullptr);
        }
        f_.silhouettes.push_back({seg.index, outline.simplified()});
        if (cap_top) cap(seg.z0, ring_top, bore_top ? &*inner_top : nullptr, base.lighter(113));
        if (cap_bottom) cap(seg.z1, ring_bottom, bore_bottom ? &*inner_bottom : nullptr, base.darker(128));
    }

private:
    // One ring of wall quads between the rings at the top and the bottom,
    // lit by a light that turns with the camera; `shade` is 1 for outer
    // walls and negative for the inside of a hollow section, lit the
    // other way. Outer quads join the silhouette.
    void walls(const std::vector<QPointF>& outline, const Ring& top, const Ring& bottom, const QColor& base,
               double shade, QPainterPath* silhouette) {
        const std::size_t n = outline.size();
        const double light = radians(f_.yaw - 32.0);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t k1 = (k + 1) % n;
            const QPointF& a = outline[k];
            const QPointF& b = outline[k1];
            const double theta = std::atan2((a.y() + b.y()) / 2.0, (a.x() + b.x()) / 2.0);
            const double nrm = std::cos(theta - light);
            const int factor = static_cast<int>(116 - 25 * nrm * shade);
            const std::array<Projected, 4> quad = {top[k], top[k1], bottom[k1], bottom[k]};
            const std::size_t face = f_.faces.add(quad, no_pen_, QBrush(base.darker(factor)));
            if (silhouette != nullptr) add_wound(*silhouette, f_.faces.polygon(face));
        }
    }

    // The cap across the pile at distance s: solid, or with the bore as a
    // hole whatever the windings of the two rings.
    void cap(double s, const Ring& outer, const Ring* inner, const QColor& color) {
        if (inner == nullptr) {
            f_.faces.add(outer, ppen_, QBrush(color));
            return;
        }
        QPainterPath path;
        path.addPolygon(screen_of(outer));
        path.closeSubpath();
        path.addPolygon(screen_of(*inner));
        path.closeSubpath();
        path.setFillRule(Qt::OddEvenFill);
        f_.faces.add_path(f_.camera(f_.pile_point(s, 0.0, 0.0)).depth, path, ppen_, QBrush(color));
    }

    Frame3d& f_;
    QPen ppen_;
    QPen no_pen_;
};

std::vector<Segment> segments(const Frame3d& f) {
    std::vector<Segment> out;
    const auto& secs = f.p.sections;
    for (std::size_t si = 0; si < secs.size(); ++si) {
        const core::Section& s = secs[si];
        const double z0 = s.top * f.px;
        const double z1 = s.bottom * f.px;
        // Ends that are no finite numbers have no place to be drawn at.
        if (!std::isfinite(z0) || !std::isfinite(z1) || z1 <= z0) continue;
        Segment seg{.z0 = z0, .z1 = z1, .shape = section_shape(s.type_key, &s.params)};
        const auto [ax, bx] = section_spans(s.type_key, &s.params, "x", seg.shape);
        const auto [ay, by] = section_spans(s.type_key, &s.params, "y", seg.shape);
        const auto drawn = [&f](double span) {
            const double v = f.scale.of(span);
            return std::isfinite(v) ? v : 0.0;
        };
        seg.lx0 = drawn(ax);
        seg.lx1 = drawn(bx);
        seg.ly0 = drawn(ay);
        seg.ly1 = drawn(by);
        // Without a size the section is pw wide both ways; without a bottom
        // span it is prismatic; without a span across it is as deep as wide.
        if (seg.lx0 == 0) seg.lx0 = f.pw;
        if (seg.lx1 == 0) seg.lx1 = seg.lx0;
        if (seg.ly0 == 0) seg.ly0 = seg.lx0;
        if (seg.ly1 == 0) seg.ly1 = seg.ly0;
        seg.params = &s.params;
        seg.index = static_cast<int>(si);
        seg.weak = weak_axis(s.type_key, &s.params);
        out.push_back(std::move(seg));
    }
    return out;
}

}  // namespace

void add_pile(Frame3d& f) {
    Loft loft(f);
    if (f.p.sections.empty()) {
        const Segment prism{.z0 = 0.0, .z1 = f.tip_z, .shape = "round", .lx0 = f.pw, .ly0 = f.pw, .lx1 = f.pw, .ly1 = f.pw};
        loft.prism(prism, true, true);
        return;
    }
    const std::vector<Segment> segs = segments(f);
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const Segment& seg = segs[i];
        // A shoulder cap only where the pile narrows by more than half a
        // scene unit.
        const bool last = i + 1 == segs.size();
        const bool bottom = last || std::max(seg.lx1, seg.ly1) > std::max(segs[i + 1].lx0, segs[i + 1].ly0) + 0.5;
        loft.prism(seg, i == 0, bottom);
    }
}

void add_silhouettes(Frame3d& f, DrawOutput& out) {
    const QPen ppen = edge_pen();
    for (const Silhouette& s : f.silhouettes) {
        if (s.path.isEmpty()) continue;
        if (!s.index) {
            f.sc.addPath(s.path, ppen, Qt::NoBrush);
            continue;
        }
        auto* item = new SectionSilhouette(s.path);
        item->setPen(ppen);
        item->setBrush(Qt::NoBrush);
        item->attach(*s.index, QBrush(Qt::NoBrush), ppen);
        f.sc.addItem(item);
        const core::Section& sec = f.p.sections[static_cast<std::size_t>(*s.index)];
        item->setToolTip(QStringLiteral("Section %1: ").arg(*s.index + 1) + text_of(core::sections::get(sec.type_key).label) +
                         QStringLiteral("  (double-click to edit)"));
        out.section_items.emplace_back(item, *s.index);
    }
}

}  // namespace kelvara::drawing::canvas::three_d
