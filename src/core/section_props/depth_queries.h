// Section properties at a depth below the pile head. One selector decides
// which section covers a depth and where within it, so that every consumer
// (model building, p-y curves, stresses, capacities, charts, checks) sees
// the same section at the same position.
//
// Depths and section extents are in the base length unit of the project's
// unit system; results are in base units. Nothing is cached: every call
// reads the project afresh.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "core/project/records.h"
#include "core/section_props/gross_props.h"

namespace kelvara::core::section_props {

// The section covering the depth and the fraction within it (0 top, 1
// bottom). A section without extent of its own starts where the one before
// it ended and is `length` long. At a boundary the upper section wins with
// fraction 1; beyond the last section, the last with 1; above the first, the
// first with 0. (nullptr, 0.0) for a project without sections. A `length`
// that is not a number is a ValueError.
std::pair<const Section*, double> section_and_frac(const Project& proj, double depth);
const Section* section_at_depth(const Project& proj, double depth);

// EI and p-y width at a depth, with the equivalent p-y diameter where the
// section switches it on; (1.0, 1.0) without sections and for a blank
// project whose section is invalid. Values not above zero become 1.0.
EIb ei_b_at_depth(const Project& proj, double depth, std::string_view units);

// Gross EI of a section at its top; errors propagate.
double ei_b_at_depth_section(const Section& section, std::string_view units);

struct StressGeom {
    double c = 0.0;
    double A = 0.0;
    double E = 0.0;
    bool operator==(const StressGeom&) const = default;
};

// (c, A, E) of the total-stress column at a depth, or nullopt: no stress.
std::optional<StressGeom> stress_geom_at_depth(const Project& proj, double depth, std::string_view units);
// The stress inertia at a depth, or nullopt (use EI/E).
std::optional<double> stress_inertia_at_depth(const Project& proj, double depth, std::string_view units);

// The analysis moment capacity at a depth (base moment unit); +infinity for
// no capacity.
double mcap_at_depth(const Project& proj, double depth, std::string_view units);

}  // namespace kelvara::core::section_props
