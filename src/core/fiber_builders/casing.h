// Concrete in a steel casing, with or without a steel core: the width
// functions of casing, core and concrete, the core's profile, and the
// cased-section builder.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "core/base/value.h"
#include "core/fiber_builders/model.h"
#include "core/fiber_builders/readers.h"
#include "core/profil_baja/profil.h"
#include "core/project/records.h"

namespace kelvara::core::fiber_builders {

// True for an AISC core of the Pipe or HSS Round family.
bool inti_aisc_pipa(const Map& p);
// (outside diameter, design wall) in base units of an HSS Round core from
// the shape table, or nullopt.
std::optional<std::pair<double, double>> _inti_hss_bulat(const Map& p, std::string_view units);
// The profile of a C, T, box or non-I rolled-shape core, or nullopt.
std::optional<profil_baja::Profil> _profil_inti(const Map& p, std::string_view units, const Reader& g);

// The cased section's fibre model. SectionError for an impossible casing.
FiberModel _casing_to_fiber(const Section& section, std::string_view units,
                            std::shared_ptr<moment_curvature::Concrete> conc,
                            std::shared_ptr<const moment_curvature::Steel> steel, double cover, std::int64_t nb,
                            double a_bar, double d_bar, const Reader& g, bool manual = false, double off = 0.0);

}  // namespace kelvara::core::fiber_builders
