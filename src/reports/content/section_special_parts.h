// The parts of the report section "special", each in its own file, joined in
// report order by special_section (section_special.cpp). Each appends its
// blocks, when it has any, to the section's block list.
#pragma once

#include <vector>

#include "reports/content/build_report.h"

namespace kelvara::reports::detail {

// Top deflection against pile length per load case, and the variable pile
// length analysis (opens the section).
void topy_varlen_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// Shear demand along the pile.
void shear_demand_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// The pushover analysis.
void pushover_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// The pile buckling analysis.
void buckling_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// The pile-head stiffness.
void stiffness_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// The LRFD capacity check.
void lrfd_capacity_blocks(const BuildContext& ctx, std::vector<Block>& blocks);
// The nonlinear EI inputs (closes the section).
void nonlinear_ei_blocks(const BuildContext& ctx, std::vector<Block>& blocks);

}  // namespace kelvara::reports::detail
