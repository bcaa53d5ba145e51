/*
 * Computes the preview's geometry from the sections, in widget pixels. The deepest section bottom
 * sets the vertical scale and the widest section end the horizontal one; bodies, joints and depth
 * ticks are then placed with those two scales. Both scales must be known before the first body is
 * built, so the widths are gathered in a pass of their own.
 */
#include "ui/previews/pile_preview_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/errors.h"
#include "core/units/units.h"
#include "drawing/canvas/section_geometry.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::previews {

double metres_per_unit(std::string_view units) { return units == "SI" ? 0.001 : 0.0254; }

double section_width(const core::Section& section, bool bottom) {
    // The preview paints whatever the sections hold: a dimension too large
    // for any number leaves the section without a width, as a missing one
    // does, where the model drawing would report it.
    try {
        const auto [top, bot] = drawing::canvas::section_spans(section.type_key, &section.params, "x");
        return bottom ? bot : top;
    } catch (const core::OverflowError&) {
        return 0.0;
    }
}

PilePreviewLayout pile_preview_layout(const std::vector<core::Section>& sections, std::string_view units,
                                      QRect widget_rect) {
    PilePreviewLayout out;
    out.frame = widget_rect.adjusted(0, 0, -1, -1);
    const QRect& r = out.frame;
    double length = 0.0;
    // Takes the deepest bottom wherever it stands in the list, not that of the last section.
    for (const core::Section& s : sections) length = std::max(length, static_cast<double>(s.bottom));
    // Returning here also avoids dividing by a zero length below; the result keeps empty set and
    // only its frame filled in.
    if (sections.empty() || length <= 0) return out;
    out.empty = false;
    // In a 196 by 250 widget the frame measures 195 by 249, which leaves a box 131 wide (195 - 20
    // - 44) and 207 high (249 - 26 - 16).
    out.box = QRectF(r.left() + 10, r.top() + MARGIN_TOP, r.width() - 20 - AXIS_WIDTH,
                     r.height() - MARGIN_TOP - MARGIN_BOTTOM);
    const QRectF& box = out.box;
    out.sy = box.height() / length;
    const double to_m = metres_per_unit(units);
    std::vector<std::pair<double, double>> widths_m;
    double widest = 0.0;
    for (const core::Section& s : sections) {
        widths_m.emplace_back(section_width(s) * to_m, section_width(s, true) * to_m);
        widest = std::max({widest, widths_m.back().first, widths_m.back().second});
    }
    // With a box 131 px wide the widest end is drawn about 34 px wide. Without any width the scale
    // stays 0 and the ends fall back to the minimum.
    out.sx = widest > 0 ? box.width() * WIDTH_FRACTION / widest : 0.0;
    out.cx = box.center().x();
    const double sx = out.sx;
    const double cx = out.cx;
    // The minimum overrides the scale: where the widest end takes 34 px, one a tenth as wide would
    // get 3.4 px and is drawn at 9. A NaN width fails the comparison and gets the minimum too.
    const auto px = [sx](double m) { return m > 0 ? std::max(MIN_WIDTH_PX, m * sx) : MIN_WIDTH_PX; };
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const double y0 = box.top() + sections[i].top * out.sy;
        const double y1 = box.top() + sections[i].bottom * out.sy;
        const double wt = px(widths_m[i].first);
        const double wb = px(widths_m[i].second);
        PreviewBody b;
        b.body = QPolygonF({QPointF(cx - wt / 2, y0), QPointF(cx + wt / 2, y0), QPointF(cx + wb / 2, y1),
                            QPointF(cx - wb / 2, y1)});
        // The band takes 22 % of each end's width but at least 2 px: about 7.5 px of a 34 px end,
        // and 2 px of a 9 px end. Computed per end, it follows the taper.
        b.band = QPolygonF({QPointF(cx + wt / 2 - std::max(2.0, 0.22 * wt), y0), QPointF(cx + wt / 2, y0),
                            QPointF(cx + wb / 2, y1), QPointF(cx + wb / 2 - std::max(2.0, 0.22 * wb), y1)});
        out.bodies.push_back(std::move(b));
    }
    // A joint spans the wider of the two ends that meet, at the upper
    // section's bottom.
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const double y = box.top() + sections[i].bottom * out.sy;
        const double w = std::max(px(widths_m[i].second), px(widths_m[i + 1].first));
        out.joints.emplace_back(cx - w / 2, y, cx + w / 2, y);
    }
    const double ax = box.right() + 16;
    out.axis = QLineF(ax, box.top(), ax, box.bottom());
    // Converts depths for the label text only; positions use the stored depth with sy.
    const double fz = core::units::unit_display_factor(units, "depth");
    // The pile head comes first, so its label is always placed and later depths give way to it. At
    // 10 px per unit, a bottom at 0.5 lies 5 px below the head and gets neither tick nor label.
    // The pile tip can lose its label in the same way.
    std::vector<double> depths = {0.0};
    for (const core::Section& s : sections) depths.push_back(s.bottom);
    std::vector<double> used;
    for (const double d : depths) {
        const double y = box.top() + d * out.sy;
        // A label gives way to any earlier one within 11 px.
        if (std::any_of(used.begin(), used.end(), [y](double u) { return std::fabs(y - u) < 11; })) continue;
        used.push_back(y);
        out.ticks.push_back({y, QLineF(ax, y, ax + 4, y), QRectF(ax + 6, y - 8, AXIS_WIDTH - 6, 16),
                             drawing::common::fmt_num(d * fz)});
    }
    return out;
}

}  // namespace kelvara::ui::previews
