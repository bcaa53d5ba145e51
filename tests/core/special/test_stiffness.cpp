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
    Project p = test::read_input("elastic_subgrade.json");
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

    const SpecialResult h = pile_head_stiffness(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita"}));
    const auto& k22 = *h.table("k22");
    const auto& k23 = *h.table("k23");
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
    Project p = test::read_input("elastic_subgrade.json");
    p.special.stiffness_points = 2;
    const SpecialResult h = pile_head_stiffness(p);
    const auto& k22 = *h.table("k22");
    const auto& k23 = *h.table("k23");
    ASSERT_EQ(k22.size(), 2u);
    ASSERT_EQ(k23.size(), 2u);
    // Prescribed shear 50 then 100 kN; K22 is that shear over |y|.
    EXPECT_DOUBLE_EQ(k22[1][1].to_double(), 100.0 / std::fabs(k22[1][0].to_double()));
    // Load case 1 has no moment: the nominal moment of one inch-pound.
    EXPECT_DOUBLE_EQ(k23[1][2].to_double(), 0.00011298482902 / std::fabs(k23[1][0].to_double()));
}

TEST(PileHeadStiffness, NoLoadCaseGivesTwoEmptyTablesOnly) {
    Project p = test::read_input("elastic_subgrade.json");
    p.pile_head_loads.clear();
    for (std::int64_t option : {0, 1}) {
        p.special.stiffness_option = option;
        const SpecialResult h = pile_head_stiffness(p);
        EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23"}));
        EXPECT_TRUE(h.table("k22")->empty());
    }
    p.special.stiffness_option = 2;  // zero maxima: nothing to sweep
    const SpecialResult h = pile_head_stiffness(p);
    EXPECT_TRUE(h.table("k22")->empty());
    EXPECT_TRUE(h.table("k23")->empty());
    EXPECT_TRUE(h.value("catatan_pita")->is_none());
}

TEST(PileHeadStiffness, IterationLimitStopsWithItsRecordAfterTheTables) {
    Project p = test::read_input("soft_clay.json");
    p.options.max_iterations = 2;
    p.special.stiffness_points = 3;
    const SpecialResult h = pile_head_stiffness(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita", "_stop_iteration_limit"}));
    const Value& s = *h.value("_stop_iteration_limit");
    EXPECT_EQ(s["code"], Value(std::int64_t{45}));
    EXPECT_EQ(s["series"], Value(std::string("K22")));
    EXPECT_EQ(s["iteration_limit"], Value(std::int64_t{2}));
    // The K23 levels are fractions of that case's head slope.
    for (const auto& r : *h.table("k23")) EXPECT_LT(std::fabs(r[0].to_double()), 1e-9);
}

}  // namespace
}  // namespace kelvara::core::special

#include "core/special/length_sweep.h"

