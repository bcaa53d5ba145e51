// The moment-curvature sweep of a fibre section at one axial thrust, its
// curvature grids and step ladders, the nominal-moment fallback, the
// CALTRANS elastoplastic idealisation and the EI functions of a curve.
//
// Curvatures follow the units of the concrete law: "US" inches and rad/in,
// any other text metres and rad/m.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::moment_curvature {

// --- Grids and ladders ------------------------------------------------------------

namespace detail {
// Base curvature step: 1.25e-06 rad/in (its metric twin for other units),
// divided by the nearest whole number of 24 in in the depth unless composite.
double mphi_grid(std::string_view units, double h, bool composite = false);
// Step of the printed table rows (never the composite exception).
double mphi_table_grid(std::string_view units, double h);
// Curvatures of the table rows along the ladder up to the first row at or
// beyond phi_max; each row is one product k * grid.
std::vector<double> vorda_ladder(double grid, double phi_max, bool confined = false);
// The ladder with the step into row j taken once more after row j; the list
// unchanged unless 0 < j < size - 1.
std::vector<double> delayed_ladder(const std::vector<double>& phis, std::size_t j);
}  // namespace detail

// End strain of the sweep: the concrete's eps_term or the confined core's eps_cu.
double effective_eps_term(const FiberSection& sec, const Concrete& conc);

namespace detail {
// End-strain threshold of a cased section's table; -infinity for a ring of
// no area. IndexError for a section without steel tubes.
double casing_tail_limit(const FiberSection& sec, double P);
}  // namespace detail

// --- The sweep ------------------------------------------------------------------------

struct CurveOptions {
    double P = 0.0;
    int nslices = 100;
    int n_points = 40;
    double eps_comp_limit = 0.003;
    std::optional<double> eps_tens_limit;
    bool adjust_softening = true;
    std::optional<double> p_stop;  // none: P
};

struct MPhiCurve {
    std::vector<MPhiPoint> pts;
    double nominal_M = 0.0;
};

// The curve at thrust o.P and its nominal moment (where the extreme concrete
// compression strain reaches eps_comp_limit).
MPhiCurve mphi_curve(const FiberSection& sec, const Concrete& conc, const CurveOptions& o = {});

namespace detail {
// The largest converged, finite moment below 1e30 in magnitude; ValueError
// when there is none.
double fallback_nominal_moment(std::span<const MPhiPoint> pts);
}  // namespace detail

// --- CALTRANS idealisation ------------------------------------------------------------

struct Caltrans {
    double EI_el;
    double M_p;
    double phi_yi;
    double phi_u;
};
struct CaltransFit {
    Caltrans ideal;
    MPhiPoint anchor;
};
struct CaltransRow {
    double phi;
    double M;
    double EI;
};
struct CaltransTable {
    std::vector<CaltransRow> rows;  // four rows
    double M_p;
    double EI_el;
    double phi_yi;
    double phi_p;
};

namespace detail {
std::optional<CaltransFit> caltrans_fit(std::span<const MPhiPoint> pts, double eps_y,
                                             std::optional<double> ei_el_override = std::nullopt);
}  // namespace detail

std::optional<Caltrans> caltrans_idealize(std::span<const MPhiPoint> pts, double eps_y,
                                          std::optional<double> ei_el_override = std::nullopt);
std::optional<CaltransTable> caltrans_rows(std::span<const MPhiPoint> pts, double eps_y,
                                           std::optional<double> ei_el_override = std::nullopt);

// --- EI functions -----------------------------------------------------------------------

// EI(phi) of a curve: the moment interpolated in curvature, over |phi|. With
// points of positive curvature it is a evaluators::TableEIFunction (the table the
// EI updater reads); without, a constant (ei_uncracked, or 1.0 when it is
// none or zero).
soil_profile::EiFunctionPtr ei_of_curvature(std::span<const MPhiPoint> pts,
                                      std::optional<double> ei_uncracked = std::nullopt);
// EI(M): the stored EI interpolated in moment.
std::function<double(double)> ei_of_moment(std::span<const MPhiPoint> pts,
                                           std::optional<double> gross_ei = std::nullopt);

}  // namespace kelvara::core::moment_curvature
