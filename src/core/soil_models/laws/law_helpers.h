// What the laws' displayed defaults share.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/usual_range.h"

namespace kelvara::core::soil_models::law_classes {

// A field counts as zero when its number (blank as 0.0) is not above 0.0;
// a value that reads as no number counts as not zero.
bool counts_as_zero(const Map& params, std::string_view key);

// The effective unit weight of the layer, or the mean above the node when
// the layer's is zero.
double defaults_gamma(const DefaultsGeom& g);

// The displayed defaults of a stiff clay that defaults both ε50 and k from
// its cohesion.
Map stiff_clay_defaults(const Map& params, const DefaultsGeom& g);

// What the laws' curves share.

// γ of the curves' default rules: the layer's own unit weight, or the
// average above the node when the layer gives none.
double gamma_default(const pycurves::PyGeom& g);

// ε50 of a soft (Matlock) clay and of a stiff clay: a negative or −0.0 ε50
// counts as zero, and zero takes the default from cu.
double eps50_soft(double eps50, double cu, const pycurves::PyGeom& g);
double eps50_stiff(double eps50, double cu, const pycurves::PyGeom& g);

// φ and k of the classic sands; only an exactly zero k takes the default.
struct SandInput {
    double phi, k;
};
SandInput sand_input(const Map& p, const pycurves::PyGeom& g);

// The usual range of a stiff clay's cohesion cu: 500 psf to 8,000 psf in US
// units, si in SI units, its messages naming the soil.
UsualRange stiff_clay_cu_range(std::string_view soil, UsualRange::Limits si, std::string_view code_stem);

// The usual friction angle of a classic sand, 20° to 48° in either system;
// its one message names the soil.
UsualRange sand_phi_range(std::string_view message, std::string_view code_stem);

}  // namespace kelvara::core::soil_models::law_classes
