// Steel section geometry for the fibre model and the axial capacity: the
// width function, bending height and second moment from which a steel
// section is sliced, the size perpendicular to the bending plane with the
// steel area, and the axial steel area.
//
// Pure functions of (section, units) in base units (SI m, US in; only the
// text "SI" selects SI). Missing or unreadable dimensions read as 0.0 and
// give the incomplete results below, never an error. The plastic modulus
// and the profile of the profile-path shapes are section_props'
// steel_plastic_modulus and steel_shape_profile.
#pragma once

#include <string_view>
#include <utility>

#include "core/moment_curvature/records.h"
#include "core/project/records.h"

namespace kelvara::core::steel_fiber {

// The slicing triple: width by depth below the extreme fibre, bending
// height h and second moment I. An absent width function with h and I 0.0
// when the dimensions are incomplete.
struct FiberProfile {
    moment_curvature::WidthFn wof;
    double h = 0.0;
    double I = 0.0;
};

FiberProfile steel_fiber_profile(const Section& section, std::string_view units);

namespace detail {
// (b_perp, A): the section's size perpendicular to the bending plane (its
// width parallel to the bending axis) and its steel area from the
// dimensions; (0.0, 0.0) when the dimensions are incomplete.
std::pair<double, double> steel_geom(const Section& section, std::string_view units);
}  // namespace detail

// The steel area of the axial capacity Fy·As: for an AISC section the
// table's area in the project's own unit system when it has one, otherwise
// the area from the dimensions. The section's `area` field is not read.
double axial_steel_area(const Section& section, std::string_view units);

}  // namespace kelvara::core::steel_fiber
