#include "config/constants.h"

#include <algorithm>

namespace kelvara::config {

std::span<const std::string_view> DISABLED_FEATURES_PER_MODE(std::string_view mode) {
    if (mode == MODE_CONVENTIONAL) return {};
    if (mode == MODE_LRFD) return LRFD_DISABLED_FEATURES;
    if (mode == MODE_NONLINEAR_EI) return NONLINEAR_EI_DISABLED_FEATURES;
    return {};
}

bool feature_enabled(std::string_view mode, std::string_view feature_key) {
    auto off = DISABLED_FEATURES_PER_MODE(mode);
    return std::find(off.begin(), off.end(), feature_key) == off.end();
}

std::pair<double, double> default_analysis_limits(std::string_view units) {
    if (units == "US") return {DEFAULT_CONV_TOL_US, DEFAULT_DEFLECT_LIMIT_US};
    return {DEFAULT_CONV_TOL_SI, DEFAULT_DEFLECT_LIMIT};
}

}  // namespace kelvara::config
