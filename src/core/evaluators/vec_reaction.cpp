#include "core/evaluators/vec_reaction.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/evaluators/secant_core.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/clay_stiff_nfw.h"

namespace kelvara::core::solver {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// The model a description names, when it is a non-empty map naming one of
// the six laws.
std::optional<VecModel> model_dari(const Value* vec) {
    if (!vec || !vec->is_map() || vec->as_map().empty()) return std::nullopt;
    const Value* name = vec->as_map().get("model");
    if (!name || !name->is_text()) return std::nullopt;
    return _VEC_MODELS(name->as_text());
}

// Whether the law reproduces the branch bit for bit. The soft-clay law
// applies its p-multiplier to the finished value, while the curve function
// multiplies it into the half ultimate first; with a multiplier other than 1
// the two may differ in the last bit, so such a node stays with the scalar
// rule and no switch changes a result.
bool kernel_tepat(VecModel model, const Value* vec) {
    if (model != VecModel::soft_clay_static) return true;
    const Value* pmul = vec->as_map().get("pmul");
    return !(pmul && pmul->is_number() && pmul->to_double() != 1.0);
}

template <class Key, class Item>
std::vector<Item>& ember(std::vector<std::pair<Key, std::vector<Item>>>& buckets, const Key& key) {
    for (auto& [k, items] : buckets)
        if (k == key) return items;
    return buckets.emplace_back(key, std::vector<Item>{}).second;
}

using Item = std::pair<std::int64_t, const Map*>;

std::vector<std::int64_t> indeks(const std::vector<Item>& items) {
    std::vector<std::int64_t> out;
    out.reserve(items.size());
    for (const auto& it : items) out.push_back(it.first);
    return out;
}

}  // namespace

void VecWorkspace::siapkan(std::size_t n) {
    for (auto* v : {&ay, &p, &p_up, &y, &es})
        if (v->size() < n) v->resize(n);
}

std::int64_t _VecReaction::nfwk() { return py::_NFWK_PLATEAU_PENUH ? 1 : 0; }

