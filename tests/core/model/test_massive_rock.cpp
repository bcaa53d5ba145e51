// The pile EI of massive-rock curves and their carrying over to another EI.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/model/massive_rock.h"
#include "core/model/mphi_service.h"
#include "core/soil_models/curve_factory.h"
#include "core/pycurves/rock_massive.h"
#include "core/section_props/depth_queries.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

// Gives the same EI for any argument, so a changed result can come from the thrust alone.
struct FixedEI final : soil_profile::EiFunction {
    explicit FixedEI(double v) : v(v) {}
    double operator()(double) const override { return v; }
    double v;
};

// A stand-in moment-curvature engine: EI 2e5 at zero thrust, 2e5 - 50·P
// otherwise; a thrust of 999 fails. Counts its builds.
struct CountingBuilder {
    // The counter is shared, not copied: every function made by construct() holds the same one, so
    // builds add up across them and the counter lives as long as any holder.
    std::shared_ptr<std::atomic<int>> n = std::make_shared<std::atomic<int>>(0);
    MphiBuilder construct() const {
        return [cnt = n](const Section&, std::string_view, double P) -> std::optional<MphiResult> {
            // Counted before the failure below, so failed builds are included.
            ++*cnt;
            if (P == 999.0) throw ValueError("beyond capacity");
            // A thrust of 1000 gives 2e5 - 5e4 = 1.5e5, and -1000 gives 2.5e5, so the sign matters
            // as well as the size.
            return MphiResult{std::make_shared<FixedEI>(2e5 - 50.0 * P), 100.0, 1e5};
        };
    }
};

// An elastic section with a plastic moment, which makes it nonlinear and brings in the
// moment-curvature engine.
Section mcap(double top, double bottom) {
    Section s = test::elastic_section(top, bottom);
    s.type_key = "elastic_mcap";
    s.params.set("plas_mom_cap", 500.0);
    return s;
}

// Still an elastic section, but with an EI that varies over its length.
Section tapered_section(double top, double bottom) {
    Section s = test::elastic_section(top, bottom);
    s.params.set("diameter_bottom", 900.0);
    return s;
}

