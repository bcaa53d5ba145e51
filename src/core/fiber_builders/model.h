// What a concrete fibre builder returns: the fibre section, the unconfined
// concrete law and the law of the reinforcement (Steel bars or a Strand).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/moment_curvature/records.h"

namespace kelvara::core::fiber_builders {

struct FiberModel {
    std::shared_ptr<moment_curvature::FiberSection> sec;
    std::shared_ptr<moment_curvature::Concrete> conc;
    // Exactly one of the two is set: bars of a reinforced or cased section,
    // strands of a prestressed one.
    std::shared_ptr<const moment_curvature::Steel> steel;
    std::shared_ptr<const moment_curvature::Strand> strand;
    // Catalogue tensile strength (ksi) of a prestressing bar; none otherwise.
    std::optional<double> fpu_nt;
    // Bars that lie outside the concrete and could not be moved to a
    // neighbour's slice, left out of the model; and the notes about them
    // that the model check shows.
    std::int64_t dropped_bars = 0;
    std::vector<std::string> notes;

    // The reinforcement law as the fibre engine holds it.
    moment_curvature::MaterialPtr material() const {
        if (steel) return steel;
        return strand;
    }
};

}  // namespace kelvara::core::fiber_builders
