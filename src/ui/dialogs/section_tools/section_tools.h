// The three tools the section editor opens from its tabs: the rebar
// calculator of circular concrete sections, the matrix of bar sizes against
// numbers of bars, and the stress-strain viewer. Each runs modally over the
// editor and only answers; the editor writes a choice into its section
// itself. Every tool works on its own copy of what it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/project/records.h"

class QWidget;

namespace kelvara::ui::dialogs::section_tools {

// A calculator's choice: bar size key, number of bars, bundle key
// ("single", "b2" or "b3").
struct RebarChoice {
    std::string bar_size;
    long long num_bars = 0;
    std::string bundle = "single";
};

// A matrix cell: bar size key and number of bars.
struct RebarCombination {
    std::string bar_size;
    long long num_bars = 0;
};

class SectionTools {
public:
    virtual ~SectionTools() = default;
    // "Rebar Calculator": the choice accepted with "Use", or nullopt.
    virtual std::optional<RebarChoice> rebar_calculator(QWidget* parent, const core::Map& params,
                                                        std::string_view type_key, std::string_view units) = 0;
    // "Rebar Size/Number Options" over the gross concrete area (in the
    // section's area unit): the cell picked and accepted, or nullopt.
    virtual std::optional<RebarCombination> rebar_options(QWidget* parent, double gross_area,
                                                          std::string_view units) = 0;
    // "Stress-Strain Curve" of the section being edited; reads only.
    virtual void stress_strain(QWidget* parent, const core::Section& section, std::string_view units) = 0;
};

}  // namespace kelvara::ui::dialogs::section_tools
