#include "core/special/sd_lengths.h"

#include <algorithm>

#include "core/base/lenient.h"

namespace kelvara::core::special {

namespace {
constexpr std::int64_t MAKS_KANDIDAT = 10000;
}

std::vector<double> shear_demand_lengths(const SpecialAnalyses& sp, double L) {
    const std::int64_t m = sp.sd_length_method;
    std::vector<double> hasil;
    if (m == 2) {
        for (const Value& v : sp.sd_lengths) {
            const double x = py_float(v);
            if (x > 0.0) hasil.push_back(x);
        }
        std::stable_sort(hasil.begin(), hasil.end());
        return hasil;
    }
    const double lo0 = sp.sd_min_len;
    double hi = sp.sd_max_len;
    if (hi == 0.0) hi = L;
    if (m == 1) {
        const double inc = sp.sd_increment;
        if (inc <= 0.0) return {hi};
        for (std::int64_t i = 0; i < MAKS_KANDIDAT; ++i) {
            const double kandidat = lo0 + static_cast<double>(i) * inc;
            if (!(kandidat <= hi * 1.000000000001)) break;
            if (kandidat > 0.0) hasil.push_back(kandidat);
        }
        return hasil;
    }
    const std::int64_t n = std::max<std::int64_t>(1, sp.sd_n_lengths);
    double lo = lo0;
    if (lo == 0.0) lo = hi / static_cast<double>(n);
    if (n == 1) return {hi};
    hasil.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
        hasil.push_back(lo + ((hi - lo) * static_cast<double>(k)) / static_cast<double>(n - 1));
    }
    return hasil;
}

std::vector<TitikGerak> _sd_profil_gerak(const std::vector<TitikGerak>& tabel, double Ls) {
    if (tabel.empty() || Ls <= tabel.front().first) return {};
    std::vector<TitikGerak> hasil{tabel.front()};
    for (std::size_t i = 0; i + 1 < tabel.size(); ++i) {
        const auto [z0, m0] = tabel[i];
        const auto [z1, m1] = tabel[i + 1];
        if (Ls > z1) {
            hasil.push_back(tabel[i + 1]);
        } else if (Ls == z1) {
            hasil.push_back(tabel[i + 1]);
            return hasil;
        } else {
            hasil.emplace_back(Ls, m0 + ((Ls - z0) * (m1 - m0)) / (z1 - z0));
            return hasil;
        }
    }
    return hasil;
}

}  // namespace kelvara::core::special
