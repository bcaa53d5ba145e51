#include "core/runs/curvature_limit.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/evaluators/ei_functions.h"

namespace kelvara::core::runs {

namespace {

std::vector<double> sebagai_larik(const Value& v) {
    std::vector<double> out;
    if (v.is_none()) return out;
    if (!v.is_list()) throw TypeError("expected an array of numbers");
    for (const Value& x : v.as_list()) out.push_back(py_float(x));
    return out;
}

}  // namespace

std::optional<Value> curvature_limit_info(const solver::SolveResult& res, const EIPerSimpul& ei_of_M) {
    if (!ei_of_M || ei_of_M->empty()) return std::nullopt;
    std::vector<double> kurv;
    if (!res.curvature.is_none()) {
        kurv = sebagai_larik(res.curvature);
    } else {
        const Value* R = res.info.get("R_matriks");
        if (!R || R->is_none()) return std::nullopt;
        const std::vector<double> r = sebagai_larik(*R);
        const std::vector<double>& m = res.moment;
        if (r.size() != m.size()) return std::nullopt;
        kurv.resize(m.size());
        for (std::size_t k = 0; k < m.size(); ++k) kurv[k] = r[k] > 0.0 ? m[k] / r[k] : 0.0;
    }
    double terburuk = 0.0;
    std::int64_t simpul = -1;
    const std::size_t n = std::min(kurv.size(), ei_of_M->size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto* tabel = dynamic_cast<const solver::FungsiEITabel*>((*ei_of_M)[k].get());
        if (!tabel || tabel->_fiber_xs().empty()) continue;
        const double batas = std::fabs(tabel->_fiber_xs().back());
        if (!(batas > 0.0)) continue;
        const double rasio = std::fabs(kurv[k]) / batas;
        if (std::isfinite(rasio) && rasio > terburuk) {
            terburuk = rasio;
            simpul = static_cast<std::int64_t>(k);
        }
    }
    if (!(terburuk > AMBANG_RASIO_KELENGKUNGAN) || simpul < 0) return std::nullopt;
    Value depth;
    if (static_cast<std::size_t>(simpul) < res.depth.size()) depth = Value(res.depth[static_cast<std::size_t>(simpul)]);
    Map rec;
    rec.set("ratio", Value(terburuk));
    rec.set("node", Value(simpul));
    rec.set("depth", depth);
    return Value(std::move(rec));
}

}  // namespace kelvara::core::runs
