// The deepest concrete slice, the spall-free concrete and the deepest root
// with brittle carbon-fibre strands.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/roots.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

double _concrete_tension_fiber_depth(const FiberSection& sec, int nslices) {
    if (nslices <= 0 || sec.h <= 0) return sec.conc_tens_edge;
    const double t = sec.h / nslices;
    long long last = -1;
    if (_LUAS_EKSAK.get()) {
        const auto luas = _luas_iris(sec, nslices);
        for (std::size_t j = 0; j < luas->beton.size(); ++j)
            if (luas->beton[j] > 0.0) last = static_cast<long long>(j);
    } else {
        for (int j = 0; j < nslices; ++j)
            if (sec.width_of((j + 0.5) * t) > 0.0) last = j;
    }
    if (last < 0) return sec.conc_tens_edge;
    return (static_cast<double>(last) + 0.5) * t;
}

std::shared_ptr<const Concrete> _tanpa_gugur(const Concrete& conc) {
    if (auto held = conc._utuh()) return held;
    auto copy = std::make_shared<Concrete>(conc);
    copy->spall = false;
    return conc._utuh_simpan(std::move(copy));
}

std::optional<Gaya> _akar_cfcc_terbesar(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                        int nslices, bool neglect_tension, double lo, double hi, double tol,
                                        int max_iter) {
    cek_nslices(nslices);
    if (phi <= 0.0) return std::nullopt;
    std::vector<const BarEntry*> cfcc;
    for (const BarEntry& b : sec.bars)
        if (bahan_dari(b).is_cfcc()) cfcc.push_back(&b);
    if (cfcc.empty()) return std::nullopt;

    // Cut points, exact duplicates merged; a cut that is no number lies in
    // no range and is left out at once.
    std::set<double> cuts;
    auto tambah = [&cuts](double x) {
        if (!std::isnan(x)) cuts.insert(x);
    };
    tambah(lo);
    tambah(hi);
    for (const BarEntry* b : cfcc) {
        const double knee = b->mat->knee_of();
        const auto [d0, d1] = _strand_iris_extreme_depths(sec, b->area, b->d);
        for (double depth : {d0, d1}) {
            tambah(depth + (knee - sec.prestrain) / phi);
            tambah(depth + (-knee - sec.prestrain) / phi);
        }
    }

    auto gaya = [&](double c) { return _section_forces(sec, conc, c, phi, nslices, neglect_tension); };
    auto solve = [&]() {
        std::vector<double> bounds;
        for (double x : cuts)
            if (lo <= x && x <= hi) bounds.push_back(x);
        std::vector<Gaya> roots;
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const double left = bounds[i];
            const double right = bounds[i + 1];
            const double pad = py_max(sec.h * 1e-12, (right - left) * 1e-10);
            double a = left + pad;
            double b = right - pad;
            if (b <= a) continue;
            double ga = gaya(a).first - P;
            const double gb = gaya(b).first - P;
            if (ga * gb > 0.0) continue;
            double c = a;
            for (int it = 0; it < max_iter; ++it) {
                c = 0.5 * (a + b);
                const double gm = gaya(c).first - P;
                if (std::fabs(gm) <= tol) break;
                if (ga * gm <= 0.0) {
                    b = c;
                } else {
                    a = c;
                    ga = gm;
                }
            }
            const auto [F, M] = gaya(c);
            if (std::fabs(F - P) <= tol) roots.emplace_back(c, M);
        }
        return roots;
    };
    auto terbesar = [](const std::vector<Gaya>& roots) -> std::optional<Gaya> {
        std::optional<Gaya> best;
        for (const Gaya& r : roots)
            if (!best || r.first > best->first) best = r;
        return best;
    };

    std::optional<Gaya> best = terbesar(solve());
    if (_CFCC_TENSION_CRACK_PARTITION.get() && P < 0.0 && !neglect_tension && (!best || best->first < 0.0)) {
        const double pitch = sec.h / nslices;
        for (int j = 0; j < nslices; ++j) {
            const double depth = (j + 0.5) * pitch;
            if (sec.width_of(depth) > 0.0) tambah(depth + (conc.eps_r - sec.conc_prestrain) / phi);
        }
        best = terbesar(solve());
    }
    return best;
}

}  // namespace kelvara::core::moment_curvature
