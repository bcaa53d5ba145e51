// The console's check names a stored value that the analysis replaces or
// cannot apply, as typed through the command language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/session/session.h"
#include "api_test_support.h"

namespace kelvara::api {
namespace {

using testing::fixture;

// All commands must be accepted, in order, before the check runs: the odd value is stored and only
// reported later.
struct CheckCase {
    std::vector<std::string> commands;
    std::string finding;  // the line the check reply holds for it
};

TEST(ReplacedValuesCheck, TheCheckReplyNamesTheValueAndWhatIsUsed) {
    const std::vector<CheckCase> cases = {
        {{"set options.convergence_tol -1e-5"},
         "  warn  TOL-ZERO: The convergence tolerance (-1e-05 m) is zero or below; the analysis uses the default of "
         "2.54e-07 m instead.\n"
         "        \u2192 Enter a positive tolerance (2.54E-7 m / 1E-5 in is typical)."},
        {{"set options.convergence_tol 0"},
         "  warn  TOL-ZERO: The convergence tolerance (0 m) is zero or below; the analysis uses the default of "
         "2.54e-07 m instead."},
        {{"add movements depth=-1 movement=10", "add movements depth=5 movement=0"},
         "  warn  MOVE-ABOVE-HEAD: The soil movement profile has a point above the pile head (depth -1 m); the "
         "analysis applies the profile from the pile head down only, the movement at the head interpolated between "
         "the points around it.\n"
         "        \u2192 Enter soil movement depths measured down from the pile head (0 at the head)."},
    };
    for (const CheckCase& c : cases) {
        // Loads the fixture anew for every case, so the tolerance set in one cannot add a warning
        // to the next.
        Session s(fixture("runs/soft_clay.json"));
        for (const std::string& command : c.commands) ASSERT_TRUE(s.command(command).ok) << command;
        const Reply r = s.command("check");
        // Names the case by its first command in any failure below.
        SCOPED_TRACE(c.commands.front());
        EXPECT_TRUE(r.ok);
        // Compares the first line of the reply. Exactly one warning means that the fixture adds
        // none and that two movement points still yield a single finding.
        EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "Model check: 0 error(s), 1 warning(s).");
        // Searches for a part of the reply, so a case may leave out the advice line, as the one
        // with tolerance 0 does.
        EXPECT_NE(r.text.find(c.finding), std::string::npos) << r.text;
    }
}

}  // namespace
}  // namespace kelvara::api
