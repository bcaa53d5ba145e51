// The units a number may be typed with, read so that a number typed in
// one is told in the unit its field is kept in ("60 kips is 60000 lbs").
// Only the units of the program's two systems are known, their usual
// spellings, and the metric prefixes whose factors are exact by
// definition: a unit read wrongly would suggest a wrong number, so any
// other text is no unit here.
#pragma once

#include <optional>
#include <string_view>

namespace kelvara::api {

// The factor that turns a number in the unit `typed` into one in `field`
// ("kips", "lbs": 1000), when both texts name units of one quantity; none
// when either names no known unit or the two are of different quantities.
// A unit is a product of known units with powers ("kN·m²", "kip-ft",
// "kN m", "kN/m3", "in·lbs/rad", "1/m"); letter case is free but for the
// M of mega, which is never the m of milli.
std::optional<double> unit_factor(std::string_view typed, std::string_view field);

// Whether `unit` reads as a known unit.
bool is_known_unit(std::string_view unit);

}  // namespace kelvara::api
