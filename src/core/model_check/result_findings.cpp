/*
 * Turns solved load cases into warnings in one pass over the results, then falls back on the
 * section data when that pass found nothing. For each finished case the curvature detail comes
 * from the result itself or, failing that, from the service, which rebuilds it from the project
 * and the model. Stability warnings are gathered apart and joined last, so they do not influence
 * the fallback. Nothing is kept between calls except the one stateless service object.
 */
#include "core/model_check/result_findings.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/model_check/readers.h"
#include "core/model_check/run_gate.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/runs.h"
#include "core/units/units.h"
#include "core/runs/runs_ei.h"

namespace kelvara::core::model_check {

namespace {

// The detail rebuilt from the EI functions of the nodes for the case's
// thrust, on the given model or a fresh one.
class EngineCurvatureService final : public CurvatureService {
public:
    std::optional<Map> curvature_detail(const Project& proj, const model::PileModel* model,
                                       const solver::SolveResult& solve, double axial) const override {
        // Works on its own copy of the caller's model; without one, the model is built afresh from
        // the project on each call.
        model::PileModel m = model != nullptr ? *model : runs::pile_model(proj);
        const auto ei = runs::build_ei_of_M(proj, m, axial).first;
        const auto warning = runs::curvature_limit_warning(solve, ei);
        if (!warning) return std::nullopt;
        return warning->to_map();
    }
};

constexpr std::string_view CURVATURE_MESSAGE =
    "The computed curvature exceeded the largest curvature of the moment-curvature curve.";

// Both conditions are needed: a solve that carries an abort reason is not finished even if its
// converged flag is set.
bool finished(const solver::SolveResult& s) { return s.converged && s.abort_reason.empty(); }

const Value* present_value(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return (v && !v->is_none()) ? v : nullptr;
}

// The detail stored by the run, else rebuilt; nullopt when there is none or
// it could not be rebuilt.
std::optional<Map> curvature_detail(const Project& proj, const runs::LoadCaseResult& lc, const model::PileModel* model,
                          const CurvatureService& service) {
    // The run's stored detail takes precedence, so the service, which has to build the EI
    // functions again, is asked only when there is none.
    if (lc.solve.curvature_warning) return lc.solve.curvature_warning->to_map();
    try {
        auto d = service.curvature_detail(proj, model, lc.solve, lc.axial);
        // An empty map counts as no detail; passed on, it would fail the caller's demand for a
        // ratio.
        if (d && d->empty()) return std::nullopt;
        return d;
    } catch (const Cancelled&) {
        // This handler must stay ahead of the broader ones below, which would otherwise be able to
        // log a cancel as a failed rebuild and let the check carry on.
        throw;
    } catch (const Error& e) {
        log::get("kelvara.core.model_check")
            ->warn("the curvature detail of load case {} could not be rebuilt: {}", lc.index, e.describe());
    } catch (const std::exception& e) {
        log::get("kelvara.core.model_check")
            ->warn("the curvature detail of load case {} could not be rebuilt: {}", lc.index, e.what());
    }
    return std::nullopt;
}

}  // namespace

const CurvatureService& curvature_service() {
    // Built on the first call and kept until the program ends, so the returned reference can serve
    // as a default argument.
    static const EngineCurvatureService service;
    return service;
}

std::vector<CheckFinding> check_results(const Project& proj, const std::vector<runs::LoadCaseResult>& results,
                                  const model::PileModel* model, const CurvatureService& service) {
    // Kept separate because the fallback after the loop tests whether out is empty; a stability
    // warning placed there would suppress it.
    std::vector<CheckFinding> out, not_judged;
    bool any_completed = false;
    for (const runs::LoadCaseResult& lc : results) {
        const solver::SolveResult& S = lc.solve;
        // Unfinished cases give no findings and do not set any_completed, so a run in which no
        // case finished returns an empty list.
        if (!finished(S)) continue;
        any_completed = true;
        const std::string N = std::to_string(lc.index);
        if (S.relaxed_max_dy)
            out.push_back(CheckFinding::warning(
                "CONV-RELAXED",
                "Load Case " + N + ": the iteration settled into a small oscillation and was accepted as converged.",
                "The largest change of deflection in the last iterations (" + e_vorda(*S.relaxed_max_dy) +
                    ") stayed within twice the convergence tolerance and the pile-head deflection no longer "
                    "changed. The oscillation usually comes from a node near a point of zero deflection, where the "
                    "p-y curve is very steep."));
        // A case without axial load has no critical load to judge, so the missing judgement is
        // reported only for a nonzero one, compression or tension alike.
        if (!S.diagnostics.stability_judged && lc.axial != 0.0)
            not_judged.push_back(CheckFinding::warning(
                              "STABILITY-NOT-JUDGED",
                              "Load Case " + N + ": whether the pile can carry its axial load was not judged.",
                              "The stiffness of the pile on its soil springs is not positive even without the axial "
                              "load (a spring of negative stiffness at the soil, the tip or the head), so the test "
                              "that tells a pile past its critical load from a stable one does not apply. Check "
                              "this load case with a buckling analysis.")
                              .about_load_case(lc.index));
        // Without solved curvatures there is nothing to compare with the curve, so no rebuild is
        // attempted.
        if (S.curvature.is_none()) continue;
        const auto d = curvature_detail(proj, lc, model, service);
        if (!d) continue;
        const Value* ratio = d->get("ratio");
        // The ratio is mandatory while the depth is optional. This error is raised outside the
        // guarded rebuild, so it leaves check_results instead of being logged.
        if (!ratio) throw KeyError("'ratio'");
        std::string location;
        if (const Value* z = present_value(*d, "depth"))
            location = " at pile depth " + format_float(py_float(*z), ".6g") + " " +
                       units::u(model ? model::unit_system(proj, *model) : std::string(proj.options.units), "length");
        out.push_back(CheckFinding::warning("CURVATURE-LIMIT", std::string(CURVATURE_MESSAGE),
                                      std::string(CURVATURE_LOAD_CASE_HINT) + N + location + ": maximum ratio " +
                                          format_float(py_float(*ratio), ".3g") +
                                          " times the available curve limit.")
                          .about_load_case(lc.index));
    }
    // One CONV-RELAXED is enough to skip this fallback, since it shares the list with
    // CURVATURE-LIMIT. It names a section, not a load case, and uses only the first one found.
    if (out.empty() && any_completed) {
        const auto reason_text = detail::vorda_curvature_degenerate_sections(proj);
        if (!reason_text.empty())
            out.push_back(CheckFinding::warning("CURVATURE-LIMIT", std::string(CURVATURE_MESSAGE),
                                          "Section " + std::to_string(reason_text.front().first) + ": " +
                                              reason_text.front().second +
                                              "; the moment-curvature curve of this section may be unreliable."));
    }
    out.insert(out.end(), not_judged.begin(), not_judged.end());
    return out;
}

std::vector<std::pair<std::size_t, std::string>> detail::vorda_curvature_degenerate_sections(const Project& proj) {
    const std::string units = proj.options.units.empty() ? "SI" : proj.options.units;
    // Every unit text other than "US" is handled as millimetres.
    const bool us = units == "US";
    // 2 inches: these fields are stored in inches (US) or millimetres (SI).
    const double core_limit = us ? 2.0 : 50.8;
    const std::string length_unit = us ? "in" : "mm";
    std::vector<std::pair<std::size_t, std::string>> out;
    for (std::size_t i = 0; i < proj.sections.size(); ++i) {
        const Section& sec = proj.sections[i];
        const Map& p = sec.params;
        if (!truthy_at(p, "confined")) continue;
        const std::string pattern = text_or_default(p, "pattern", "circle");
        if (sec.type_key == "round_concrete" && pattern == "manual") {
            out.emplace_back(i + 1, "confined round section uses a manual rebar layout");
            continue;
        }
        if (!(sec.type_key == "rect_concrete" && pattern == "circle")) continue;
        const double n = num_nonzero_or(p, "num_bars", 0.0);
        // A blank or unreadable count reads as 0.0 and is reported here, unless the section is
        // declared plain; a plain section goes on to the core test.
        if (n <= 0 && !truthy_at(p, "plain_no_rebars")) {
            out.emplace_back(i + 1, "circular rebar layout contains no longitudinal bars");
            continue;
        }
        // Matches a count of 300 only, within rounding; 299 and 301 both go on to the core test.
        if (std::fabs(n - 300.0) <= 1e-9) {
            out.emplace_back(i + 1, "longitudinal rebar count is at the limit of 300");
            continue;
        }
        double w = 0.0, d = 0.0, c = 0.0;
        try {
            w = float_blank_zero_or(p, "width", 0.0);
            d = float_blank_zero_or(p, "depth", 0.0);
            c = float_blank_zero_or(p, "cover", 0.0);
        } catch (const ValueError&) {
            // A dimension that cannot be converted leaves the section out of the list. The
            // bar-count tests come earlier, so they still report such a section.
            continue;
        } catch (const TypeError&) {
            continue;
        }
        // The cover is taken off both sides of the smaller dimension. In SI, 300 by 400 with cover
        // 125 leaves 300 - 250 = 50, within 50.8, and is reported; cover 120 leaves 60 and is not.
        const double core_part = min_py(w, d) - 2.0 * c;
        // Blank dimensions were read as 0.0 and fail the positive tests, as does a cover that uses
        // up the whole width. The small tolerance keeps a core exactly at the limit included
        // despite rounding.
        if (w > 0 && d > 0 && c > 0 && core_part > 0 && core_part <= core_limit + 1e-9)
            out.emplace_back(i + 1, "remaining rebar-circle core is only " + format_float(core_part, ".6g") + " " + length_unit);
    }
    return out;
}

}  // namespace kelvara::core::model_check
