// Which bars and strands are spread over the slices, and their slice lists.
#include <cmath>
#include <numbers>

#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

bool _bar_iris_active(const FiberSection& sec) {
    const std::size_t n = sec.bars.size();
    if (sec.bar_single_areas.size() != n || n == 0) return false;
    return (_MANUAL_BAR_IRIS.get() && sec.manual_bar_iris) || (_REBAR_IRIS.get() && sec.rebar_iris);
}

bool _iris_ps(const FiberSection& sec, const BarMaterial& sm) {
    if (!_BATANG_PS_IRIS.get() || !sec.prestressed) return false;
    const std::string_view mat = sm.bahan();
    return mat == "bar" || (_STRAND_PS_IRIS.get() && mat == "strand") || (_CFCC_PS_IRIS.get() && mat == "cfcc");
}

std::shared_ptr<const BatangPsIris> _batang_ps_iris_semua(const FiberSection& sec, int nslices) {
    cek_nslices(nslices);
    const auto cache = sec._cache_batang_ps_iris();
    return cache->get_or_fill(kunci_iris(nslices), [&] {
        const double t = sec.h / nslices;
        const std::vector<double>& geser = sec.strand_shift_bar;
        BatangPsIris semua;
        semua.reserve(sec.bars.size());
        for (std::size_t jb = 0; jb < sec.bars.size(); ++jb) {
            const BarEntry& b = sec.bars[jb];
            const double r = std::sqrt(py_max(b.area, 0.0) / std::numbers::pi);
            const double s = jb < geser.size() ? geser[jb] : sec.strand_shift;
            const double dc = b.d - s;
            SliceList daftar;
            // A bar without area has no circle to cut.
            if (r > 0.0) {
                const std::vector<double> pita = _luas_lingkaran_pita(dc, r, sec.h, nslices);
                for (std::size_t j = 0; j < pita.size(); ++j)
                    if (pita[j] > 0.0) daftar.emplace_back((static_cast<double>(j) + 0.5) * t, pita[j]);
            }
            semua.push_back(std::move(daftar));
        }
        return semua;
    });
}

SliceList _batang_ps_iris(const FiberSection& sec, std::size_t ib, int nslices) {
    const auto semua = _batang_ps_iris_semua(sec, nslices);
    if (ib >= semua->size()) return {};
    return (*semua)[ib];
}

std::pair<double, double> _strand_iris_extreme_depths(const FiberSection& sec, double area, double d_bar) {
    if (sec.h <= 0.0 || area <= 0.0) return {d_bar, d_bar};
    const double p = sec.h / _STRAND_IRIS_SLICES;
    const double r = std::sqrt(area / std::numbers::pi);
    const double centre = sec._cfcc_iris_pusat_cetak ? d_bar : d_bar - sec.strand_shift;
    if (p <= 0.0 || r <= 0.0) return {centre, centre};
    const double atas = centre - r;
    const double bawah = centre + r;
    const double f0 = std::floor(atas / p);
    const double f1 = std::floor(bawah / p);
    // A depth that is no number, or one so far out that no slice index
    // holds it, cuts no slice.
    if (!std::isfinite(f0) || !std::isfinite(f1) || std::fabs(f0) > 9e15 || std::fabs(f1) > 9e15)
        return {centre, centre};
    const auto j0 = static_cast<long long>(f0);
    const auto j1 = static_cast<long long>(f1);
    auto terisi = [&](long long j) {
        const double lo = py_max(static_cast<double>(j) * p, atas);
        const double hi = py_min(static_cast<double>(j + 1) * p, bawah);
        return hi > lo;
    };
    // The first and the last occupied slice: the scan from either end stops
    // at the first hit, which is what a full scan would record.
    long long pertama = j0;
    while (pertama <= j1 && !terisi(pertama)) ++pertama;
    if (pertama > j1) return {centre, centre};
    long long terakhir = j1;
    while (!terisi(terakhir)) --terakhir;
    return {(static_cast<double>(pertama) + 0.5) * p, (static_cast<double>(terakhir) + 0.5) * p};
}

}  // namespace kelvara::core::moment_curvature
