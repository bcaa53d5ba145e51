/*
 * Builds the curves on which the vectorised evaluation is compared. table_curves crosses each
 * registered model and its parameter sets with units, loadings and node settings, and keeps those
 * that the law accepts. table_functions flattens the result into single branches, and
 * table_deflections supplies the points at which to evaluate them.
 */
#include "models_table.h"

#include <cmath>
#include <limits>

#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "core/units/units.h"
#include "law_params.h"

namespace kelvara::core::pyvec::test {

namespace {

// Depth is in metres in both unit systems and is converted where it is used. The defaults describe
// a plain node, so {0.3} alone means level ground with both multipliers at 1.
struct Setting {
    double z, pm = 1.0, ym = 1.0, theta = 0.0;
    bool in_dir = true;
};

}  // namespace

std::vector<TableCurve> table_curves() {
    using identity_table::ParamSet;
    std::vector<TableCurve> out;
    // Eight settings, two unit systems and two loadings give up to 32 curves per parameter set. A
    // y multiplier of zero and a slope in both directions are among them.
    const std::vector<Setting> settings{{0.0}, {0.3}, {2.5}, {15.0}, {2.5, 0.7, 1.5}, {2.5, 1.0, 0.0},
                                        {2.5, 1.0, 1.0, 15.0, true}, {2.5, 1.0, 1.0, 15.0, false}};
    for (const auto& spec : soil_models::SOIL_MODELS()) {
        std::vector<ParamSet> sets = identity_table::param_sets(spec.key);
        // No residual strength: the hybrid curve is the dilative one alone.
        if (spec.key == "liquefied_sand_hybrid")
            sets.push_back({"no residual", Map{{"pu_res", 0.0}, {"n160cs", 3.0}, {"eps50", 0.0}}, 18.0, 19.0});
        for (const ParamSet& set : sets) {
            for (const bool us : {false, true}) {
                const Map params = us ? identity_table::to_us(set.params) : set.params;
                const double len = us ? identity_table::IN_PER_M : 1.0;
                // The unit weight is converted apart from the parameters: 18 kN/m³ becomes about
                // 0.066 lb/in³, to go with lengths in inches.
                const double gamma = set.gamma_unsat * (us ? 1.0 / identity_table::KNM3_PER_PCI : 1.0);
                for (const char* loading : {"static", "cyclic"}) {
                    for (const Setting& s : settings) {
                        pycurves::PyGeom g;
                        g.b = 0.6 * len;
                        g.x_act = s.z * len;
                        g.x_eq = g.x_act;
                        // Needs x_eq and gamma in the same unit system; in SI, 18 · 2.5 = 45 kPa.
                        g.sigma_v_eff = gamma * g.x_eq;
                        g.gamma_eff_avg = gamma;
                        g.gamma_layer = gamma;
                        g.loading = pycurves::loading_from(loading);
                        g.p_mult = s.pm;
                        g.y_mult = s.ym;
                        g.theta = s.theta;
                        g.slope_in_load_dir = s.in_dir;
                        g.units = us ? units::System::US : units::System::SI;
                        // Read from the converted parameters, so it needs no further factor. A cu
                        // that is not a single number leaves cu_avg at its default.
                        if (const Value* cu = params.get("cu"); cu && cu->is_number()) g.cu_avg = cu->to_double();
                        // Runs after the general fields are filled, so that a parameter set can
                        // override any of them.
                        if (set.context) set.context(g, us);
                        const std::string label = spec.key + " " + set.name + " " + loading + (us ? " US" : " SI") +
                                                  " z=" + std::to_string(s.z) + " pm=" + std::to_string(s.pm) +
                                                  " ym=" + std::to_string(s.ym) + " theta=" + std::to_string(s.theta);
                        try {
                            // The curve is built before push_back starts, so a refusal leaves the
                            // table as it was.
                            out.push_back({label, spec.key, loading, soil_models::build_curve(spec.key, params, g)});
                        } catch (const std::exception&) {
                            // a setting the law refuses has no curve to compare
                        }
                    }
                }
            }
        }
    }
    return out;
}

std::vector<pycurves::CurveFnPtr> table_functions() {
    std::vector<pycurves::CurveFnPtr> fns;
    for (const TableCurve& t : table_curves()) {
        fns.push_back(t.curve.p_of_y);
        // A curve with an up branch adds two entries, so positions here do not match those in
        // table_curves.
        if (t.curve.p_up_of_y) fns.push_back(t.curve.p_up_of_y);
    }
    return fns;
}

std::vector<double> table_deflections() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> x{0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e30, 1e31,
                          std::nextafter(1e30, 0.0), 5e-324, 1e-300};
    // Four steps per decade from 1e-10 to 1e4. The divisor must stay 4.0, because integer division
    // would repeat whole powers and lose the steps between.
    for (int k = -40; k <= 16; ++k) x.push_back(std::pow(10.0, k / 4.0));
    return x;
}

}  // namespace kelvara::core::pyvec::test
