// The depth range of every pile section (accumulated from the section
// lengths, never from top and bottom, which imported sections leave at zero)
// and the largest moment and shear of a solved case inside one range.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::special {

using RentangPenampang = std::pair<double, double>;  // z_top, z_bottom (may be +inf)

// One range per section in section order; a section without a positive
// length reaches to the tip. The unit system does not enter the result.
std::vector<RentangPenampang> _lrfd_rentang_penampang(const Project& proj, std::string_view units);

// (largest |M|, largest |V|) over the nodes of the range; the top node
// belongs to the range only for the first section (pertama). A range
// without nodes gives the whole-pile maxima.
std::pair<double, double> _lrfd_maks_di_rentang(const analysis::LoadCaseResult& res, double za, double zb,
                                                bool pertama);

}  // namespace kelvara::core::special
