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

namespace kelvara::core::runs {
namespace {

std::vector<double> angka(const Value& v) {
    std::vector<double> out;
    for (const Value& x : v.as_list()) out.push_back(*as_double(x));
    return out;
}

// A program that links the static module libraries gets the section EI
// function through the runs, with nothing else of the section services named.
TEST(RcPile, SectionEiFunctionIsRegisteredForTheRuns) {
    Project p = test::baca("rc_pile_soft_clay.json");
    p.pile_head_loads.resize(1);
    (void)run_all(p);
    const auto r = model::build_section_mphi(p.sections.at(0), "SI", 500.0);
    ASSERT_TRUE(r.has_value());
    EXPECT_NE(r->ei_of_curvature, nullptr);
    EXPECT_GT(r->m_nominal, 0.0);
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
