// Every soil model of the registry in a model build: the node context
// (effective stress, layer depths, ISO clay context, buried liquefied sand,
// massive-rock EI, wedge cohesion) reaches its builder without failure.
#include <gtest/gtest.h>

#include "core/model/build_model.h"
#include "core/model/curve_at_depth.h"
#include "core/model/py_multipliers.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

// The registry defaults with the strengths a user must enter filled in.
Map filled_params(const std::string& key) {
    Map p = soil_models::default_params(key);
    const std::pair<const char*, double> strong_axis[] = {{"cu", 50.0},    {"phi", 32.0},  {"qu", 2000.0},
                                                  {"sci", 20000.0}, {"qc", 5000.0}, {"Es", 8000.0},
                                                  {"Eir", 50000.0}, {"phi_res", 30.0}};
    // A default is replaced if the model has the parameter, it is a number and it is zero. Other
    // defaults stay, and no model receives a parameter it does not know.
    for (const auto& [k, v] : strong_axis)
        if (const Value* w = p.get(k); w && w->is_number() && w->to_double() == 0.0) p.set(k, v);
    // A user curve has no strength to fill in; it needs a table of points, here rising from the
    // origin.
    if (key == "user_py") p.set("points", List{List{0.0, 0.0}, List{0.01, 50.0}, List{0.05, 80.0}});
    return p;
}

TEST(EveryModel, BuildsItsNodeAndPrintedCurves) {
    for (const auto& spec : soil_models::SOIL_MODELS()) {
        // The tested soil lies below 2.0 under a fixed sand, so its nodes see a layer above them
        // and, with the water table at 1.0, submerged soil.
        Project p = test::make_pile(8.0, 16, {{2.0, test::ground("sand_reese", {{"phi", 30.0}, {"k", 20000.0}})},
                                          {20.0, test::ground(spec.key, filled_params(spec.key), 18.0, 20.0)}});
        p.pile_head_above_ground = 0.5;
        p.water_table_depth = 1.0;
        model::PileModel m;
        try {
            m = build_model(p);
        } catch (const Error& e) {
            // The failure is recorded with the model's key and the loop goes on, so one bad model
            // does not hide the others.
            ADD_FAILURE() << spec.key << ": " << e.describe();
            continue;
        }
        // The registry may list models that have no curve builder; for these an empty curve is the
        // expected result, not an error.
        const bool built_model = soil_models::SUPPORTED_MODELS().count(spec.key) > 0;
        // Nodes are 8.0 / 16 = 0.5 apart and the stick-up is 0.5, so node 10 is at 10 · 0.5 - 0.5
        // = 4.5 below ground, well inside the tested layer.
        for (std::size_t i = 10; i < m.curves.size(); ++i) {
            EXPECT_EQ(m.curves[i].has_value(), built_model) << spec.key << " node " << i;
        }
        const OptionalCurve c = curve_at_depth(p, m, 5.0);
        EXPECT_EQ(c.has_value(), built_model) << spec.key;
    }
}

TEST(EveryModel, LiquefiedSandUnderSoilMovementDropsTheStretch) {
    Project p = test::make_pile(8.0, 8, {{20.0, test::ground("liquefied_sand", filled_params("liquefied_sand"), 18.0, 19.0)}});
    // Built before the modifiers are switched on, as p is changed in place below.
    const model::PileModel plain = build_model(p);
    p.options.use_py_modifiers = true;
    p.py_modifiers = {PyModifier{0.0, 2.0, 2.0}, PyModifier{8.0, 2.0, 2.0}};
    const model::PileModel m = build_model(p);
    const std::vector<double> smove(m.curves.size(), 0.0);
    // Zero movements are enough: passing the list selects the soil-movement form of the curves.
    const CurveList movement_list = soil_movement_curves(m.curves, &smove);
    for (std::size_t i = 1; i < m.curves.size(); ++i) {
        ASSERT_TRUE(m.curves[i] && m.curves[i]->basis_pmym) << i;
        for (double y : {0.001, 0.02}) {
            // Both multipliers are 2.0, so p at 0.02 is twice the plain p at 0.01; under soil
            // movement the same curve falls back to the plain one.
            EXPECT_EQ(m.curves[i]->p(y), 2.0 * plain.curves[i]->p(y / 2.0)) << i;
            EXPECT_EQ(movement_list[i]->p(y), plain.curves[i]->p(y)) << i;
        }
    }
}

}  // namespace
}  // namespace kelvara::core::model
