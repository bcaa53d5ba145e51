// The batch evaluator: many curve functions, each at a deflection of its
// own (the p-y curves of all nodes of a pile in one solver iteration).
//
// Construction sorts the entries once into four disjoint routes, by
// ascending index:
// - empty entries (null), which give +0.0;
// - entries whose function packs into a row of the all-family kernel
//   (pycurves/vec_tags.h), when that kernel is in use: one kernel pass for
//   all of them (the compiled route);
// - the other entries with a valid tag, one family group per family code in
//   the order of their first members, each evaluated by its array kernel; a
//   composite group evaluates its sub-functions through nested batches;
// - all others (no tag, an invalid tag, a dissolved group): their scalar
//   functions (the scalar route).
// With the option not given or true, a family group of fewer than MIN_GROUP
// members is dissolved into the scalar route; with false, no entry takes
// the compiled route and no group is dissolved.
//
// A call gives element i = fns[i](x[i]) bit for bit, +0.0 for an empty
// entry. Every element of a vector route outside the safe domain
// 0 < x < X_MAX, or whose vector value is not finite, is recomputed by its
// scalar function. The first scalar failure in the order compiled route
// (ascending index), groups (in order, ascending index in each), scalar
// route (ascending index) ends the call with its error.
//
// The one difference between the routes: a minline entry packed as a
// wrapped row takes the line wherever its inner value is NaN or infinite,
// while the array route recomputes that inner value by the inner scalar
// function first.
//
// A batch is read-only after construction; calls on one batch from many
// threads do not interfere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/pyvec/kernels.h"
#include "core/pyvec/pyvec.h"

namespace kelvara::core::pyvec {

class PofyBatch {
public:
    // A family group of the array route: members in ascending index and
    // their parameter rows (member after member, `traits.n_params` each).
    struct Group {
        pycurves::TagFamily family;
        detail::ArrayKernel kernel;
        std::vector<std::size_t> idx;
        std::vector<double> prm;
        std::vector<PofyBatch> sub;  // one per sub-function position
    };

    // use_kernel: not given or true, the compiled route when
    // compiled_path_on() and the MIN_GROUP threshold; false, neither.
    explicit PofyBatch(std::vector<CurveFnPtr> fns, std::optional<bool> use_kernel = std::nullopt);

    std::size_t size() const { return fns_.size(); }

    // One deflection per entry. Another length (or another shape) is a
    // ValueError "PofyBatch: panjang x (5,) != 4", before any function runs.
    std::vector<double> operator()(std::span<const double> x) const;
    std::vector<double> operator()(const NdArray& x) const;
    // The same into out (as long as x).
    void eval(std::span<const double> x, std::span<double> out) const;

    // Inspection.
    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<std::size_t>& scalar_idx() const { return scalar_; }
    const std::vector<std::size_t>& empty_idx() const { return empty_; }
    const std::vector<std::size_t>& compiled_idx() const { return nb_idx_; }
    bool all_compiled() const { return !fns_.empty() && nb_idx_.size() == fns_.size(); }
    // Entries given to a vector route: compiled entries and group members.
    std::size_t vector_count() const { return fns_.size() - scalar_.size() - empty_.size(); }

private:
    void check_length(std::span<const std::size_t> shape) const;
    void eval_compiled(std::span<const double> x, std::span<double> out) const;
    void eval_groups(std::span<const double> x, std::span<double> out) const;

    std::vector<CurveFnPtr> fns_;
    std::vector<Group> groups_;
    std::vector<std::size_t> scalar_, empty_;
    // The compiled route: its entries (ascending), and its rows as column
    // arrays in kernel order, sorted by family code so that the kernel's
    // dispatch runs through one family after the other; nb_node_ is the
    // entry of each row.
    std::vector<std::size_t> nb_idx_, nb_node_;
    std::vector<std::int64_t> nb_code_, nb_wrap_;
    std::vector<double> nb_wv_, nb_P_;
};

// A batch over fns with the default option.
PofyBatch pofy_batch(std::vector<CurveFnPtr> fns);

}  // namespace kelvara::core::pyvec
