// The internal force drawn along the pile after a run, decided in one place
// for the 2D schematic and the 3D view: which quantity, which load cases
// (those that converged without an abort reason: one divergent case would
// set the common scale and flatten every other curve), their values, and
// the largest absolute value that sets the scale; and the caption.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPointF>
#include <QString>

#include "config/result_kinds.h"

namespace kelvara::core::runs {
struct LoadCaseResult;
}

class QGraphicsScene;

namespace kelvara::drawing::canvas {

// One drawn load case: its result, its position among the drawn cases (its
// colour and marker), and its nodes' depths (stored length unit, from the
// head) with the values beside them. A value that is no finite number is
// kept in its place; the diagrams leave such nodes out.
struct CaseSeries {
    const core::runs::LoadCaseResult* result = nullptr;
    int position = 0;
    std::vector<double> depth;
    std::vector<double> values;
};

struct ForceSeries {
    // The kind key as chosen (empty when no load case can be drawn).
    std::string kind;
    std::vector<CaseSeries> series;
    // The largest finite absolute value over all series.
    double maximum = 0.0;
    bool drawable() const { return !series.empty() && maximum > 0; }
};

// Whether a load case has a solution to draw at the scale of the others:
// converged without an abort reason. The last iterate of any other case
// may lie metres or millions off, and never sets a drawing's scale while
// a solved case can.
bool solved_case(const core::runs::LoadCaseResult& lc);

// The row of the result kinds drawn for that key: its solver array (the
// key), its caption title and unit quantity. "p" is the soil reaction's; a
// key the canvas does not draw along the pile takes the deflection's.
const config::ResultKind& force_kind(std::string_view key);

// The series of the first of `kinds` ("y" when none) over the drawable
// load cases of results (null: before a run).
ForceSeries force_series(const std::vector<core::runs::LoadCaseResult>* results, const std::vector<std::string>& kinds);

// The values of a result's array named `array`, as doubles; empty when the
// result has no such array. An element that is no number reads as NaN.
std::vector<double> result_array(const core::runs::LoadCaseResult& result, std::string_view array);
// The same without a copy where the solver keeps the array as doubles: the
// solver's own array, or `buffer` filled with the converted list.
const std::vector<double>& result_values(const core::runs::LoadCaseResult& result, std::string_view array,
                                         std::vector<double>& buffer);

// "<title> (<unit>) — max <maximum>  (visual x<scale>)", the unit that of
// the project's unit system.
QString force_caption(std::string_view kind, double maximum, double scale, std::string_view units_system);

// The nodes that carry markers on a curve of n nodes: every max(1, n / 18)-th.
int marker_stride(std::size_t n);

// The diagram on the 2D pile: the pile axis is the zero line, the largest
// value lies 0.2 × soil_w from it; px is scene units per stored length
// unit. Draws nothing when the series is not drawable.
void draw_force_diagram_2d(QGraphicsScene& scene, const ForceSeries& fs, double px, double pile_x, double pile_w,
                           double soil_w, std::string_view units_system);

}  // namespace kelvara::drawing::canvas
