// Warnings that only the solved load cases can decide: an iteration
// accepted as converged while it still oscillated slightly (CONV-RELAXED),
// and a solved curvature beyond the largest curvature of the
// moment-curvature curve the solver was given (CURVATURE-LIMIT). Neither the
// project nor the results change.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"
#include "core/solver/solve_result.h"

namespace kelvara::core::model_check {

// What the result findings need of the load-case run: the curvature-limit
// detail of a solved case, rebuilt from the EI functions of its nodes for
// the case's axial thrust ("ratio", "node", and "depth" when known), or
// nullopt when no node passed the end of its curve. curvature_service()
// gives the runs' own; tests supply their own.
class CurvatureService {
public:
    virtual ~CurvatureService() = default;
    // build_ei_of_M for (proj, model, axial), then curvature_limit_warning of
    // the solve with those functions. model may be null.
    virtual std::optional<Map> curvature_detail(const Project& proj, const model::PileModel* model,
                                               const solver::SolveResult& solve, double axial) const = 0;
};

// The runs' own service.
const CurvatureService& curvature_service();

// How the hint of a load case's CURVATURE-LIMIT begins; the hints of the
// special analyses' CURVATURE-LIMIT begin with the analysis instead, those
// of an unreliable section with "Section ". Only the load case's finding
// carries the case's number (CheckFinding::load_case).
inline constexpr std::string_view CURVATURE_LOAD_CASE_HINT = "Load Case ";

// The result findings of a conventional run, all warnings: per case in the
// order of the results CONV-RELAXED then CURVATURE-LIMIT; when no case
// gives one, at most one CURVATURE-LIMIT naming the first section whose
// curve is known to be unreliable. A failure to rebuild a case's detail is
// logged and gives that case no CURVATURE-LIMIT; a cancel passes through.
std::vector<CheckFinding> check_results(const Project& proj, const std::vector<runs::LoadCaseResult>& results,
                                  const model::PileModel* model = nullptr,
                                  const CurvatureService& service = curvature_service());

namespace detail {
// (section number from 1, reason) of the confined sections whose
// moment-curvature curve ends after a single point, in section order.
std::vector<std::pair<std::size_t, std::string>> vorda_curvature_degenerate_sections(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model_check
