// The session's read-only queries on the results of the last run: the
// response along the pile of one load case.
#include <cstdint>
#include <string>
#include <vector>

#include "api/command_error.h"
#include "api/json_values.h"
#include "api/session.h"
#include "api/value_words.h"

namespace kelvara::api {

namespace {

using core::Value;

// A solution array as a list of numbers; non-finite entries become none.
Value number_list(const std::vector<double>& values) { return jsonable(core::value_list(values)); }

// An array the load-case run may leave unset: none stays none.
Value optional_list(const Value& values) { return values.is_none() ? Value() : jsonable(values); }

}  // namespace

core::Map Session::profile(const core::Value& lc) const {
    need_results();
    const std::int64_t n = read_int(lc);
    const std::vector<core::runs::LoadCaseResult>& cases = *results().load_cases;
    const auto count = static_cast<std::int64_t>(cases.size());
    if (n < 1 || n > count)
        throw CommandError("Load case " + std::to_string(n) + " does not exist (1.." + std::to_string(count) + ").");
    const core::solver::SolveResult& s = cases[static_cast<std::size_t>(n - 1)].solve;
    core::Map d{{"lc", n}};
    d.set("depth", number_list(s.depth));
    d.set("y", number_list(s.y));
    d.set("slope", number_list(s.slope));
    d.set("moment", number_list(s.moment));
    d.set("shear", number_list(s.shear));
    d.set("soil_p", number_list(s.soil_p));
    d.set("es", number_list(s.es));
    d.set("ei", optional_list(s.ei));
    d.set("stress", optional_list(s.stress));
    d.set("curvature", optional_list(s.curvature));
    d.set("w_dist", s.w_dist ? number_list(*s.w_dist) : Value());
    return d;
}

}  // namespace kelvara::api
