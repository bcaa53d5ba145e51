/*
 * Sorts curve functions by how they can be evaluated, then answers each call by gathering the
 * deflections of a route, running its kernel and scattering the results back to the entries' own
 * positions. The constructor does all the sorting and copies parameters into flat arrays, so eval
 * only reads members and keeps its scratch vectors local. The scalar functions stay in fns_
 * because both vector routes fall back on them element by element. Composite families recurse
 * through nested batches.
 */
#include "core/pyvec/batch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/pyvec/fp_hold.h"

namespace kelvara::core::pyvec {

namespace {

using pycurves::N_PACKED_PARAM;
using pycurves::PackedRow;

using detail::in_domain;

// A nested batch as the sub-function evaluator of a composite kernel.
class BatchSub final : public detail::SubEval {
public:
    // Holds a reference only, so the nested batch must outlive this object; eval_groups builds it
    // for one group and drops it.
    explicit BatchSub(const PofyBatch& b) : b_(b) {}
    void eval(std::span<const double> x, std::span<double> out) const override { b_.eval(x, out); }

private:
    const PofyBatch& b_;
};

}  // namespace

PofyBatch::PofyBatch(std::vector<CurveFnPtr> fns, std::optional<bool> use_kernel) : fns_(std::move(fns)) {
    const bool compiled = (!use_kernel || *use_kernel) && compiled_path_on();
    // Zero turns the size test below off, so that even a family with a single member keeps its
    // group.
    const std::size_t threshold = (use_kernel && !*use_kernel) ? 0 : MIN_GROUP;

    struct Pending {
        pycurves::TagFamily family;
        std::vector<std::size_t> idx;
    };
    std::vector<Pending> pending;
    std::vector<const PackedRow*> rows;
    for (std::size_t i = 0; i < fns_.size(); ++i) {
        const CurveFn* f = fns_[i].get();
        if (!f) {
            empty_.push_back(i);
            continue;
        }
        const pycurves::VecTag* tag = f->valid_tag();
        if (!tag) {
            scalar_.push_back(i);
            continue;
        }
        // With the kernel off, an entry that has a packed row goes on to its family group instead.
        if (compiled && f->packed_row()) {
            nb_idx_.push_back(i);
            rows.push_back(f->packed_row());
            continue;
        }
        auto g = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.family == tag->family; });
        if (g == pending.end()) {
            pending.push_back({tag->family, {}});
            // push_back may move the storage, so the iterator is taken afresh.
            g = pending.end() - 1;
        }
        g->idx.push_back(i);
    }
    for (Pending& p : pending) {
        if (p.idx.size() < threshold) {
            scalar_.insert(scalar_.end(), p.idx.begin(), p.idx.end());
            continue;
        }
        const detail::KernelEntry& k = detail::kernel_entry(p.family);
        Group g{p.family, k.kernel, std::move(p.idx), {}, {}};
        g.prm.reserve(g.idx.size() * k.traits.n_params);
        for (std::size_t i : g.idx) {
            const pycurves::VecTag& t = *fns_[i]->valid_tag();
            g.prm.insert(g.prm.end(), t.prm.begin(), t.prm.end());
        }
        for (std::size_t s = 0; s < k.traits.n_sub; ++s) {
            std::vector<CurveFnPtr> sub;
            sub.reserve(g.idx.size());
            // Sub-functions are collected in member order, so element j of the nested batch
            // belongs to member j of the group and both can take the same xi.
            for (std::size_t i : g.idx) sub.push_back(fns_[i]->valid_tag()->sub[s]);
            g.sub.emplace_back(std::move(sub), use_kernel);
        }
        groups_.push_back(std::move(g));
    }
    // Members of dissolved groups were appended behind the untagged entries; sorting restores the
    // ascending order that decides which scalar failure comes first.
    std::sort(scalar_.begin(), scalar_.end());

    const std::size_t m = rows.size();
    std::vector<std::size_t> order(m);
    for (std::size_t k = 0; k < m; ++k) order[k] = k;
    // Rows with codes 12, 8, 12 get the order 1, 0, 2. nb_idx_ stays ascending, and nb_node_
    // carries the entry index of each sorted row.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a]->code < rows[b]->code; });
    nb_node_.resize(m);
    nb_code_.resize(m);
    nb_wrap_.resize(m);
    nb_wv_.resize(m);
    nb_P_.resize(m * N_PACKED_PARAM);
    for (std::size_t k = 0; k < m; ++k) {
        const PackedRow& r = *rows[order[k]];
        nb_node_[k] = nb_idx_[order[k]];
        nb_code_[k] = r.code;
        nb_wrap_[k] = r.wrap;
        nb_wv_[k] = r.wv;
        // Row k starts at k · N_PACKED_PARAM whatever its family's parameter count, so the kernel
        // can find it without an offset table.
        std::copy(r.p.begin(), r.p.end(), nb_P_.begin() + static_cast<std::ptrdiff_t>(k * N_PACKED_PARAM));
    }
}

