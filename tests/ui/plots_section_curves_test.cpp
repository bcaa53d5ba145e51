// The chart data of a section's bending law and the interaction gate.
#include <future>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/project/records.h"
#include "core/sections/registry.h"
#include "drawing/plots/section_curves.h"

namespace {

using namespace kelvara;
using kelvara::drawing::plots::section_curve_series;
using kelvara::drawing::plots::SectionCurveSeries;
using kelvara::drawing::plots::supports_interaction;

// Builds pile sections in memory and checks the moment-curvature points that section_curve_series
// derives from them, together with the supports_interaction gate. The tests cover user-given
// curves, the elastic law with a moment capacity, and fibre sections, which differ in where their
// points come from. section_of starts from the SI defaults of a type and then lays the changes
// over them, so a test names just the parameters it depends on. Its fixed name, "Pile top", is
// what the label checks expect when no label is passed.
core::Section section_of(const std::string& type, std::initializer_list<core::Map::Entry> changes = {},
                         double top = 0.0, double bottom = 10.0) {
    core::Section s{.name = "Pile top", .type_key = type, .top = top, .bottom = bottom,
                    .params = core::sections::default_params(type, "SI")};
    for (const auto& [k, v] : changes) s.params.set(k, v);
    return s;
}

// A one-element list of a list is written List{Value(inner)}: bare braces
// would copy the inner list with some compilers instead of nesting it.
core::Value knots(std::initializer_list<std::pair<double, double>> pts) {
    core::List out;
    // Each knot becomes a two-element list, curvature first and moment second, the shape the user
    // curves are read in.
    for (auto [phi, m] : pts) out.push_back(core::List{phi, m});
    return out;
}

// Writes its parameters out instead of taking the type's defaults, so the expected moments rest on
// numbers seen here: a capacity of 500, for example. Entries in more are set last; they replace a
// key of the same name or add one, as plas_mom_cap_bottom does for the tapered section.
core::Map elastic_mcap(std::initializer_list<core::Map::Entry> more = {}) {
    core::Map p{{"structural_shape", "circular"}, {"diameter", 600.0}, {"area", 282743.0},
                {"inertia", 6.3617e9},          {"elastic_mod", 25e6}, {"plas_mom_cap", 500.0}};
    for (const auto& [k, v] : more) p.set(k, v);
    return p;
}

TEST(SectionCurves, InteractionOnlyForFibreSections) {
    // Neither a moment capacity nor a complete user curve is enough for interaction. Both are
    // supplied here, so the refusal can't be put down to missing data.
    EXPECT_FALSE(supports_interaction(section_of("elastic_mcap", {{"plas_mom_cap", 500.0}})));
    EXPECT_FALSE(supports_interaction(
        section_of("user_nonlinear", {{"mphi_thrusts", core::List{core::Value(core::List{0.0, knots({{0.001, 10.0}})})}}})));
    EXPECT_FALSE(supports_interaction(section_of("elastic")));
    for (const char* type : {"rect_concrete", "round_concrete", "round_casing", "round_casing_core", "round_ps",
                             "square_ps_void", "oct_ps", "steel_pipe", "steel_h_weak", "steel_box", "aisc_strong"})
        EXPECT_TRUE(supports_interaction(section_of(type))) << type;
}

TEST(SectionCurves, UserCurvesGiveOnePointPerPositiveKnotCurvature) {
    EXPECT_TRUE(section_curve_series(section_of("user_nonlinear"), "SI").empty());
    EXPECT_TRUE(section_curve_series(section_of("user_nonlinear", {{"mphi_thrusts", core::List{}}}), "SI").empty());
    // A list with knots can still give nothing: neither 0.0 nor -0.001 is a positive curvature, so
    // no point is left and the series is dropped.
    const core::List at_zero = {core::Value(core::List{0.0, knots({{0.0, 0.0}, {-0.001, -5.0}})})};
    EXPECT_TRUE(section_curve_series(section_of("user_nonlinear", {{"mphi_thrusts", at_zero}}), "SI").empty());

    // The two curves have different knots on purpose. Their positive curvatures merge into 0.001,
    // 0.002 and 0.004: the shared 0.002 appears once, and the zeros go.
    const core::List thrusts = {core::List{0.0, knots({{0.0, 0.0}, {0.001, 100.0}, {0.002, 150.0}})},
                                core::List{1000.0, knots({{0.0, 0.0}, {0.002, 200.0}, {0.004, 260.0}})}};
    const core::Section s = section_of("user_nonlinear", {{"mphi_thrusts", thrusts}});
    const auto out = section_curve_series(s, "SI", 0.0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].label, "Pile top");
    ASSERT_EQ(out[0].points.size(), 3u);
    // Compared exactly, because the knots' curvatures are passed on unchanged, not resampled.
    EXPECT_EQ(out[0].points[0].phi, 0.001);
    EXPECT_EQ(out[0].points[1].phi, 0.002);
    EXPECT_EQ(out[0].points[2].phi, 0.004);
    // At the first thrust the moment is that curve's, held after its last knot.
    EXPECT_DOUBLE_EQ(out[0].points[0].M, 100.0);
    // The curve at thrust 0 ends at 0.002 with a moment of 150; the point at 0.004 comes from the
    // other curve's knot, so 150 is carried on to it.
    EXPECT_DOUBLE_EQ(out[0].points[2].M, 150.0);
    // EI is the secant stiffness, such as 100 / 0.001 = 100000 at the first point. At zero
    // curvature this quotient would be undefined.
    for (const auto& p : out[0].points) EXPECT_DOUBLE_EQ(p.EI, p.M / p.phi);
    // Between the thrusts the moments are interpolated.
    const auto mid = section_curve_series(s, "SI", 500.0);
    // 500 lies halfway between the thrusts 0 and 1000. At curvature 0.002 their moments are 150
    // and 200, which gives 175.
    EXPECT_NEAR(mid[0].points[1].M, (150.0 + 200.0) / 2.0, 1e-9);
}