_VecReaction::_VecReaction(std::span<const py::PyCurve> cs) : curves(cs.begin(), cs.end()) {
    Nn = static_cast<std::int64_t>(curves.size());
    const std::size_t n = curves.size();
    es_small.assign(n, 0.0);
    es_max.assign(n, INF);
    es_max_up.assign(n, INF);
    for (auto* t : {&es_hold, &es_hold_val, &es_hold_val_up, &es_line, &es_line_scaled, &es_tiny, &es_tiny_up})
        t->assign(n, 0.0);
    for (std::size_t m = 0; m < n; ++m) {
        const py::PyCurve& c = curves[m];
        es_small[m] = _init_es(c, 0.0001);
        es_tiny[m] = c.es(_Y_MUNGIL * 0.1);
        es_tiny_up[m] = c.es((-_Y_MUNGIL) * 0.1);
        const NodeKeys k = node_keys(c);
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
    _build_groups(curves);
    for (double h : es_hold) _ada_hold = _ada_hold || h > 0.0;
    _nb = _snb();
    if (!_nb) return;
    auto tambah = [&](std::int64_t m, bool dua, VecModel md, const VecBaris& row, VecModel md_up,
                      const VecBaris& row_up) {
        _v_idx.push_back(m);
        _v_asym.push_back(dua ? 1 : 0);
        _v_kode.push_back(_VEC_KODE(md));
        _v_kode_up.push_back(dua ? _VEC_KODE(md_up) : 0);
        _v_P.insert(_v_P.end(), row.begin(), row.end());
        _v_P_up.insert(_v_P_up.end(), row_up.begin(), row_up.end());
    };
    for (const Group& g : _groups)
        for (std::int64_t m : g.idx) {
            const Map& info = curves[static_cast<std::size_t>(m)].info;
            tambah(m, false, g.model, _vec_param_baris(g.model, info.at("_vec").as_map()), VecModel::zero, VecBaris{});
        }
    for (const AsymGroup& g : _asym_groups)
        for (std::int64_t m : g.idx) {
            const Map& info = curves[static_cast<std::size_t>(m)].info;
            tambah(m, true, g.model, _vec_param_baris(g.model, info.at("_vec").as_map()), g.model_up,
                   _vec_param_baris(g.model_up, info.at("_vec_up").as_map()));
        }
}

void _VecReaction::_build_groups(std::span<const py::PyCurve> cs) {
    _scalar_idx.clear();
    if (_FORCE_SCALAR.get()) {
        for (std::int64_t m = 0; m < Nn; ++m) _scalar_idx.push_back(m);
        return;
    }
    std::vector<std::pair<VecModel, std::vector<Item>>> buckets;
    std::vector<std::pair<std::pair<VecModel, VecModel>, std::vector<Item>>> asym_buckets;
    for (std::int64_t m = 0; m < Nn; ++m) {
        const py::PyCurve& c = cs[static_cast<std::size_t>(m)];
        const Map& info = c.info;
        const std::optional<VecModel> model = model_dari(info.get("_vec"));
        if (!model || !kernel_tepat(*model, info.get("_vec"))) {
            _scalar_idx.push_back(m);
            continue;
        }
        if (c.p_up_of_y) {
            const std::optional<VecModel> model_up = model_dari(info.get("_vec_up"));
            if (!model_up || !kernel_tepat(*model_up, info.get("_vec_up")))
                _scalar_idx.push_back(m);
            else
                ember(asym_buckets, std::pair{*model, *model_up}).emplace_back(m, &info);
            continue;
        }
        // A one-branch curve with its own cap for y < 0 is capped that way by
        // the scalar rule only; it stays there so that every path agrees.
        const auto mu = static_cast<std::size_t>(m);
        if (!(es_max_up[mu] == es_max[mu])) {
            _scalar_idx.push_back(m);
            continue;
        }
        ember(buckets, *model).emplace_back(m, &info);
    }
    for (const auto& [model, items] : buckets) _groups.push_back({model, indeks(items), _pack_params(model, items, "_vec")});
    for (const auto& [models, items] : asym_buckets)
        _asym_groups.push_back({models.first, models.second, indeks(items),
                                _pack_params(models.first, items, "_vec"), _pack_params(models.second, items, "_vec_up")});
}

void _VecReaction::_es_from_p(std::span<const std::int64_t> idx, std::span<const double> ay,
                              std::span<const double> p, std::span<const double> y, std::span<double> out) const {
    const bool dua = !y.empty();
    for (std::size_t i = 0; i < idx.size(); ++i) {
        const auto m = static_cast<std::size_t>(idx[i]);
        const NodeRow row{es_small[m], es_max[m], es_max_up[m], es_line[m], es_line_scaled[m], es_tiny[m], es_tiny_up[m]};
        out[i] = es_dari_p(dua ? y[i] : 0.0, ay[i], p[i], dua, row, ES_SEED_Y, _Y_MUNGIL);
    }
}

void _VecReaction::es_all(std::span<const double> yrel, std::span<double> Es, VecWorkspace& ws) const {
    // The loops below index by node; a short array would be read past its end.
    const auto n = static_cast<std::size_t>(Nn);
    if (yrel.size() != n || Es.size() != n)
        throw ValueError("the soil moduli need one deflection and one result entry per node (" + std::to_string(n) +
                         " nodes, " + std::to_string(yrel.size()) + " deflections, " + std::to_string(Es.size()) +
                         " result entries)");
    if (_nb) {
        solver_nb::es_vektor(yrel, Es, _v_idx, _v_asym, _v_kode, _v_P, _v_kode_up, _v_P_up, es_small, es_max,
                             es_max_up, es_line, es_line_scaled, es_tiny, es_tiny_up, ES_SEED_Y, _Y_MUNGIL, nfwk(),
                             solver_nb::E_PY);
    } else {
        for (const Group& g : _groups) {
            const std::size_t n = g.idx.size();
            ws.siapkan(n);
            const std::span<double> ay(ws.ay.data(), n), p(ws.p.data(), n), es(ws.p_up.data(), n);
            for (std::size_t i = 0; i < n; ++i) ay[i] = std::fabs(yrel[static_cast<std::size_t>(g.idx[i])]);
            _VEC_POFY(g.model)(ay, g.prm, p);
            _es_from_p(g.idx, ay, p, {}, es);
            for (std::size_t i = 0; i < n; ++i) Es[static_cast<std::size_t>(g.idx[i])] = es[i];
        }
        for (const AsymGroup& g : _asym_groups) {
            const std::size_t n = g.idx.size();
            ws.siapkan(n);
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
            _VEC_POFY(g.model)(ay, g.prm, p);
            _VEC_POFY(g.model_up)(es, g.prm_up, p_up);
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = y[i] >= 0.0 ? p[i] : p_up[i];
                ay[i] = std::fabs(y[i]);
            }
            _es_from_p(g.idx, ay, p, y, es);
            for (std::size_t i = 0; i < n; ++i) Es[static_cast<std::size_t>(g.idx[i])] = es[i];
        }
    }
    for (std::int64_t mi : _scalar_idx) {
        const auto m = static_cast<std::size_t>(mi);
        const NodeKeys k{es_max[m], es_max_up[m], es_hold[m], es_hold_val[m], es_hold_val_up[m]};
        Es[m] = secant_inti(curves[m], yrel[m], k, [&] { return es_small[m]; });
    }
    if (_ada_hold) solver_nb::es_beku(yrel, Es, es_hold, es_hold_val, es_hold_val_up, ES_SEED_Y, _PITA_CAP);
}

std::vector<double> _VecReaction::es_all(std::span<const double> yrel) const {
    std::vector<double> Es(static_cast<std::size_t>(Nn), 0.0);  // sized for the check in es_all
    VecWorkspace ws;
    es_all(yrel, Es, ws);
    return Es;
}

}  // namespace kelvara::core::solver
