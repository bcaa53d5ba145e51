// The nine results a run draws against depth, in chart order: the window's
// result diagram, the report's result charts and the diagram along the pile
// on the canvas are drawn from this one table, so all of them name, measure
// and colour a result alike.
#pragma once

#include <array>
#include <string_view>

namespace kelvara::config {

struct ResultKind {
    std::string_view key;    // also the name of the solver result's array
    std::string_view title;
    std::string_view unit;   // unit quantity key; empty for the slope
    std::string_view color;
    // The short title of the diagram drawn along the pile on the canvas,
    // where the panel titles would crowd the pile; empty for a kind the
    // canvas does not draw there.
    std::string_view caption = {};
};

inline constexpr std::array<ResultKind, 9> RESULT_KINDS = {{
    {"y", "Lateral Deflection", "length", "#0A4D8C", "Deflection"},
    {"moment", "Bending Moment", "moment", "#B5462E", "Moment"},
    {"shear", "Shear Force", "force", "#2E7D52", "Shear"},
    {"soil_p", "Soil Reaction p", "p", "#C8821A", "Soil reaction"},
    {"slope", "Slope", "", "#7A4FB5", "Slope"},
    {"stress", "Total Stress", "stress", "#1873CF", "Total stress"},
    {"es", "Soil Modulus Es", "stress", "#556677", "Soil modulus Es"},
    {"ei", "Mobilized Pile EI", "ei", "#2F6F4F", ""},
    {"curvature", "Curvature", "curvature", "#8A5A2B", "Curvature"},
}};

}  // namespace kelvara::config
