/*
 * Looks up the SI or US half of a two-system value and builds the warning texts of a usual range.
 * Unit texts match exactly, so "si" ends in unknown_units like any other unknown text, with no
 * fallback to a default system. The two limits() and at() style lookups that return references
 * point into the object asked, so that object must outlive them.
 */
#include "core/soil_models/usual_range.h"

#include "core/base/errors.h"
#include "core/soil_models/traits.h"

namespace kelvara::core::soil_models {

namespace {

// Being noreturn lets every lookup end in this call without a return value.
[[noreturn]] void unknown_units(std::string_view units) { throw KeyError("'" + std::string(units) + "'"); }

}  // namespace

const UsualRange::Limits& UsualRange::limits(std::string_view units) const {
    if (units == "SI") return si;
    if (units == "US") return us;
    unknown_units(units);
}

const UsualRange::Texts& UsualRange::texts(std::string_view units) const {
    if (units == "SI") return si_texts;
    if (units == "US") return us_texts;
    unknown_units(units);
}

double LimitBySystem::at(std::string_view units) const {
    if (units == "SI") return si;
    if (units == "US") return us;
    unknown_units(units);
}

const UsualRange::Limits& RangeBySystem::at(std::string_view units) const {
    if (units == "SI") return si;
    if (units == "US") return us;
    unknown_units(units);
}

// With soil "sand", quantity "friction angle" and lo_text "25°", below reads "The friction angle
// of a sand layer is below the usual range (25°)."
UsualRange::Texts below_above_texts(std::string_view soil, std::string_view quantity, std::string_view lo_text,
                                    std::string_view hi_text) {
    auto message = [&](std::string_view side, std::string_view end) {
        std::string m = "The ";
        m += quantity;
        m += " of a ";
        m += soil;
        m += " layer is ";
        m += side;
        m += " the usual range (";
        m += end;
        m += ").";
        return m;
    };
    return {message("below", lo_text), message("above", hi_text)};
}

UsualRange::Texts either_side_text(std::string_view message) { return {std::string(message), std::string(message)}; }

}  // namespace kelvara::core::soil_models
