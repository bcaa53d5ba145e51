// The moment-curvature services the massive-rock rules need from the
// section capacity module: whether a section bends nonlinearly, and its EI
// function at a thrust.
//
// The moment-curvature engine registers its builder here once, before any
// computation. Until it does, no nonlinear section has an EI function and
// the massive-rock rules fall back to the EI they are given.
#pragma once

#include "core/section_props/nonlinear_gate.h"

#include <functional>
#include <optional>
#include <string_view>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {

// What build_section_mphi gives for a nonlinear section at a thrust.
struct HasilMphi {
    analysis::FungsiEIPtr ei_of_curvature;  // may be null
    double m_nominal = 0.0;
    double ei_gross = 0.0;
};

using PembangunMphi = std::function<std::optional<HasilMphi>(const Section&, std::string_view units, double P)>;

// Installs the builder (an empty one removes it) and gives back the one it
// replaces, so that a stand-in can put the previous builder back.
// Process-wide.
PembangunMphi pasang_pembangun_mphi(PembangunMphi pembangun);

// The installed builder's result; none for an elastic section or while no
// builder is installed. Errors of the builder pass through.
std::optional<HasilMphi> build_section_mphi(const Section& section, std::string_view units, double P);

// The one nonlinear-section gate of the section-type groups.
using section_props::is_nonlinear_section;

}  // namespace kelvara::core::model
