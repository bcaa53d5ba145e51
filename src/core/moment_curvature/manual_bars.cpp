// Bar groups of layouts whose bars are spread over the slices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

// The slice that holds depth x, held within the grid: trunc(x / pitch).
std::size_t slice_of(double x, double pitch, int nslices) {
    const double q = std::trunc(x / pitch);
    if (std::isnan(q)) throw ValueError("A bar depth of the fibre section is not a number.");
    if (q <= 0.0) return 0;
    if (q >= static_cast<double>(nslices - 1)) return static_cast<std::size_t>(nslices - 1);
    return static_cast<std::size_t>(q);
}

}  // namespace

std::shared_ptr<const ManualBars> _manual_bar_areas(const FiberSection& sec, int nslices) {
    cek_nslices(nslices);
    const auto cache = sec._cache_manual_bar_areas();
    return cache->get_or_fill(kunci_iris(nslices), [&] {
        auto salinan = std::make_shared<FiberSection>(sec);
        salinan->bars.clear();
        salinan->bar_single_areas.clear();
        salinan->manual_bar_iris = false;
        salinan->rebar_iris = false;
        salinan->_lepas_cache_manual_bar_areas();

        const auto n = static_cast<std::size_t>(nslices);
        const double pitch = sec.h / nslices;
        const std::vector<double>& shifts = sec.bar_shift;
        const std::vector<long long>& titik = sec.bar_titik;
        std::vector<BarGroup> groups;
        const std::size_t m = std::min(sec.bars.size(), sec.bar_single_areas.size());
        for (std::size_t ib = 0; ib < m; ++ib) {
            const BarEntry& b = sec.bars[ib];
            const double a1 = sec.bar_single_areas[ib];
            if (b.area <= 0.0 || a1 <= 0.0) continue;
            static_cast<void>(bahan_dari(b));
            std::vector<double> band;
            if (std::find(titik.begin(), titik.end(), static_cast<long long>(ib)) != titik.end()) {
                band.assign(n, 0.0);
                band[slice_of(b.d, pitch, nslices)] = a1;
            } else {
                const double r = std::sqrt(a1 / std::numbers::pi);
                const double g = (_BATANG_GESER_NOMINAL.get() && ib < shifts.size()) ? shifts[ib] : 0.0;
                band = _luas_lingkaran_pita(b.d - g, r, sec.h, nslices);
                if (_BATANG_LEBIH_POTONG.get() && g < 0.0) {
                    // Everything of the bar that the bands above the bottom
                    // of the nominal bar do not hold goes into its slice.
                    const std::size_t jl = slice_of((b.d + g) + r, pitch, nslices);
                    const double s = jumlah_neumaier(std::span<const double>(band.data(), jl));
                    band[jl] = a1 - s;
                    std::fill(band.begin() + static_cast<std::ptrdiff_t>(jl) + 1, band.end(), 0.0);
                }
            }
            const double scale = b.area / a1;
            BarGroup* grp = nullptr;
            for (BarGroup& x : groups)
                if (x.mat.get() == b.mat.get()) grp = &x;
            if (!grp) {
                groups.push_back({std::vector<double>(n, 0.0), b.mat});
                grp = &groups.back();
            }
            for (std::size_t j = 0; j < n; ++j) grp->total[j] = grp->total[j] + (band[j] * scale);
        }
        return ManualBars{std::move(salinan), std::move(groups)};
    });
}

}  // namespace kelvara::core::moment_curvature
