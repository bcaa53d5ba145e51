// The pushover on a pile in soft clay: branches, signs, stops and rows.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/special/pushover.h"
#include "core/special/helpers.h"

namespace kelvara::core::special {
namespace {

// Four even steps of 0.005, 0.01, 0.015 and 0.02. The tests rely on these values when they name
// the step at which a run stops.
Project make_project() {
    Project p = test::read_input("soft_clay.json");
    p.special.pushover_min_defl = 0.005;
    p.special.pushover_max_defl = 0.02;
    p.special.pushover_increments = 4;
    return p;
}

TEST(Pushover, BranchesFollowTheFixity) {
    struct K {
        std::int64_t fix;
        std::vector<std::string> keys;
    };
    // Code 2 runs both branches with pinned first, 0 and 1 run one each, and the unlisted code 3
    // gives an empty result instead of an error.
    for (const K& k : {K{2, {"pinned", "fixed"}}, K{0, {"pinned"}}, K{1, {"fixed"}}, K{3, {}}}) {
        Project p = make_project();
        p.special.pushover_fixity = k.fix;
        const SpecialResult h = pushover(p);
        EXPECT_EQ(h.keys(), k.keys) << k.fix;
        for (const auto& n : k.keys) EXPECT_EQ(h.table(n)->size(), 4u);
    }
}

TEST(Pushover, RowsCarryPrescribedDeflectionHeadShearAndMaxima) {
    Project p = make_project();
    p.special.pushover_direction = 1;
    const SpecialResult h = pushover(p);
    const auto& pinned = *h.table("pinned");
    ASSERT_EQ(pinned.size(), 4u);
    // With this direction the generated deflections are negative, so the head shear in the second
    // column is negative too.
    EXPECT_EQ(pinned[0][0], Value(-0.005));
    EXPECT_EQ(pinned[3][0], Value(-0.02));
    double vorig = 0.0;
    for (const auto& r : pinned) {
        // Starting from zero, this also requires the first shear to be negative. The maximum
        // moment in the third column is a size and stays positive.
        EXPECT_LT(r[1].to_double(), vorig);  // signed head shear grows with the push
        vorig = r[1].to_double();
        EXPECT_GT(r[2].to_double(), 0.0);
        ASSERT_NE(r.get_extra("vmax"), nullptr);
        ASSERT_NE(r.get_extra("z_vmax"), nullptr);
        // The load factor belongs to the load-case method alone, and the convergence mark is
        // written only on rows that failed to converge, so neither may appear here.
        EXPECT_EQ(r.get_extra("faktor"), nullptr);
        EXPECT_EQ(r.get_extra("converged"), nullptr);
    }
    // A user list keeps its own signs whatever the direction.
    p.special.pushover_distribution = 2;
    p.special.pushover_disps = {Value(0.01), Value(-0.01)};
    const SpecialResult u = pushover(p);
    EXPECT_EQ((*u.table("pinned"))[0][0], Value(0.01));
    EXPECT_EQ((*u.table("pinned"))[1][0], Value(-0.01));
}

TEST(Pushover, DeflectionLimitStopsBeforeTheStep) {
    Project p = make_project();
    // The third step equals the limit exactly, and reaching it already counts as excessive. Two
    // rows remain, and the stop record gives the deflection that was attempted.
    p.options.deflection_limit = 0.015;
    const SpecialResult h = pushover(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"pinned", "_stop_no_solution"}));
    EXPECT_EQ(h.table("pinned")->size(), 2u);
    const Value& s = *h.value("_stop_no_solution");
    EXPECT_EQ(s["attempted_step"], Value(std::int64_t{3}));
    EXPECT_EQ(s["completed_steps"], Value(std::int64_t{2}));
    EXPECT_EQ(s["reason"], Value(std::string("excessive_deflection")));
    EXPECT_EQ(s["displacement"], Value(0.015));
}

TEST(Pushover, IterationLimitEndsEveryBranch) {
    Project p = make_project();
    // Two iterations are too few for the push to finish, so the run ends early with a stop record
    // that names the branch.
    p.options.max_iterations = 2;
    const SpecialResult h = pushover(p);
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"pinned", "_stop_iteration_limit"}));
    const Value& s = *h.value("_stop_iteration_limit");
    EXPECT_EQ(s["code"], Value(std::int64_t{248}));
    EXPECT_EQ(s["branch"], Value(std::string("pinned")));
    // The rows finished before the stop are kept, and the count in the record must agree with
    // them.
    EXPECT_EQ(s["completed_steps"], Value(static_cast<std::int64_t>(h.table("pinned")->size())));
}

TEST(Pushover, LoadCaseOneMethodFactorsTheHeadLoads) {
    Project p = make_project();
    p.special.pushover_method = 1;
    p.special.pushover_factor_steps = 3;
    // Three steps from 0.5 up to the full load give the factors 0.5, 0.75 and 1.0, so the middle
    // row carries 0.75 and the last one the unfactored head shear.
    p.special.pushover_min_factor = 0.5;
    const SpecialResult h = pushover(p);
    EXPECT_EQ(h.keys(), std::vector<std::string>{"lc1"});
    const auto& rows = *h.table("lc1");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<Value>(*rows[1].get_extra("faktor")), Value(0.75));
    EXPECT_NEAR(rows[2][1].to_double(), 50.0, 1e-6);  // head shear of load case 1
    // This method scales the first load case, so a project without one is rejected with an error
    // instead of returning an empty table.
    p.pile_head_loads.clear();
    EXPECT_THROW(pushover(p), ValueError);
}

