#include "core/evaluators/vec_reaction.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/evaluators/secant_core.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pycurves/families.h"

namespace kelvara::core::evaluators {

namespace {

constexpr double VEC_REACTION_INF = std::numeric_limits<double>::infinity();

// The model a description names, when it is a non-empty map naming one of
// the six laws.
std::optional<VecModel> model_from(const Value* vec) {
    if (!vec || !vec->is_map() || vec->as_map().empty()) return std::nullopt;
    const Value* name = vec->as_map().get("model");
    if (!name || !name->is_text()) return std::nullopt;
    return detail::VEC_MODELS(name->as_text());
}

// Whether the law reproduces the branch bit for bit. The soft-clay law
// applies its p-multiplier to the finished value, while the curve function
// multiplies it into the half ultimate first; with a multiplier other than 1
// the two may differ in the last bit, so such a node stays with the scalar
// rule and no switch changes a result.
bool kernel_exact(VecModel model, const Value* vec) {
    if (model != VecModel::soft_clay_static) return true;
    const Value* pmul = vec->as_map().get("pmul");
    return !(pmul && pmul->is_number() && pmul->to_double() != 1.0);
}

template <class Key, class Item>
std::vector<Item>& bucket_for(std::vector<std::pair<Key, std::vector<Item>>>& buckets, const Key& key) {
    for (auto& [k, items] : buckets)
        if (k == key) return items;
    return buckets.emplace_back(key, std::vector<Item>{}).second;
}

using Item = std::pair<std::int64_t, const Map*>;

std::vector<std::int64_t> item_index(const std::vector<Item>& items) {
    std::vector<std::int64_t> out;
    out.reserve(items.size());
    for (const auto& it : items) out.push_back(it.first);
    return out;
}

// The parameters of the i-th node of a group as a packed row: what
// vec_param_row reads from the node's description, taken from the columns
// already read from it.
detail::VecRow column_row(const detail::VecColumns& prm, std::size_t i) {
    detail::VecRow row{};
    for (std::size_t k = 0; k < prm.columns.size(); ++k) row[k] = prm.columns[k][i];
    return row;
}

using pycurves::TagFamily;

// The families whose branch functions are their tag's formula exactly:
// ApiSandFn is family::api, the tagged FwStaticFn and FwCyclicFn are
// family::fw_s and fw_c with the clamp (a branch that may go negative has
// no tag), ZeroFn is zero.
bool has_tagged_kernel(TagFamily f) {
    return f == TagFamily::api || f == TagFamily::fw_s || f == TagFamily::fw_c || f == TagFamily::zero_case;
}

const pycurves::VecTag* kernel_tag(const pycurves::CurveFnPtr& fn) {
    const pycurves::VecTag* t = fn ? fn->valid_tag() : nullptr;
    return t && has_tagged_kernel(t->family) && t->prm.size() <= 8 ? t : nullptr;
}

std::array<double, 8> tag_row(const pycurves::VecTag& t) {
    std::array<double, 8> row{};
    for (std::size_t k = 0; k < t.prm.size(); ++k) row[k] = t.prm[k];
    return row;
}

// The branch of a tagged node at the magnitude x, as its function object
// computes it.
inline double tagged_branch(TagFamily f, const double* p, double x) {
    namespace fam = pycurves::family;
    switch (f) {
        case TagFamily::api: return fam::api(x, p[0], p[1], p[2], p[3], p[4]);
        case TagFamily::fw_s: return fam::fw_s(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], fam::EXPONENTS);
        case TagFamily::fw_c: return fam::fw_c(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], fam::EXPONENTS);
        default: return 0.0;
    }
}

}  // namespace

void VecWorkspace::grow_to(std::size_t n) {
    for (auto* v : {&ay, &p, &p_up, &y, &es})
        if (v->size() < n) v->resize(n);
}

std::int64_t SoilModulusEvaluator::nfwk() { return pycurves::NFWK_FULL_PLATEAU ? 1 : 0; }

