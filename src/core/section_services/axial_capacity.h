// Nominal axial structural capacities of pile sections: the tension and
// compression bounds of a concrete fibre section, the smallest compression
// capacity of a project, and the test whether a prestress has used up the
// whole compression capacity of its section.
//
// Forces are in the project's base force unit, compression positive.
#pragma once

#include <optional>

#include "core/fiber_builders/model.h"
#include "core/moment_curvature/records.h"
#include "core/project/records.h"

namespace kelvara::core::section_services {

// Midpoint sub-slices per strip of the area of a width function; 1 or less
// takes the plain one-point midpoint rule.
inline constexpr int AXIAL_CAP_SUBSLICES = 64;
// A steel section of the rolled Pipe family carries no axial load.
inline constexpr bool AISC_PIPE_ZERO_CAP = true;

struct AxialCapacity {
    std::optional<double> pn_t;  // nominal tension capacity (negative), or none
    std::optional<double> pn_c;  // nominal compression capacity
};

// (pn_t, pn_c) of a reinforced, cased or prestressed fibre section, or
// nullopt when f'c, the area or the depth is not positive. `fpu_nt` is the
// catalogue tensile strength (ksi) of a prestressing bar, which takes the
// place of the strand grade when it is set and non-zero.
std::optional<AxialCapacity> axial_capacity_bounds(const moment_curvature::FiberSection& sec,
                                                     const moment_curvature::Concrete& conc,
                                                     std::optional<double> fpu_nt = std::nullopt);
inline std::optional<AxialCapacity> axial_capacity_bounds(const fiber_builders::FiberModel& fib) {
    return axial_capacity_bounds(*fib.sec, *fib.conc, fib.fpu_nt);
}

// The smallest nominal compression capacity among the project's sections,
// or nullopt when none contributes. A section whose data cannot be read is
// passed over, so that it does not hide the capacity of the others.
std::optional<double> nominal_compression_capacity(const Project& proj);

// A prestressed section whose prestress takes its whole compression
// capacity; false when the bounds cannot be computed.
bool ps_without_capacity(const moment_curvature::FiberSection& sec, const moment_curvature::Concrete& conc,
                         std::optional<double> fpu_nt = std::nullopt);
inline bool ps_without_capacity(const fiber_builders::FiberModel& fib) {
    return ps_without_capacity(*fib.sec, *fib.conc, fib.fpu_nt);
}

}  // namespace kelvara::core::section_services
