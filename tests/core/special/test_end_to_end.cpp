// The special analyses run end to end on small example projects.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/section_services/section_mphi.h"
#include "core/special/buckling.h"
#include "core/special/critical_length.h"
#include "core/special/lrfd_run.h"
#include "core/special/pushover.h"
#include "core/special/shear_demand.h"
#include "core/special/stiffness.h"
#include "core/special/top_y_per_lc.h"

namespace kelvara::core::special {
namespace {

Project example(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

// A fixed-head steel pipe pushed until a hinge forms in the span below the
// head hinge: the branch stops there with the hinge step as its last row.
TEST(EndToEnd, SteelPipePushoverStopsAtTheSecondHinge) {
    const Project p = example("steel_pipe_pushover.json");
    const std::optional<double> M_p = section_services::caltrans_plateau(p.sections.at(0), "SI", 0.0);
    ASSERT_TRUE(M_p);
    EXPECT_GT(*M_p, 0.0);

    const SpecialResult h = pushover(p);
    // The hinge is pushed past the end of its moment-curvature curve, which
    // the run reports beside the stop.
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"fixed", "_stop_2nd_hinge", "_curvature_warning"}));
    const Map& warning = h.value("_curvature_warning")->as_map();
    EXPECT_EQ(warning.keys(), (std::vector<std::string>{"ratio", "node", "depth", "branch", "step"}));
    EXPECT_GT(warning.at("ratio").as_real(), 1.000000001);
    EXPECT_EQ(warning.at("branch"), Value("fixed"));
    const auto& rows = *h.table("fixed");
    ASSERT_GE(rows.size(), 2u);
    ASSERT_LT(rows.size(), 40u);
    const Value& stop = *h.value("_stop_2nd_hinge");
    ASSERT_TRUE(stop.is_map());
    EXPECT_EQ(stop.as_map().size(), 1u);
    EXPECT_EQ(stop["fixed"], Value(static_cast<std::int64_t>(rows.size())));
    // The last row reached the plateau; the moment never passes it by more
    // than the hinge tolerance.
    EXPECT_GE(rows.back()[2].to_double(), *M_p * (1.0 - 0.005));
    for (const auto& r : rows) EXPECT_LE(r[2].to_double(), *M_p * 1.005);
    // The pile keeps its shear rising with the push up to the hinge.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i][1].to_double(), rows[i - 1][1].to_double());
}

// A pile standing 10 m free above a ground that holds its stiff embedded part
// as if clamped: the buckling load is Euler's for a 10 m cantilever,
// pi^2 EI / (4 L^2), and the hyperbolic fit of the sweep finds it.
TEST(EndToEnd, FreeStandingPileBucklesAtTheEquivalentCantileverLoad) {
    Project p = example("free_standing_buckling.json");
    const double EI = 2.0e7 * 5.0e-3;  // kPa x m^4
    const double L = 10.0;
    const double euler = std::numbers::pi * std::numbers::pi * EI / (4.0 * L * L);
    const BucklingResult h = pile_buckling(p);
    ASSERT_GE(h.curve.size(), 3u);
    ASSERT_TRUE(h.fit);
    ASSERT_TRUE(h.fit->pcr_hyp);
    EXPECT_NEAR(*h.fit->pcr_hyp, euler, 0.02 * euler);
    // The conservative estimate stays below the buckling load, one grid
    // step short of the last thrust, where the deflection blows up.
    ASSERT_TRUE(h.pcr);
    EXPECT_LT(*h.pcr, euler);
    EXPECT_GT(*h.pcr, 0.9 * euler);
}

// Every special analysis on one nonlinear pile project, start to finish.
TEST(EndToEnd, EverySpecialAnalysisGivesRows) {
    const Project origin = example("steel_pipe_pushover.json");
    {
        const SpecialResult k = pile_head_stiffness(origin);
        EXPECT_FALSE(k.keys().empty());
        bool has_row = false;
        for (const auto& [key, contents] : k.entry_list())
            if (const auto* t = k.table(key); t && !t->empty()) has_row = true;
        EXPECT_TRUE(has_row);
    }
    {
        const SpecialResult h = pushover(origin);
        ASSERT_NE(h.table("fixed"), nullptr);
        EXPECT_FALSE(h.table("fixed")->empty());
    }
    {
        const ShearDemandResult s = shear_demand(origin);
        EXPECT_EQ(s.rows.size(), 3u);
        for (const auto& r : s.rows) EXPECT_TRUE(std::isfinite(r[1].to_double()));
    }
    {
        Project p = origin;
        ASSERT_TRUE(has_topy_lc(p));
        ArgsSweepPerLc kw;
        const auto per_lc = top_y_vs_length_per_lc(p, kw);
        EXPECT_EQ(per_lc.size(), p.pile_head_loads.size());
        for (const auto& [no, rows] : per_lc) EXPECT_FALSE(rows.empty()) << no;
    }
    {
        Project p = origin;
        ArgsSweep a;
        a.top = 20.0;
        a.bottom = 10.0;
        a.increment = 5.0;
        a.count = 3;
        const auto rows = compute_critical_length(p, a);
        ASSERT_EQ(rows.size(), 3u);
        for (const auto& r : rows) EXPECT_EQ(std::get<SpecialResultRow>(r)[4], Value(true));
    }
    {
        Project p = origin;
        const BucklingResult b = pile_buckling(p);
        EXPECT_FALSE(b.curve.empty());
        EXPECT_TRUE(b.pcr);
    }
    {
        Project p = example("steel_pipe_lrfd.json");
        const auto recs = run_lrfd(p);
        ASSERT_EQ(recs.size(), 10u);
        for (const auto& r : recs) {
            EXPECT_TRUE(r.converged) << r.display_name << " " << r.abort_reason;
            EXPECT_FALSE(r.per_section.empty());
            EXPECT_GT(r.dev_moment, 0.0);
        }
    }
}

}  // namespace
}  // namespace kelvara::core::special
