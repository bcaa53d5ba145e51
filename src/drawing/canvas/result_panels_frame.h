// The values one drawing of the result panels works with, shared by its
// axes half (result_panels.cpp) and its curves half (result_curves.cpp).
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QRectF>

#include "drawing/canvas/draw_input.h"
#include "drawing/canvas/measured_profiles.h"
#include "drawing/canvas/result_kinds.h"

class QGraphicsScene;

namespace kelvara::drawing::canvas::detail {

// The point size of the numbers, the chart's smallest text; under a least
// text size no title shrinks below it either.
inline constexpr int RESULT_TICK_POINTS = 8;
// A legend row's height, its sample line's room before its text, and the
// room between entries side by side, in text units.
inline constexpr double LEGEND_ROW = 20.0;
inline constexpr double LEGEND_SAMPLE = 30.0;
inline constexpr double LEGEND_SPACING = 14.0;
// Zoomed or panned, the stacking of the legend's ground, one more, over
// the chart's other items.
inline constexpr double TEXT_GROUND_Z = 50.0;
// The gap in text units between the last panel and a legend beside it.
inline constexpr double LEGEND_GAP = 16.0;

// Measured profiles by kind ("y", "moment"): those with a row in some level.
using LoadTestProfiles = std::map<std::string, std::shared_ptr<const MeasuredProfile>>;

struct PanelsFrame {
    QGraphicsScene& sc;
    const core::Project& p;
    const std::vector<core::runs::LoadCaseResult>& results;
    std::vector<std::string> kinds;
    int n = 0;
    double ph = 0.0, pw = 0.0;
    // A depth z (in metres) stands at y = oy + z × sy in the scene.
    double depth_max = 1.0, sy = 1.0, oy = 0.0, fz = 1.0;
    // Zoomed or panned by the user, the part of each fitted range shown
    // (DrawInput::ranges), each panel in its fitted frame.
    std::optional<ChartRanges> ranges;
    int n_tick = 3, n_tick_z = 4;
    // The view's horizontal scale; the scene rectangle in view when zoomed
    // or panned, and then k, the scale of the texts that keeps them at
    // their on-screen size (1 as fitted).
    double scale = 1.0;
    std::optional<QRectF> view;
    double k = 1.0;
    // Zoomed under a least text size (DrawInput::least_text_px), which k
    // then also holds.
    bool floored = false;
    // The depths ticked (in metres) and the y in the scene under which the
    // value numbers stand (0, the panels' top, unless the top is out of
    // view).
    std::vector<double> depth_ticks;
    double top = 0.0;
    LoadTestProfiles lt;
    QFont font, font_t, font_tick;
    // Laid out for its texts at a least size (text_layout.cpp): the panels
    // take the room of a view at scale 1 that their texts, lift times
    // their own sizes, leave; the depth axis' title and the legend stand in
    // a band above the panels' titles. In text units (the scene's at k 1):
    // the column left of the panels (the depth numbers', or the depth
    // axis' title's), the titles' height and the band's height.
    bool text_layout = false;
    double lift = 1.0;
    double left_units = 0.0;
    double title_units = 18.0;
    double band_units = 0.0;
    // The legend in columns right of the panels rather than in the band,
    // and the depth axis' title as drawn (on lines of its words when it
    // stands left of the panels' titles).
    bool legend_beside = false;
    // The legend left out of the chart, which had no room for it beside
    // plots of their least height: the view shows it in a list of its own.
    bool legend_outside = false;
    // Set as the panels are drawn: a value axis numbered by fewer than two
    // numbers.
    mutable bool axes_short = false;
    QString depth_title_text;
    // Where the legend starts in the band, right of the depth axis' title
    // or (that title beside the panels' titles) at the band's left.
    double band_legend_units = 0.0;
    // The depth axis' title's size on one line.
    double depth_title_units = 0.0;
    double depth_title_height = 0.0;
    // The chart's width and height in the scene as laid out for its texts
    // at scale 1: the view's less its margins.
    double layout_width = 0.0;
    double layout_height = 0.0;
    // Zoomed or panned, the plot area in view: the columns right of the
    // depth numbers' margin and left of a legend beside the panels, the
    // rows below `top`; the curves and grids are clipped to it, and no
    // text stands in it. The band's height for the legend's rows there.
    double plot_left = 0.0;
    double plot_right = 0.0;
    double zoom_band_units = 0.0;

