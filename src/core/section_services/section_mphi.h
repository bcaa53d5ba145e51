// The EI function of a nonlinear section for the analysis, the cached
// points of a concrete fibre curve, the casing nominal-moment rule and the
// elastoplastic (CALTRANS) idealisation's inputs and plateau.
//
// Base units throughout (SI m, kN, kPa, kN·m; US in, lbs, psi, lb·in);
// thrusts compression positive.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fiber_builders/model.h"
#include "core/model/mphi_service.h"
#include "core/moment_curvature/records.h"
#include "core/project/records.h"
#include "core/section_services/mphi_points.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::section_services {

namespace mc = moment_curvature;

// (EI function, nominal moment, gross EI) of a section at a thrust. The EI
// function of a curve with points of positive curvature is an
// evaluators::TableEIFunction carrying its curve tables.
struct SectionMphiResult {
    soil_profile::EiFunctionPtr ei;
    double Mn = 0.0;
    double ei_gross = 0.0;
};
// Null: the section has no fibre model. A cached result is shared by every
// caller; nobody changes it.
using SectionMphiResultPtr = std::shared_ptr<const SectionMphiResult>;

SectionMphiResultPtr build_section_mphi(const Section& section, std::string_view units, double P,
                                 std::optional<int> nslices = std::nullopt);

namespace detail {

// (nominal moment, index of the point it was read from or none).
std::pair<double, std::optional<std::size_t>> casing_mn(const Section& section, const std::vector<mc::MPhiPoint>& pts,
                                                         double nomM);
}  // namespace detail

// --- Elastoplastic idealisation -------------------------------------------------

namespace detail {
// Ec·Ig + max(0, Es − Ec)·ΣA·y² of a section.
double uncracked_transformed_ei(const mc::FiberSection& sec, const Section& section, std::string_view units);
// The points that enter the fit: up to and including the first point whose
// compression strain reaches the sweep's end strain (all when none does).
std::vector<mc::MPhiPoint> caltrans_fit_points(const std::vector<mc::MPhiPoint>& pts, const mc::FiberSection& sec,
                                         const mc::Concrete& conc);
}  // namespace detail

// The elastic stiffness the fit must use, or none.
std::optional<double> ei_el_caltrans(const mc::FiberSection& sec, const mc::Concrete& conc,
                                     const std::vector<mc::MPhiPoint>& pts, const Section& section,
                                     std::string_view units);
// The plateau moment of the section at thrust P, or none when the section
// does not ask for the idealisation or none can be formed.
std::optional<double> caltrans_plateau(const Section& section, std::string_view units, double P,
                                       std::optional<int> nslices = std::nullopt);

// Yield strain of a fibre model's reinforcement: the bars' eps_y, 0.002 for
// strands (or a zero eps_y).
double eps_y_model(const fiber_builders::FiberModel& fib);

// The section EI builder that model building takes (model::BuildOptions::
// section_ei): build_section_mphi's triple, none where it gives no result.
std::optional<model::MphiResult> section_ei_for_model(const Section& section, std::string_view units, double P);

}  // namespace kelvara::core::section_services
