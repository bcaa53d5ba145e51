#include "core/special/lrfd_ranges.h"

#include <cmath>
#include <limits>

#include "core/base/lenient.h"

namespace kelvara::core::special {

std::vector<RentangPenampang> _lrfd_rentang_penampang(const Project& proj, std::string_view /*units*/) {
    std::vector<RentangPenampang> hasil;
    double z = 0.0;
    for (const Section& s : proj.sections) {
        const double L = num_or(s.params, "length", 0.0);
        hasil.emplace_back(z, L > 0.0 ? z + L : std::numeric_limits<double>::infinity());
        z = z + L;
    }
    return hasil;
}

std::pair<double, double> _lrfd_maks_di_rentang(const analysis::LoadCaseResult& res, double za, double zb,
                                                bool pertama) {
    const solver::SolveResult& s = res.solve;
    bool ada = false;
    double mmax = 0.0, vmax = 0.0;
    for (std::size_t i = 0; i < s.depth.size(); ++i) {
        const double d = s.depth[i];
        const bool masuk = pertama ? (za - 1e-9 <= d && d <= zb + 1e-9) : (za + 1e-9 < d && d <= zb + 1e-9);
        if (!masuk) continue;
        const double m = std::fabs(s.moment.at(i));
        const double v = std::fabs(s.shear.at(i));
        if (!ada || m > mmax) mmax = m;
        if (!ada || v > vmax) vmax = v;
        ada = true;
    }
    if (!ada) return {std::fabs(res.max_moment), std::fabs(res.max_shear)};
    return {mmax, vmax};
}

}  // namespace kelvara::core::special