TEST(SectionCurves, MalformedUserCurvesRaise) {
    // The knots are a flat list of three numbers where a list of pairs is expected. Unlike an
    // empty list, which gives no series, a wrong shape must raise.
    const core::List not_pairs = {core::Value(core::List{0.0, core::List{0.001, 5.0, 7.0}})};
    EXPECT_THROW(section_curve_series(section_of("user_nonlinear", {{"mphi_thrusts", not_pairs}}), "SI"),
                 core::Error);
}

TEST(SectionCurves, ElasticWithCapacityFollowsTheElasticPlasticLaw) {
    // A capacity that is absent, zero or not a number gives no series and no error. The empty
    // Value stands for the absent one: the key is erased below, not set to none.
    for (const core::Value& cap : {core::Value(), core::Value(0.0), core::Value("lots")}) {
        core::Section s{.type_key = "elastic_mcap", .top = 0.0, .bottom = 10.0, .params = elastic_mcap()};
        if (cap.is_none())
            s.params.erase("plas_mom_cap");
        else
            s.params.set("plas_mom_cap", cap);
        EXPECT_TRUE(section_curve_series(s, "SI").empty());
    }
    const core::Section s{.name = "S1", .type_key = "elastic_mcap", .top = 0.0, .bottom = 10.0,
                          .params = elastic_mcap()};
    const auto out = section_curve_series(s, "SI");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].label, "S1");
    const auto& pts = out[0].points;
    ASSERT_EQ(pts.size(), 33u);
    // The stiffness is read from the first point and not worked out from elastic_mod and inertia,
    // so the checks below need no unit conversion of their own. At zero curvature M / phi would be
    // 0 / 0, yet a positive EI is expected there.
    const double EI = pts[0].EI;
    EXPECT_GT(EI, 0.0);
    EXPECT_EQ(pts[0].phi, 0.0);
    EXPECT_EQ(pts[0].M, 0.0);
    // The 33 points run in equal steps from 0 to four times the yield curvature, 500 / EI. Yield
    // therefore falls on index 8, half of it on index 4 with a moment of 250, and the end on index
    // 32.
    EXPECT_NEAR(pts[8].phi, 500.0 / EI, 1e-15);
    EXPECT_NEAR(pts[8].M, 500.0, 1e-9);
    EXPECT_NEAR(pts[32].phi, 4.0 * 500.0 / EI, 1e-15);
    EXPECT_NEAR(pts[32].M, 500.0, 1e-9);
    // On the plateau the moment stays at 500 while the curvature is four times that of yield, so
    // the secant stiffness drops to a quarter. The tolerance is scaled by EI because an absolute
    // one would depend on its size.
    EXPECT_NEAR(pts[32].EI, EI / 4.0, EI * 1e-12);
    EXPECT_NEAR(pts[4].M, 250.0, 1e-9);
}

