// The soil-modulus evaluator of one pile solution: the secant modulus Es of
// every node for the current relative deflections, in one call.
//
// At construction it reads once everything the secant rule needs from each
// node's curve into node tables, sorts the nodes into groups that a curve
// law evaluates together and a remainder for the scalar rule, and (when the
// compiled kernels are in use) packs the grouped nodes into flat arrays.
// Every path gives, node by node, the bits of secant_es.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "core/evaluators/kernels.h"
#include "core/evaluators/secant_rules.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::evaluators {

// Scratch buffers of the grouped array path, so that an evaluation
// allocates nothing once the workspace has grown to the largest group.
// One workspace per thread; it holds no result between calls.
struct VecWorkspace {
    std::vector<double> ay, p, p_up, y, es;
    void grow_to(std::size_t n);  // grows every buffer to at least n
};

class SoilModulusEvaluator {
public:
    // Builds the evaluator of the node curves, node 0 at the pile head.
    // Errors of a curve (its seed, its `es`, a bad description) propagate.
    explicit SoilModulusEvaluator(std::span<const pycurves::PyCurve> curves);

    // The secant modulus of every node at the signed relative deflections
    // yrel (Nn values) into Es (Nn values). No allocation once `ws` has
    // grown (the compiled path does not touch it). Arrays of another
    // length are a ValueError.
    void es_all(std::span<const double> yrel, std::span<double> Es, VecWorkspace& ws) const;
    // The same into a new array.
    std::vector<double> es_all(std::span<const double> yrel) const;
    // Es of the tagged nodes alone (no hold applied), for the solver's
    // fused loop. Allocates nothing.
    void tagged_es(std::span<const double> yrel, std::span<double> Es) const;

    // The grouped array path for one group, exposed for tests: the clamps
    // of the secant rule on kernel reactions p at ay = |y| of the nodes idx;
    // y (signed) only for two-branch groups, else empty.
    void group_es_from_p(std::span<const std::int64_t> idx, std::span<const double> ay, std::span<const double> p,
                    std::span<const double> y, std::span<double> out) const;

    // --- Read by the solver's fused loop; fixed after construction. ---
    // Copies of the given curves (sharing their branches and info maps, without
    // their soil-movement basis): the scalar nodes read them, and the store
    // of vrx_cache compares them with the curves of a later solve.
    std::vector<pycurves::PyCurve> curves;
    std::int64_t Nn = 0;
    // Node tables, one entry per node.
    std::vector<double> es_small, es_max, es_max_up, es_hold, es_hold_val, es_hold_val_up, es_line,
        es_line_scaled, es_tiny, es_tiny_up;

    struct Group {
        VecModel model;
        std::vector<std::int64_t> idx;
        detail::VecColumns prm;
    };
    struct AsymGroup {
        VecModel model, model_up;
        std::vector<std::int64_t> idx;
        detail::VecColumns prm, prm_up;
    };
    std::vector<Group> plain_groups;           // in the order of their first node
    std::vector<AsymGroup> asym_groups;  // likewise
    // The nodes of the scalar rule whose every branch is an API sand, a
    // stiff clay with free water (static or cyclic) or a zero branch by its
    // vector tag: the rule runs with the tag's formula in place of the
    // function object, which is that formula. Not in scalar_nodes.
    struct TaggedNode {
        std::int64_t m = 0;
        pycurves::TagFamily family = pycurves::TagFamily::zero_case, family_up = pycurves::TagFamily::zero_case;
        bool two_branch = false;
        std::array<double, 8> prm{}, prm_up{};
    };
    std::vector<TaggedNode> tagged_nodes;
    std::vector<std::int64_t> scalar_nodes;
    // The nodes with a hold band, head to tip: the hold and the guard of its
    // edge visit only these.
    std::vector<std::int64_t> hold_nodes;
    // Those of them the compiled kernel does not evaluate (tagged and
    // scalar nodes): the kernel given the hold tables applies the hold to
    // its own nodes as apply_es_hold would, so after it only these need it.
    std::vector<std::int64_t> hold_nodes_unpacked;
    bool has_hold = false;
    bool nb_kernels = false;  // the compiled kernels were in use at construction
    // Packed grouped nodes (filled only when nb_kernels): plain groups first, then
    // the two-branch ones; P rows are 10 values each.
    std::vector<std::int64_t> packed_idx, packed_code, packed_code_up;
    std::vector<std::uint8_t> packed_asym;
    std::vector<double> packed_P, packed_P_up;

    // The plateau code of the stiff-clay law, formed at every call.
    static std::int64_t nfwk();

    // The moduli at rest (every relative deflection zero), where a solve
    // starts: made by the first solve on each path (the compiled loop or
    // not) under one generation of the switches, and copied by the later
    // solves of the curves. Not part of what the evaluator computes.
    struct RestModuli {
        struct Entry {
            bool kernel_path;
            std::uint64_t generation;
            std::vector<double> es;
        };
        std::mutex mu;
        std::vector<Entry> entries;  // at most a few: the newest last
    };
    std::shared_ptr<RestModuli> rest = std::make_shared<RestModuli>();

private:
    void build_groups(std::span<const pycurves::PyCurve> curves);
};

// The evaluator for a curve list: the stored one when every curve is the
// same object as before (the same branch functions and the same values),
// else a new one, kept in a store of at most 64 entries (the oldest
// inserted leaves first). Thread-safe.
std::shared_ptr<const SoilModulusEvaluator> vrx_cache(std::span<const pycurves::PyCurve> curves);
// The same for a list its caller keeps for many solves (a model's solve
// list): the entry keeps the list, and a later solve of that very list finds
// the entry without comparing its curves.
std::shared_ptr<const SoilModulusEvaluator> vrx_cache(std::shared_ptr<const std::vector<pycurves::PyCurve>> list);

namespace detail {
// Test aid: the number of stored evaluators.
std::size_t vrx_store_size();
}  // namespace detail

}  // namespace kelvara::core::evaluators
