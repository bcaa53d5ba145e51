// The drawing routines of a cross-section: reinforcement (bars, bundles,
// strands, spiral) and steel (ties, H shapes, profiles, casing cores). Each
// adds plain items to the context's scene and returns nothing; radii and
// counts at or below zero draw nothing. Used by the section drawing only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QBrush>

#include "drawing/canvas/section_drawing/drawing_context.h"

namespace kelvara::drawing::canvas::section_drawing::detail {

// One bar, a bundle of bn touching bars, or one strand centred at (cx, cy).
// th is the radial direction of the point, R the radius of the ring it lies
// on: a bundle on a ring keeps its bars on the ring, so it reaches no
// further out than a single bar; other bundles lie across the direction th.
void place(const DrawingContext& c, double cx, double cy, double dd, Disc kind,
           std::optional<double> th = std::nullopt, std::optional<double> R = std::nullopt);
// n discs evenly on a circle of radius R, the first on the right, moved up by
// the cage offset.
void ring(const DrawingContext& c, double R, std::int64_t n, double dd, Disc kind);
// Bars on the perimeter of a rectangle of outer size ww × hh (n_x, n_y).
void grid_draw(const DrawingContext& c, double ww, double hh, double dd);
// Bars at the rows of the manual layout table (section coordinates, y up).
void manual_draw(const DrawingContext& c, double dd);
// The strands: on a square perimeter for square sections with a square
// pattern, otherwise on a circle; half_center is the distance from the
// centre to the strand centres.
void place_strands(const DrawingContext& c, double half_center);
// The circular tie whose centre line has radius rr, as wide as the tie bar.
void spiral(const DrawingContext& c, double rr);

// The rectangular tie with half sizes ha × hb of its centre line, and its
// interior legs (n_legs_x, n_legs_y).
void rect_tie(const DrawingContext& c, double ha, double hb);
// An H shape: flanges dx wide and tf thick, overall depth dy, web tw.
void draw_h(const DrawingContext& c, double dx, double dy, double tf, double tw, const QBrush& brush,
            bool rot90 = false);
// A box, channel (with lips ls × ts), tee, angle or double angle.
void draw_profile(const DrawingContext& c, std::string_view shape, double bf, double d, double tf, double tw,
                  bool rot90 = false, double ls = 0.0, double ts = 0.0, std::optional<QBrush> fill = std::nullopt,
                  std::string_view name = "");
// The steel core or insert inside a casing of outside diameter D.
void core_insert(const DrawingContext& c, double D);

}  // namespace kelvara::drawing::canvas::section_drawing::detail
