/*
 * Answers questions about file names, modes and units from the header's constant tables, keeping
 * no state of its own.
 */
#include "config/constants.h"

#include <algorithm>

namespace kelvara::config {

bool is_project_file_name(std::string_view path) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::any_of(OPEN_EXTENSIONS.begin(), OPEN_EXTENSIONS.end(), [&](std::string_view ext) {
        // The size check keeps the start of the comparison inside the path. Only the path's
        // letters are lowered, as the table is in lower case: "A.KELV" matches ".kelv".
        return path.size() >= ext.size() &&
               std::equal(ext.begin(), ext.end(), path.end() - static_cast<std::ptrdiff_t>(ext.size()),
                          [&](char e, char p) { return e == lower(p); });
    });
}

std::span<const std::string_view> DISABLED_FEATURES_PER_MODE(std::string_view mode) {
    if (mode == MODE_CONVENTIONAL) return {};
    if (mode == MODE_LRFD) return LRFD_DISABLED_FEATURES;
    if (mode == MODE_NONLINEAR_EI) return NONLINEAR_EI_DISABLED_FEATURES;
    return {};
}

bool feature_enabled(std::string_view mode, std::string_view feature_key) {
    auto off = DISABLED_FEATURES_PER_MODE(mode);
    // "batter" is found in the nonlinear_ei list and so is off there, but stays enabled in lrfd.
    return std::find(off.begin(), off.end(), feature_key) == off.end();
}

std::pair<double, double> default_analysis_limits(std::string_view units) {
    if (units == "US") return {DEFAULT_CONV_TOL_US, DEFAULT_DEFLECT_LIMIT_US};
    return {DEFAULT_CONV_TOL_SI, DEFAULT_DEFLECT_LIMIT};
}

}  // namespace kelvara::config
