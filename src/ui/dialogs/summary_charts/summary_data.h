// The data of the summary charts, without widgets: the pile-head response
// of each load case (head deflection, maximum moment, maximum shear, head
// rotation, deflection at the ground line) against the computed pile-head
// shear, one curve per group of cases sharing a head kind, second head value
// and axial load, with the measured head deflections of a load test beside
// the computed ones. Values are plotted as stored (base units).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::ui::dialogs::summary_charts {

// The single-chart modes: key, window title, x series (empty: the pile-head
// shear) and y series.
struct SingleChart {
    const char* key;
    const char* title;
    const char* x_series;
    const char* y_series;
};
const std::vector<SingleChart>& single_charts();
// The row of a key, or null.
const SingleChart* single_chart(std::string_view key);

struct ChartSeries {
    std::string name;
    std::string colour;  // "#RRGGBB"
    std::vector<std::pair<double, double>> points;
    bool operator==(const ChartSeries&) const = default;
};

struct SummaryChart {
    std::string x_title;
    std::string y_title;
    std::vector<ChartSeries> series;
    bool legend = false;  // more than one series
    bool operator==(const SummaryChart&) const = default;
};

// The charts of the four-panel mode (no key) or of one single-chart key, in
// grid order. results may be null (no run). A case that was not run, or
// ran without a solution, is left out.
std::vector<SummaryChart> summary_charts(const core::Project& proj,
                                         const std::vector<core::runs::LoadCaseResult>* results,
                                         std::optional<std::string_view> single = std::nullopt);

// The deflection at depth z from node depths (head to tip) and deflections,
// linear between nodes, the end value beyond either end; 0 without nodes.
double interp_y(const std::vector<double>& depth, const std::vector<double>& y, double z);

}  // namespace kelvara::ui::dialogs::summary_charts