    // The panels' rows (y) in view, all of them as fitted.
    std::pair<double, double> rows_in_view() const {
        if (!view) return {0.0, ph};
        return {std::max(0.0, view->top()), std::min(ph, view->bottom())};
    }
};

// One panel: its kind as asked and found, its place and its value scale.
struct Panel {
    int ci = 0;
    std::string key;
    const ResultKind* kind = nullptr;
    double px0 = 0.0, vmax = 1e-30, sx = 1.0, cx = 0.0;
    // The values at the frame's left and right edges (-vmax and vmax as
    // fitted).
    double lo = -1e-30, hi = 1e-30;
    // The range fitted to the solved cases: the curves of the others are
    // cut at the frame.
    bool solved_range = false;

    // The panel's columns (x) in view; empty (first >= second) when none.
    std::pair<double, double> columns_in_view(const PanelsFrame& f) const {
        if (!f.view) return {px0, px0 + f.pw};
        return {std::max(px0, f.plot_left), std::min(px0 + f.pw, f.plot_right)};
    }
};

// The font and text of a panel's title in a room of `room` text units:
// the largest size that fits it on one line; else, under a least text size
// (floored), its words wrapped onto lines at the numbers' size, and fits
// false when a word is wider than the room; else the least size.
struct TitleFit {
    QFont font;
    QString text;
    bool fits = true;
};
TitleFit fit_title(const QString& title, double room, bool floored);
QString panel_title(const PanelsFrame& f, const ResultKind& kind);
QString depth_title(const PanelsFrame& f);

// The panels' sizes and the band's and titles' heights for a view of
// `view` pixels: sets ph, pw and the text layout's measures of f.
void lay_out_for_texts(PanelsFrame& f, QSizeF view);
// The legend's rows in the band, `room` text units wide: the heading's
// width and where each entry stands (x, row), in text units.
struct LegendFlow {
    double heading = 0.0;
    std::vector<std::pair<double, int>> at;
    int rows = 1;
};
LegendFlow legend_flow(const PanelsFrame& f, const std::vector<double>& widths, double room);
// Zoomed or panned, the band legend's left edge in the scene and its room
// in text units, right of the depth axis' title up to the view's edge.
std::pair<double, double> zoom_legend_place(const PanelsFrame& f);
// The left edge in the scene of the legend's columns beside the panels.
double beside_legend_left(const PanelsFrame& f);
// The legend's heading and the widths of its entries in text units, the
// load cases' and the measured points' last.
QString legend_heading(const PanelsFrame& f);
std::vector<double> legend_widths(const PanelsFrame& f);
// The load case's row text, the measured points' row text.
QString legend_text(const core::runs::LoadCaseResult& lc);
QString measured_legend_text(const PanelsFrame& f);
// The legend's columns beside the panels, `height` text units tall: rows
// per column, a column's width and the whole width, in text units.
struct LegendColumns {
    int rows = 1;
    double column = 0.0;
    double width = 0.0;
};
LegendColumns legend_columns(const PanelsFrame& f, const std::vector<double>& widths, double height);
// The left edge, in the scene, of the band's texts.
double band_left(const PanelsFrame& f);

void draw_curves(const PanelsFrame& f, const Panel& panel);
void draw_load_test_points(const PanelsFrame& f, const Panel& panel);
void draw_depth_axis(const PanelsFrame& f, const Panel& panel);
void draw_legend(const PanelsFrame& f);
FitRequest panels_fit(const PanelsFrame& f);

}  // namespace kelvara::drawing::canvas::detail
