// Concrete in a steel casing, with or without a steel core: the width
// functions of casing, core and concrete and the cased-section builder.
// Whether a core is a tube, a round-HSS core's table diameter and wall and
// a shaped core's profile come from the steel fibre model's casing cores.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/base/value.h"
#include "core/fiber_builders/model.h"
#include "core/fiber_builders/readers.h"
#include "core/project/records.h"

namespace kelvara::core::fiber_builders {

namespace detail {
// The cased section's fibre model. SectionError for an impossible casing.
FiberModel casing_to_fiber(const Section& section, std::string_view units,
                            std::shared_ptr<moment_curvature::Concrete> conc,
                            std::shared_ptr<const moment_curvature::Steel> steel, double cover, std::int64_t nb,
                            double a_bar, double d_bar, const Reader& g, bool manual = false, double off = 0.0);
}  // namespace detail

}  // namespace kelvara::core::fiber_builders
