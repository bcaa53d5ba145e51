// The interaction diagrams of the axial-thrust dialog: which sections take
// part, the thrusts each is asked at, the nominal (or factored) moment at
// every thrust with the thrusts a section cannot carry kept as such, and
// the table, plot series and view the dialog shows of them. Window-free:
// compute_diagrams is what the background worker runs.
//
// Thrusts given as forces are resolved once, against the first section's
// nominal axial capacity, and asked of every section; thrusts given as
// factors of capacity are resolved against each section's own capacity,
// so that every section is asked at its own fractions of capacity.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/project/records.h"

namespace kelvara::ui::dialogs::axial_thrust {

// What can stop a computation before it starts, as the warnings say it.
inline constexpr const char* NO_THRUST_TEXT = "Enter at least one axial thrust value.";
inline constexpr const char* NO_SECTION_TEXT =
    "Interaction requires an RC, prestressed, or steel-fiber section. Prescribed bending curves do not define "
    "nominal axial capacity.";
inline constexpr const char* OUTSIDE_CAPACITY_TEXT =
    "Every axial thrust value lies outside the nominal axial capacity of the section, so no point of the "
    "interaction diagram can be computed.";
inline constexpr const char* NO_FACTOR_TEXT =
    "No resistance factor is available. Tick \u201cEstimate Resistance Factors and Shear Capacity\u201d on the "
    "section to compute the factored diagram.";
inline constexpr const char* NO_FACTOR_TIP = "No resistance factor / capacity available";
inline constexpr const char* NOT_CARRIED_TEXT = "not carried";
inline constexpr const char* NOT_LISTED_TIP =
    "Not a thrust of this section: factors of capacity give each section thrusts of its own.";

// One section's part in a computation: the section, its shown name and the
// thrusts (base force unit, ascending) it is asked at.
struct InteractionSection {
    core::Section section;
    std::string name;
    std::vector<double> thrusts;
};

struct InteractionRequest {
    std::string units;
    bool factored = false;
    std::vector<InteractionSection> sections;
};

// The request for the project's list and sections, or the warning text
// that stops it. Errors of the section data while resolving reach the caller.
struct PreparedRequest {
    std::optional<InteractionRequest> request;
    std::optional<QString> warning;
};
PreparedRequest prepare_request(const core::Project& proj, bool factored);

// One point of a diagram: the thrust, and either the moment (with the
// resistance factor of a factored diagram, when there is one) or the
// reason the section does not carry the thrust.
struct DiagramPoint {
    double P = 0.0;
    bool carried = true;
    std::string refusal;  // the capacity message when not carried
    double Mn = 0.0;
    std::optional<double> phi;
};

struct SectionDiagram {
    std::string name;
    std::vector<DiagramPoint> points;
};

// One diagram per section, one point per thrust of the section. Testing
// the cancel request between points; Cancelled and the errors of invalid
// section data reach the caller.
std::vector<SectionDiagram> compute_diagrams(const InteractionRequest& request);

// The table: headers with their tooltips, and rows of (text, tooltip)
// cells, one row per distinct thrust of all sections, ascending.
struct TableCell {
    QString text;
    QString tooltip;
};
struct InteractionTable {
    QStringList headers;
    QStringList header_tips;
    std::vector<std::vector<TableCell>> rows;
};
InteractionTable interaction_table(const InteractionRequest& request, const std::vector<SectionDiagram>& diagrams);

// The plot's diagrams in display units: (P, M) nominal or (φP, φMn)
// factored; a point without a value is (NaN, NaN).
std::vector<std::vector<std::pair<double, double>>> plot_diagrams(const InteractionRequest& request,
                                                                  const std::vector<SectionDiagram>& diagrams);
// Whether any carried point of a factored computation has a factor.
bool any_resistance_factor(const std::vector<SectionDiagram>& diagrams);

// The view that fits (M, P) points: 0 to 1.06 × the largest finite M (1.0
// when that is 0), and the finite P range widened to hold 0, padded by 6 %.
struct FitView {
    double m_hi = 0.0;
    double p_lo = 0.0;
    double p_hi = 0.0;
};
std::optional<FitView> fit_view(const std::vector<std::pair<double, double>>& mp_points);

}  // namespace kelvara::ui::dialogs::axial_thrust
