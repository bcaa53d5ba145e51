// The records the analysis hands to the rest of the program: the meshed pile
// (PileModel), one load case's result (LoadCaseResult), one row of a
// special-analysis table (SpecialResultRow), and the two shared markers: the zero
// p-y curve for a node without soil and the zero-stiffness EI function.
//
// All quantities are in the base units of the project's unit system; slopes
// in radians.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/pycurves/py_records.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/solve_result.h"

// The per-model store of built EI functions. The load-case runs define it;
// the model only holds it.
namespace kelvara::core::runs {
struct CacheMphiModel;
}  // namespace kelvara::core::runs

namespace kelvara::core::soil_profile {

// The meshed pile. Node i runs from the head (0) to the tip (n_nodes - 1).
struct PileModel {
    double h = 0.0;
    double length = 0.0;
    std::int64_t n_nodes = 0;
    std::vector<double> depth_below_head;  // entry i is i * h
    std::vector<double> x_soil;            // below the ground surface; negative above it
    std::vector<double> EI;
    std::vector<double> b;
    std::vector<std::optional<pycurves::PyCurve>> curves;  // none: no soil at the node
    std::vector<std::optional<Section>> node_section;
    // Stress geometry per node (0.0 where the section has none usable).
    std::optional<std::vector<double>> c_fiber;
    std::optional<std::vector<double>> area_sec;
    std::optional<std::vector<double>> e_mod;
    std::optional<std::vector<double>> i_sec;
    std::optional<std::vector<bool>> zero_stress;
    // Run context: "loading", "use_layering", "units", "eq_top", "eq_apply",
    // "free". The layer table the nodes were prepared on (the context's
    // "layers") is held beside it, with its ISO clay memo.
    Map info;
    LayerTablePtr layers;
    // EI functions built for this model's sections, shared by the load
    // cases run on it; absent until a nonlinear node needs one. Copies of
    // the model share it.
    std::shared_ptr<runs::CacheMphiModel> mphi_build_cache;
    // Set on the model an LRFD run builds for itself.
    bool is_lrfd = false;
};

struct LoadCaseResult {
    std::int64_t index = 0;    // from 1
    std::int64_t bc_type = 1;  // 1 to 5
    double v1 = 0.0;
    double v2 = 0.0;
    double axial = 0.0;
    SolveResult solve;
    double top_deflection = 0.0;
    double top_slope = 0.0;
    double max_moment = 0.0;
    double depth_max_moment = 0.0;
    double max_shear = 0.0;
    double depth_max_shear = 0.0;
};

// Fills the six summary fields from the solution's arrays: head deflection
// and slope, and the signed moment and shear of largest magnitude with their
// depths (the shallowest node on a tie). Empty arrays are a ValueError.
void summarize_solution(LoadCaseResult& lc);

// The placeholder of a load case whose run flag is off: NaN everywhere, the
// abort reason "not_run", so that results keep one entry per case.
LoadCaseResult not_run_load_case(const PileModel& model, const PileHeadLoad& load, std::int64_t idx);

// Whether a case was analysed and found no solution.
bool load_case_failed(const LoadCaseResult& lc);

// --- Special-analysis rows -------------------------------------------------

// One extra column: a plain value, or a whole load-case result ("outcome").
using ExtraValue = std::variant<Value, std::shared_ptr<const LoadCaseResult>>;
using Extras = std::vector<std::pair<std::string, ExtraValue>>;

// A row of values that behaves as the plain sequence of its values (length,
// indexing, iteration, equality, ordering, hashing), with a map of named
// extra columns beside it that takes no part in any of these.
class SpecialResultRow {
public:
    SpecialResultRow() = default;
    explicit SpecialResultRow(List item_value, Extras extras = {}) : values_(std::move(item_value)), extras_(std::move(extras)) {}

    std::size_t size() const { return values_.size(); }
    const Value& operator[](std::size_t i) const { return values_.at(i); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    const List& item_value() const { return values_; }

    const Extras& extras() const { return extras_; }
    // The extra column of that name, or null.
    const ExtraValue* get_extra(std::string_view item_name) const;

    bool operator==(const SpecialResultRow& o) const { return values_ == o.values_; }
    bool operator==(const List& o) const { return values_ == o; }
    // Ordering of the values, element by element; numbers and truth values
    // compare as numbers, texts as texts; other pairs are a TypeError.
    bool operator<(const SpecialResultRow& o) const;
    std::size_t hash() const;

    // The two parts a copy or a stored form is rebuilt from.
    std::pair<List, Extras> to_parts() const { return {values_, extras_}; }

private:
    List values_;
    Extras extras_;
};

SpecialResultRow make_special_row(List item_value, Extras extras);

// --- Shared markers --------------------------------------------------------

// The zero p-y curve: p = 0 for every y, es_initial and pu 0.0, info
// {"_vec": {"model": "zero"}}. Made once and never changed.
const pycurves::PyCurve& ZERO_CURVE();

// The curves of a model ready for a solve: every absent entry replaced by
// the zero curve, so that a node without soil has a spring of no stiffness.
std::vector<pycurves::PyCurve> curves_for_solve(const PileModel& model);

// An EI function: flexural stiffness as a function of curvature.
class EiFunction {
public:
    virtual ~EiFunction() = default;
    virtual double operator()(double phi) const = 0;
    // Only the zero-stiffness marker answers yes.
    virtual bool zero_ei() const { return false; }
};
using EiFunctionPtr = std::shared_ptr<const EiFunction>;

// The zero-stiffness marker: 0.0 at every curvature, marked zero_ei.
const EiFunctionPtr& zero_ei();

}  // namespace kelvara::core::soil_profile

template <>
struct std::hash<kelvara::core::soil_profile::SpecialResultRow> {
    std::size_t operator()(const kelvara::core::soil_profile::SpecialResultRow& r) const { return r.hash(); }
};
