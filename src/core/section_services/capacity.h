// Axial and shear capacities of a pile section and the thrusts at which its
// moment-curvature results are asked: the nominal axial bounds of a fibre
// section with the gate that refuses a thrust beyond them, the smallest
// compressive capacity of a project, the prestressed section that its own
// prestress leaves without capacity, the thrust block turned into forces,
// and the ACI shear capacity of a reinforced-concrete section.
//
// Axial forces are compression positive, tension negative, in base force
// units (kN in SI, lbs in US); stresses kPa or psi; areas m² or in².
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/moment_curvature/records.h"
#include "core/project/records.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/gate.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::section_services {

namespace mc = moment_curvature;

// Default yield stress of a steel section without an `fy` entry.
inline constexpr double STEEL_FY_US = 36000.0;
inline constexpr double STEEL_FY_SI = 248211.0;

// --- Axial bounds (axial_capacity.h): the gate below ---------------------------

// --- Axial bounds --------------------------------------------------------------

// What a thrust passes of a fibre section's nominal bounds, in the order the
// gate below tests them: a prestressed section whose compression capacity
// is not positive refuses every thrust beyond 1.02 times it, then a
// compression beyond 1.02·pn_c, then a tension beyond 1.02·pn_t (pn_t
// negative).
enum class FibreThrustRefusal { none, no_compressive_capacity, compression, tension };
FibreThrustRefusal fibre_thrust_refusal(double P, const AxialCapacity& cap, bool prestressed);

namespace detail {
// Refuses a thrust beyond 102 % of a nominal capacity with
// AxialCapacityError; no check when the bounds are none.
void check_axial_capacity(double P, const mc::FiberSection& sec, const mc::Concrete& conc, const Section& section);
void check_axial_capacity(double P, const mc::FiberSection& sec, const mc::Concrete& conc, const Section& section,
                           std::optional<double> fpu_nt);
}  // namespace detail

// A number in the `,.4g` form of the capacity messages (1,500; 1.756e+04).
std::string message_number(double x);

// --- Thrusts that the moment-curvature build refuses ---------------------------

// The axial limits against which building a section's moment-curvature
// relation (build_section_mphi) tests its thrust before it builds anything,
// worked out once per section: those of the steel curve for a steel section
// whose profile gives one, else the nominal bounds of the section's fibre
// model. Neither for a section whose build tests no thrust.
struct ThrustLimits {
    std::optional<steel_fiber::SteelThrustLimit> steel;
    std::optional<AxialCapacity> bounds;  // of the fibre model
    bool prestressed = false;             // the fibre model is prestressed
};

// Builds the fibre model (not a curve). Raises what building it raises
// (SectionError for invalid section data), as the build would.
ThrustLimits thrust_limits(const Section& section, std::string_view units);

enum class ThrustRefusalKind {
    no_compressive_capacity,  // prestressed section without compression capacity
    compression,              // beyond 1.02·Pn
    tension,                  // beyond 1.02·Pn_t
    no_axial_capacity,        // rolled AISC Pipe shape
    squash_load,              // steel, |P| beyond 1.02·A·fy
};

struct ThrustRefusal {
    ThrustRefusalKind kind;
    // The capacity passed: Pn (compression), Pn_t (tension, negative), A·fy
    // (squash load), 0.0 for a rolled Pipe; base force unit.
    double capacity;
};

// Whether the build refuses thrust P with AxialCapacityError, and why:
// exactly the tests of the build (fibre_thrust_refusal,
// steel_fiber::steel_thrust_refusal); nullopt when it accepts P.
std::optional<ThrustRefusal> thrust_refusal(double P, const ThrustLimits& limits);

// --- Thrust resolution ----------------------------------------------------------

// The thrust block's values as forces: capacity factors of modes 0 and 1
// scaled by the capacity, values beyond the nominal capacity dropped,
// sorted and unique to 9 decimals. An AISC Pipe steel section gives none.
// A value that does not read as a number raises.
std::vector<double> resolve_axial_thrusts(const Section& section, std::string_view units, const List& values,
                                          double mode = 3);
std::vector<double> resolve_axial_thrusts(const Section& section, std::string_view units, std::vector<double> vals,
                                          double mode = 3);

namespace detail {
// Steps after the capacity is known: factors to forces, the capacity
// filter, sorting and duplicates.
std::vector<double> resolve_with_capacity(std::vector<double> vals, double mode,
                                              const std::optional<AxialCapacity>& cap);
}  // namespace detail

// --- Shear capacity --------------------------------------------------------------

struct ShearStrength {
    double Vc;
    double Vs;
    double Vn;
};
// ACI 318-14 shear capacity of an unconfined round or rectangular
// reinforced-concrete section; nullopt for every other section. A negative
// f'c raises ValueError.
std::optional<ShearStrength> shear_capacity(const Section& section, std::string_view units);

}  // namespace kelvara::core::section_services
