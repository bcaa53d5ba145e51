// The charts of the special analyses, derived from the stored outcomes of
// the last run and nothing else: no analysis is started, so listing or
// drawing them never costs a stiffness, pushover, buckling, length or LRFD
// computation. The report builder lists them to offer one figure per chart,
// and the figure module draws the chosen ones with the plot kit.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/content/build_report.h"

namespace kelvara::reports {

struct ChartSeries {
    std::string name;
    std::string color;  // "#RRGGBB"
    std::vector<std::pair<double, double>> points;
};

// One chart: its title, the two axis titles, at least one series, and
// whether the vertical axis grows downwards (the shear demand against depth).
struct ChartSpec {
    std::string label;
    std::string xlabel;
    std::string ylabel;
    std::vector<ChartSeries> series;
    bool invert_y = false;
};

// Chart key to chart, in the fixed order pushover_shear, pushover_moment,
// buckling, varlen, sheardemand, the eight stiffness curves, lrfd_moment,
// lrfd_shear; a chart without data has no entry.
using ChartSpecs = std::vector<std::pair<std::string, ChartSpec>>;

// The charts of the stored outcomes in the project's unit system (the axis
// suffixes, and depths shown in the depth unit). None or no outcomes: no
// charts. Stored data of the wrong shape (a row too short or too long, a
// value that is no number) raises, and no partial list is returned.
ChartSpecs special_result_chart_specs(std::string_view units, const SpecialResults* special);

// (chart key, chart title) of every chart with data, in that order.
std::vector<std::pair<std::string, std::string>> available_special_result_kinds(std::string_view units,
                                                                                const SpecialResults* special);

}  // namespace kelvara::reports
