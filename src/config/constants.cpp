#include "config/constants.h"

#include <algorithm>

namespace kelvara::config {

std::span<const std::string_view> FITUR_MATI_PER_MODE(std::string_view mode) {
    if (mode == MODE_CONVENTIONAL) return {};
    if (mode == MODE_LRFD) return FITUR_MATI_LRFD;
    if (mode == MODE_NONLINEAR_EI) return FITUR_MATI_NONLINEAR_EI;
    return {};
}

bool fitur_aktif(std::string_view mode, std::string_view nama) {
    auto off = FITUR_MATI_PER_MODE(mode);
    return std::find(off.begin(), off.end(), nama) == off.end();
}

std::pair<double, double> bawaan_batas_analisis(std::string_view units) {
    if (units == "US") return {DEFAULT_CONV_TOL_US, DEFAULT_DEFLECT_LIMIT_US};
    return {DEFAULT_CONV_TOL_SI, DEFAULT_DEFLECT_LIMIT};
}

}  // namespace kelvara::config
