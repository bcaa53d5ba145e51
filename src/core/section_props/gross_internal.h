// Shared by the gross-property rules of this folder.
#pragma once

#include <string_view>

#include "core/base/lenient.h"
#include "core/base/value.h"
#include "core/section_props/gross_props.h"

namespace kelvara::core::section_props::detail {

// The lenient parameter reader: missing or empty (none, zero, false, empty
// text, list or map) gives the default; otherwise the value as a number, and
// the default again when it does not convert.
struct Reader {
    const Map& p;
    double operator()(std::string_view key, double dflt = 0.0) const { return num_nonzero_or(p, key, dflt); }
};

// The elastic rule of gross_props (types "elastic" and "elastic_mcap").
EIb gross_elastic(const Section& section, std::string_view units, double frac);

}  // namespace kelvara::core::section_props::detail
