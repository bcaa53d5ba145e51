#include "core/units/physical_limits.h"

#include <cmath>

#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::core::units {

const std::vector<PhysicalRange>& PHYSICAL_RANGES() {
    // quantity, stored as, largest size, smallest size other than zero.
    // Lengths: no pile or soil profile reaches a kilometre, no pile is a
    // hundred metres across, nothing entered is finer than a micrometre.
    // Stresses and moduli: nothing is stiffer than 1000 GPa (diamond is
    // about 1100 GPa only along its hardest axis) or softer than a
    // millipascal. Forces, moments and spring rates: a thousand times the
    // largest a pile has carried, with no least size, since any small load
    // is a load.
    static const std::vector<PhysicalRange> table = {
        {"length", "length", 1e3, 1e-6},
        {"depth", "length", 1e3, 1e-6},
        {"length_small", "length_small", 1e5, 1e-3},
        {"cohesion", "stress", 1e9, 1e-6},
        {"stress", "stress", 1e9, 1e-6},
        {"stress_k", "stress", 1e9, 1e-6},
        {"stress_big", "stress_big", 1e6, 1e-9},
        {"unit_weight_soil", "unit_weight", 1e9, 0.0},
        {"unit_weight", "unit_weight", 1e9, 0.0},
        {"force", "force", 1e9, 0.0},
        {"force_k", "force", 1e9, 0.0},
        {"moment", "moment", 1e10, 0.0},
        {"moment_k", "moment", 1e10, 0.0},
        {"ei", "ei", 1e12, 1e-9},
        {"ei_k", "ei", 1e12, 1e-9},
        {"area", "area", 1e4, 1e-12},
        {"area_small", "area_small", 1e10, 1e-6},
        {"area_sec", "area_sec", 1e10, 1e-6},
        {"inertia", "inertia", 1e8, 1e-20},
        {"inertia_sec", "inertia_sec", 1e20, 1e-8},
        {"stiffness", "stiffness", 1e12, 0.0},
        {"p", "p", 1e12, 0.0},
        {"curvature", "curvature", 1e6, 0.0},
    };
    return table;
}

std::optional<std::string> physical_limit_error(double value, std::string_view quantity, std::string_view system,
                                                bool largest_only) {
    const PhysicalRange* row = nullptr;
    for (const PhysicalRange& r : PHYSICAL_RANGES())
        if (r.quantity == quantity) row = &r;
    if (!row || !std::isfinite(value)) return std::nullopt;
    const bool us = system == "US";
    const double factor = us ? si_to_us(quantity).value_or(1.0) : 1.0;
    const std::string unit = u(us ? "US" : "SI", row->stored);
    const double size = std::fabs(value);
    const double largest = row->largest * factor;
    if (size > largest) return "lies past the physical limit of " + format_float(largest, "g") + " " + unit;
    const double smallest = row->smallest * factor;
    if (!largest_only && size > 0.0 && size < smallest)
        return "must be 0 or at least " + format_float(smallest, "g") + " " + unit + " in size";
    return std::nullopt;
}

std::optional<std::string> elevation_limit_error(double value, std::string_view system) {
    constexpr double LARGEST_ELEVATION_M = 1e5;
    if (!std::isfinite(value)) return std::nullopt;
    const bool us = system == "US";
    const double largest = LARGEST_ELEVATION_M * (us ? si_to_us("depth").value_or(1.0) : 1.0);
    if (std::fabs(value) <= largest) return std::nullopt;
    return "lies past the physical limit of " + format_float(largest, "g") + " " + u(us ? "US" : "SI", "length");
}

}  // namespace kelvara::core::units
