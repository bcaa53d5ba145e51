/*
 * Supplies the evaluator tests with a table of labelled p-y curves and with the deflections to
 * evaluate them at. The curves come from the soil builders, called on nodes that differ in depth,
 * loading, slope and multipliers, or are assembled or altered by hand. The deflections depend on
 * the finished table, since part of them is placed around thresholds the curves record in their
 * info maps, so curve_table() has to run before test_deflections().
 */
#include "curve_fixtures.h"

#include <cmath>
#include <limits>

#include "core/pycurves/clay_soft.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/sand_reese.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::evaluators::testkit {

namespace {

// The stress 8.0 * x agrees with the unit weight of 8.0: 16 at x = 2 and zero at the surface. The
// defaults are positional, so a call that sets ym must also spell out loading, theta and pm.
pycurves::PyGeom node(double x, const char* loading = "static", double theta = 0.0, double pm = 1.0, double ym = 1.0) {
    return pycurves::PyGeom{.b = 0.6, .x_act = x, .x_eq = x, .sigma_v_eff = 8.0 * x, .gamma_eff_avg = 8.0,
                            .loading = pycurves::loading_from(loading), .p_mult = pm, .y_mult = ym, .theta = theta};
}

}  // namespace

std::vector<NamedCurve> curve_table() {
    std::vector<NamedCurve> t;
    auto add = [&](std::string label, pycurves::PyCurve c) { t.push_back({std::move(label), std::move(c)}); };
    // Soft clay: the static law is grouped, the cyclic one is not.
    add("soft static", pycurves::soft_clay_matlock(node(2.0), 25.0, 0.02));
    add("soft static deep", pycurves::soft_clay_matlock(node(9.0), 40.0, 0.01));
    add("soft static slope", pycurves::soft_clay_matlock(node(2.0, "static", 18.0), 25.0, 0.02));
    add("soft static slope left", pycurves::soft_clay_matlock(node(2.0, "static", -25.0), 25.0, 0.02));
    add("soft static pm", pycurves::soft_clay_matlock(node(2.0, "static", 0.0, 0.7, 1.0), 25.0, 0.02));
    add("soft static slope pm", pycurves::soft_clay_matlock(node(2.0, "static", 18.0, 0.7, 1.0), 25.0, 0.02));
    add("soft cyclic", pycurves::soft_clay_matlock(node(2.0, "cyclic"), 25.0, 0.02));
    // Dividing 1e6 by a multiplier of 1e-300 still gives a finite 1e306, while dividing 1e300 by
    // it overflows to infinity; test_deflections() holds both values.
    add("soft static tiny ym", pycurves::soft_clay_matlock(node(2.0, "static", 0.0, 1.0, 1e-300), 25.0, 0.02));
    // Stiff clay without free water: plain, cyclic (hold band), modified.
    add("nfw static", pycurves::stiff_clay_no_free_water(node(3.0), 80.0, 0.005));
    add("nfw static pm", pycurves::stiff_clay_no_free_water(node(3.0, "static", 0.0, 0.7, 1.0), 80.0, 0.005));
    add("nfw static ym", pycurves::stiff_clay_no_free_water(node(3.0, "static", 0.0, 1.0, 2.5), 80.0, 0.005));
    add("nfw cyclic", pycurves::stiff_clay_no_free_water(node(3.0, "cyclic"), 80.0, 0.005));
    add("nfw modified", pycurves::stiff_clay_no_free_water(node(3.0), 80.0, 0.005, 135000.0, true));
    add("nfw modified cyclic", pycurves::stiff_clay_no_free_water(node(3.0, "cyclic"), 80.0, 0.005, 135000.0, true));
    add("nfw modified surface tiny ym",
        pycurves::stiff_clay_no_free_water(node(0.0, "cyclic", 0.0, 1.0, 1e-300), 80.0, 0.005, 135000.0, true));
    add("nfw modified static surface tiny ym",
        pycurves::stiff_clay_no_free_water(node(0.0, "static", 0.0, 1.0, 1e-300), 80.0, 0.005, 135000.0, true));
    add("nfw slope", pycurves::stiff_clay_no_free_water(node(3.0, "static", 20.0), 80.0, 0.005));
    add("nfw cyclic slope", pycurves::stiff_clay_no_free_water(node(3.0, "cyclic", -15.0), 80.0, 0.005));
    // With both soil arguments zero the builder still has to return a curve: an exception here
    // would leave its callers without the whole table.
    add("nfw no strength", pycurves::stiff_clay_no_free_water(node(3.0), 0.0, 0.0));
    // Reese sand: the initial line caps the parabola near the surface.
    add("sand", pycurves::sand_reese(node(2.0), 34.0, 16000.0));
    add("sand cyclic", pycurves::sand_reese(node(5.0, "cyclic"), 32.0, 24000.0));
    add("sand pm ym", pycurves::sand_reese(node(2.0, "static", 0.0, 0.8, 1.7), 34.0, 16000.0));
    add("sand slope", pycurves::sand_reese(node(2.0, "static", 25.0), 34.0, 16000.0));
    // The slope of 33 stays just below the friction angle of 34, close to the surface.
    add("sand slope steep", pycurves::sand_reese(node(0.3, "static", 33.0), 34.0, 16000.0));
    add("sand no k", pycurves::sand_reese(node(2.0), 34.0, 0.0));
    add("sand surface", pycurves::sand_reese(node(0.0), 34.0, 16000.0));
    add("sand tiny ym", pycurves::sand_reese(node(1.0, "static", 0.0, 1.0, 1e-300), 34.0, 16000.0));
    // Curves without a description: left to the scalar rule.
    add("zero", soil_profile::ZERO_CURVE());
    add("elastic", soil_models::build_curve("elastic_subgrade", Map{{"Es", 9000.0}}, node(2.0)));
    // Hand-made: a hold band, a cap, an initial segment, on a grouped law.
    {
        pycurves::PyCurve c = pycurves::soft_clay_matlock(node(2.0), 25.0, 0.02);
        c.info.set("es_max", 3000.0);
        c.info.set("es_hold_y", 0.0004);
        // The two hold values differ, 2500 against 1800, so that an evaluation which takes the
        // value of the wrong side gives a visibly different modulus.
        c.info.set("es_hold_val", 2500.0);
        c.info.set("es_hold_val_up", 1800.0);
        add("soft hand hold", std::move(c));
    }
    {
        pycurves::PyCurve c = pycurves::sand_reese(node(2.0), 34.0, 16000.0);
        // Both fields are overwritten after the build and no longer follow from the builder's
        // arguments. They get different values so that one read in place of the other shows.
        c.es_line_scaled = 1000.0;
        c.es_initial = 777.0;
        add("sand hand line", std::move(c));
    }
    {
        pycurves::PyCurve c = pycurves::soft_clay_matlock(node(2.0), 25.0, 0.02);
        c.info.set("es_max_up", 500.0);  // a one-branch curve with a y < 0 cap
        add("soft hand cap up", std::move(c));
    }
    {
        // A sloping node whose uphill wedge has no resistance.
        pycurves::PyCurve c = pycurves::sand_reese(node(2.0, "static", 25.0), 34.0, 16000.0);
        // The function and its description in info have to change together. With only one of them
        // replaced, an evaluation that calls the function and one that reads the description would
        // disagree for this branch.
        c.p_up_of_y = pycurves::zero_fn();
        c.info.set("_vec_up", Map{{"model", "zero"}});
        add("sand hand zero up", std::move(c));
    }
    // The points give a slope of 20 / 0.004 = 5000 up to the first break and 25 / 0.016 = 1562.5
    // after it.
    add("user", soil_models::build_curve("user_py",
                                      Map{{"points", List{Value(List{Value(0.0), Value(0.0)}),
                                                          Value(List{Value(0.004), Value(20.0)}),
                                                          Value(List{Value(0.02), Value(45.0)})}}},
                                      node(2.0)));
    {
        // Negative reactions allowed, with a hold band: left to the scalar rule.
        pycurves::PyCurve c;
        // For y between 0 and 40 / 3 the reaction opposes the usual sign: at y = 10 it is -400 +
        // 300 = -100, a secant of -10. Beyond that range it turns positive, so the large
        // deflections meet both signs.
        c.p_of_y = fn([](double y) { return -40.0 * y + 3.0 * y * y; });
        c.negative_allowed = true;
        c.info = Map{{"es_hold_y", 0.0004}, {"es_hold_val", 60.0}};
        add("negative hand hold", std::move(c));
    }
    add("sand surface slope", pycurves::sand_reese(node(0.0, "static", 25.0), 34.0, 16000.0));
    return t;
}

