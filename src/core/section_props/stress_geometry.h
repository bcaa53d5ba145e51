// The geometry of the printed total stress |M|·c/I + |P|/A of a section:
// the extreme-fibre distance c and area A (at a position along a tapered
// elastic section), the stress inertia I where the section has its own, and
// the reference modulus E with which EI/E recovers I otherwise.
//
// A section without a defined extreme fibre gives nothing, and then no
// stress is printed; nothing here raises for bad section data.
#pragma once

#include <optional>
#include <string_view>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::section_props {

struct FibreArea {
    double c = 0.0;  // base length
    double A = 0.0;  // base area
    bool operator==(const FibreArea&) const = default;
};

struct GrossConcrete {
    double c = 0.0;
    double A = 0.0;
    double I = 0.0;
    bool operator==(const GrossConcrete&) const = default;
};

// (c, A) of a section at frac (0 top, 1 bottom), or nullopt.
std::optional<FibreArea> extreme_fiber_ca(const Section& section, std::string_view units, double frac = 0.0);

namespace detail {
// (c, A, I) of the gross concrete section of "rect_concrete" and the square
// and octagonal prestressed types (void taken off), or nullopt.
std::optional<GrossConcrete> gross_concrete_2026(const Section& section, std::string_view units);

// The shape-table area of the rolled shape named by `aisc_size`, in base
// units (the table's metric area in SI), or nullopt when the table lacks it.
std::optional<double> aisc_table_area(const Map& p, std::string_view units);
}  // namespace detail

// The stress inertia of a section's own parameters, or nullopt (use EI/E).
std::optional<double> stress_inertia(const Section& section, std::string_view units);

namespace detail {
// The modulus the gross stiffness uses for this type (0.0 when it has none).
double E_ref(const Section& section, std::string_view units);
}  // namespace detail

}  // namespace kelvara::core::section_props
