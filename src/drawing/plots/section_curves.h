// Chart data of a section's bending law: curvature, moment and EI points
// from the same services the analysis uses, so that a chart shows the law
// the solver applies. Window-free and read-only: it never changes the
// section, and section_curve_series may take long for a fibre section (a
// moment-curvature sweep), so the window calls it on its background worker
// (ui/runs/background_worker.h), never on the window thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::drawing::plots {

struct SectionCurvePoint {
    double phi;  // curvature, 1/length
    double M;    // moment
    double EI;   // flexural stiffness
    bool operator==(const SectionCurvePoint&) const = default;
};

struct SectionCurveSeries {
    std::string label;
    std::vector<SectionCurvePoint> points;
    bool operator==(const SectionCurveSeries&) const = default;
};

// Whether the section can have an axial force-moment interaction diagram:
// the concrete, prestressed and steel fibre sections; never the elastic
// section with a moment capacity or the user's bending curves.
bool supports_interaction(const core::Section& section);

// The bending law of the section at the axial thrust (stored force unit) as
// one or two series in the stored units of the unit system ("SI" or "US"):
//  - user bending curves: one point per distinct positive knot curvature of
//    all thrust curves, the moment being the solver's interpolation at the
//    thrust;
//  - elastic with a moment capacity: the elastic-plastic law sampled to four
//    times the yield curvature (33 points), one series per end (" — top",
//    " — bottom") when the ends differ;
//  - fibre sections: the moment-curvature points of the fibre model;
//  - plain elastic sections and sections without a law: no series.
// The label is `label` when given and not empty, else the section's name.
// Invalid section data raise the services' errors (SectionError and the
// other invalid-value kinds); the caller reports them per section.
std::vector<SectionCurveSeries> section_curve_series(const core::Section& section, std::string_view units,
                                                     double axial = 0.0, bool ei_only = false,
                                                     const std::optional<std::string>& label = std::nullopt);

}  // namespace kelvara::drawing::plots
