// The pile-head stiffness matrix against the closed form of a long beam on an
// elastic foundation, and its empty and stopped results.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/build_model.h"
#include "core/special/stiffness.h"
#include "core/special/helpers.h"

namespace kelvara::core::special {
namespace {

// Head stiffnesses of a long elastic beam on a linear subgrade k (Hetenyi):
// with beta = (k / 4EI)^(1/4), head fixed against rotation V/y = 4 EI beta^3
// and M/y = 2 EI beta^2; head fixed against movement M/theta = 2 EI beta and
// V/theta = 2 EI beta^2.
TEST(PileHeadStiffness, ElasticPileOnLinearSubgradeMatchesTheClosedForm) {
    Project p = test::baca("elastic_subgrade.json");
    p.special.stiffness_option = 2;
    p.special.stiffness_points = 3;
    p.special.stiffness_max_defl = 0.01;
    p.special.stiffness_max_rot = 0.001;
    const auto model = model::build_model(p);
    const double EI = model.EI[0];
    const double k = model.curves[50]->es_initial;  // Es times the pile width
    ASSERT_DOUBLE_EQ(k, 2000.0 * 0.6);
    const double beta = std::pow(k / (4.0 * EI), 0.25);
    ASSERT_GT(beta * p.pile_total_length, 5.0);  // a long pile

    const HasilKhusus h = pile_head_stiffness(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita"}));
    const auto& k22 = *h.tabel("k22");
    const auto& k23 = *h.tabel("k23");
    ASSERT_EQ(k22.size(), 3u);
    ASSERT_EQ(k23.size(), 3u);
    const double rel = 0.02;  // finite-difference error at 100 increments
    for (const auto& r : k22) {
        EXPECT_NEAR(r[1].to_double(), 4 * EI * std::pow(beta, 3), rel * 4 * EI * std::pow(beta, 3));
        EXPECT_NEAR(r[2].to_double(), 2 * EI * beta * beta, rel * 2 * EI * beta * beta);
    }
    for (const auto& r : k23) {
        EXPECT_NEAR(r[1].to_double(), 2 * EI * beta * beta, rel * 2 * EI * beta * beta);
        EXPECT_NEAR(r[2].to_double(), 2 * EI * beta, rel * 2 * EI * beta);
    }
    EXPECT_DOUBLE_EQ(k23.back()[0].to_double(), 0.001);
    EXPECT_NEAR(k22.back()[0].to_double(), 0.01, 1e-12);
}

TEST(PileHeadStiffness, OptionZeroUsesLoadCaseOneAndAgreesWithOptionTwo) {
    Project p = test::baca("elastic_subgrade.json");
    p.special.stiffness_points = 2;
    const HasilKhusus h = pile_head_stiffness(p);
    const auto& k22 = *h.tabel("k22");
    const auto& k23 = *h.tabel("k23");
    ASSERT_EQ(k22.size(), 2u);
    ASSERT_EQ(k23.size(), 2u);
    // Prescribed shear 50 then 100 kN; K22 is that shear over |y|.
    EXPECT_DOUBLE_EQ(k22[1][1].to_double(), 100.0 / std::fabs(k22[1][0].to_double()));
    // Load case 1 has no moment: the nominal moment of one inch-pound.
    EXPECT_DOUBLE_EQ(k23[1][2].to_double(), 0.00011298482902 / std::fabs(k23[1][0].to_double()));
}

TEST(PileHeadStiffness, NoLoadCaseGivesTwoEmptyTablesOnly) {
    Project p = test::baca("elastic_subgrade.json");
    p.pile_head_loads.clear();
    for (std::int64_t opsi : {0, 1}) {
        p.special.stiffness_option = opsi;
        const HasilKhusus h = pile_head_stiffness(p);
        EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23"}));
        EXPECT_TRUE(h.tabel("k22")->empty());
    }
    p.special.stiffness_option = 2;  // zero maxima: nothing to sweep
    const HasilKhusus h = pile_head_stiffness(p);
    EXPECT_TRUE(h.tabel("k22")->empty());
    EXPECT_TRUE(h.tabel("k23")->empty());
    EXPECT_TRUE(h.nilai("catatan_pita")->is_none());
}

TEST(PileHeadStiffness, IterationLimitStopsWithItsRecordAfterTheTables) {
    Project p = test::baca("soft_clay.json");
    p.options.max_iterations = 2;
    p.special.stiffness_points = 3;
    const HasilKhusus h = pile_head_stiffness(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita", "_stop_iteration_limit"}));
    const Value& s = *h.nilai("_stop_iteration_limit");
    EXPECT_EQ(s["code"], Value(std::int64_t{45}));
    EXPECT_EQ(s["series"], Value(std::string("K22")));
    EXPECT_EQ(s["iteration_limit"], Value(std::int64_t{2}));
    EXPECT_TRUE(h.tabel("k23")->empty());
}

}  // namespace
}  // namespace kelvara::core::special