SoilModulusEvaluator::SoilModulusEvaluator(std::span<const pycurves::PyCurve> cs) {
    // Copies share the branches and the info map with the given curves; the
    // unscaled basis of a multiplied curve is never read here.
    curves.reserve(cs.size());
    for (const pycurves::PyCurve& c : cs) curves.emplace_back(c).basis_pmym.reset();
    Nn = static_cast<std::int64_t>(curves.size());
    const std::size_t n = curves.size();
    es_small.assign(n, 0.0);
    es_max.assign(n, VEC_REACTION_INF);
    es_max_up.assign(n, VEC_REACTION_INF);
    for (auto* t : {&es_hold, &es_hold_val, &es_hold_val_up, &es_line, &es_line_scaled, &es_tiny, &es_tiny_up})
        t->assign(n, 0.0);
    // Nodes of one depth range share one solver view of their info: the
    // entries found in a view, and the keys made of them, serve the nodes
    // after it that have the same view.
    const Map* last_view = nullptr;
    detail::SeedEntries entries;
    detail::NodeKeys k{};
    for (std::size_t m = 0; m < n; ++m) {
        const pycurves::PyCurve& c = curves[m];
        const Map* view = &pycurves::solver_view(c.info);
        if (view != last_view) {
            entries = detail::seed_entries(c);
            k = detail::node_keys(entries);
            last_view = view;
        }
        es_small[m] = detail::init_es(c, entries, 0.0001);
        es_tiny[m] = c.es(TINY_Y * 0.1);
        // A curve of one branch reads it at the magnitude of y whatever its
        // sign: the secant below the pile's axis is the one above.
        es_tiny_up[m] = c.p_up_of_y ? c.es((-TINY_Y) * 0.1) : es_tiny[m];
        es_max[m] = k.es_max;
        es_max_up[m] = k.es_max_up;
        es_hold[m] = k.es_hold;
        es_hold_val[m] = k.es_hold_val;
        es_hold_val_up[m] = k.es_hold_val_up;
        if (c.es_line_scaled > 0.0) {
            es_line_scaled[m] = c.es_line_scaled;
            es_line[m] = c.es_initial;
        }
    }
    build_groups(curves);
    for (std::size_t m = 0; m < n; ++m)
        if (es_hold[m] > 0.0) hold_nodes.push_back(static_cast<std::int64_t>(m));
    has_hold = !hold_nodes.empty();
    nb_kernels = snb_enabled();
    if (!nb_kernels) {
        hold_nodes_unpacked = hold_nodes;
        return;
    }
    auto add_entry = [&](std::int64_t m, bool two_branch, VecModel md, const detail::VecRow& row, VecModel md_up,
                      const detail::VecRow& row_up) {
        packed_idx.push_back(m);
        packed_asym.push_back(two_branch ? 1 : 0);
        packed_code.push_back(detail::VEC_CODE(md));
        packed_code_up.push_back(two_branch ? detail::VEC_CODE(md_up) : 0);
        packed_P.insert(packed_P.end(), row.begin(), row.end());
        packed_P_up.insert(packed_P_up.end(), row_up.begin(), row_up.end());
    };
    // Sized once: the rows were grown entry by entry, copied at each growth.
    std::size_t n_packed = 0;
    for (const Group& g : plain_groups) n_packed += g.idx.size();
    for (const AsymGroup& g : asym_groups) n_packed += g.idx.size();
    for (auto* t : {&packed_idx, &packed_code, &packed_code_up}) t->reserve(n_packed);
    packed_asym.reserve(n_packed);
    packed_P.reserve(n_packed * VEC_ROW_LEN);
    packed_P_up.reserve(n_packed * VEC_ROW_LEN);
    for (const Group& g : plain_groups)
        for (std::size_t i = 0; i < g.idx.size(); ++i)
            add_entry(g.idx[i], false, g.model, column_row(g.prm, i), VecModel::zero, detail::VecRow{});
    for (const AsymGroup& g : asym_groups)
        for (std::size_t i = 0; i < g.idx.size(); ++i)
            add_entry(g.idx[i], true, g.model, column_row(g.prm, i), g.model_up, column_row(g.prm_up, i));
    std::vector<bool> packed(n, false);
    for (const std::int64_t m : packed_idx) packed[static_cast<std::size_t>(m)] = true;
    for (const std::int64_t m : hold_nodes)
        if (!packed[static_cast<std::size_t>(m)]) hold_nodes_unpacked.push_back(m);
}

