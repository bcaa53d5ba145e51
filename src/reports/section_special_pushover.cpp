// Placeholder: these parts of the special section add nothing yet.
#include "reports/section_special_parts.h"

namespace kelvara::reports::detail {

void pushover_blocks(const BuildContext&, std::vector<Block>&) {}
void buckling_blocks(const BuildContext&, std::vector<Block>&) {}
void stiffness_blocks(const BuildContext&, std::vector<Block>&) {}

}  // namespace kelvara::reports::detail