std::vector<double> test_deflections(const std::vector<NamedCurve>& named) {
    // The entries around 1e-12 lie below it, on it and just above it, so a comparison with that
    // value is tried on either side and at equality.
    std::vector<double> ys{0.0,    1e-300, 1e-13, 5e-13, 1e-12, 1.0000000000000002e-12, 1e-9, 1e-7,
                           1e-6,   1e-5,   3e-5,  1e-4,  4e-4,  1e-3,                   2e-3, 5e-3,
                           0.01,   0.02,   0.05,  0.1,   0.2,   0.5,                    1.0,  10.0,
                           1e6,    1e300};
    for (const auto& k : named) {
        for (const char* key : {"es_hold_y", "y50"}) {
            // A curve without the key, or with an entry that is not a number, adds nothing. Curves
            // that share a threshold add the same deflections again; duplicates are kept.
            if (const Value* v = k.curve.info.get(key); v && v->is_number()) {
                const double d = v->to_double();
                // Each multiple of the threshold is joined by its two neighbouring doubles, and
                // the last factor lies a relative 1e-9 beyond 16. The step towards 1.0 goes
                // upwards only while the product is below 1.
                for (double f : {1.0, 8.0, 16.0, 16.000000016})
                    for (double x : {d * f, std::nextafter(d * f, 0.0), std::nextafter(d * f, 1.0)}) ys.push_back(x);
            }
        }
    }
    // The count is taken before the loop because the loop itself lengthens ys; a condition on
    // ys.size() would never become false. Negating the leading 0.0 yields the negative zero.
    const std::size_t n = ys.size();
    for (std::size_t i = 0; i < n; ++i) ys.push_back(-ys[i]);
    return ys;
}

}  // namespace kelvara::core::evaluators::testkit
