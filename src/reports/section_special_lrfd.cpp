// Placeholder: these parts of the special section add nothing yet.
#include "reports/section_special_parts.h"

namespace kelvara::reports::detail {

void lrfd_capacity_blocks(const BuildContext&, std::vector<Block>&) {}
void nonlinear_ei_blocks(const BuildContext&, std::vector<Block>&) {}

}  // namespace kelvara::reports::detail