namespace kelvara::core::special {
namespace {

TEST(PileHeadStiffness, RunsOnTheLengthSweepContextAndLeavesTheProjectAlone) {
    Project p = test::read_input("elastic_subgrade.json");
    p.special.var_len_enabled = true;
    p.special.var_len_top = 30.0;
    p.special.var_len_shear = 80.0;
    p.special.stiffness_points = 2;
    p.distributed_loads = {{0.0, 1.0, 5.0, 1.0}};
    LengthService block;
    block.var_len_lengths = [](auto, auto, auto, double, double, double, auto, std::int64_t, const List*) {
        return std::vector<double>{30.0, 25.0, 20.0};
    };
    block.varlen_control_load = [](const SpecialAnalyses& sp) {
        return std::optional<ControlLoad>(ControlLoad{1, sp.var_len_shear, 0.0, 0.0});
    };
    const Project original_copy = p;
    const SpecialResult h = pile_head_stiffness(p, std::nullopt, block);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita", "_analysis_length", "_load_source"}));
    EXPECT_EQ(*h.value("_analysis_length"), Value(20.0));
    EXPECT_EQ(*h.value("_load_source"), Value(std::string("variable_length")));
    // Prescribed shears of the control load, 40 and 80.
    EXPECT_DOUBLE_EQ((*h.table("k22"))[1][1].to_double() * std::fabs((*h.table("k22"))[1][0].to_double()), 80.0);
    EXPECT_EQ(p.pile_total_length, original_copy.pile_total_length);
    EXPECT_EQ(p.pile_head_loads.size(), original_copy.pile_head_loads.size());
    EXPECT_TRUE(p.special.var_len_enabled);
    EXPECT_FALSE(p.options.use_dist_load_single);  // the scope flags are brought in line on a copy only
}

// The load source names the load the context ran under: the control load
// exactly when the sweep's head condition gives one, whichever of its
// values that condition reads.
TEST(PileHeadStiffness, TheLoadSourceIsTheLoadTheContextRanUnder) {
    struct Case {
        const char* name;
        std::int64_t fixity;
        double shear, deflection;
        const char* source;
    };
    const Case cases[] = {
        {"shear and moment, a shear", 0, 80.0, 0.0, "variable_length"},
        {"deflection and moment, a deflection", 3, 0.0, 0.001, "variable_length"},
        {"deflection and moment, only a shear it does not read", 3, 80.0, 0.0, "first_load_case"},
    };
    LengthService lengths;
    lengths.var_len_lengths = [](auto, auto, auto, double, double, double, auto, std::int64_t, const List*) {
        return std::vector<double>{30.0, 20.0};
    };
    for (const Case& c : cases) {
        Project p = test::read_input("elastic_subgrade.json");
        p.special.var_len_enabled = true;
        p.special.var_len_top = 30.0;
        p.special.var_len_fixity = c.fixity;
        p.special.var_len_shear = c.shear;
        p.special.var_len_deflection = c.deflection;
        p.special.stiffness_points = 2;
        const SpecialResult h = pile_head_stiffness(p, std::nullopt, lengths);
        EXPECT_EQ(*h.value("_load_source"), Value(std::string(c.source))) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::core::special

namespace kelvara::core::special {
namespace {

TEST(PileHeadStiffness, NoSolutionStopsWithTheRowsBeforeIt) {
    Project p = test::read_input("soft_clay.json");
    p.pile_head_loads[0].v1 = 600.0;
    p.special.stiffness_points = 3;  // shears 200, 400 and 600 with the head held
    p.options.deflection_limit = 0.1;
    const SpecialResult h = pile_head_stiffness(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"k22", "k23", "catatan_pita", "_stop_no_solution"}));
    EXPECT_EQ(h.table("k22")->size(), 2u);
    EXPECT_TRUE(h.table("k23")->empty());
    const Value& s = *h.value("_stop_no_solution");
    EXPECT_EQ(s["series"], Value(std::string("K22")));
    EXPECT_EQ(s["loading_step"], Value(std::int64_t{3}));
    EXPECT_EQ(s["reason"], Value(std::string("excessive_deflection")));
    EXPECT_EQ(s["deflection_limit"], Value(0.1));  // the limit the stopped solve ran with
}

TEST(PileHeadStiffness, LoadsLeftBehindByTheLengthSweepAreNoted) {
    Project p = test::read_input("elastic_subgrade.json");
    p.pile_head_loads.resize(1);
    p.pile_head_loads[0].compute_top_y_vs_l = true;
    p.distributed_loads = {{0.0, 2.0, 5.0, 2.0}};
    p.special.stiffness_points = 1;
    LengthService is_sweep;
    is_sweep.critical_length = [](Project& pr, const ArgsSweep& a) {
        a.recorder->set("L", Value(pr.pile_total_length * 0.5));
        return std::vector<TableEntry>{};
    };
    const SpecialResult h = pile_head_stiffness(p, std::nullopt, is_sweep);
    ASSERT_NE(h.value("_load_note"), nullptr);
    p.pile_head_loads[0].compute_top_y_vs_l = false;
    EXPECT_EQ(pile_head_stiffness(p, std::nullopt, is_sweep).value("_load_note"), nullptr);
}

}  // namespace
}  // namespace kelvara::core::special

namespace kelvara::core::special {
namespace {

TEST(PileHeadStiffness, OptionOneTakesTheMaximaFromLoadCaseOne) {
    Project p = test::read_input("elastic_subgrade.json");
    p.special.stiffness_option = 1;
    p.special.stiffness_points = 2;
    std::swap(p.pile_head_loads[0], p.pile_head_loads[1]);  // a fixed head: no head slope
    const SpecialResult h = pile_head_stiffness(p);
    ASSERT_EQ(h.table("k22")->size(), 2u);
    EXPECT_NEAR((*h.table("k22"))[1][0].to_double(), 0.01952691884, 1e-9);  // that case's head deflection
    // The K23 levels are fractions of that case's head slope.
    for (const auto& r : *h.table("k23")) EXPECT_LT(std::fabs(r[0].to_double()), 1e-9);
}

}  // namespace
}  // namespace kelvara::core::special