void SoilModulusEvaluator::build_groups(std::span<const pycurves::PyCurve> cs) {
    scalar_nodes.clear();
    if (FORCE_SCALAR.get()) {
        for (std::int64_t m = 0; m < Nn; ++m) scalar_nodes.push_back(m);
        return;
    }
    tagged_nodes.clear();
    // A node left to the scalar rule runs on its tags' formulas where every
    // branch has one.
    auto to_scalar = [&](std::int64_t m) {
        const pycurves::PyCurve& c = cs[static_cast<std::size_t>(m)];
        const pycurves::VecTag* t = kernel_tag(c.p_of_y);
        const pycurves::VecTag* t_up = c.p_up_of_y ? kernel_tag(c.p_up_of_y) : nullptr;
        if (!t || (c.p_up_of_y && !t_up)) {
            scalar_nodes.push_back(m);
            return;
        }
        TaggedNode n;
        n.m = m;
        n.family = t->family;
        n.prm = tag_row(*t);
        n.two_branch = t_up != nullptr;
        if (t_up) {
            n.family_up = t_up->family;
            n.prm_up = tag_row(*t_up);
        }
        tagged_nodes.push_back(n);
    };
    std::vector<std::pair<VecModel, std::vector<Item>>> buckets;
    std::vector<std::pair<std::pair<VecModel, VecModel>, std::vector<Item>>> asym_buckets;
    // What a node's info map says of its laws, kept for the next node: nodes
    // of one depth range share one view of their info.
    struct InfoLaws {
        const Map* info = nullptr;
        std::optional<VecModel> model, model_up;
        bool exact = false, exact_up = false;
        bool up_read = false;
    } last;
    for (std::int64_t m = 0; m < Nn; ++m) {
        const pycurves::PyCurve& c = cs[static_cast<std::size_t>(m)];
        const Map& info = pycurves::solver_view(c.info);
        if (last.info != &info) {
            last = InfoLaws{.info = &info};
            last.model = model_from(info.get("_vec"));
            last.exact = last.model && kernel_exact(*last.model, info.get("_vec"));
        }
        const std::optional<VecModel> model = last.model;
        if (!model || !last.exact) {
            to_scalar(m);
            continue;
        }
        if (c.p_up_of_y) {
            if (!last.up_read) {
                last.model_up = model_from(info.get("_vec_up"));
                last.exact_up = last.model_up && kernel_exact(*last.model_up, info.get("_vec_up"));
                last.up_read = true;
            }
            const std::optional<VecModel> model_up = last.model_up;
            if (!model_up || !last.exact_up)
                to_scalar(m);
            else
                bucket_for(asym_buckets, std::pair{*model, *model_up}).emplace_back(m, &info);
            continue;
        }
        // A one-branch curve with its own cap for y < 0 is capped that way by
        // the scalar rule only; it stays there so that every path agrees.
        const auto mu = static_cast<std::size_t>(m);
        if (!(es_max_up[mu] == es_max[mu])) {
            to_scalar(m);
            continue;
        }
        bucket_for(buckets, *model).emplace_back(m, &info);
    }
    for (const auto& [model, items] : buckets) plain_groups.push_back({model, item_index(items), detail::pack_params(model, items, "_vec")});
    for (const auto& [models, items] : asym_buckets)
        asym_groups.push_back({models.first, models.second, item_index(items),
                                detail::pack_params(models.first, items, "_vec"), detail::pack_params(models.second, items, "_vec_up")});
}

void SoilModulusEvaluator::group_es_from_p(std::span<const std::int64_t> idx, std::span<const double> ay,
                              std::span<const double> p, std::span<const double> y, std::span<double> out) const {
    const bool two_branch = !y.empty();
    for (std::size_t i = 0; i < idx.size(); ++i) {
        const auto m = static_cast<std::size_t>(idx[i]);
        const detail::NodeRow row{es_small[m], es_max[m], es_max_up[m], es_line[m], es_line_scaled[m], es_tiny[m], es_tiny_up[m]};
        out[i] = detail::es_from_p(two_branch ? y[i] : 0.0, ay[i], p[i], two_branch, row, ES_SEED_Y, TINY_Y);
    }
}

