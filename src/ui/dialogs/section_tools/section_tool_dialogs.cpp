/*
 * Connects the section editor's tool interface to the real dialogs. Each call passes its arguments
 * straight to one dialog function and turns that dialog's own result type into the interface's, so
 * the editor depends on neither. The class keeps no state between calls.
 */
#include "ui/dialogs/section_tools/section_tool_dialogs.h"

#include "ui/dialogs/rebar_calculator/rebar_calculator_dialog.h"
#include "ui/dialogs/rebar_matrix/rebar_matrix_dialog.h"
#include "ui/dialogs/stress_strain/stress_strain_dialog.h"

namespace kelvara::ui::dialogs::section_tools {

std::optional<RebarChoice> SectionToolDialogs::rebar_calculator(QWidget* parent, const core::Map& params,
                                                                std::string_view type_key, std::string_view units) {
    const auto chosen = rebar_calculator::choose_rebar(parent, params, type_key, units);
    if (!chosen) return std::nullopt;
    // Only these three values leave the calculator; a dismissed dialog has already returned
    // nullopt above, so chosen can be dereferenced here.
    return RebarChoice{chosen->bar_size, chosen->num_bars, chosen->bundle};
}

std::optional<RebarCombination> SectionToolDialogs::rebar_options(QWidget* parent, double gross_area,
                                                                  std::string_view units) {
    const auto chosen = rebar_matrix::choose_from_matrix(parent, gross_area, units);
    if (!chosen) return std::nullopt;
    return RebarCombination{chosen->bar_size, chosen->num_bars};
}

void SectionToolDialogs::stress_strain(QWidget* parent, const core::Section& section, std::string_view units) {
    stress_strain::show_stress_strain(parent, section, units);
}

// Each call creates a new object, shared by whoever holds the returned pointer.
std::shared_ptr<SectionTools> section_tool_dialogs() { return std::make_shared<SectionToolDialogs>(); }

}  // namespace kelvara::ui::dialogs::section_tools
