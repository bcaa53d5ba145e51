// Parameter keys that no registry field describes but that sections and
// soil materials may carry, with their quantities.
#pragma once

#include <string_view>

#include "core/convert/converter.h"

namespace kelvara::core::convert {

// Keys written by section imports beyond the fields of the type. One
// strand's area and diameter are stored in the base units of area and
// length, not the small ones.
inline constexpr DimEntry import_extra[] = {
    {"wall_top", "length_small"},
    {"wall_bottom", "length_small"},
    {"elastic_shape_code", std::nullopt},
    {"tr_dia_file", "length_small"},
    {"tr_area_file", "area_small"},
    {"strand_area", "area"},
    {"strand_diameter", "length"},
    {"strand_size_index", std::nullopt},
    {"strand_pattern", std::nullopt},
    {"struct_diameter", "length_small"},
    {"struct_diameter_bottom", "length_small"},
    {"width", "length_small"},
    {"bar_area", "area_small"},
    {"bar_dia", "length_small"},
};

// Row keys of sub-tables written by imports, beside the table's columns.
struct ImportColumn {
    std::string_view table;
    std::string_view column;
    std::string_view dim;
};
inline constexpr ImportColumn IMPORT_COLUMN_TABLE[] = {
    {"rebar_layout", "diameter", "length_small"},
    {"rebar_layout", "area", "area_small"},
    {"strand_layout", "size_index", ""},
    {"strand_layout", "diameter_in", ""},
};

// Parameters a material of a model may keep from earlier versions, whether
// or not the model still has a field of that key; never reported.
KeySet archived_soil_keys(std::string_view model_key);

// The saturated unit weight converts through the effective unit weight, so
// that the buoyant weight the analysis uses is what converts exactly.
inline constexpr bool CONVERT_VIA_EFFECTIVE_GAMMA = true;

}  // namespace kelvara::core::convert
