// The window's visual vocabulary: one light palette of named colours, the
// step navigation's labels and icons, the colours of drawings and charts,
// font lists and the heights every field, button and table row shares.
// Everything here is fixed before the first window exists.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include <QString>
#include <Qt>

namespace kelvara::drawing::common {

// Key to colour text "#RRGGBB".
using Palette = std::map<std::string, std::string, std::less<>>;

// The one palette of the program.
const Palette& light_palette();

// --- Step navigation ----------------------------------------------------------

inline constexpr int STEP_COUNT = 15;

// Icon tints by step category.
inline constexpr std::string_view ICON_COLOR_GEOMETRY = "#1366B0";
inline constexpr std::string_view ICON_COLOR_MATERIALS = "#A8732B";
inline constexpr std::string_view ICON_COLOR_STRUCTURE = "#0E8A9A";
inline constexpr std::string_view ICON_COLOR_LOADS = "#C25B33";
inline constexpr std::string_view ICON_COLOR_ANALYSIS = "#7A5AA8";

inline constexpr std::array<std::string_view, STEP_COUNT> STEP_LABELS = {
    "Project Information", "Program Options",  "Pile Sections", "Geometry",
    "Soil Parameters",     "Assign",           "Slope & Batter", "p-y Modifiers",
    "Tip & Side Resistance", "Output Depths",  "Loading",        "Load Test",
    "LRFD",                "Analysis",         "Results / Graphics",
};

inline constexpr std::array<std::string_view, STEP_COUNT> STEP_ICONS = {
    "info",   "settings",           "columns-3",     "layers",        "flask-conical",
    "square-stack", "mountain",     "sliders-horizontal", "anchor",   "move-vertical",
    "weight", "scan",               "shield-check",  "play",          "chart-spline",
};

inline constexpr std::array<std::string_view, STEP_COUNT> STEP_ICON_COLORS = {
    ICON_COLOR_GEOMETRY,  ICON_COLOR_ANALYSIS,  ICON_COLOR_STRUCTURE, ICON_COLOR_GEOMETRY,
    ICON_COLOR_MATERIALS, ICON_COLOR_MATERIALS, ICON_COLOR_GEOMETRY,  ICON_COLOR_LOADS,
    ICON_COLOR_STRUCTURE, ICON_COLOR_ANALYSIS,  ICON_COLOR_LOADS,     ICON_COLOR_LOADS,
    ICON_COLOR_ANALYSIS,  ICON_COLOR_ANALYSIS,  ICON_COLOR_ANALYSIS,
};

// --- Drawing colours ------------------------------------------------------------

inline constexpr std::string_view C_PILE = "#0A4D8C";
inline constexpr std::string_view C_CONCRETE = "#D3D3D3";
inline constexpr std::string_view C_CONCRETE_LINE = "#111111";
inline constexpr std::string_view C_REBAR = "#8B1A1A";
inline constexpr std::string_view C_REBAR_LINE = "#4E0F0F";
inline constexpr std::string_view C_STIRRUP = "#3F4A52";
inline constexpr std::string_view C_STEEL = "#7F8B8F";
inline constexpr std::string_view C_VOID = "#EDEFF1";
inline constexpr std::string_view C_DIMENSION = "#4A5963";
inline constexpr std::string_view C_HOVER = "#BBD8F2";
inline constexpr std::string_view C_HOVER_LINE = "#1F6FB5";
inline constexpr std::string_view C_PYCURVE = "#C25B33";
inline constexpr std::string_view C_WARN = "#8A5300";

// The colour cycle of chart series.
inline constexpr std::array<std::string_view, 6> SERIES_COLORS = {
    "#0A4D8C", "#B5462E", "#2E7D52", "#C8821A", "#7A4FB5", "#1873CF",
};

// Soil material colours by position; the first is the colour every soil
// material had by default in earlier projects.
inline constexpr std::array<std::string_view, 10> SOIL_CHIPS = {
    "#E7C66B", "#C9A24B", "#9FB87A", "#7FA0B5", "#B58C6A",
    "#8FA8C2", "#C2B280", "#A0816A", "#6FA8A0", "#B0A0C0",
};

// --- Fonts and sizes --------------------------------------------------------------

// Font-family lists as stylesheet text; the Windows families come first and
// fontconfig substitutes the next one that exists.
inline constexpr std::string_view FONT_UI =
    R"("Segoe UI", "Inter", "Roboto", "Helvetica Neue", Arial, sans-serif)";
inline constexpr std::string_view FONT_MONO =
    R"("Consolas", "JetBrains Mono", "DejaVu Sans Mono", "Courier New", monospace)";
// Point size of the canvas's axis and ruler lettering.
inline constexpr int FS_AXIS = 9;

// Height of a one-line field, a combo box and a push button.
inline constexpr int FIELD_H = 23;
// Content heights that give FIELD_H once the sheet's padding and border are added.
inline constexpr int FIELD_CONTENT_H = FIELD_H - 4;
inline constexpr int BTN_CONTENT_H = FIELD_H - 6;
inline constexpr int ROW_H_DATA = 28;
inline constexpr int ROW_H_INFO = 25;
inline constexpr int RULER_TOP = 20;
inline constexpr int RULER_LEFT = 46;

// The item-data role under which a table cell keeps the text of its input error.
inline constexpr int CELL_ERROR_ROLE = Qt::UserRole + 73;

// The display colour of soil material number index: its own colour when it
// has one; an empty colour or the old default "#E7C66B" (any letter case)
// means automatic and takes the chip at index modulo the chip count.
QString soil_color(std::string_view color, long long index);

}  // namespace kelvara::drawing::common
