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

std::vector<double> angka(const Value& v) {
    std::vector<double> out;
    for (const Value& x : v.as_list()) out.push_back(*as_double(x));
    return out;
}

// The model of a run gets the section EI function from the section
// services: in massive rock the section's EI at zero thrust, not its gross
// EI, sets the curves.
TEST(RcPile, SectionEiFunctionReachesTheModelOfTheRuns) {
    Project p = test::baca("rc_pile_soft_clay.json");
    p.pile_head_loads.resize(1);
    p.soils[0].model_key = "massive_rock";
    p.soils[0].params =
        Map{{"sci", 20000.0}, {"mi", 10.0}, {"nu", 0.25}, {"gsi", 50.0}, {"Ei_intact", 5e6}, {"Erm", 0.0}};
    const auto run = run_all(p);
    const Value* memo = run.model.info.get("_massive_rock_initial_ei");
    ASSERT_TRUE(memo && memo->is_map());
    const std::vector<std::string> keys = memo->as_map().keys();
    ASSERT_EQ(keys.size(), 1u);
    const auto r = model::build_section_mphi(section_services::section_ei_for_model, p.sections.at(0), "SI", 0.0);
    ASSERT_TRUE(r && r->ei_of_curvature);
    const double ei = (*r->ei_of_curvature)(analysis::_PHI_SEED.get());
    EXPECT_NE(ei, run.model.EI.at(0)) << "the model's own EI, which a model without the builder takes";
    EXPECT_EQ(memo->as_map().at(keys[0]).to_double(), ei);
}

// A nonlinear pile and the EI its peak must have fallen below, relative to
// the gross EI, by the largest head load.
struct KasusNonlinier {
    const char* berkas;
    double P;
    double ei_puncak_maks;
};

class NonlinearPile : public ::testing::TestWithParam<KasusNonlinier> {};

TEST_P(NonlinearPile, MomentsStayBelowNominalAndEiFallsOnlyWhereTheMomentIsLarge) {
    const KasusNonlinier& k = GetParam();
    Project p = test::baca(k.berkas);
    const auto hasil = run_all(p);
    const auto seksi = section_services::build_section_mphi(p.sections.at(0), "SI", k.P);
    ASSERT_NE(seksi, nullptr);
    const double ei_gross = seksi->ei_gross;
    ASSERT_EQ(hasil.results.size(), 5u);
    double ei_puncak_sebelum = ei_gross;
    for (const auto& lc : hasil.results) {
        SCOPED_TRACE(lc.v1);
        ASSERT_TRUE(lc.solve.converged) << lc.solve.abort_reason;
        EXPECT_LT(std::fabs(lc.max_moment), seksi->Mn);
        const auto ei = angka(lc.solve.ei);
        const auto& M = lc.solve.moment;
        ASSERT_EQ(ei.size(), M.size());
        std::size_t ipuncak = 0;
        for (std::size_t i = 0; i < M.size(); ++i)
            if (std::fabs(M[i]) > std::fabs(M[ipuncak])) ipuncak = i;
        // Nodes far down the pile carry almost no moment and keep the gross EI
        // (the fibre model of a steel section differs from it in the fifth digit).
        for (std::size_t i = 0; i < M.size(); ++i) {
            if (std::fabs(M[i]) < 0.01 * std::fabs(M[ipuncak])) {
                EXPECT_NEAR(ei[i], ei_gross, 1e-4 * ei_gross) << i;
            }
            EXPECT_LE(ei[i], ei_gross * (1 + 1e-9)) << i;
        }
        // A larger head load softens the section more where the moment peaks.
        EXPECT_LE(ei[ipuncak], ei_puncak_sebelum * (1 + 1e-9));
        ei_puncak_sebelum = ei[ipuncak];
    }
    EXPECT_LT(ei_puncak_sebelum, k.ei_puncak_maks * ei_gross);
}

// The bored pile cracks well past its cracking moment; the pipe in sand
// yields at its peak under the largest load.
INSTANTIATE_TEST_SUITE_P(Piles, NonlinearPile,
                         ::testing::Values(KasusNonlinier{"rc_pile_soft_clay.json", 500.0, 0.5},
                                           KasusNonlinier{"steel_pipe_sand.json", 200.0, 0.9}));

}  // namespace
}  // namespace kelvara::core::runs
