// The section editor's three tools as the program's own dialogs: the rebar
// calculator, the rebar size and count matrix and the stress-strain viewer,
// each run modally over the editor and answering only after it was
// accepted.
#pragma once

#include <memory>

#include "ui/dialogs/section_tools/section_tools.h"

namespace kelvara::ui::dialogs::section_tools {

class SectionToolDialogs : public SectionTools {
public:
    std::optional<RebarChoice> rebar_calculator(QWidget* parent, const core::Map& params, std::string_view type_key,
                                                std::string_view units) override;
    std::optional<RebarCombination> rebar_options(QWidget* parent, double gross_area,
                                                  std::string_view units) override;
    void stress_strain(QWidget* parent, const core::Section& section, std::string_view units) override;
};

std::shared_ptr<SectionTools> section_tool_dialogs();

}  // namespace kelvara::ui::dialogs::section_tools
