/*
 * Converts p-y curve depths between project records, plain numbers, a display range and the texts
 * of rows and legend. Depths stay in stored units; fz is applied only where a range or a text is
 * made. The legend name is built from the row text, so both show the same number.
 */
#include "ui/dialogs/input_data/py_curves_rules.h"

#include <algorithm>
#include <cmath>

#include "core/base/numtext.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::input_data {

std::vector<double> listed_depths(const std::vector<double>& depths) {
    std::vector<double> out;
    out.reserve(depths.size());
    for (double d : depths)
        if (std::isfinite(d)) out.push_back(core::round_half_even(d, 9));
    std::sort(out.begin(), out.end());
    // unique drops only neighbouring equals, so it needs the sort before it. Rounding comes first
    // so that near equals meet: 2.0000000001 and 2.0 both become 2.0 and leave one entry.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<double> saved_depths(const core::Project& project) {
    std::vector<double> out;
    for (const core::CurvePoint& p : project.output_depths) {
        const double x = p.x;
        if (std::isfinite(x)) out.push_back(x);
    }
    return out;
}

std::vector<core::CurvePoint> output_depths_of(const std::vector<double>& depths) {
    std::vector<core::CurvePoint> out;
    out.reserve(depths.size());
    for (double d : depths) out.push_back(core::CurvePoint{d, 0.0});
    return out;
}

std::vector<double> curve_node_depths(const core::model::PileModel& model) {
    std::vector<double> out;
    // Entries past the end of the shorter list have no partner and are ignored.
    const std::size_t n = std::min(model.curves.size(), model.depth_below_head.size());
    for (std::size_t i = 0; i < n; ++i)
        if (model.curves[i]) out.push_back(model.depth_below_head[i]);
    return out;
}

DepthRange typed_depth_range(const core::model::PileModel& model, double fz) {
    const std::vector<double> depths = curve_node_depths(model);
    // minmax_element gives the end iterator for an empty list, which must not be dereferenced
    // below.
    if (depths.empty()) return {0.0 * fz, 0.0 * fz};
    const auto [lo, hi] = std::minmax_element(depths.begin(), depths.end());
    return {*lo * fz, *hi * fz};
}

QString depth_row_text(double depth, double fz, const std::string& unit) {
    return drawing::common::fmt_num(depth * fz) + QLatin1Char(' ') + QString::fromStdString(unit);
}

QString curve_name(double depth, double fz, const std::string& unit) {
    return QStringLiteral("z = ") + depth_row_text(depth, fz, unit);
}

}  // namespace kelvara::ui::dialogs::input_data
