// The rolled steel shapes as section property evaluation sees them: a
// look-up by shape name (designation or manual label) that answers the
// record of that shape, or nothing.
//
// The table itself belongs to the steel shape library, which reads it from
// its data file; until that library is in place the look-up is whatever
// function the program installs here, and without one no shape is known
// (a rolled section must then give its depth and inertia by hand).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::section_props {

// The eight numbers of one unit system; 0.0 where the table has none.
struct AiscDims {
    double A = 0.0;
    double d = 0.0;
    double bf = 0.0;
    double tf = 0.0;
    double tw = 0.0;
    double Ix = 0.0;
    double Iy = 0.0;
    double t = 0.0;
    bool operator==(const AiscDims&) const = default;
};

// One shape: US values (in, in², in⁴) and the table's own metric values
// (mm, mm², mm⁴), never a conversion of each other.
struct AiscShape {
    AiscDims us;
    AiscDims si;
    std::string edi;
    std::string label;
    std::string family;
    bool operator==(const AiscShape&) const = default;
};

using AiscLookup = std::function<std::optional<AiscShape>(std::string_view)>;

// Installs the look-up (an empty function removes it). Safe from any thread.
void set_aisc_lookup(AiscLookup lookup);

// The shape of that name, or nullopt (the empty name included).
std::optional<AiscShape> aisc_get(std::string_view name);

// A params value taken as a shape name: a false value (missing, none, empty,
// zero) is the empty name, a text itself, anything else its text form.
std::string aisc_name(const Value* v);

}  // namespace kelvara::core::section_props