TEST(Pushover, StepsAreSolvedFromRest) {
    Project p = make_project();
    p.special.pushover_fixity = 0;
    const SpecialResult alle = pushover(p);
    p.special.pushover_distribution = 2;
    p.special.pushover_disps = {Value(0.02)};
    const SpecialResult een = pushover(p);
    // The deflection 0.02 is reached once as the fourth step and once directly. The shears must be
    // exactly equal, which a start from the previous step's solution could upset in the last
    // digits.
    EXPECT_EQ((*een.table("pinned"))[0][1], (*alle.table("pinned"))[3][1]);
}

}  // namespace
}  // namespace kelvara::core::special

namespace kelvara::core::special {
namespace {

// The largest moment, 30, occurs at depths 1 and 2, and the largest shear, 20, at depths 0 and 1,
// each time with opposite signs. This shows both that sizes are compared and which depth is
// reported on a tie.
solver::SolveResult loes(bool converged, std::int64_t iterations) {
    solver::SolveResult r;
    r.converged = converged;
    r.iterations = iterations;
    r.depth = {0.0, 1.0, 2.0};
    r.y = {0.01, 0.005, 0.0};
    r.moment = {0.0, -30.0, 30.0};
    r.shear = {20.0, -20.0, 5.0};
    return r;
}

TEST(PushoverRow, UnconvergedStepIsMarkedAndWarned) {
    std::optional<Value> w;
    // The row holds the deflection, head shear, largest moment and its depth. The warning is
    // handed back through the last argument, which a converged step leaves empty.
    const SpecialResultRow ok = detail::pushover_row(loes(true, 12), "pinned", 3, std::nullopt, -0.02, w);
    EXPECT_FALSE(w);
    EXPECT_EQ(ok, (List{Value(-0.02), Value(20.0), Value(30.0), Value(1.0)}));  // first of equal maxima
    EXPECT_EQ(ok.get_extra("converged"), nullptr);
    EXPECT_EQ(std::get<Value>(*ok.get_extra("vmax")), Value(20.0));
    EXPECT_EQ(std::get<Value>(*ok.get_extra("z_vmax")), Value(0.0));

    const SpecialResultRow subtract = detail::pushover_row(loes(false, 7), "lc1", 4, 0.5, 0.0, w);
    // The prescribed deflection of 0.0 is ignored here, because this method applies loads and the
    // deflection is a result of the solve.
    EXPECT_EQ(subtract[0], Value(0.01));  // computed head deflection in the load-case-1 method
    EXPECT_EQ(std::get<Value>(*subtract.get_extra("faktor")), Value(0.5));
    ASSERT_NE(subtract.get_extra("converged"), nullptr);
    EXPECT_EQ(std::get<Value>(*subtract.get_extra("converged")), Value(false));
    ASSERT_TRUE(w);
    EXPECT_EQ((*w)["branch"], Value(std::string("lc1")));
    EXPECT_EQ((*w)["step"], Value(std::int64_t{4}));
    EXPECT_EQ((*w)["iterations"], Value(std::int64_t{7}));
}

TEST(Pushover, SecondHingeEndsOnlyItsBranch) {
    Project p = make_project();
    p.special.pushover_stop_2nd_hinge = true;
    // An elastic section has no plateau: no hinge check at all.
    EXPECT_FALSE(pushover(p).contains("_stop_2nd_hinge"));
    // A tiny plateau: the fixed head hinges at the head and in the span at once.
    const SpecialResult h =
        pushover(p, [](const Section&, std::string_view, double) { return std::optional<double>(1.0); });
    // Both branches keep their tables and only the stop record is added, so a hinge stop in one
    // branch does not prevent the other from being reported.
    EXPECT_EQ(h.keys(), (std::vector<std::string>{"pinned", "fixed", "_stop_2nd_hinge"}));
    const Value& s = *h.value("_stop_2nd_hinge");
    ASSERT_TRUE(s.is_map());
    ASSERT_NE(s.as_map().get("fixed"), nullptr);
    EXPECT_EQ(s["fixed"], Value(std::int64_t{1}));  // stopped at its first step, the hinge step included
    // The pinned branch may or may not be in the stop record. For each branch that is, the
    // recorded step must equal its number of rows, since the hinge step is kept as the last row.
    for (const char* branch_name : {"pinned", "fixed"}) {
        if (const Value* n = s.as_map().get(branch_name)) {
            EXPECT_EQ(n->as_int(), static_cast<std::int64_t>(h.table(branch_name)->size()));
        }
    }
}

TEST(Pushover, CancellationPassesAndNoPartialResult) {
    Project p = make_project();
    // The flag is set before the run starts and is shared by the process, so it must be cleared
    // before the pushover below can run.
    CANCEL_EVENT.set();
    EXPECT_THROW(pushover(p), Cancelled);
    CANCEL_EVENT.clear();
    // A run after the cancelled one gives all four rows, so the cancellation leaves nothing behind
    // that shortens the next run.
    EXPECT_EQ(pushover(p).table("pinned")->size(), 4u);
}

}  // namespace
}  // namespace kelvara::core::special
