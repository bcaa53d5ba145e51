// The choice lists that the field records take from the bar and strand
// catalogues.
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/sections/fields_internal.h"

namespace kelvara::core::sections::detail {

using catalog::BAR_SIZES;
using catalog::BAR_SIZES_CATALOG;
using catalog::STRAND_SIZES;
using catalog::STRAND_TYPES;

const std::vector<Choice>& bar_sizes_choices() { return BAR_SIZES(); }
const std::vector<Choice>& bar_sizes_catalog_choices() { return BAR_SIZES_CATALOG(); }
const std::vector<Choice>& strand_types_choices() { return STRAND_TYPES(); }
const std::vector<Choice>& strand_sizes_choices() { return STRAND_SIZES(); }

}  // namespace kelvara::core::sections::detail
