// The stretches of the Loading section, each appending its blocks to the
// one block list the section is made of, in section order.
#pragma once

#include <string>
#include <vector>

#include "core/project/real.h"
#include "core/project/records.h"
#include "reports/content/build_report.h"

namespace kelvara::reports::loads {

// A stored value as stored, and a stored depth in the depth display unit.
inline Cell value(const BuildContext& ctx, const core::project::Real& r) { return ctx.units.number(r.to_value()); }
inline Cell depth(const BuildContext& ctx, const core::project::Real& r) { return ctx.fd(r.to_value()); }

// A header text with the unit suffix of its quantity.
inline std::string header(const BuildContext& ctx, const std::string& text, std::string_view quantity) {
    return text + ctx.uu(quantity);
}

// The table of distributed-load segments shared by the project, each load
// case and each LRFD load.
Table distributed_table(const BuildContext& ctx, std::string title,
                        const std::vector<core::project::DistLoadSegment>& segments);
Table soil_movement_table(const BuildContext& ctx, std::string title,
                          const std::vector<core::project::SoilMovementPoint>& points);
Table concentrated_table(const BuildContext& ctx, std::string title,
                         const std::vector<core::project::ConcentratedLoad>& loads);

// Soil movement, the loads of each load case and the unfactored LRFD loads.
void append_case_and_lrfd_loads(const BuildContext& ctx, std::vector<Block>& blocks);
// The LRFD combinations, the batter paragraph and the factored loads.
void append_lrfd_combinations(const BuildContext& ctx, std::vector<Block>& blocks);
// The load-test paragraph, levels and measured profiles.
void append_load_test(const BuildContext& ctx, std::vector<Block>& blocks);

}  // namespace kelvara::reports::loads
