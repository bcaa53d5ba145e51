// The nine results a run draws against depth, in chart order: the window's
// result diagram and the report's result charts are drawn from this one
// table, so both name, measure and colour a result alike.
#pragma once

#include <array>
#include <string_view>

namespace kelvara::config {

struct ResultKind {
    std::string_view key;    // also the name of the solver result's array
    std::string_view title;
    std::string_view unit;   // unit quantity key; empty for the slope
    std::string_view color;
};

inline constexpr std::array<ResultKind, 9> RESULT_KINDS = {{
    {"y", "Lateral Deflection", "length", "#0A4D8C"},
    {"moment", "Bending Moment", "moment", "#B5462E"},
    {"shear", "Shear Force", "force", "#2E7D52"},
    {"soil_p", "Soil Reaction p", "p", "#C8821A"},
    {"slope", "Slope", "", "#7A4FB5"},
    {"stress", "Total Stress", "stress", "#1873CF"},
    {"es", "Soil Modulus Es", "stress", "#556677"},
    {"ei", "Mobilized Pile EI", "ei", "#2F6F4F"},
    {"curvature", "Curvature", "curvature", "#8A5A2B"},
}};

}  // namespace kelvara::config
