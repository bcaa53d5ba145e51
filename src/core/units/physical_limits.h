// The sizes a value of each quantity can have in any pile or soil: far
// beyond every real one, and near enough that a value past them (a typing
// slip, a value at the edge of the floating-point range) is named where it
// is entered, before it reaches the analysis and fails every load case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::core::units {

// One row of the table, in the SI unit the project stores the quantity in.
// `largest` bounds the size (absolute value); `smallest` is the least size
// other than zero, or 0 where any small size is possible.
struct PhysicalRange {
    std::string_view quantity;
    // The quantity key whose unit the value is stored in.
    std::string_view stored;
    double largest;
    double smallest;
};

// The table, one row for each quantity key of the unit tables that has one.
const std::vector<PhysicalRange>& PHYSICAL_RANGES();

// The phrase that follows a field's name when `value`, stored in the
// `system`'s ("SI" or "US") unit of `quantity`, lies past the quantity's
// limits ("lies past the physical limit of 1000 m", "must be 0 or at least
// 1e-06 m in size"); nullopt when it does not, or the quantity has none.
// With `largest_only` a small size passes.
std::optional<std::string> physical_limit_error(double value, std::string_view quantity, std::string_view system,
                                                bool largest_only = false);

// The same phrase for an elevation, a height above or below a datum in the
// project's depth unit: any sign, no least size, and no more than a
// hundred kilometres from the datum (all of the earth's relief lies within
// a tenth of that), so that no elevation overflows in either system.
std::optional<std::string> elevation_limit_error(double value, std::string_view system);

}  // namespace kelvara::core::units
