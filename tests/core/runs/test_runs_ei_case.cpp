// Nonlinear EI per node seen through a whole load-case run, with a hand-made
// moment-curvature builder standing in for the fibre engine.
#include <gtest/gtest.h>

#include "core/evaluators/ei_functions.h"
#include "core/model/build_model.h"
#include "core/model/mphi_service.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {
namespace {

// Drives whole load-case runs with a hand-made moment-curvature builder and checks how its curves,
// or their absence, show up in the solver's result. EmptyBuilder counts its calls and returns
// either a null curve or a short table, depending on has_curve. Each test gives the same builder
// object to build_model and then to run_load_case, so the count covers both.
struct EmptyBuilder {
    int call_log = 0;
    bool has_curve = false;
    // The builder the model and the run are given; it lives no longer than
    // this object.
    model::MphiBuilder construct() {
        return [this](const Section&, std::string_view, double P) -> std::optional<model::MphiResult> {
            ++call_log;
            // The result is present but its function is null, which differs from returning no
            // result at all.
            if (!has_curve) return model::MphiResult{nullptr, 0.0, 0.0};
            // At zero thrust EI is 2e5, so the table ends at a moment of 2e5 * 1e-5 = 2, which a
            // modest load exceeds.
            const double ei = 2e5 + P;
            // A short curve: curvatures beyond 1e-5 run past its end.
            auto f = std::make_shared<const evaluators::TableEIFunction>(std::vector<double>{1e-6, 1e-5},
                                                                   std::vector<double>{ei * 1e-6, ei * 1e-5}, ei);
            return model::MphiResult{f, 0.0, ei};
        };
    }
};

// The concrete section lies above a user section, whose presence puts the whole pile on the global
// thrust series.
Project make_project() {
    Project p = test::read_input("sand.json");
    p.options.n_increments = 30;
    Section rc;
    rc.name = "RC";
    rc.type_key = "round_concrete";
    rc.top = 0.0;
    rc.bottom = 10.0;
    rc.params = Map{{"diameter", 600}, {"cover", 75}, {"bar_size", "US Std. #8"}, {"n_trans", 0}, {"num_bars", 12}};
    Section u;
    u.name = "U";
    u.type_key = "user_nonlinear";
    u.top = 10.0;
    u.bottom = 30.0;
    u.params = Map{{"elastic_mod", 2e7}, {"diameter", 600}, {"inertia", 5e9}};
    List points{Value(List{Value(0.001), Value(200.0)})};
    // Both thrusts share one point, so the user section's EI is 200 / 0.001 = 2e5 whichever curve
    // is used.
    u.params.set("mphi_thrusts", Value(List{Value(List{Value(10.0), Value(points)}), Value(List{Value(20.0), Value(points)})}));
    p.sections = {rc, u};
    p.pile_head_loads[0].axial = 0.0;
    return p;
}

// A missing curve does not throw: the caller gets an ordinary result, unconverged, with the abort
// reason set.
TEST(LoadCaseRunEi, SectionWithoutCurvesEndsTheCaseWithZeroStiffness) {
    EmptyBuilder b;
    Project p = make_project();
    auto m = model::build_model(p, {.section_ei = b.construct()});
    const auto lc = run_load_case(p, m, p.pile_head_loads[0], 1, false, {}, b.construct());
    EXPECT_FALSE(lc.solve.converged);
    EXPECT_EQ(lc.solve.abort_reason, "ei_nol");
    EXPECT_GT(b.call_log, 0);
}

TEST(LoadCaseRunEi, CurvatureBeyondTheCurveIsWarnedAbout) {
    EmptyBuilder b;
    b.has_curve = true;
    Project p = make_project();
    auto m = model::build_model(p, {.section_ei = b.construct()});
    const auto lc = run_load_case(p, m, p.pile_head_loads[0], 1, false, {}, b.construct());
    const Value* w = lc.solve.info.get("curvature_limit_warning");
    ASSERT_TRUE(w);
    EXPECT_GT(w->as_map().get("ratio")->as_real(), 1.000000001);
    const auto node = w->as_map().get("node")->as_int();
    // A node exactly at 10 m still belongs to the upper section, hence the small allowance.
    EXPECT_LT(m.depth_below_head[static_cast<std::size_t>(node)], 10.0 + 1e-9) << "only the RC section has a table";
    ASSERT_TRUE(lc.solve.curvature_warning) << "the readers after the run get the record";
    // The warning is held twice, as a map in info and as a typed record, and the two must agree.
    EXPECT_EQ(lc.solve.curvature_warning->to_map(), w->as_map());
}

}  // namespace
}  // namespace kelvara::core::runs
