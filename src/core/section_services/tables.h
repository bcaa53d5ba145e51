// The displayed and printed moment-curvature results of a section: the
// points of the charts, the profile view, the printed table with its
// run-message column, and the display-result cache behind them.
//
// Every result is the caller's own: the cache hands out copies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/moment_curvature/records.h"
#include "core/moment_curvature/sweep.h"
#include "core/project/records.h"
#include "core/section_services/mphi_cache.h"

namespace kelvara::core::section_services {

namespace mc = moment_curvature;

// --- Chart points and profile -------------------------------------------------------

struct TitikTampil {
    double phi;
    double M;
    double EI;
    bool operator==(const TitikTampil&) const = default;
};
using DaftarTitik = std::vector<TitikTampil>;

// The points the charts show, as the analysis builds the curve; none for a
// section without a moment-curvature model, a prestressed section without
// compressive capacity, a steel thrust the steel builder refuses, or a
// concrete sweep that fails. Cancellation by the user propagates.
std::optional<DaftarTitik> mphi_points(const Section& section, std::string_view units, double P = 0.0,
                                       std::optional<int> nslices = std::nullopt, bool ei_only = false);
std::optional<DaftarTitik> _mphi_points_hitung(const Section& section, std::string_view units, double P = 0.0,
                                               std::optional<int> nslices = std::nullopt, bool ei_only = false);

struct TitikProfil {
    double phi;
    double M;
    double EI;
    double c;
    double eps;  // printed compression strain (precompression included)
};
struct ProfilMphi {
    std::vector<TitikProfil> pts;
    double eps_stop;
};
// The same curve with depths and printed strains; uncached, nothing caught.
std::optional<ProfilMphi> mphi_profile(const Section& section, std::string_view units, double P = 0.0,
                                       std::optional<int> nslices = std::nullopt, bool ei_only = false);

// --- Printed table ------------------------------------------------------------------

struct BarisTabel {
    double phi = 0.0;
    double M = 0.0;
    double EI = 0.0;
    double c = 0.0;
    double eps_c = 0.0;
    double eps_t = 0.0;
    std::optional<double> sig_conf;  // none on a steel section
    std::optional<double> sig_c;     // none on a steel section
    double sig_s = 0.0;
    std::string msg;
    bool operator==(const BarisTabel&) const = default;
};

struct BlokCaltrans {
    std::vector<mc::BarisCaltrans> rows;
    double Mp = 0.0;
    double phi_yi = 0.0;
    double phi_p = 0.0;
    std::optional<double> Icr;
};

struct TabelMphi {
    std::vector<BarisTabel> rows;
    bool confined = false;
    bool steel = false;
    std::optional<double> Mn;
    std::optional<double> eps_c_Mn;
    std::optional<double> eps_t_Mn;
    std::optional<BlokCaltrans> caltrans;
};

std::optional<TabelMphi> mphi_table(const Section& section, std::string_view units, double P = 0.0,
                                    std::optional<int> nslices = std::nullopt, bool ei_only = false);
std::optional<TabelMphi> _mphi_table_hitung(const Section& section, std::string_view units, double P = 0.0,
                                            std::optional<int> nslices = std::nullopt, bool ei_only = false);

// (eps_c_Mn, eps_t_Mn) of a concrete curve: from the casing point when
// given, else interpolated where the printed strain reaches 0.003, else at
// the converged point whose moment is closest to nomM (none when nomM is 0).
std::pair<std::optional<double>, std::optional<double>> _regangan_mn(const std::vector<mc::MPhiPoint>& pts,
                                                                    const std::vector<BarisTabel>& rows, double nomM,
                                                                    double eps_pc,
                                                                    std::optional<std::size_t> titik_casing);

// --- Run messages ---------------------------------------------------------------------

// The flags (C, Y, T, Z in that order) of one concrete-section row.
// `steel` is the fibre builder's bar law (none for strands).
std::string _run_msg(const mc::FiberSection& sec, const mc::Concrete& conc, const mc::Steel* steel,
                     const mc::MPhiPoint& pt, double eps_c_cetak, double P = 0.0, std::string_view units = "US");
// Latches C, Y and T down the column and keeps Z on the last row alone.
std::vector<BarisTabel>& _latch_msg(std::vector<BarisTabel>& rows);

// --- Display-result cache --------------------------------------------------------------

using HasilTampil = std::variant<std::optional<DaftarTitik>, std::optional<TabelMphi>>;
CacheLru<HasilTampil>& _hasil_cache();

// The result of `hitung`, or a copy of an earlier equal request's result.
template <class T>
T _dgn_cache_isi(std::string_view jenis, const Section& section, std::string_view units, double P,
                 std::string_view tambahan, const std::function<T()>& hitung);

// The discriminator (slice count, EI-only flag) of the display cache.
std::string tambahan_tampil(std::optional<int> nslices, bool ei_only);

}  // namespace kelvara::core::section_services
