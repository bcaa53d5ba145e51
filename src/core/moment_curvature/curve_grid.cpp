// Curvature grids, step ladders, end strains and the nominal-moment fallback.
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/moment_curvature/pyops.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

namespace {

constexpr double LANGKAH_US = 1.25e-06;
constexpr double LANGKAH_SI = 4.9212598425196856e-05;  // 1.25e-06 / 0.0254

template <std::size_t N>
std::vector<double> tangga(const std::array<std::pair<int, int>, N>& pasangan, int ekor, double grid,
                           double phi_max) {
    std::vector<double> phis;
    long long k = 0;
    for (const auto& [kali, jumlah] : pasangan) {
        for (int i = 0; i < jumlah; ++i) {
            k += kali;
            phis.push_back(static_cast<double>(k) * grid);
            if (phis.back() >= phi_max) return phis;
        }
    }
    while (phis.back() < phi_max) {
        k += ekor;
        phis.push_back(static_cast<double>(k) * grid);
    }
    return phis;
}

}  // namespace

double _mphi_grid(std::string_view units, double h, bool composite) {
    const bool us = units == "US";
    const double langkah = us ? LANGKAH_US : LANGKAH_SI;
    if (composite) return langkah;
    const double h_in = us ? h : h / 0.0254;
    const double q = h_in / 24.0 + 0.5 + 1e-07;
    long long n = !std::isfinite(q) ? 1 : q >= 1e18 ? 1000000000000000000LL : static_cast<long long>(q);
    if (n < 1) n = 1;
    return langkah / static_cast<double>(n);
}

double _mphi_grid_tabel(std::string_view units, double h) { return _mphi_grid(units, h, false); }

std::vector<double> _tangga_vorda(double grid, double phi_max, bool confined) {
    if (confined) return tangga(_TANGGA_CONFINED, _TANGGA_CONFINED_EKOR, grid, phi_max);
    return tangga(_TANGGA, _TANGGA_EKOR, grid, phi_max);
}

std::vector<double> _tangga_tunda(const std::vector<double>& phis, std::size_t j) {
    if (!(0 < j && j + 1 < phis.size())) return phis;
    std::vector<double> langkah;
    langkah.push_back(phis[j] - phis[j - 1]);
    for (std::size_t d = j; d + 1 < phis.size(); ++d) langkah.push_back(phis[d + 1] - phis[d]);
    std::vector<double> baru(phis.begin(), phis.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    for (double s : langkah) baru.push_back(baru.back() + s);
    return baru;
}

double _eps_term_eff(const FiberSection& sec, const Concrete& conc) {
    const double kekang = sec.confined_conc ? sec.confined_conc->eps_cu : 0.0;
    return py_max(conc.eps_term, kekang);
}

double _batas_ekor_casing(const FiberSection& sec, double P) {
    if (sec.steel_tubes.empty()) throw IndexError("list index out of range");
    const SteelTube& ring = sec.steel_tubes.front();
    std::vector<double> suku;
    for (const Lingkaran& l : ring.width._lingkaran) suku.push_back(l.bobot * std::numbers::pi * l.jari * l.jari);
    const double A = jumlah_neumaier(suku);
    if (A <= 0.0) return -std::numeric_limits<double>::infinity();
    if (!ring.steel) throw ValueError("A steel tube of the fibre section has no steel.");
    return casing_lanjut_ey() * ring.steel->eps_y - P / (A * ring.steel->Es);
}

double _fallback_nominal(std::span<const MPhiPoint> pts) {
    bool ada = false;
    double terbesar = 0.0;
    for (const MPhiPoint& p : pts) {
        if (!p.converged || !std::isfinite(p.M) || !(std::fabs(p.M) < 1e30)) continue;
        if (!ada || p.M > terbesar) terbesar = p.M;
        ada = true;
    }
    if (!ada)
        throw ValueError(
            "M-phi failed: axial equilibrium did not converge at any curvature (axial thrust likely beyond the "
            "section's structural capacity).");
    return terbesar;
}

}  // namespace kelvara::core::moment_curvature