void SoilModulusEvaluator::es_all(std::span<const double> yrel, std::span<double> Es, VecWorkspace& ws) const {
    // The loops below index by node; a short array would be read past its end.
    const auto n = static_cast<std::size_t>(Nn);
    if (yrel.size() != n || Es.size() != n)
        throw ValueError("the soil moduli need one deflection and one result entry per node (" + std::to_string(n) +
                         " nodes, " + std::to_string(yrel.size()) + " deflections, " + std::to_string(Es.size()) +
                         " result entries)");
    if (nb_kernels) {
        const kernels::HoldTables hold{es_hold, es_hold_val, es_hold_val_up, HOLD_BAND_CAP};
        kernels::es_vector(yrel, Es, packed_idx, packed_asym, packed_code, packed_P, packed_code_up, packed_P_up, es_small, es_max,
                           es_max_up, es_line, es_line_scaled, es_tiny, es_tiny_up, ES_SEED_Y, TINY_Y, nfwk(),
                           kernels::E_PY, has_hold ? &hold : nullptr);
    } else {
        for (const Group& g : plain_groups) {
            const std::size_t n = g.idx.size();
            ws.grow_to(n);
            const std::span<double> ay(ws.ay.data(), n), p(ws.p.data(), n), es(ws.p_up.data(), n);
            for (std::size_t i = 0; i < n; ++i) ay[i] = std::fabs(yrel[static_cast<std::size_t>(g.idx[i])]);
            detail::VEC_POFY(g.model)(ay, g.prm, p);
            group_es_from_p(g.idx, ay, p, {}, es);
            for (std::size_t i = 0; i < n; ++i) Es[static_cast<std::size_t>(g.idx[i])] = es[i];
        }
        for (const AsymGroup& g : asym_groups) {
            const std::size_t n = g.idx.size();
            ws.grow_to(n);
            const std::span<double> ay(ws.ay.data(), n), p(ws.p.data(), n), p_up(ws.p_up.data(), n),
                y(ws.y.data(), n), es(ws.es.data(), n);
            // Each law sees the deflections of its own side only (0 on the
            // other, whose value is discarded), which spares the powers of
            // the branch not taken.
            for (std::size_t i = 0; i < n; ++i) {
                y[i] = yrel[static_cast<std::size_t>(g.idx[i])];
                ay[i] = y[i] >= 0.0 ? std::fabs(y[i]) : 0.0;
                es[i] = y[i] >= 0.0 ? 0.0 : std::fabs(y[i]);
            }
            detail::VEC_POFY(g.model)(ay, g.prm, p);
            detail::VEC_POFY(g.model_up)(es, g.prm_up, p_up);
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = y[i] >= 0.0 ? p[i] : p_up[i];
                ay[i] = std::fabs(y[i]);
            }
            group_es_from_p(g.idx, ay, p, y, es);
            for (std::size_t i = 0; i < n; ++i) Es[static_cast<std::size_t>(g.idx[i])] = es[i];
        }
    }
    tagged_es(yrel, Es);
    for (std::int64_t mi : scalar_nodes) {
        const auto m = static_cast<std::size_t>(mi);
        const detail::NodeKeys k{es_max[m], es_max_up[m], es_hold[m], es_hold_val[m], es_hold_val_up[m]};
        Es[m] = detail::secant_core(curves[m], yrel[m], k, [&] { return es_small[m]; });
    }
    // The grouped path leaves the hold to this step; the compiled kernel
    // has applied it to its own nodes.
    if (has_hold)
        kernels::apply_es_hold(nb_kernels ? hold_nodes_unpacked : hold_nodes, yrel, Es, es_hold, es_hold_val,
                               es_hold_val_up, ES_SEED_Y, HOLD_BAND_CAP);
}

void SoilModulusEvaluator::tagged_es(std::span<const double> yrel, std::span<double> Es) const {
    for (const TaggedNode& t : tagged_nodes) {
        const auto m = static_cast<std::size_t>(t.m);
        const pycurves::PyCurve& c = curves[m];
        const detail::NodeKeys k{es_max[m], es_max_up[m], es_hold[m], es_hold_val[m], es_hold_val_up[m]};
        auto branch = [&t](double y, double x) {
            return (t.two_branch && y < 0.0) ? tagged_branch(t.family_up, t.prm_up.data(), x)
                                             : tagged_branch(t.family, t.prm.data(), x);
        };
        Es[m] = detail::secant_core_with(yrel[m], c.negative_allowed, k, [&] { return es_small[m]; },
                                         [&](double y) { return c.es_with(y, branch); });
    }
}

std::vector<double> SoilModulusEvaluator::es_all(std::span<const double> yrel) const {
    std::vector<double> Es(static_cast<std::size_t>(Nn), 0.0);  // sized for the check in es_all
    VecWorkspace ws;
    es_all(yrel, Es, ws);
    return Es;
}

}  // namespace kelvara::core::evaluators
