// What the massive-rock rules need of a nonlinear section: its EI function
// at a thrust, which only the section capacity services can build. Those
// stand above this module, so whoever builds a model hands their builder in
// (BuildOptions::section_ei, and the same argument of the massive-rock
// functions). Without a builder no nonlinear section has an EI function and
// the rules fall back to the EI they are given.
#pragma once

#include "core/section_props/nonlinear_gate.h"

#include <functional>
#include <optional>
#include <string_view>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {

// What a section EI builder gives for a nonlinear section at a thrust.
struct MphiResult {
    soil_profile::EiFunctionPtr ei_of_curvature;  // may be null
    double m_nominal = 0.0;
    double ei_gross = 0.0;
};

using MphiBuilder = std::function<std::optional<MphiResult>(const Section&, std::string_view units, double P)>;

// The builder's result; none for an elastic section or when there is no
// builder. Errors of the builder pass through.
std::optional<MphiResult> build_section_mphi(const MphiBuilder& builder, const Section& section,
                                            std::string_view units, double P);

// The one nonlinear-section gate of the section-type groups.
using section_props::is_nonlinear_section;

}  // namespace kelvara::core::model