const Map ROCK_PARAMS = {{"sci", 50000.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Erm", 5e6}};

// Everything except ep_ip is fixed, so two of these curves differ through the pile EI alone.
pycurves::PyCurve rock_curve(double ep_ip) {
    pycurves::PyGeom g;
    g.b = 0.6;
    g.x_act = 2.0;
    g.x_eq = 2.0;
    g.sigma_v_eff = 40.0;
    g.gamma_eff_avg = 20.0;
    g.ep_ip = ep_ip;
    return soil_models::build_curve("massive_rock", ROCK_PARAMS, g);
}

TEST(NonlinearSection, Types) {
    Section s = test::elastic_section(0, 1);
    EXPECT_FALSE(is_nonlinear_section(s));
    EXPECT_TRUE(is_nonlinear_section(mcap(0, 1)));
    s.type_key = "elastic_mcap";
    // Text that is not a number counts as no plastic moment, and the section remains linear.
    s.params.set("plas_mom_cap", "abc");
    EXPECT_FALSE(is_nonlinear_section(s));
    // These types are nonlinear by their key, whatever parameters they have.
    for (const char* t : {"round_concrete", "square_ps_void", "steel_pipe", "aisc_weak"}) {
        s.type_key = t;
        EXPECT_TRUE(is_nonlinear_section(s)) << t;
    }
    s.type_key = "user_nonlinear";
    // A user section needs at least one thrust in its list; a single 0.0 is enough, as the length
    // counts and not the value.
    s.params.set("mphi_thrusts", List{});
    EXPECT_FALSE(is_nonlinear_section(s));
    s.params.set("mphi_thrusts", List{Value(0.0)});
    EXPECT_TRUE(is_nonlinear_section(s));
}

TEST(MassiveInitialEi, ElasticNoneAndNonlinear) {
    EiMemo cache;
    // Without a section the EI passed in is the answer, even when the top EI is asked for.
    EXPECT_EQ(detail::massive_rock_initial_ei(nullptr, "SI", 123.0, cache, true), 123.0);
    const Section t = tapered_section(0, 10);
    const double top = section_props::ei_b_at_depth_section(t, "SI");
    ASSERT_NE(top, 310631.1);
    EXPECT_EQ(detail::massive_rock_initial_ei(&t, "SI", 310631.1, cache), 310631.1);
    // The flag switches an elastic section from the node's EI to the one at its top. Neither way
    // touches the memo, as the check below shows.
    EXPECT_EQ(detail::massive_rock_initial_ei(&t, "SI", 310631.1, cache, true), top);
    EXPECT_TRUE(cache.empty());
    // Without a moment-curvature engine a nonlinear section keeps its EI.
    const Section m = mcap(0, 10);
    EXPECT_EQ(detail::massive_rock_initial_ei(&m, "SI", 1e5, cache), 1e5);
    // A separate memo, so that the call without an engine cannot influence the count.
    EiMemo cache2;
    CountingBuilder testkit;
    EXPECT_EQ(detail::massive_rock_initial_ei(&m, "SI", 1e5, cache2, false, testkit.construct()), 2e5);
    // For a nonlinear section the flag makes no difference: both calls give the zero-thrust EI,
    // the second one from the memo, hence one build.
    EXPECT_EQ(detail::massive_rock_initial_ei(&m, "SI", 1e5, cache2, true, testkit.construct()), 2e5);
    EXPECT_EQ(*testkit.n, 1);
}

TEST(MassiveThrust, CarriesTheCurveOverToTheThrustEi) {
    CountingBuilder testkit;
    const MphiBuilder mphi = testkit.construct();
    const Section m = mcap(0, 10);
    const pycurves::PyCurve cv = rock_curve(2e5);
    // The info key mb is what marks a curve as massive rock; without it the scaling below would
    // not apply.
    ASSERT_TRUE(cv.info.contains("mb"));
    // One memo holds the zero-thrust EI and the other the EI under thrust; both outlive the calls,
    // so repeated thrusts cost no build.
    EiMemo base, thr;
    // An empty result means that the curve stays as it is: for zero thrust here, and below for an
    // elastic section and for none.
    EXPECT_FALSE(scale_massive_thrust(cv, &m, "SI", 1e5, 0.0, base, thr, mphi));
    const Section e = test::elastic_section(0, 10);
    EXPECT_FALSE(scale_massive_thrust(cv, &e, "SI", 1e5, 100.0, base, thr, mphi));
    EXPECT_FALSE(scale_massive_thrust(cv, nullptr, "SI", 1e5, 100.0, base, thr, mphi));
    const auto s = scale_massive_thrust(cv, &m, "SI", 1e5, 1000.0, base, thr, mphi);
    ASSERT_TRUE(s);
    // The EI ratio is 1.5e5 / 2e5 = 0.75. The scale is below 1, so compression softens the curve.
    const double scale = std::pow((2e5 - 50.0 * 1000.0) / 2e5, pycurves::MASSIVE_EI_EXPONENT);
    EXPECT_EQ(s->es_initial, cv.es_initial * scale);
    EXPECT_EQ(s->info.at("Ki").to_double(), cv.info.at("Ki").to_double() * scale);
    EXPECT_EQ(s->pu, cv.pu);
    for (double y : {1e-5, 1e-3, 0.02}) {
        // The curve is stretched along y: the initial slope drops by the scale while pu stays. The
        // exact check repeats the nested division, because y · scale may round differently, and
        // the next line allows for that.
        EXPECT_EQ(s->p(y), cv.p(y / (1.0 / scale)));
        EXPECT_NEAR(s->p(y), cv.p(y * scale), 1e-9 * cv.pu);
    }
    // Signed thrusts are separate entries; a failing build leaves 0.0 and the curve.
    EXPECT_TRUE(scale_massive_thrust(cv, &m, "SI", 1e5, -1000.0, base, thr, mphi));
    EXPECT_FALSE(scale_massive_thrust(cv, &m, "SI", 1e5, 999.0, base, thr, mphi));
    // The entries are for 1000, -1000 and 999; the failed one is kept too, which is why asking
    // again does not build.
    EXPECT_EQ(thr.size(), 3u);
    const int n = *testkit.n;
    EXPECT_FALSE(scale_massive_thrust(cv, &m, "SI", 1e5, 999.0, base, thr, mphi));
    EXPECT_EQ(*testkit.n, n);  // remembered, not built again
    // A curve that is not massive rock is left alone.
    pycurves::PyCurve other = cv;
    other.info.erase("mb");
    EXPECT_FALSE(scale_massive_thrust(other, &m, "SI", 1e5, 1000.0, base, thr, mphi));
}

TEST(MassiveThrust, ListFormAndPrintedThrust) {
    CountingBuilder testkit;
    Project p = test::make_pile(10.0, 4, {});
    p.sections = {mcap(0, 10)};
    model::PileModel model;
    model.EI = {1e5, 1e5, 1e5};
    // Nodes 0 and 1 have an entry, the second of them without a section; the third curve is empty,
    // so its section is not needed.
    model.node_section = {std::make_shared<const Section>(p.sections[0]), nullptr};
    const CurveList before = {rock_curve(2e5), rock_curve(2e5), std::nullopt};
    CurveList curves = before;
    // The list is changed in place and returned by reference; with zero thrust the same list comes
    // back untouched.
    const CurveList& identical = massive_thrust_curves(p, model, curves, 0.0, testkit.construct());
    EXPECT_EQ(&identical, &curves);
    // Comparing p_of_y tells whether it is the same curve function, not whether two functions give
    // equal values.
    EXPECT_EQ(curves[0]->p_of_y, before[0]->p_of_y);
    const CurveList& newer = massive_thrust_curves(p, model, curves, 1000.0, testkit.construct());
    EXPECT_EQ(&newer, &curves);
    EXPECT_NE(curves[0]->p_of_y, before[0]->p_of_y);
    EXPECT_EQ(curves[1]->p_of_y, before[1]->p_of_y);  // no section at that node
    EXPECT_FALSE(curves[2]);
    // A single entry, for the one section and thrust that were looked up.
    EXPECT_EQ(model.massive_rock.ei_thrust.size(), 1u);

    EXPECT_EQ(printed_py_thrust(p), 0.0);
    p.pile_head_loads.resize(2);
    p.pile_head_loads[0].axial = 0.0;
    p.pile_head_loads[1].axial = 300.0;
    // The first load decides, even when it is zero: the 300.0 of the second is not used. Its sign
    // is kept, and with no loads at all the thrust is 0.0.
    EXPECT_EQ(printed_py_thrust(p), 0.0);
    p.pile_head_loads[0].axial = -250.0;
    EXPECT_EQ(printed_py_thrust(p), -250.0);
}

TEST(MassivePrinted, ElasticTaperedUsesTheTopEi) {
    Project p = test::make_pile(10.0, 2, {});
    p.sections = {tapered_section(0, 10), test::elastic_section(10, 20)};
    const double top = section_props::ei_b_at_depth_section(p.sections[0], "SI");
    const double bottom_end = section_props::ei_b_at_depth(p, 10.0, "SI").EI;
    ASSERT_NE(top, bottom_end);
    model::PileModel model;
    model.EI = {top, bottom_end, 1e5};
    const auto top_section = std::make_shared<const Section>(p.sections[0]);
    // Nodes 0 and 1 share the tapered section but have different EI values, so for one of them the
    // top EI changes nothing and for the other it does.
    model.node_section = {top_section, top_section, std::make_shared<const Section>(p.sections[1])};
    model.curves = {rock_curve(top), rock_curve(bottom_end), rock_curve(1e5)};
    const OptionalCurve k0 = printed_node_curve(p, model, 0);
    EXPECT_EQ(k0->p_of_y, model.curves[0]->p_of_y);  // top EI equals the node EI
    const OptionalCurve k1 = printed_node_curve(p, model, 1);
    // The node's curve is not rebuilt but scaled by the EI ratio, from the EI it was built with to
    // the EI at the top.
    const double scale = std::pow(top / bottom_end, pycurves::MASSIVE_EI_EXPONENT);
    EXPECT_EQ(k1->es_initial, model.curves[1]->es_initial * scale);
    EXPECT_EQ(k1->info.at("printed_section_ei").to_double(), top);
    EXPECT_EQ(k1->info.at("Ki").to_double(), model.curves[1]->info.at("Ki").to_double() * scale);
    // Scaling and building anew with the top EI must agree; the small relative tolerance covers
    // the rounding of the extra steps.
    EXPECT_NEAR(k1->info.at("Ki").to_double(), rock_curve(top).info.at("Ki").to_double(),
                1e-9 * rock_curve(top).info.at("Ki").to_double());
    // The section at node 2 has no taper, and its curve is handed back as it is.
    EXPECT_EQ(printed_node_curve(p, model, 2)->p_of_y, model.curves[2]->p_of_y);
    // A nonlinear section is left to the thrust rule.
    model.node_section[1] = std::make_shared<const Section>(mcap(0, 10));
    EXPECT_EQ(printed_node_curve(p, model, 1)->p_of_y, model.curves[1]->p_of_y);
}

TEST(MassiveInModel, NodesTakeTheZeroThrustEi) {
    CountingBuilder testkit;
    Project p = test::make_pile(4.0, 4, {{20.0, test::ground("massive_rock", ROCK_PARAMS, 25.0, 26.0)}});
    p.sections = {mcap(0, 4)};
    // The engine is handed in as a build option; without it the nodes would keep the EI of the
    // section itself.
    const model::PileModel m = build_model(p, {.section_ei = testkit.construct()});
    ASSERT_TRUE(m.curves[2]);
    // The geometry of node 2 written out by hand: at depth 2.0 with a unit weight of 25.0 the
    // stress is 50.0. The width comes from the model, and ep_ip is the engine's zero-thrust 2e5,
    // which is the value under test.
    pycurves::PyGeom g;
    g.b = m.b[2];
    g.x_act = 2.0;
    g.x_eq = 2.0;
    g.sigma_v_eff = 50.0;
    g.gamma_eff_avg = 25.0;
    g.ep_ip = 2e5;
    g.x_head = 2.0;
    g.cu_avg = 0.0;
    g.x_layer = 2.0;
    g.x_layer_axis = 2.0;
    g.gamma_layer = 25.0;
    const pycurves::PyCurve ref = soil_models::build_curve("massive_rock", ROCK_PARAMS, g);
    EXPECT_EQ(m.curves[2]->info.at("Ki").to_double(), ref.info.at("Ki").to_double());
    EXPECT_EQ(*testkit.n, 1);  // one zero-thrust build for all nodes of the section
}

}  // namespace
}  // namespace kelvara::core::model
