// Placeholder: this section is not built yet, so it never runs.
#include "reports/build_report.h"

namespace kelvara::reports {

std::optional<std::vector<Block>> mcurves_section(const BuildContext&) { return std::nullopt; }

}  // namespace kelvara::reports
