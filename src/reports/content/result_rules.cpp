/*
 * Derives report values from solver arrays and from setting lists. The length and soil-movement
 * lists are read through setting_number, so a bad entry stops the call with an error naming its
 * setting, and they are sorted in stored units before any formatting. The array functions work on
 * the solution as it stands and convert no units.
 */
#include "reports/content/result_rules.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::reports {

namespace {

// A stored setting read as a number; the error names the setting and the
// value, since the report is the first place that reads some of them.
double setting_number(const core::Value& v, std::string_view setting) {
    try {
        return core::py_float(v);
    } catch (const core::Error&) {
        throw core::ValueError(std::string(setting) + ": " + core::repr(v) + " is not a number");
    }
}

// Converts to display units only here, after the callers have filtered and sorted. An empty list
// gives an empty text.
std::string join_depths(const std::vector<double>& values, const ReportUnits& units) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += cell_text(units.depth(core::Value(values[i])));
    }
    return out;
}

}  // namespace

// Needs depths in ascending order, since the search is binary. With depths 0, 1, 2 and deflections
// 10, 6, 4, z = 1.5 gives k = 2, slope -2 and the result 5.
double deflection_at_depth(const core::solver::SolveResult& sv, double z) {
    const std::vector<double>& depth = sv.depth;
    const std::vector<double>& y = sv.y;
    if (depth.empty()) throw core::ValueError("deflection at depth: the solution has no nodes");
    if (depth.size() != y.size())
        throw core::ValueError("deflection at depth: the solution has " + std::to_string(depth.size()) +
                               " node depths but " + std::to_string(y.size()) + " deflections");
    // NaN fails both range tests below and would send the search to the end, making depth[k] read
    // past the array.
    if (std::isnan(z)) return z;
    // These two returns leave z strictly inside the range, so both k - 1 and k are valid indexes.
    if (z <= depth.front()) return y.front();
    if (z >= depth.back()) return y.back();
    // The first node deeper than z; its predecessor is at or above z.
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(depth.begin(), depth.end(), z) - depth.begin());
    const double z0 = depth[k - 1], z1 = depth[k];
    // Guards the division against a zero step between nodes.
    if (z1 == z0) return y[k];
    const double slope = (y[k] - y[k - 1]) / (z1 - z0);
    return slope * (z - z0) + y[k - 1];
}

// Deflections 2, -1, -3, 1 give products -2, 3, -3 and so a count of 2; 1, 0, -1 gives 0. Writing
// i + 1 < size keeps an empty array from wrapping around.
std::int64_t zero_deflection_points(const std::vector<double>& y) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i + 1 < y.size(); ++i)
        if (y[i] * y[i + 1] < 0.0) ++count;
    return count;
}

bool any_load_case_failed(const std::vector<core::runs::LoadCaseResult>& results) {
    return std::any_of(results.begin(), results.end(),
                       [](const core::runs::LoadCaseResult& lc) { return core::runs::load_case_failed(lc); });
}

std::string user_pile_lengths_text(const core::List& lengths, const ReportUnits& units) {
    std::vector<double> values;
    for (const core::Value& v : lengths) values.push_back(setting_number(v, "Variable pile length, pile lengths"));
    std::stable_sort(values.begin(), values.end(), [](double a, double b) { return a > b; });
    return join_depths(values, units);
}

std::string manual_pile_lengths_text(const core::List& lengths, const ReportUnits& units) {
    std::vector<double> values;
    for (const core::Value& v : lengths) {
        // The entry is read before the filter, so a non-number raises an error while zero,
        // negative and NaN entries are silently dropped.
        const double x = setting_number(v, "Shear demand, pile lengths");
        if (x > 0.0) values.push_back(x);
    }
    std::stable_sort(values.begin(), values.end());
    return join_depths(values, units);
}

// Points (5, 0.2), (2) and (5, 0.1) become (2, 0), (5, 0.1), (5, 0.2). Equal depths are all kept,
// and entries past the second are ignored.
std::vector<std::pair<double, double>> soil_movement_points(const core::List& points) {
    constexpr std::string_view setting = "Shear demand, soil movement points";
    std::vector<std::pair<double, double>> out;
    for (const core::Value& point : points) {
        if (!point.is_list())
            throw core::ValueError(std::string(setting) + ": " + core::repr(point) + " is not a list of values");
        const core::List& entries = point.as_list();
        const double depth = entries.size() > 0 ? setting_number(entries[0], setting) : 0.0;
        const double movement = entries.size() > 1 ? setting_number(entries[1], setting) : 0.0;
        out.emplace_back(depth, movement);
    }
    std::stable_sort(out.begin(), out.end());
    return out;
}

// Bypasses setting_number, so text entries are shown instead of raising an error as in the length
// lists.
std::string pushover_list_text(const core::List& values, const ReportUnits& units) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += cell_text(units.number(values[i]));
    }
    return out;
}

core::Value extra_value(const core::special::TableEntry& entry, std::string_view name) {
    const auto* extra = core::special::detail::read_extra(entry, name);
    if (extra == nullptr) return {};
    // get_if yields null for another alternative instead of throwing, so a load-case result ends
    // as none, just like an absent column.
    if (const auto* v = std::get_if<core::Value>(extra)) return *v;
    return {};
}

}  // namespace kelvara::reports
