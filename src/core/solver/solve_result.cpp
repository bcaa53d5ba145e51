/*
 * Holds the compiled copy, move and destroy operations of a solve result, and turns its warnings,
 * optional figures and pass history into generic maps and values for output.
 */
#include "core/solver/solve_result.h"

#include "core/solver/info_values.h"

namespace kelvara::core::solver {

SolveResult::SolveResult() = default;
SolveResult::SolveResult(const SolveResult&) = default;
// Being noexcept lets a std::vector of results move them when it grows instead of copying every
// array.
SolveResult::SolveResult(SolveResult&&) noexcept = default;
SolveResult& SolveResult::operator=(const SolveResult&) = default;
SolveResult& SolveResult::operator=(SolveResult&&) noexcept = default;
SolveResult::~SolveResult() = default;

Map CurvatureLimitWarning::to_map() const {
    Map m;
    m.set("ratio", Value(ratio));
    m.set("node", Value(node));
    // The key is set even without a depth, so readers find an empty value rather than a missing
    // entry.
    m.set("depth", depth ? Value(*depth) : Value());
    return m;
}

Map OffCurveNode::to_map() const {
    Map m;
    m.set("node", Value(node));
    m.set("depth", Value(depth));
    m.set("deflection", Value(deflection));
    m.set("reaction", Value(reaction));
    m.set("curve_reaction", Value(curve_reaction));
    m.set("allowed", Value(allowed));
    m.set("band", Value(band));
    m.set("nodes_off", Value(nodes_off));
    return m;
}

}  // namespace kelvara::core::solver

namespace kelvara::core::solver::detail {

// The test is for presence, not for zero: a stored 0.0 stays a number.
Value optional_value(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

Value optional_value(const std::optional<std::int64_t>& v) { return v ? Value(*v) : Value(); }

// Rows are positional, so their order is part of the format; the fourth entry is node + 2, making
// node 3 appear as 5.
Value history_value(const std::vector<IterationRecord>& history) {
    List rows;
    rows.reserve(history.size());
    for (const IterationRecord& e : history)
        rows.emplace_back(List{Value(e.it), Value(e.y0), Value(e.max_dy), Value(e.row), Value(e.delta)});
    return Value(std::move(rows));
}

}  // namespace kelvara::core::solver::detail
