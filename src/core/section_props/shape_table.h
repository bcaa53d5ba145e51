// The rolled steel shapes as section property evaluation sees them: a
// look-up by shape name (designation or manual label) that answers the
// record of that shape, or nothing.
//
// The look-up is the steel shape table (resources/aisc_shapes.csv beside the
// program, read at the first look-up) unless the program or a test installs
// another one here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::section_props {

// The eight numbers of one unit system (0.0 where the table has none), and
// one shape: US values (in, in², in⁴) and the table's own metric values
// (mm, mm², mm⁴), never a conversion of each other.
using AiscDims = steel_shapes::ShapeValues;
using AiscShape = steel_shapes::ShapeRecord;

using AiscLookup = std::function<std::optional<AiscShape>(std::string_view)>;

// Installs the look-up; an empty function puts the steel shape table back.
// Safe from any thread.
void set_aisc_lookup(AiscLookup lookup);

// The shape of that name, or nullopt (the empty name included). Errors of
// the table (its file missing or unreadable) reach the caller.
std::optional<AiscShape> aisc_get(std::string_view name);

// A params value taken as a shape name: a false value (missing, none, empty,
// zero) is the empty name, a text itself, anything else its text form.
std::string aisc_name(const Value* v);

}  // namespace kelvara::core::section_props
