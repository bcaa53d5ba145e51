// The fibre model of a concrete pile section for the moment-curvature
// engine: the one entry section_to_fiber, the reinforced-concrete builder
// that also dispatches prestressed and cased sections, the process-wide
// cache of per-slice maps shared by fibre sections of equal content, and
// the explanation of a ticked second bar ring that yields no ring.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/fiber_builders/model.h"
#include "core/project/records.h"

namespace kelvara::core::fiber_builders {

// Validates the section, builds its fibre model (nullopt for a type without
// one), sets the concrete tail rule and joins the shared slice cache.
// SectionError for an invalid section.
std::optional<FiberModel> section_to_fiber(const Section& section, std::string_view units);

// The builder behind section_to_fiber, without validation, tail rule or cache.
std::optional<FiberModel> section_to_fiber_impl(const Section& section, std::string_view units);

// The content key of the moment-curvature caches: type, parameters (without
// length and name), units, thrust, slice count, the custom bar catalogue and
// the switch generation. Errors of writing the parameters reach the caller.
std::string mphi_key(const Section& section, std::string_view units, double P,
                        std::optional<int> nslices = std::nullopt);
// The same key with a caller's tag in the place of the slice count (for
// caches that keep something other than a plain curve).
std::string mphi_key(const Section& section, std::string_view units, double P, std::string_view tag);

namespace detail {
// Gives `sec` the per-slice maps shared by every fibre section built from
// equal content under the same tag (the most recent 256 contents are kept).
// Safe from any thread; never throws for a key that cannot be made.
std::shared_ptr<moment_curvature::FiberSection> share_fiber_cache(
    std::shared_ptr<moment_curvature::FiberSection> sec, const Section& section, std::string_view units,
    std::string_view tag);
}  // namespace detail

// How many contents the shared slice cache holds now.
std::size_t fiber_cache_size();

// Why a round section's ticked second ring gives no bars, or nullopt.
std::optional<std::string> ignored_second_ring_reason(const Section& section, std::string_view units);

}  // namespace kelvara::core::fiber_builders
