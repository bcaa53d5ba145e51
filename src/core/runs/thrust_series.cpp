#include "core/runs/thrust_series.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/lrfd/lrfd_combinations.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::runs {

namespace {

double angka(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    if (!v || v->is_none()) return 0.0;
    return py_float(*v);
}

}  // namespace

std::vector<double> _deret_thrust_awal(const Project& proj, bool lrfd, const std::vector<Map>* kombinasi) {
    std::vector<double> nilai;
    if (lrfd) {
        std::vector<Map> milik;
        if (!kombinasi) {
            for (const auto& kb : special::lrfd_combinations(proj)) milik.push_back(special::kombinasi_map(kb));
            kombinasi = &milik;
        }
        for (const Map& c : *kombinasi) {
            const double Pf = angka(c, "axial");
            const double phi = angka(c, "phi_flexure");
            nilai.push_back(Pf);
            if (phi > 0.0) nilai.push_back(Pf / phi);
        }
    } else {
        for (const PileHeadLoad& l : proj.pile_head_loads) nilai.push_back(static_cast<double>(l.axial));
        const SpecialAnalyses& sp = proj.special;
        if (sp.buckling_enabled) {
            const std::int64_t n = std::max<std::int64_t>(sp.buckling_increments, 1);
            const double a = sp.buckling_min_thrust, b = sp.buckling_max_thrust;
            if (n > 1) {
                for (std::int64_t j = 0; j < n; ++j)
                    nilai.push_back(a + ((b - a) * static_cast<double>(j)) / static_cast<double>(n - 1));
            } else {
                nilai.push_back(a);
            }
        }
        if (sp.pushover_enabled) nilai.push_back(sp.pushover_axial);
        if (sp.var_len_enabled) nilai.push_back(sp.var_len_axial);
    }
    std::sort(nilai.begin(), nilai.end());
    std::vector<double> simpan;
    for (double x : nilai) {
        if (simpan.empty() || std::fabs(x - simpan.back()) > 1e-9 * std::max(1.0, std::fabs(x))) simpan.push_back(x);
    }
    if (simpan.empty()) simpan.push_back(0.0);
    return simpan;
}

double FungsiEIAntar::operator()(double phi) const {
    const double EA = A_ ? static_cast<double>((*A_)(phi)) : 0.0;
    const double EB = B_ ? static_cast<double>((*B_)(phi)) : 0.0;
    return (1.0 - w_) * EA + w_ * EB;
}

analysis::FungsiEIPtr _ei_antar_kurva_global(const PembangunKurva& bangun, const std::vector<double>& deret_seksi,
                                             const std::vector<double>& posisi, double Px) {
    const std::size_t n = posisi.size();
    std::size_t k = 0;
    double w = 0.0;
    if (n <= 1 || Px <= posisi[0]) {
        k = 0;
    } else if (Px >= posisi[n - 1]) {
        k = n - 1;
    } else {
        std::size_t lo = 0, hi = n;
        while (lo < hi) {
            const std::size_t m = (lo + hi) / 2;
            if (Px < posisi[m])
                hi = m;
            else
                lo = m + 1;
        }
        k = lo - 1;
        w = (Px - posisi[k]) / (posisi[k + 1] - posisi[k]);
    }
    analysis::FungsiEIPtr A = k < deret_seksi.size() ? bangun(deret_seksi[k]) : nullptr;
    analysis::FungsiEIPtr B = (w > 0.0 && k + 1 < deret_seksi.size()) ? bangun(deret_seksi[k + 1]) : nullptr;
    if (w == 0.0 && A) return A;
    if (!A && !B) return analysis::_EI_NOL_RUNTIME28.get() ? analysis::_ei_nol() : nullptr;
    return std::make_shared<const FungsiEIAntar>(std::move(A), std::move(B), w);
}

}  // namespace kelvara::core::runs
