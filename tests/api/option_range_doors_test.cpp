// The option ranges a run enforces, refused when a value is set: by a
// command (as scripts and the console send it) and by the model tool.
#include <gtest/gtest.h>

#include <string>

#include "api/session/session.h"
#include "core/model_check/option_limits.h"
#include "mcp_test_support.h"

namespace kelvara::api {
namespace {

using core::Map;
using core::Value;

// One row serves both tests: the command test sends the typed text, the tool test sends the value.
struct RangeCase {
    const char* path;
    const char* typed;  // as `set` is given it
    Value value;        // what it stands for
    const char* refusal;  // empty: accepted
};

// The limits themselves are allowed: 1000 iterations and 500 increments pass, while 2000 and 10000
// are refused. The deflection limit must be above zero, so 0 is refused as well.
const RangeCase RANGE_CASES[] = {
    {"options.max_iterations", "2000", Value(std::int64_t{2000}),
     "options.max_iterations must be between 30 and 1000 (got 2000)."},
    {"options.max_iterations", "1000", Value(std::int64_t{1000}), ""},
    {"options.n_increments", "10000", Value(std::int64_t{10000}),
     "options.n_increments must be between 40 and 500 (got 10000)."},
    {"options.n_increments", "500", Value(std::int64_t{500}), ""},
    {"options.n_cycles", "9000", Value(std::int64_t{9000}), "options.n_cycles must be between 2 and 5000 (got 9000)."},
    {"options.deflection_limit", "0", Value(0.0), "options.deflection_limit must be greater than 0 m (got 0 m)."},
    {"options.deflection_limit", "0.5", Value(0.5), ""},
    {"options.convergence_tol", "0.01", Value(0.01), "options.convergence_tol must be at most 0.00254 m (got 0.01 m)."},
    {"options.convergence_tol", "0.001", Value(0.001), ""},
};

TEST(OptionRangeDoors, SetRefusesAValueOutsideTheRunsRange) {
    for (const RangeCase& c : RANGE_CASES) {
        SCOPED_TRACE(std::string(c.path) + " " + c.typed);
        // Each case gets a new blank session, so an accepted value cannot affect the next row and
        // the undo count starts from nothing.
        Session s{Session::blank("SI")};
        const Value before = s.get(c.path);
        const Reply reply = s.command("set " + std::string(c.path) + " " + c.typed);
        EXPECT_EQ(reply.ok, *c.refusal == '\0') << reply.text;
        if (*c.refusal != '\0') {
            EXPECT_EQ(reply.text, c.refusal);
            EXPECT_EQ(s.get(c.path), before);
            // A refused value must leave no undo step, or a later undo would appear to do nothing.
            EXPECT_EQ(s.undo_count(), 0u);
        } else {
            EXPECT_EQ(s.get(c.path), c.value);
        }
    }
}

class OptionRangeTools : public mcp::testing_support::ToolTest {};

TEST_F(OptionRangeTools, TheModelToolRefusesThemToo) {
    for (const RangeCase& c : RANGE_CASES) {
        // Only refused rows are sent. They change nothing, so one session can serve the whole
        // loop.
        if (*c.refusal == '\0') continue;
        SCOPED_TRACE(c.path);
        const Value before = session_.get(c.path);
        // The tool takes a map from path to typed value, so no text is parsed on this way in. The
        // refusal must still match the command's word for word, which keeps the two from drifting
        // apart.
        const Value reply = call("kelvara_model", Map{{"action", "set"}, {"values", Map{{c.path, c.value}}}});
        EXPECT_EQ(error_of(reply), c.refusal);
        EXPECT_EQ(session_.get(c.path), before);
    }
}

}  // namespace
}  // namespace kelvara::api
