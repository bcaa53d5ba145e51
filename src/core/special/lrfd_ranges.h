// The depth range of every pile section (accumulated from the section
// lengths, never from top and bottom, which imported sections leave at zero)
// and the largest moment and shear of a solved case inside one range.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::special {

namespace detail {
using SectionRange = std::pair<double, double>;  // z_top, z_bottom (may be +inf)

// One range per section in section order; a section without a positive
// length reaches to the tip. The unit system does not enter the result.
std::vector<SectionRange> lrfd_section_ranges(const Project& proj, std::string_view units);

// (largest |M|, largest |V|) over the nodes of the range; the top node
// belongs to the range only for the first section (first_section). A range
// without nodes gives the whole-pile maxima.
std::pair<double, double> lrfd_max_in_range(const runs::LoadCaseResult& res, double za, double zb,
                                            bool first_section);
}  // namespace detail

}  // namespace kelvara::core::special
