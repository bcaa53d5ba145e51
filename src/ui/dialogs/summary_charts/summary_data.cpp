#include "ui/dialogs/summary_charts/summary_data.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/base/numtext.h"
#include "core/units/units.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::dialogs::summary_charts {

namespace {

using core::runs::LoadCaseResult;
using GroupKey = std::tuple<std::int64_t, double, double>;

constexpr const char* SERIES_NAMES[5] = {"Top deflection", "Max moment", "Max shear", "Head rotation",
                                         "Ground deflection"};

std::size_t series_index(std::string_view name) {
    for (std::size_t i = 0; i < 5; ++i)
        if (name == SERIES_NAMES[i]) return i;
    return 0;
}

std::string unit_of(std::string_view units, std::size_t series) {
    switch (series) {
        case 0: return core::units::u(units, "length");
        case 1: return core::units::u(units, "moment");
        case 2: return core::units::u(units, "force");
        case 3: return "rad";
        default: return core::units::u(units, "length");
    }
}

std::string titled(std::string_view name, const std::string& unit) {
    return std::string(name) + " (" + unit + ")";
}

using Points = std::vector<std::pair<double, double>>;

// Ascending by x, then y; a value that is not a number goes after all
// numbers, so that a case without a solution cannot upset the sort.
void sort_points(Points& pts) {
    const auto key = [](const std::pair<double, double>& p) {
        return std::tuple(std::isnan(p.first), std::isnan(p.first) ? 0.0 : p.first, std::isnan(p.second),
                          std::isnan(p.second) ? 0.0 : p.second);
    };
    std::stable_sort(pts.begin(), pts.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

}  // namespace

const std::vector<SingleChart>& single_charts() {
    static const std::vector<SingleChart> rows = {
        {"topy_v", "Top Deflection vs. Top Shear", "", "Top deflection"},
        {"mmax_v", "Maximum Moment vs. Top Shear", "", "Max moment"},
        {"topy_mmax", "Top Deflection vs. Maximum Moment", "Max moment", "Top deflection"},
        {"groundy_v", "Ground Deflection vs. Top Shear", "", "Ground deflection"},
    };
    return rows;
}

const SingleChart* single_chart(std::string_view key) {
    for (const SingleChart& row : single_charts())
        if (key == row.key) return &row;
    return nullptr;
}

double interp_y(const std::vector<double>& depth, const std::vector<double>& y, double z) {
    const std::size_t n = std::min(depth.size(), y.size());
    if (n == 0) return 0.0;
    if (z <= depth[0]) return y[0];
    if (z >= depth[n - 1]) return y[n - 1];
    for (std::size_t i = 1; i < n; ++i) {
        if (z <= depth[i]) {
            const double d0 = depth[i - 1], d1 = depth[i];
            if (d1 == d0) return y[i];
            const double t = (z - d0) / (d1 - d0);
            return y[i - 1] + t * (y[i] - y[i - 1]);
        }
    }
    return y[n - 1];
}

std::vector<SummaryChart> summary_charts(const core::Project& proj, const std::vector<LoadCaseResult>* results,
                                         std::optional<std::string_view> single) {
    const std::string& units = proj.options.units;
    const double z_ground = proj.pile_head_above_ground;

    std::vector<double> xs;
    std::vector<GroupKey> groups;
    std::vector<double> seri[5];
    if (results != nullptr) {
        for (const LoadCaseResult& r : *results) {
            // The last iterate of a case without a solution is no response.
            if (!r.solve.converged) continue;
            xs.push_back(r.solve.shear.empty() ? 0.0 : std::fabs(r.solve.shear.front()));
            groups.emplace_back(r.bc_type, core::round_half_even(r.v2, 9), core::round_half_even(r.axial, 9));
            seri[0].push_back(std::fabs(r.top_deflection));
            seri[1].push_back(std::fabs(r.max_moment));
            seri[2].push_back(std::fabs(r.max_shear));
            seri[3].push_back(std::fabs(r.top_slope));
            seri[4].push_back(std::fabs(interp_y(r.solve.depth, r.solve.y, z_ground)));
        }
    }

    Points measured;
    const core::LoadTest& lt = proj.load_test;
    if (lt.enabled && proj.options.use_load_test_data)
        for (const core::LoadTestLevel& level : lt.points) measured.emplace_back(std::fabs(level.x), std::fabs(level.y));
    sort_points(measured);

    struct Panel {
        std::size_t y;
        const std::vector<double>* x;
        std::string x_title;
    };
    const std::string shear_title = "Pile-head shear (" + core::units::u(units, "force") + ")";
    std::vector<Panel> panels;
    if (single) {
        const SingleChart* row = single_chart(*single);
        if (row == nullptr) return {};
        const std::string_view x_name = row->x_series;
        if (x_name.empty()) {
            panels.push_back({series_index(row->y_series), &xs, shear_title});
        } else {
            const std::size_t xi = series_index(x_name);
            panels.push_back({series_index(row->y_series), &seri[xi], titled(x_name, unit_of(units, xi))});
        }
    } else {
        for (std::size_t i = 0; i < 4; ++i) panels.push_back({i, &xs, shear_title});
    }

    std::vector<GroupKey> keys;
    for (const GroupKey& g : groups)
        if (std::find(keys.begin(), keys.end(), g) == keys.end()) keys.push_back(g);

    std::vector<SummaryChart> out;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        const std::vector<double>& ys = seri[p.y];
        SummaryChart chart;
        chart.x_title = p.x_title;
        chart.y_title = titled(SERIES_NAMES[p.y], unit_of(units, p.y));
        if (!p.x->empty() && !ys.empty()) {
            for (std::size_t j = 0; j < keys.size(); ++j) {
                Points pts;
                for (std::size_t k = 0; k < groups.size(); ++k)
                    if (groups[k] == keys[j]) pts.emplace_back((*p.x)[k], ys[k]);
                sort_points(pts);
                std::string name;
                if (keys.size() == 1) {
                    name = measured.empty() ? SERIES_NAMES[p.y] : "Computed";
                } else {
                    const auto& [bc, v2, axial] = keys[j];
                    name = "Head type " + std::to_string(bc) + ", value 2 = " + core::format_float(v2, "g") +
                           ", axial " + core::format_float(axial, "g") + " " + core::units::u(units, "force");
                }
                const std::string_view colour = drawing::common::SERIES_COLORS[(i + j) % drawing::common::SERIES_COLORS.size()];
                chart.series.push_back({name, std::string(colour), std::move(pts)});
            }
        }
        if (!measured.empty() && p.y == 0 && p.x_title.rfind("Pile-head shear", 0) == 0)
            chart.series.push_back({"Measured (load test)", "#E8B23A", measured});
        chart.legend = chart.series.size() > 1;
        out.push_back(std::move(chart));
    }
    return out;
}

}  // namespace kelvara::ui::dialogs::summary_charts
