// The pile-head conditions of a load case: which two values the five
// head-condition types prescribe, and the one line of text that names
// them with their units for the load case being edited.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

namespace kelvara::ui::previews {

struct HeadConditionPart {
    std::string_view label;
    // A quantity of the unit tables, or "rad" or "stiffness" (a rotational
    // stiffness, moment per radian), which the text resolves itself.
    std::string_view quantity;
};

struct HeadConditionType {
    std::int64_t type;
    HeadConditionPart first;
    HeadConditionPart second;
};

// Types 1 to 5: shear and moment, shear and slope, shear and rotational
// stiffness, deflection and moment, deflection and slope.
extern const std::array<HeadConditionType, 5> HEAD_CONDITIONS;

// The head-condition type as drawn and described: load_type when it is one
// of the five, otherwise 1.
std::int64_t head_type_or_default(std::int64_t load_type);

// "Case <row + 1>   ·   1: <first> (<unit>)   ·   2: <second> (<unit>)" in
// the units of `system`; a hint when row is negative (no load case).
QString head_condition_text(int row, std::int64_t load_type, std::string_view system);

}  // namespace kelvara::ui::previews
