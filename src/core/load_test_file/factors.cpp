// Unit codes and the factors that reader and writer share.
#include "core/load_test_file/ltdata.h"
#include "core/units/units.h"

namespace kelvara::core::load_test_file {

std::optional<int> detail::system_code(std::string_view system_of_units) {
    if (system_of_units == units::US) return 1;
    if (system_of_units == units::SI) return 2;
    return std::nullopt;
}

ConversionFactors detail::conversion_factors(std::string_view file_units, std::string_view project_units) {
    ConversionFactors f;
    f.depth = file_units == units::US ? IN_PER_FT : 1.0;
    if (file_units == project_units) return f;
    // One multiplication per entry, in this order: the US-to-SI depth factor
    // is 12.0 * (1.0 / L), which is not the double nearest to 0.3048.
    const bool to_us = project_units == units::US;
    const auto direction = [&](std::string_view key) {
        const double si_us = *units::si_to_us(key);
        return to_us ? si_us : 1.0 / si_us;
    };
    const double length = direction("length");
    f.length *= length;
    f.depth *= length;
    f.force *= direction("force");
    f.moment *= direction("moment");
    return f;
}

}  // namespace kelvara::core::load_test_file
