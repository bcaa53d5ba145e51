// Services over a pile's list of sections, head to tip: default names that
// follow the position, reinforcement continued from the section above, and
// one shared thrust list for the user-defined nonlinear bending sections.
//
// Section numbers returned are 1-based; positions passed in are 0-based.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::sections {

// Section kinds that carry longitudinal bars.
const std::vector<std::string>& REINFORCED_TYPES();
// The params keys that make up the continued reinforcement (15).
const std::vector<std::string>& CONTINUED_REINFORCEMENT_KEYS();

// True when the whole name is "Section " followed by decimal digits.
bool is_default_name(const std::string& name);

// The name shown for a section at a 1-based position: "Section <spot>"
// for an empty or default name, the name itself otherwise.
std::string shown_name(const Section& sec, long long spot);

// Rewrites every default name to follow its position; user names stay.
void renumber_default_names(std::vector<Section>& sections);

// The params of the section directly above the 0-based position `index`
// (which may equal the list length), when that section carries bars;
// nullptr otherwise. The map itself, not a copy.
Map* reinforcement_above(std::vector<Section>& sections, long long index);
const Map* reinforcement_above(const std::vector<Section>& sections, long long index);

// Copies the reinforcement of the section above into every section that
// continues it, top down; returns the 1-based numbers of the sections that
// changed, ascending.
std::vector<long long> continue_reinforcement(std::vector<Section>& sections);

// The first user-nonlinear section (skipping position `skip_position`) and its
// thrusts as reals; `spot` is empty when there is none.
struct ThrustReference {
    std::optional<std::size_t> spot;
    std::vector<double> thrusts;
};
// A thrust entry whose first item is not a number fails as a conversion
// to a real number does (ValueError or TypeError).
ThrustReference usermphi_thrust_reference(const std::vector<Section>& sections,
                                  std::optional<std::size_t> skip_position = std::nullopt);

// Gives every other user-nonlinear section the thrusts of the first one,
// curves staying with their position; returns the 1-based numbers of the
// sections rewritten, ascending.
std::vector<long long> align_usermphi_thrusts(std::vector<Section>& sections);

}  // namespace kelvara::core::sections
