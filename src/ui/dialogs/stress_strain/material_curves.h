// The point lists of the stress-strain viewer: the textbook curves drawn
// from bare strengths, the very material laws the moment-curvature analysis
// builds for a section, and the sampling of a law on an even strain grid;
// and what the viewer shows for one material of one section (curves, axis
// bounds, caption and the note on a failed material build). Window-free.
//
// Strains are dimensionless, compression positive; stresses are in the
// unit of the strengths given (kPa in SI projects, psi in US ones).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/moment_curvature/records.h"
#include "core/project/records.h"

namespace kelvara::ui::dialogs::stress_strain {

using CurvePoints = std::vector<std::pair<double, double>>;

// A textbook curve: its points, its end strain and its peak (or yield) stress.
struct SimpleCurve {
    CurvePoints points;
    double end_strain = 0.0;
    double peak_stress = 0.0;
};

// Hognestad's parabola without confinement: 41 points to 0.0038, peak
// strain 0.002, a straight fall to 0.85 fc; negative stresses become 0.
SimpleCurve concrete_curve(double fc);
// Elastic-perfectly-plastic: (0,0), (eps_y, fy), (max(0.05, 1.2 eps_y), fy);
// a zero Es takes the yield strain 0.002.
SimpleCurve steel_curve(double fy, double Es);

// The laws the moment-curvature analysis builds for a section.
struct AnalysisMaterials {
    std::shared_ptr<const core::moment_curvature::Concrete> concrete;
    std::shared_ptr<const core::moment_curvature::Steel> steel;    // bars; null for strands
    std::shared_ptr<const core::moment_curvature::Strand> strand;  // strands; null for bars
    std::shared_ptr<const core::moment_curvature::Concrete> confined;  // the confined core, or null
};

// The materials, or none: no section, or a section type without a fibre
// model (no error then), or a build that failed (error holds the error's
// kind name, ": " and its message, for the viewer to show beside the
// textbook curve).
struct MaterialLookup {
    std::optional<AnalysisMaterials> materials;
    std::optional<std::string> error;
};
MaterialLookup analysis_materials(const core::Section* section, std::string_view units);

// n + 1 points (strain, max(0, stress(strain))) from 0 to end, strain
// end * i / n. Errors of stress reach the caller.
CurvePoints sample(const std::function<double(double)>& stress, double end, int n = 80);

// The fallback strengths: a parameter present, finite and non-zero, else
// the default of the unit system (US: 4000 psi, 60000 psi, 29000000 psi;
// any other system: 30000 kPa, 414000 kPa, 200000000 kPa).
double fallback_fc(const core::Map& params, std::string_view units);
double fallback_fy(const core::Map& params, std::string_view units);
double fallback_es(const core::Map& params, std::string_view units);

inline constexpr const char* CONFINED_CURVE_NAME = "Confined core (Mander)";
inline constexpr const char* UNCONFINED_CURVE_NAME = "Unconfined (Hognestad)";

// What the viewer draws for the material "concrete" or "steel".
struct ViewerPlot {
    CurvePoints main;
    std::vector<std::pair<QString, CurvePoints>> extra;  // the confined core, when drawn
    double strain_bound = 0.0;
    double stress_bound = 0.0;
    QString caption;
    // Set when the section's own materials could not be built and the
    // textbook curve stands in: why, in one line.
    QString note;
};
ViewerPlot viewer_plot(const core::Map& params, std::string_view units, const core::Section* section,
                       std::string_view material);

}  // namespace kelvara::ui::dialogs::stress_strain
