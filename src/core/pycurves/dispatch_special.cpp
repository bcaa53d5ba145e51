// The factory rows of the special soil and rock models: each row reads its
// model's parameters with the reader that model's rules call for and hands
// them to the model's builder.
#include <array>
#include <optional>
#include <tuple>

#include "core/pycurves/calcareous.h"
#include "core/pycurves/factory_rows.h"
#include "core/pycurves/iso_clay.h"
#include "core/pycurves/loess.h"
#include "core/pycurves/piedmont.h"
#include "core/pycurves/rock_massive.h"
#include "core/pycurves/rock_strong.h"
#include "core/pycurves/rock_weak.h"
#include "core/pycurves/sand_liquefied.h"
#include "core/pycurves/sand_small_strain.h"
#include "core/pycurves/silt_cemented.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/piedmont_esi.h"

namespace kelvara::core::pycurves::detail {

namespace sp = soil_physics;

namespace {

// Both calcareous rows read through float_blank_zero_or, where the other rows that read parameters
// themselves use float_or; the two readers are not to be swapped.
PyCurve calcareous_sand_row(const Map& p, const PyGeom& g) {
    const double qc = float_blank_zero_or(p, "qc", 0.0);
    const double sf = float_blank_zero_or(p, "sf", 0.0);
    return calcareous_sand(g, qc, sf);
}

PyCurve calcareous_rock_row(const Map& p, const PyGeom& g) {
    const double phi_res = float_blank_zero_or(p, "phi_res", 0.0);
    const double qu = float_blank_zero_or(p, "qu", 0.0);
    const double f_drop = float_blank_zero_or(p, "f_drop", 0.0);
    return calcareous_rock(g, phi_res, qu, f_drop);
}

PyCurve silt_cemented_row(const Map& p, const PyGeom& g) {
    const double cu = float_or(p, "cu", 0.0);
    const double phi = float_or(p, "phi", 30.0);
    double k = float_or(p, "k", 0.0);
    // The default needs cu and phi, so it follows both, and it is computed before eps50 is read,
    // so a failure here comes ahead of one in converting eps50. Only a zero k is replaced, −0.0
    // included; a negative or NaN k goes to the builder as read.
    if (k == 0.0) k = sp::default_k_silt(cu, phi, units::system_name(g.units), gamma_default(g), loading_name(g.loading));
    const double eps50 = float_or(p, "eps50", 0.005);
    return silt_cemented(g, cu, phi, eps50, k);
}

PyCurve small_strain_sand_row(const Map& p, const PyGeom& g) {
    double G0 = float_or(p, "G0", 0.0);
    double a = float_or(p, "a", 0.8);
    // The logistic coefficient, not the pile width.
    double bcoef = float_or(p, "b", 1.0);
    // The negated test is also true for a NaN G0, which G0 <= 0 would miss. A derived triple
    // replaces a and b too, even where the map gives them; without one, all three stay as read and
    // G0 is still not above zero.
    if (!(G0 > 0))
        if (auto derived = small_strain_option2(g, p)) std::tie(G0, a, bcoef) = *derived;
    const double phi = float_or(p, "phi", 30.0);
    const double k = float_or(p, "k", 0.0);
    return small_strain_sand(g, phi, k, G0, a, bcoef);
}

PyCurve loess_row(const Map& p, const PyGeom& g) {
    const double qc = float_or(p, "qc", 0.0);
    const double k = float_or(p, "k", 0.0);
    return loess(g, qc, k);
}

// The curve depends on the node alone. The unused map parameter stays because FactoryRow holds one
// function type for all rows.
PyCurve liquefied_sand_row(const Map&, const PyGeom& g) { return liquefied_sand_rollins(g); }

PyCurve liquefied_sand_hybrid_row(const Map& p, const PyGeom& g) {
    const double pu_res = float_or(p, "pu_res", 0.0);
    const double n160cs = float_or(p, "n160cs", 0.0);
    const double eps50 = float_or(p, "eps50", 0.0);
    return liquefied_sand_hybrid(g, pu_res, n160cs, eps50);
}

PyCurve weak_rock_row(const Map& p, const PyGeom& g) {
    const double qu = float_or(p, "qu", 0.0);
    const double Eir = float_or(p, "Eir", 0.0);
    const double rqd = float_or(p, "rqd", 0.0);
    const double krm = float_or(p, "krm", 0.0005);
    return weak_rock(g, qu, Eir, rqd, krm);
}

PyCurve strong_rock_row(const Map& p, const PyGeom& g) { return strong_rock(g, float_or(p, "qu", 0.0)); }

PyCurve massive_rock_row(const Map& p, const PyGeom& g) {
    const double sci = float_or(p, "sci", 0.0);
    const double mi = float_or(p, "mi", 10.0);
    const double nu = float_or(p, "nu", 0.25);
    const double gsi = float_or(p, "gsi", 50.0);
    // The map key is Ei_intact, not Ei. A zero here or in Erm is passed on without a default.
    const double Ei = float_or(p, "Ei_intact", 0.0);
    const double Erm = float_or(p, "Erm", 0.0);
    return massive_rock(g, sci, mi, nu, gsi, Ei, Erm);
}

PyCurve piedmont_row(const Map& p, const PyGeom& g) {
    return piedmont(g, sp::piedmont_esi_from_params(p, units::system_name(g.units)));
}

PyCurve iso_clay_row(const Map& p, const PyGeom& g) { return iso_clay(g, p); }

// The size must match the list: a larger one would add a row with an empty key and a null build,
// which build_curve_raw would call for an empty model key. The classic rows are searched first, so
// a key repeated there would hide the one here.
constexpr std::array<FactoryRow, 12> ROWS{{
    {"calcareous_sand", calcareous_sand_row},
    {"calcareous_rock", calcareous_rock_row},
    {"silt_cemented", silt_cemented_row},
    {"small_strain_sand", small_strain_sand_row},
    {"loess", loess_row},
    {"liquefied_sand", liquefied_sand_row},
    {"liquefied_sand_hybrid", liquefied_sand_hybrid_row},
    {"weak_rock", weak_rock_row},
    {"strong_rock", strong_rock_row},
    {"massive_rock", massive_rock_row},
    {"piedmont", piedmont_row},
    {"iso_clay", iso_clay_row},
}};

}  // namespace

// The span stays valid for the whole run, as ROWS has static storage.
std::span<const FactoryRow> special_rows() { return ROWS; }

}  // namespace kelvara::core::pycurves::detail
