// The section "special": every special-analysis part in report order, each
// deciding by itself whether it contributes; a project with none of them
// still gets a section that says so.
#include "reports/content/section_special_parts.h"

namespace kelvara::reports {

std::optional<std::vector<Block>> special_section(const BuildContext& ctx) {
    std::vector<Block> blocks;
    detail::topy_varlen_blocks(ctx, blocks);
    detail::shear_demand_blocks(ctx, blocks);
    detail::pushover_blocks(ctx, blocks);
    detail::buckling_blocks(ctx, blocks);
    detail::stiffness_blocks(ctx, blocks);
    detail::lrfd_capacity_blocks(ctx, blocks);
    detail::nonlinear_ei_blocks(ctx, blocks);
    if (blocks.empty()) blocks.emplace_back(Paragraph{"No special analysis or LRFD result is configured for this project."});
    return blocks;
}

}  // namespace kelvara::reports