TEST(SectionCurves, TaperedEndsGiveATopAndABottomSeries) {
    const core::Section s{.name = "S2", .type_key = "elastic_mcap", .top = 0.0, .bottom = 10.0,
                          .params = elastic_mcap({{"plas_mom_cap_bottom", 300.0}})};
    const auto out = section_curve_series(s, "SI", 0.0, false, "Taper");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].label, "Taper — top");
    EXPECT_EQ(out[1].label, "Taper — bottom");
    // The last point lies on the plateau, so its moment is the capacity of that end: 500 at the
    // top, 300 at the bottom.
    EXPECT_NEAR(out[0].points.back().M, 500.0, 1e-9);
    EXPECT_NEAR(out[1].points.back().M, 300.0, 1e-9);
    // A section without extent of its own is sampled from depth 0 (its
    // length missing: 1.0); here both ends are alike.
    const core::Section flat{.name = "S3", .type_key = "elastic_mcap", .top = 4.0, .bottom = 4.0,
                             .params = elastic_mcap()};
    const auto one = section_curve_series(flat, "SI");
    // Like ends collapse into one series, and its label is the bare name with no top or bottom
    // suffix.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].label, "S3");
}

TEST(SectionCurves, FibreSectionsGiveTheServicePointsAndElasticGivesNone) {
    EXPECT_TRUE(section_curve_series(section_of("elastic", {{"diameter", 600.0}}), "SI").empty());
    const core::Section rc = section_of("round_concrete", {{"num_bars", 12}});
    const auto out = section_curve_series(rc, "SI", 0.0, false, "");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].label, "Pile top");  // an empty label falls back to the name
    ASSERT_GT(out[0].points.size(), 5u);
    EXPECT_GT(out[0].points.back().M, 0.0);
    // A steel thrust beyond the axial capacity has no curve.
    EXPECT_TRUE(section_curve_series(section_of("steel_pipe"), "SI", 1e12).empty());
}

TEST(SectionCurves, RunsOffTheWindowThread) {
    // The window's background worker calls it on its own thread.
    const core::Section rc = section_of("round_concrete", {{"num_bars", 10}});
    const core::Section mcap{.name = "S", .type_key = "elastic_mcap", .top = 0.0, .bottom = 10.0,
                             .params = elastic_mcap()};
    // std::launch::async is needed: under the default policy the call may be deferred until get(),
    // and would then run on this very thread. The lambda can capture by reference because get()
    // waits for it while both sections are still alive.
    auto worker = std::async(std::launch::async, [&] {
        return std::pair{section_curve_series(rc, "SI", 200.0), section_curve_series(mcap, "SI")};
    });
    const auto [rc_off, mcap_off] = worker.get();
    // The same call on this thread must give exactly equal points, with no tolerance.
    EXPECT_EQ(rc_off, section_curve_series(rc, "SI", 200.0));
    EXPECT_EQ(mcap_off, section_curve_series(mcap, "SI"));
    // Two empty results would also compare equal, so this makes sure there was something to
    // compare.
    EXPECT_FALSE(rc_off.empty());
}

TEST(SectionCurves, TheSectionIsLeftAsItWas) {
    const core::List thrusts = {core::Value(core::List{0.0, knots({{0.001, 100.0}})})};
    // One section for each source of points. The last has its top and bottom both at 0, so a depth
    // range has to be assumed for it, and that must not be written back into the section.
    for (const core::Section& s :
         {section_of("user_nonlinear", {{"mphi_thrusts", thrusts}}), section_of("round_concrete", {{"num_bars", 8}}),
          core::Section{.type_key = "elastic_mcap", .top = 0.0, .bottom = 0.0, .params = elastic_mcap()}}) {
        const core::Section copy = s;
        section_curve_series(s, "SI", 100.0);
        EXPECT_EQ(s, copy) << s.type_key;
    }
}

}  // namespace
