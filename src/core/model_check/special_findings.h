// Findings made from the special analyses: their settings before a run
// (pushover based on load case 1, shear demand), their results after it
// (stops, shear-demand lengths without a solution, curvature beyond the
// moment-curvature curve) and the LRFD capacity verdicts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/outcome.h"
#include "core/special/rows.h"

namespace kelvara::core::model_check {

// One special analysis' stored result: the analysis' own result, or a plain
// value (such as the stored LRFD rows), which no rule reads.
using ResultEntry = std::variant<special::SpecialResult, Value>;
// The special results keyed by kind, in the order they were stored.
using ResultsByKind = std::vector<std::pair<std::string, ResultEntry>>;

// The special outcomes as the result rules read them: a result the rules
// look into, the buckling curve, the shear-demand rows; nothing for row
// lists, LRFD records and failure texts.
ResultsByKind results_by_kind(const special::SpecialOutcomes& outcomes);

// At most one LRFD-CAPACITY warning naming the failing combinations. The
// maps are read leniently (a missing key takes its default).
std::vector<CheckFinding> check_lrfd(const std::vector<Map>& results);
// The same of the records of an LRFD run.
std::vector<CheckFinding> check_lrfd_records(const std::vector<special::CombinationRecord>& records);

namespace detail {
// PUSH-LC1-NOLC, then PUSH-LC1-FACTORS or PUSH-LC1-STEPS.
std::vector<CheckFinding> check_pushover_lc1(const Project& proj);
}  // namespace detail

// A length finding (SD-LENGTHS or SD-COUNT-MAX), then SD-INC, then a
// movement finding (SD-MOVE-EMPTY or SD-MOVE-ZERO).
std::vector<CheckFinding> check_shear_demand(const Project& proj);

// One finding per stop of a special analysis, in map order; per entry the
// no-solution stop before the iteration-limit stop.
std::vector<CheckFinding> check_special_stops(const ResultsByKind& results_by_kind);

// The BUCKLING-NOSOL finding of a buckling sweep that has no point at all,
// which its views show in place of the curve.
std::optional<CheckFinding> buckling_stop(const special::BucklingResult& result);

// The stop findings, then SHEARDEMAND-NOSOL, then one CURVATURE-LIMIT per
// analysis whose curvature passed the end of its curve; its thrust and depth
// carry the units of the unit system `units` (none when it is empty).
std::vector<CheckFinding> check_special_results(const ResultsByKind& results_by_kind, std::string_view units = {});

}  // namespace kelvara::core::model_check
