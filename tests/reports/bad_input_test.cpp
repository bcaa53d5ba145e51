// A report built from a project holding a value it cannot read stops with an
// error that names the section and the value, and builds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/session/session.h"
#include "core/base/errors.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Value;

// Each case is a spoiled project setting paired with the exact message it must produce. The
// spoiler switches on the analysis concerned as well as planting the bad value.
TEST(ReportBadInput, UnreadableValuesNameTheirSectionAndValue) {
    const struct {
        const char* name;
        std::function<void(core::Project&)> spoil;
        std::string message;
    } cases[] = {
        {"a user pile length that is no number",
         [](core::Project& p) {
             p.special.var_len_enabled = true;
             p.special.var_len_distribution = 2;
             // The first length is a good number, so the message has to quote the second entry,
             // 'x', and not the list as a whole.
             p.special.var_len_lengths = List{Value(10.0), Value("x")};
         },
         "Variable pile length, pile lengths: 'x' is not a number"},
        {"a soil-movement entry that is no list",
         [](core::Project& p) {
             p.special.shear_demand_enabled = true;
             p.special.sd_movements = List{Value(3.0)};
         },
         "Shear demand, soil movement points: 3.0 is not a list of values"},
        {"a manual shear-demand length that is no number",
         [](core::Project& p) {
             p.special.shear_demand_enabled = true;
             p.special.sd_lengths = List{Value("abc")};
         },
         "Shear demand, pile lengths: 'abc' is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api::Session s;
        // The example is opened afresh for every case, so a value spoiled in one never reaches the
        // next.
        s.open(std::string(KELVARA_TEST_DATA) + "/../../examples/special_analyses.kelv");
        c.spoil(s.project_for_change());
        try {
            (void)build_report(s.project());
            // A non-fatal failure: the cases after this one still run. An error other than
            // ValueError is not caught here and ends the test as failed.
            ADD_FAILURE() << "built a report";
        } catch (const core::ValueError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace kelvara::reports
