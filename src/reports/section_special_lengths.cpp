// Placeholder: these parts of the special section add nothing yet.
#include "reports/section_special_parts.h"

namespace kelvara::reports::detail {

void topy_varlen_blocks(const BuildContext&, std::vector<Block>&) {}
void shear_demand_blocks(const BuildContext&, std::vector<Block>&) {}

}  // namespace kelvara::reports::detail
