// A reinforced-concrete bored pile in soft clay run end to end: the section's
// EI function reaches the runs through the model builder, and the stiffness
// falls where the moment cracks the section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/model/mphi_service.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"
#include "core/section_services/section_mphi.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {
namespace {

std::vector<double> numeric_value(const Value& v) {
    std::vector<double> out;
    for (const Value& x : v.as_list()) out.push_back(*as_double(x));
    return out;
}

// The model of a run gets the section EI function from the section
// services: in massive rock the section's EI at zero thrust, not its gross
// EI, sets the curves.
TEST(RcPile, SectionEiFunctionReachesTheModelOfTheRuns) {
    Project p = test::read_input("rc_pile_soft_clay.json");
    p.pile_head_loads.resize(1);
    p.soils[0].model_key = "massive_rock";
    p.soils[0].params =
        Map{{"sci", 20000.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Ei_intact", 5e6}, {"Erm", 0.0}};
    const auto run = run_all(p);
    const model::EiMemo& memo = run.model.massive_rock.initial_ei;
    ASSERT_EQ(memo.size(), 1u);
    const auto r = model::build_section_mphi(section_services::section_ei_for_model, p.sections.at(0), "SI", 0.0);
    ASSERT_TRUE(r && r->ei_of_curvature);
    const double ei = (*r->ei_of_curvature)(soil_profile::PHI_SEED.get());
    EXPECT_NE(ei, run.model.EI.at(0)) << "the model's own EI, which a model without the builder takes";
    EXPECT_EQ(memo.begin()->second, ei);
}

// A nonlinear pile and the EI its peak must have fallen below, relative to
// the gross EI, by the largest head load.
struct NonlinearCase {
    const char* file_name;
    double P;
    double max_peak_ei;
};

class NonlinearPile : public ::testing::TestWithParam<NonlinearCase> {};

TEST_P(NonlinearPile, MomentsStayBelowNominalAndEiFallsOnlyWhereTheMomentIsLarge) {
    const NonlinearCase& k = GetParam();
    Project p = test::read_input(k.file_name);
    const auto run = run_all(p);
    const auto pile_section = section_services::build_section_mphi(p.sections.at(0), "SI", k.P);
    ASSERT_NE(pile_section, nullptr);
    const double ei_gross = pile_section->ei_gross;
    ASSERT_EQ(run.results.size(), 5u);
    double previous_peak_ei = ei_gross;
    for (const auto& lc : run.results) {
        SCOPED_TRACE(lc.v1);
        ASSERT_TRUE(lc.solve.converged) << lc.solve.abort_reason;
        EXPECT_LT(std::fabs(lc.max_moment), pile_section->Mn);
        const auto ei = numeric_value(lc.solve.ei);
        const auto& M = lc.solve.moment;
        ASSERT_EQ(ei.size(), M.size());
        std::size_t i_peak = 0;
        for (std::size_t i = 0; i < M.size(); ++i)
            if (std::fabs(M[i]) > std::fabs(M[i_peak])) i_peak = i;
        // Nodes far down the pile carry almost no moment and keep the gross EI
        // (the fibre model of a steel section differs from it in the fifth digit).
        for (std::size_t i = 0; i < M.size(); ++i) {
            if (std::fabs(M[i]) < 0.01 * std::fabs(M[i_peak])) {
                EXPECT_NEAR(ei[i], ei_gross, 1e-4 * ei_gross) << i;
            }
            EXPECT_LE(ei[i], ei_gross * (1 + 1e-9)) << i;
        }
        // A larger head load softens the section more where the moment peaks.
        EXPECT_LE(ei[i_peak], previous_peak_ei * (1 + 1e-9));
        previous_peak_ei = ei[i_peak];
    }
    EXPECT_LT(previous_peak_ei, k.max_peak_ei * ei_gross);
}

// The bored pile cracks well past its cracking moment; the pipe in sand
// yields at its peak under the largest load.
INSTANTIATE_TEST_SUITE_P(Piles, NonlinearPile,
                         ::testing::Values(NonlinearCase{"rc_pile_soft_clay.json", 500.0, 0.5},
                                           NonlinearCase{"steel_pipe_sand.json", 200.0, 0.9}));

}  // namespace
}  // namespace kelvara::core::runs