void PofyBatch::check_length(std::span<const std::size_t> shape) const {
    // The shape has to be one-dimensional: four values shaped (2, 2) are refused by a batch of
    // four entries.
    if (shape.size() == 1 && shape[0] == fns_.size()) return;
    throw ValueError("PofyBatch: panjang x " + shape_text(shape) + " != " + std::to_string(fns_.size()));
}

std::vector<double> PofyBatch::operator()(std::span<const double> x) const {
    std::vector<double> out(x.size());
    eval(x, out);
    return out;
}

std::vector<double> PofyBatch::operator()(const NdArray& x) const {
    check_length(x.shape);
    return (*this)(std::span<const double>(x.data));
}

void PofyBatch::eval(std::span<const double> x, std::span<double> out) const {
    const std::size_t len = x.size();
    check_length(std::span<const std::size_t>(&len, 1));
    for (std::size_t i : empty_) out[i] = 0.0;
    if (!nb_idx_.empty()) eval_compiled(x, out);
    if (!groups_.empty()) eval_groups(x, out);
    // This runs last, so a failure in a vector route's fallback is reported before one from these
    // entries.
    for (std::size_t i : scalar_) out[i] = (*fns_[i])(x[i]);
}

void PofyBatch::eval_compiled(std::span<const double> x, std::span<double> out) const {
    const std::size_t m = nb_node_.size();
    std::vector<std::int64_t> ok(m);
    std::vector<double> xs(m), v(m);
    for (std::size_t k = 0; k < m; ++k) xs[k] = x[nb_node_[k]];
    {
        // The braces end the hold before the scalar recomputation further down.
        const detail::FpHold hold;
        detail::eval_all(nb_code_, nb_P_.data(), nb_wrap_, nb_wv_, xs, pycurves::family::EXPONENTS, nfw_mode(), X_MAX,
                         v, ok);
    }
    std::vector<std::size_t> redo;
    for (std::size_t k = 0; k < m; ++k) {
        out[nb_node_[k]] = v[k];
        // The kernel's value is written first and then replaced for the rows it marked with 0.
        if (ok[k] == 0) redo.push_back(nb_node_[k]);
    }
    // The scalar functions take over in ascending entry order, whatever the
    // kernel's order.
    std::sort(redo.begin(), redo.end());
    for (std::size_t i : redo) out[i] = (*fns_[i])(x[i]);
}

void PofyBatch::eval_groups(std::span<const double> x, std::span<double> out) const {
    const detail::FpHold hold;
    std::vector<double> xi, v;
    for (const Group& g : groups_) {
        const std::size_t m = g.idx.size();
        xi.resize(m);
        v.resize(m);
        for (std::size_t j = 0; j < m; ++j) xi[j] = x[g.idx[j]];
        std::vector<BatchSub> subs;
        // S keeps pointers into subs, so subs must not reallocate while it is filled.
        subs.reserve(g.sub.size());
        std::vector<const detail::SubEval*> S;
        for (const PofyBatch& b : g.sub) {
            subs.emplace_back(b);
            S.push_back(&subs.back());
        }
        const bool good = g.kernel(xi, g.prm.data(), detail::kernel_entry(g.family).traits.n_params, S, v);
        for (std::size_t j = 0; j < m; ++j) {
            // A true result from the kernel skips the test for the whole group. Otherwise each
            // element is tested, and only those outside the domain or not finite are recomputed; x
            // = 0 is one such case.
            if (!good && !(in_domain(xi[j]) && std::isfinite(v[j]))) v[j] = (*fns_[g.idx[j]])(xi[j]);
            out[g.idx[j]] = v[j];
        }
    }
}

PofyBatch pofy_batch(std::vector<CurveFnPtr> fns) { return PofyBatch(std::move(fns)); }

}  // namespace kelvara::core::pyvec
