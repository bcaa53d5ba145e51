// The buckling result weighed against the pile's squash load: the fitted
// load of a steel pipe on a soft subgrade lies above or below the yield
// load of its section depending on the head fixity, and only above does
// yield govern.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/special/buckling.h"

namespace kelvara::core::special {
namespace {

Project read_squash_project(const std::string& relative) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/" + relative);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

// 16 in x 0.5 in pipe, fy 50 ksi: A * fy.
const double PIPE_SQUASH = M_PI / 4.0 * (16.0 * 16.0 - 15.0 * 15.0) * 50000.0;

TEST(BucklingSquashLoad, TheFitOfASteelPipeIsWeighedAgainstItsSquashLoad) {
    // On the same subgrade a fixed head buckles at about twice the load of a
    // free one (2 sqrt(k EI) against sqrt(k EI), about 1,840 and 920 kips
    // here), on either side of the section's 1,217 kips.
    const struct {
        const char* head;
        std::int64_t fixity;
        bool governs;
    } cases[] = {{"fixed", 1, true}, {"free", 0, false}};
    for (const auto& c : cases) {
        Project p = read_squash_project("special/steel_pipe_subgrade_buckling.json");
        p.special.buckling_fixity = c.fixity;
        const BucklingResult h = pile_buckling(p);
        ASSERT_TRUE(h.squash_load) << c.head;
        EXPECT_NEAR(*h.squash_load, PIPE_SQUASH, 1e-6 * PIPE_SQUASH) << c.head;
        ASSERT_TRUE(h.fit && h.fit->pcr_hyp) << c.head;
        EXPECT_EQ(*h.fit->pcr_hyp > *h.squash_load, c.governs) << c.head << " head, Pcr,hyp " << *h.fit->pcr_hyp;
        EXPECT_EQ(yield_governs(h), c.governs) << c.head;
        const Map m = buckling_map(h);
        EXPECT_EQ(m.keys(), (std::vector<std::string>{"curve", "pcr", "fit", "pcr_hyp", "squash_load", "yield_governs"}))
            << c.head;
        EXPECT_EQ(m.at("squash_load"), Value(*h.squash_load)) << c.head;
        EXPECT_EQ(m.at("yield_governs"), Value(c.governs)) << c.head;
    }
}

TEST(BucklingSquashLoad, APileWithoutStrengthDataKeepsThePlainResult) {
    Project p = read_squash_project("runs/soft_clay.json");  // one elastic section
    p.special.buckling_max_thrust = 4000.0;
    p.special.buckling_increments = 5;
    p.special.buckling_shear = 50.0;
    const BucklingResult h = pile_buckling(p);
    ASSERT_TRUE(h.fit && h.fit->pcr_hyp);
    EXPECT_FALSE(h.squash_load);
    EXPECT_FALSE(yield_governs(h));
    EXPECT_EQ(buckling_map(h).keys(), (std::vector<std::string>{"curve", "pcr", "fit", "pcr_hyp"}));
}

TEST(BucklingSquashLoad, YieldGovernsOnlyWhenTheFitLiesStrictlyAbove) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        bool with_fit;
        std::optional<double> pcr_hyp;
        std::optional<double> squash;
        bool governs;
    } cases[] = {
        {"above", true, 1500.0, 1000.0, true},
        {"equal", true, 1000.0, 1000.0, false},
        {"below", true, 900.0, 1000.0, false},
        {"asymptote at infinity", true, inf, 1000.0, true},
        {"negative asymptote", true, -inf, 1000.0, false},
        {"fit without asymptote", true, std::nullopt, 1000.0, false},
        {"no fit", false, std::nullopt, 1000.0, false},
        {"no squash load", true, 1500.0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        BucklingResult h;
        if (c.with_fit) {
            h.fit = HyperbolicFitResult{};
            h.fit->pcr_hyp = c.pcr_hyp;
        }
        h.squash_load = c.squash;
        EXPECT_EQ(yield_governs(h), c.governs) << c.name;
        EXPECT_EQ(buckling_map(h).contains("yield_governs"), c.squash.has_value()) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::core::special
