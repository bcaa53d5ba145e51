// The defaults a run takes for the fields a soil material leaves at zero,
// found where the project's layers put the material: the layers cut at the
// water table as the model build cuts them, each piece with the unit
// weights, loading and width the build gives a node there. Shown beside a
// typed zero, they are the numbers the analysis uses, not those of a
// representative node.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/model/pile_model.h"
#include "core/project/records.h"

namespace kelvara::core::model {

// One piece of a layer of the material, above or below the water table.
struct DefaultsStretch {
    // Depths below the ground surface, base length unit; the top belongs
    // to the piece, the bottom to what lies below it.
    double top = 0.0;
    double bottom = 0.0;
    // On or below the water table.
    bool below_water = false;
    // field key -> default, as the soil models' displayed defaults give it.
    Map values;
};

// The pieces of every layer of soils[index], in depth order; empty when no
// layer uses it. With a model the pile width is the node's nearest the
// middle of each piece, else 0. Failures of the displayed defaults (a cu or
// phi that is no number) reach the caller.
std::vector<DefaultsStretch> material_defaults(const Project& project, std::size_t index,
                                               const PileModel* model = nullptr);

// One value a field's default takes and the depths where it does.
struct DefaultUse {
    double value = 0.0;
    // Depth ranges, adjacent pieces joined, in depth order.
    std::vector<std::pair<double, double>> depths;
    // The side of the water table the value belongs to, set only when the
    // field has two values, one wholly above and one wholly below it.
    std::optional<bool> below_water;
};

// The distinct values of key over the pieces, in order of first depth.
std::vector<DefaultUse> default_uses(const std::vector<DefaultsStretch>& stretches, std::string_view key);

// How a use reads: one value alone; several each with its depths in
// parentheses, named by their side of the water table when they split by
// it, as in "33087.5 kN/m³ above the water table (0–2 m), 20369.1 kN/m³
// below it (2–6 m)". value writes a value with its unit, depths a range
// (top, bottom) with its unit.
std::string default_uses_text(const std::vector<DefaultUse>& uses, const std::function<std::string(double)>& value,
                              const std::function<std::string(double, double)>& depths);

}  // namespace kelvara::core::model
