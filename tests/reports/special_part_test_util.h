// Running one part of the special section on a project and a set of
// special-analysis outcomes, with a point as decimal separator.
#pragma once

#include <string>
#include <vector>

#include "report_test_util.h"
#include "reports/content/build_report.h"

namespace kelvara::reports::testing {

using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;
using SpecialPart = void (*)(const BuildContext&, std::vector<Block>&);

inline std::vector<Block> part_blocks(const core::Project& project, const SpecialResults& special,
                                      SpecialPart part) {
    const BuildContext ctx{project, nullptr, nullptr, 1,  false, &special, nullptr,
                           {},      ReportUnits(project.options.units, "."), {}};
    std::vector<Block> blocks;
    part(ctx, blocks);
    return blocks;
}

}  // namespace kelvara::reports::testing
