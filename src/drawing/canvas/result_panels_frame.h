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

// Measured profiles by kind ("y", "moment"): those with a row in some level.
using LoadTestProfiles = std::map<std::string, std::shared_ptr<const MeasuredProfile>>;

struct PanelsFrame {
    QGraphicsScene& sc;
    const core::Project& p;
    const std::vector<core::runs::LoadCaseResult>& results;
    std::vector<std::string> kinds;
    int n = 0;
    double ph = 0.0, pw = 0.0;
    double depth_max = 1.0, sy = 1.0, fz = 1.0;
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

    // The panel's columns (x) in view; empty (first >= second) when none.
    std::pair<double, double> columns_in_view(const PanelsFrame& f) const {
        if (!f.view) return {px0, px0 + f.pw};
        return {std::max(px0, f.view->left()), std::min(px0 + f.pw, f.view->right())};
    }
};

void draw_curves(const PanelsFrame& f, const Panel& panel);
void draw_load_test_points(const PanelsFrame& f, const Panel& panel);
void draw_depth_axis(const PanelsFrame& f, const Panel& panel);
void draw_legend(const PanelsFrame& f);
FitRequest panels_fit(const PanelsFrame& f);

}  // namespace kelvara::drawing::canvas::detail
