// The data of the demand interaction diagram, without widgets: for every pile
// section that has an interaction diagram, its nominal and factored moment
// capacity against axial thrust and one demand point per load case (or per
// LRFD combination), every number in display units (moment_k, force_k).
//
// Both computations may build moment-curvature relations that are not cached
// yet, which can take seconds and honours the engine's cancel event: call
// them on the background worker, never on the window thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::ui::dialogs::interaction_demand {

// A capacity point: moment first, as the chart plots moment against thrust.
struct MomentThrust {
    double M = 0.0;
    double P = 0.0;
    bool operator==(const MomentThrust&) const = default;
};

struct DemandPoint {
    std::string label;                 // "LC 3", or the combination's name
    double M = 0.0;                    // demand moment, never negative
    double P = 0.0;                    // axial load, negative in tension
    std::optional<double> phi_Mn;      // factored capacity at P (LRFD only)
    bool operator==(const DemandPoint&) const = default;
};

struct SectionDemand {
    std::string name;                  // the section's shown name
    std::vector<MomentThrust> nominal;   // (Mn, P), ascending P
    std::vector<MomentThrust> factored;  // (φMn, φP) of the rows that have φ
    std::vector<DemandPoint> demand;
    bool operator==(const SectionDemand&) const = default;
};

using DemandDiagram = std::vector<SectionDemand>;

// The load-case diagram. The thrusts of a section's curves are its output
// thrusts, the axial loads of the load cases that ran, 0 and, when the
// project has no thrust list of its own, the section's whole capacity range;
// rows beyond the axial capacity (Mn 0) are dropped except the zero thrust.
// A load case that was not run, or whose axial load or developed moment is
// not a number, adds neither a thrust nor a demand point.
DemandDiagram load_case_demand(const core::Project& proj, const std::vector<core::runs::LoadCaseResult>& results);

// The LRFD diagram over the section's output thrusts and 0, one demand point
// per combination record (the maps of the LRFD run: name, axial, dev_moment,
// per_section with section, dev_moment and phiMn).
DemandDiagram lrfd_demand(const core::Project& proj, const core::List& lrfd);

// The largest absolute moment of the load case at the nodes whose section is
// `own` (the project's own record, compared by address); 0 when no node
// belongs to it. A NaN moment there gives NaN.
double max_moment_in_section(const core::Project& proj, const core::runs::LoadCaseResult& res,
                             const core::Section& own);

// The thrusts (base force units) spanning the section's axial capacity: the
// project's generator fractions (the default 20, -0.9, 0.9 with zero when
// its settings ask for more than the generator gives) turned into forces;
// fractions the capacity does not scale are left out, zero stays.
std::vector<double> capacity_range_thrusts(const core::Project& proj, const core::Section& section,
                                           std::string_view units);

// Whether the project has a section with an interaction diagram: the one
// condition under which either diagram has an entry. Cheap.
bool has_interaction_section(const core::Project& proj);

}  // namespace kelvara::ui::dialogs::interaction_demand
