// Pre-run rule on the ranges every door that edits a value holds it to: a
// project angle past its range (option_limits.h) and a layer of negative
// thickness. A command refuses such an edit; a project file may still hold
// one, which opens so that it can be mended, and is named here with the
// sentence the command gives, so that no run goes past it.
#include <optional>
#include <string>

#include "core/base/numtext.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/option_limits.h"

namespace kelvara::core::model_check::prerun {

namespace {

std::string number(double x) { return format_float(x, ".6g"); }

std::optional<double> angle_at(const Project& proj, std::string_view path) {
    if (path == "ground_slope_angle") return proj.ground_slope_angle.value();
    if (path == "ground_slope_angle_left" && proj.ground_slope_angle_left) return proj.ground_slope_angle_left->value();
    if (path == "pile_batter_angle") return proj.pile_batter_angle.value();
    return std::nullopt;
}

}  // namespace

void entry_range_rule(CheckContext& k) {
    for (const AngleRange& range : ANGLE_RANGES) {
        const std::optional<double> angle = angle_at(k.proj, range.path);
        if (!angle || (range.lowest <= *angle && *angle <= range.highest)) continue;
        k.flag_error("VALUE-RANGE",
                     std::string(range.path) + " must be between " + number(range.lowest) + " and " +
                         number(range.highest) + " (got " + number(*angle) + ").",
                     "Enter an angle from " + number(range.lowest) + " to " + number(range.highest) +
                         " degrees in the Geometry step.");
    }
    for (std::size_t i = 0; i < k.proj.layers.size(); ++i) {
        const double t = k.proj.layers[i].thickness;
        if (t >= 0.0) continue;
        k.flag_error("VALUE-RANGE",
                     "layers[" + std::to_string(i + 1) + "]: Layer thickness must be greater than zero (got " +
                         number(t) + ").",
                     "Enter the thickness of the layer in the Soil Layers step.");
    }
}

}  // namespace kelvara::core::model_check::prerun
