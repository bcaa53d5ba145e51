/*
 * Derives strand strength and area from a section's fields and multiplies them into a force at 70
 * % of breaking. For CFCC the strength itself depends on the area, and both then feed the
 * one-strand force that the strand count scales.
 */
#include "core/catalog/prestress_force.h"

#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"

namespace kelvara::core::catalog {

double section_strand_fpu_ksi(const Map& params) {
    const Value* type = params.get("strand_type");
    const std::string t = type ? key_text(*type) : std::string("g300");
    const Value* size_value = params.get("strand_size");
    const std::string size = size_value ? key_text(*size_value) : std::string();
    if (t == "cfcc") return cfcc_row(section_strand_area_in2(params)).fpu_ksi;
    double fallback = 270.0;
    for (const auto& [key, fpu] : FPU_KSI_DEFAULTS)
        if (key == t) fallback = fpu;
    return strand_fpu_ksi(t, size, Value(), fallback).value_or(fallback);
}

double section_strand_area_in2(const Map& params) {
    const Value* type = params.get("strand_type");
    const Value* size = params.get("strand_size");
    try {
        // A missing type goes in as empty text here, not as the "g300" that the strength look-up
        // assumes.
        return strand_area_in2(type ? key_text(*type) : std::string(), size ? key_text(*size) : std::string());
    } catch (const ValueError&) {
        return 0.153;
    }
}

double strand_breaking_force_70(const Map& params, std::string_view units) {
    const bool us = units == "US";
    // US works in psi and in², giving lbs; otherwise MPa times mm² gives N, hence the later
    // division by 1000. For 270 ksi and 0.153 in²: 28917 lbs or about 128.6 kN.
    const double fpu = section_strand_fpu_ksi(params) * (us ? 1000.0 : KSI_TO_MPA);
    const double area = section_strand_area_in2(params) * (us ? 1.0 : IN2_TO_MM2);
    return 0.7 * fpu * area / (us ? 1.0 : 1000.0);
}

double seventy_percent_prestress_force(const Map& params, std::string_view units) {
    const double brk = strand_breaking_force_70(params, units);
    double n = std::trunc(num_nonzero_or(params, "n_strands", 0.0));
    // An infinite or NaN count would otherwise spread into the force.
    if (!std::isfinite(n)) n = 0.0;
    return round_half_even(brk * n, 4);
}

}  // namespace kelvara::core::catalog
