// The session's read-only queries on the results of the last run (the
// response along the pile of one load case, the p-y curve at a depth) and on
// the nonlinear sections of the project (moment-curvature points and the
// interaction diagram), which need no run.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/reply.h"
#include "api/values/value_words.h"
#include "config/constants.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/model/curve_at_depth.h"
#include "core/model_check/unsolved_text.h"
#include "core/runs/py_report.h"
#include "core/runs/runs.h"
#include "core/section_props/nonlinear_gate.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/tables.h"

namespace kelvara::api {

namespace {

// A curve needs two points to be one; past ten thousand a printed table
// helps no reader, while the memory it takes grows with the count.
constexpr std::int64_t MIN_PY_POINTS = 2;
constexpr std::int64_t MAX_PY_POINTS = 10000;

using core::Value;

// A solution array as a list of numbers; non-finite entries become none.
Value number_list(const std::vector<double>& values) { return jsonable(core::value_list(values)); }

// An array the load-case run may leave unset: none stays none.
Value optional_list(const Value& values) { return values.is_none() ? Value() : jsonable(values); }

// A depth or range end in a refusal: six significant digits.
std::string depth_text(double z) { return number_text(Value(z)); }

// The section curves fail in the engine's own words for a thrust beyond the
// capacity or an invalid section, and with `prefix` and the error's sentence
// for any other value or arithmetic failure; everything else passes.
template <class F>
auto section_curve(const std::string& prefix, F&& compute) {
    try {
        return compute();
    } catch (const core::AxialCapacityError& e) {
        throw_command_error("", e);
    } catch (const core::SectionError& e) {
        throw_command_error("", e);
    } catch (const core::ValueError& e) {
        throw_command_error(prefix, e);
    } catch (const core::ArithmeticError& e) {
        throw_command_error(prefix, e);
    }
}

// A nonlinear section, or the refusal that names what an elastic one lacks.
const core::Section& nonlinear_section(const Session& session, const Value& n, std::string_view lacks) {
    const core::Section& sec = session.section(n);
    if (!core::section_props::is_nonlinear_section(sec))
        throw CommandError("Section " + text_form(n) + " is elastic: it has no " + std::string(lacks) + ".");
    return sec;
}

}  // namespace

core::Map Session::profile(const core::Value& lc) const {
    need_results();
    const std::int64_t n = read_int(lc);
    const std::vector<core::runs::LoadCaseResult>& cases = *results().load_cases;
    const auto count = static_cast<std::int64_t>(cases.size());
    if (n < 1 || n > count)
        throw CommandError("Load case " + std::to_string(n) + " does not exist (1.." + std::to_string(count) + ").");
    const core::runs::LoadCaseResult& result = cases[static_cast<std::size_t>(n - 1)];
    const core::solver::SolveResult& s = result.solve;
    core::Map d{{"lc", n}};
    // A case without a solution still has the arrays of its last iterate,
    // which help to see where it failed; they are named as what they are.
    if (!s.converged && s.abort_reason != "not_run")
        d.set("no_solution", "Load case " + std::to_string(n) + ": " + core::model_check::solve_status_text(result) +
                                 "; these values are its last iterate, not a solution.");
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

core::Map Session::py_curve(const core::Value& depth, const core::Value& points) {
    need_results();
    const double z = read_float(depth);
    const core::Project& proj = project();
    const double zg = proj.pile_head_above_ground;
    const double tip = core::model::printed_tip_depth(proj);
    if (z < zg - 1e-9 || z > tip + 1e-9)
        throw CommandError("No soil spring at depth " + depth_text(z) + ": it lies " +
                           (z < zg - 1e-9 ? "above the ground surface" : "below the pile tip") +
                           " (soil springs act from " + depth_text(zg) + " to " + depth_text(tip) +
                           " below the pile head).");
    // The one requested depth alone, so that only its curve is built.
    core::Project one_depth = proj;
    one_depth.output_depths = {core::CurvePoint{z, 0.0}};
    SessionResults& stored = results();
    if (!stored.model) stored.model = core::runs::pile_model(proj);
    const std::int64_t count = read_int(points);
    if (count < MIN_PY_POINTS || count > MAX_PY_POINTS)
        throw CommandError("points must be from " + std::to_string(MIN_PY_POINTS) + " to " +
                           std::to_string(MAX_PY_POINTS) + ", got " + std::to_string(count) + ".");
    const core::runs::PrintedCurves curves =
        core::runs::py_curves_for_report(one_depth, *stored.model, &*stored.load_cases, count);
    if (curves.empty() || curves.front().second.empty())
        throw CommandError("No soil spring at depth " + depth_text(z) +
                           " (above the ground surface or below the pile tip).");
    // A resistance past every number (a strength at the edge of the
    // floating-point range, run regardless of the check) is no curve.
    for (const auto& [y, p] : curves.front().second)
        if (!std::isfinite(y) || !std::isfinite(p))
            throw CommandError("The p-y curve at depth " + depth_text(z) +
                               " has no finite resistance: check the soil parameters of its layer (check).");
    core::List pairs;
    pairs.reserve(curves.front().second.size());
    for (const auto& [y, p] : curves.front().second) pairs.emplace_back(core::List{Value(y), Value(p)});
    return core::Map{{"depth", curves.front().first}, {"points", Value(std::move(pairs))}};
}

const core::Section& Session::section(const core::Value& n) const {
    const std::int64_t k = read_int(n);
    const std::vector<core::Section>& sections = project().sections;
    const auto count = static_cast<std::int64_t>(sections.size());
    if (k < 1 || k > count)
        throw CommandError("Section " + std::to_string(k) + " does not exist (1.." + std::to_string(count) + ").");
    return sections[static_cast<std::size_t>(k - 1)];
}

core::List Session::mphi(const core::Value& section, const core::Value& axial) const {
    const core::Section& sec = nonlinear_section(*this, section, "moment-curvature curve");
    const std::string& units = project().options.units;
    const double thrust = read_float(axial);
    const bool ei_only = project().options.mode == config::MODE_NONLINEAR_EI;
    const std::optional<core::section_services::DisplayPointList> pts =
        section_curve("No moment-curvature curve for section " + text_form(section) + ": ", [&] {
            if (const auto fibre = core::fiber_builders::section_to_fiber(sec, units))
                core::section_services::detail::check_axial_capacity(thrust, *fibre->sec, *fibre->conc, sec);
            return core::section_services::mphi_points(sec, units, thrust, std::nullopt, ei_only);
        });
    if (!pts || pts->empty())
        throw CommandError("No moment-curvature curve for section " + text_form(section) + " at axial " +
                           text_form(axial) + " (thrust outside the section capacity?).");
    core::List rows;
    rows.reserve(pts->size());
    for (const auto& p : *pts) rows.emplace_back(core::List{Value(p.phi), Value(p.M), Value(p.EI)});
    return rows;
}

core::List Session::interaction(const core::Value& section, bool factored) const {
    const core::Section& sec = nonlinear_section(*this, section, "interaction diagram");
    const core::Project& proj = project();
    const std::string& units = proj.options.units;
    return section_curve("No interaction diagram for section " + text_form(section) + ": ", [&] {
        std::vector<double> thrusts;
        for (const core::CurvePoint& t : proj.nonlinear_ei.axial_thrusts) thrusts.push_back(t.x);
        const std::vector<double> axials = core::section_services::resolve_axial_thrusts(
            sec, units, std::move(thrusts), static_cast<double>(proj.nonlinear_ei.axial_thrust_mode));
        if (axials.empty())
            throw CommandError("Add axial thrusts inside the section's axial capacity (add thrusts x=\u2026).");
        core::List rows;
        if (factored) {
            for (const auto& p : core::section_services::interaction_diagram_factored(sec, units, axials))
                rows.emplace_back(
                    core::List{Value(p.P), p.Mn_phi ? jsonable(Value(*p.Mn_phi)) : Value()});
        } else {
            for (const auto& p : core::section_services::interaction_diagram(sec, units, axials))
                rows.emplace_back(core::List{Value(p.P), Value(p.Mn)});
        }
        return rows;
    });
}

}  // namespace kelvara::api
