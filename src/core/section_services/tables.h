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

struct DisplayPoint {
    double phi;
    double M;
    double EI;
    bool operator==(const DisplayPoint&) const = default;
};
using DisplayPointList = std::vector<DisplayPoint>;

// The points the charts show, as the analysis builds the curve; none for a
// section without a moment-curvature model, a prestressed section without
// compressive capacity, a steel thrust the steel builder refuses, or a
// concrete sweep that fails. Cancellation by the user propagates.
std::optional<DisplayPointList> mphi_points(const Section& section, std::string_view units, double P = 0.0,
                                       std::optional<int> nslices = std::nullopt, bool ei_only = false);
struct ProfilePoint {
    double phi;
    double M;
    double EI;
    double c;
    double eps;  // printed compression strain (precompression included)
};
struct MphiProfileData {
    std::vector<ProfilePoint> pts;
    double eps_stop;
};
// The same curve with depths and printed strains; uncached, nothing caught.
std::optional<MphiProfileData> mphi_profile(const Section& section, std::string_view units, double P = 0.0,
                                       std::optional<int> nslices = std::nullopt, bool ei_only = false);

// --- Printed table ------------------------------------------------------------------

struct MphiTableRow {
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
    bool operator==(const MphiTableRow&) const = default;
};

struct CaltransBlock {
    std::vector<mc::CaltransRow> rows;
    double Mp = 0.0;
    double phi_yi = 0.0;
    double phi_p = 0.0;
    std::optional<double> Icr;
};

struct MphiTable {
    std::vector<MphiTableRow> rows;
    bool confined = false;
    bool steel = false;
    std::optional<double> Mn;
    std::optional<double> eps_c_Mn;
    std::optional<double> eps_t_Mn;
    std::optional<CaltransBlock> caltrans;
};

std::optional<MphiTable> mphi_table(const Section& section, std::string_view units, double P = 0.0,
                                    std::optional<int> nslices = std::nullopt, bool ei_only = false);

namespace detail {

// (eps_c_Mn, eps_t_Mn) of a concrete curve: from the casing point when
// given, else interpolated where the printed strain reaches 0.003, else at
// the converged point whose moment is closest to nomM (none when nomM is 0).
std::pair<std::optional<double>, std::optional<double>> mn_strains(const std::vector<mc::MPhiPoint>& pts,
                                                                    const std::vector<MphiTableRow>& rows, double nomM,
                                                                    double eps_pc,
                                                                    std::optional<std::size_t> casing_point_index);
}  // namespace detail

// --- Run messages ---------------------------------------------------------------------

namespace detail {
// The flags (C, Y, T, Z in that order) of one concrete-section row.
// `steel` is the fibre builder's bar law (none for strands).
std::string run_msg(const mc::FiberSection& sec, const mc::Concrete& conc, const mc::Steel* steel,
                     const mc::MPhiPoint& pt, double printed_eps_c, double P = 0.0, std::string_view units = "US");
// Latches C, Y and T down the column and keeps Z on the last row alone.
std::vector<MphiTableRow>& latch_msg(std::vector<MphiTableRow>& rows);
}  // namespace detail

// --- Display-result cache --------------------------------------------------------------

using DisplayResult = std::variant<std::optional<DisplayPointList>, std::optional<MphiTable>>;

namespace detail {

// The result of `compute`, or a copy of an earlier equal request's result.
template <class T>
T cached_by_content(std::string_view kind_code, const Section& section, std::string_view units, double P,
                 std::string_view extra_chars, const std::function<T()>& compute);
}  // namespace detail

// The discriminator (slice count, EI-only flag) of the display cache.
std::string display_discriminator(std::optional<int> nslices, bool ei_only);

}  // namespace kelvara::core::section_services
