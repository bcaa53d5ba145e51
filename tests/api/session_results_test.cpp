// The session's read-only queries on the results of a run and on the
// nonlinear sections of the project.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/command_error.h"
#include "api/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::api {
namespace {

using core::Value;

core::Project fixture(const std::string& name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return core::project::from_dict(core::from_json(text.str()));
}

// A 30 m elastic pipe in soft clay with two load cases.
core::Project clean_project() { return fixture("runs/soft_clay.json"); }

std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return "(no refusal)";
}

Value numbers(const std::vector<double>& values) {
    core::List out;
    for (double v : values) out.push_back(Value(v));
    return Value(std::move(out));
}

const std::vector<std::string> PROFILE_KEYS = {"lc",     "depth", "y",  "slope",  "moment",    "shear",
                                               "soil_p", "es",    "ei", "stress", "curvature", "w_dist"};

TEST(SessionProfile, RefusalsOfTheLoadCase) {
    Session s(clean_project());
    EXPECT_EQ(refusal([&] { s.profile(); }), "No results: run the analysis first (run).");
    s.run();
    const struct {
        Value lc;
        std::string message;
    } cases[] = {
        {Value(0), "Load case 0 does not exist (1..2)."},
        {Value("3"), "Load case 3 does not exist (1..2)."},
        {Value(-1), "Load case -1 does not exist (1..2)."},
        {Value("2.5"), "Expected a whole number, got '2.5'."},
        {Value("two"), "Expected a number, got 'two'."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { s.profile(c.lc); }), c.message) << c.message;
    // Any edit discards the results.
    s.set("pile_head_above_ground", Value(0.5));
    EXPECT_EQ(refusal([&] { s.profile(); }), "No results: run the analysis first (run).");
}

TEST(SessionProfile, EveryArrayOfTheChosenCase) {
    Session s(clean_project());
    s.run();
    const core::solver::SolveResult& solve = (*s.results().load_cases)[1].solve;
    for (const Value& lc : {Value("2.0"), Value(2), Value(2.0), Value("2,0")}) {
        const core::Map d = s.profile(lc);
        EXPECT_EQ(d.keys(), PROFILE_KEYS);
        EXPECT_EQ(d.at("lc"), Value(2));
        EXPECT_EQ(d.at("depth"), numbers(solve.depth));
        EXPECT_EQ(d.at("moment"), numbers(solve.moment));
        EXPECT_EQ(d.at("es"), numbers(solve.es));
        EXPECT_EQ(d.at("stress"), solve.stress);
    }
    EXPECT_EQ(s.profile().at("y"), numbers((*s.results().load_cases)[0].solve.y));
}

// Arrays the load-case run did not set are none, not empty lists; a value
// that is no finite number is none inside its list.
TEST(SessionProfile, MissingArraysAndNonFiniteValuesAreNone) {
    Session s(clean_project());
    s.run();
    core::solver::SolveResult& solve = (*s.results().load_cases)[0].solve;
    solve.stress = Value();
    solve.curvature = Value();
    solve.ei = Value();
    solve.w_dist.reset();
    solve.y[1] = std::numeric_limits<double>::quiet_NaN();
    solve.moment[2] = std::numeric_limits<double>::infinity();
    const core::Map d = s.profile(Value(1));
    for (const char* key : {"stress", "curvature", "ei", "w_dist"}) EXPECT_TRUE(d.at(key).is_none()) << key;
    EXPECT_TRUE(d.at("y").as_list()[1].is_none());
    EXPECT_TRUE(d.at("moment").as_list()[2].is_none());
    EXPECT_EQ(d.at("y").as_list()[0], Value(solve.y[0]));

    solve.w_dist = std::vector<double>(solve.depth.size(), 0.5);
    EXPECT_EQ(s.profile(Value(1)).at("w_dist"), numbers(*solve.w_dist));
}

}  // namespace
}  // namespace kelvara::api
