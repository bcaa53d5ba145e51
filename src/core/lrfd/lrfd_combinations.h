// The factored LRFD load combinations: one set of factored pile-head loads
// per combination of the project, computed afresh by every caller.
#pragma once

#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::lrfd {

// One factored combination. Its map form (combination_map) has the keys name,
// phi_flexure, phi_shear, V, horizontal, vertical, M, axial, dist, formula
// in this order; readers elsewhere rely on that order.
struct FactoredCombination {
    std::string name;
    double phi_flexure = 0.9;
    double phi_shear = 0.85;
    double V = 0.0;
    double horizontal = 0.0;
    double vertical = 0.0;
    double M = 0.0;
    double axial = 0.0;
    // New records: editing them never reaches the project.
    std::vector<DistLoadSegment> dist;
    std::string formula;
};

// The combinations in the order of lrfd_cases; empty without combinations.
// Loads of a category outside 1..13 are skipped. Reads only the project and
// the p-y generation flag.
std::vector<FactoredCombination> lrfd_combinations(const Project& proj);

// The map form; each dist segment becomes a map x_top, w_top, x_bottom,
// w_bottom.
Map combination_map(const FactoredCombination& kb);

}  // namespace kelvara::core::lrfd
