/*
 * Maps the name of an elastic outline to the dimension fields it uses and to the bottom-end fields
 * it has no use for. Both lookups return spans over constant arrays with static storage, so the
 * views stay valid for the whole run and callers need not copy them.
 */
#include "ui/dialogs/section_editor/editor_tables.h"

namespace kelvara::ui::dialogs::section_editor {

namespace {

constexpr std::array<std::string_view, 1> ROUND_DIMS = {"diameter"};
constexpr std::array<std::string_view, 2> RECT_DIMS = {"width", "depth"};
constexpr std::array<std::string_view, 2> PIPE_DIMS = {"diameter", "wall_thickness"};
constexpr std::array<std::string_view, 4> H_DIMS = {"web_thickness", "flange_thickness", "width", "depth"};
constexpr std::array<std::string_view, 2> POLE_DIMS = {"struct_diameter", "diameter"};
constexpr std::array<std::string_view, 7> C_DIMS = {"flange_thickness", "width",         "depth",        "stiffener_length",
                                                    "stiffener_thickness", "web_thickness", "corner_radius"};
constexpr std::array<std::string_view, 5> BOX_DIMS = {"flange_thickness", "width", "depth", "web_thickness",
                                                      "corner_radius"};
constexpr std::array<std::string_view, 1> POLE_BOTTOM = {"diameter_bottom"};

}  // namespace

std::span<const std::string_view> shape_dimension_fields(std::string_view shape) {
    if (shape == "rectangular") return RECT_DIMS;
    if (shape == "pipe") return PIPE_DIMS;
    // The T outline shares the plate dimensions of the H outlines: web, flange, width and depth.
    if (shape == "h_strong" || shape == "h_weak" || shape == "aisc_strong" || shape == "aisc_weak" ||
        shape == "t_weak")
        return H_DIMS;
    if (shape == "embedded_pole") return POLE_DIMS;
    if (shape == "c_strong") return C_DIMS;
    if (shape == "box") return BOX_DIMS;
    // Reached by "circular", "general" and every unknown name.
    return ROUND_DIMS;
}

std::span<const std::string_view> bottom_fields_not_used(std::string_view shape) {
    // A prismatic outline drops all seven bottom fields, while the pole drops only diameter_bottom
    // and so keeps struct_diameter_bottom.
    if (is_one_of(PRISMATIC_SHAPES, shape)) return BOTTOM_FIELDS;
    if (shape == "embedded_pole") return POLE_BOTTOM;
    return {};
}

}  // namespace kelvara::ui::dialogs::section_editor
