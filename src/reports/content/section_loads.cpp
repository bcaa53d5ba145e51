// The Loading section: the pile-head load cases first, then the project-wide
// curves and loads, then the other stretches in their fixed order. Tables of
// optional lists appear whenever the list holds entries, whatever the
// options say about using them: the options section reports the switches.
#include "reports/content/section_loads_parts.h"

namespace kelvara::reports {

namespace loads {

namespace {

using core::project::CurvePoint;

// Turns the stored loads of a project into an ordered list of report blocks. loads_section starts
// the list with the load-case table, adds further tables for the lists that hold entries, and then
// hands the same vector to three append functions, so the order of calls is the order of print.
// The table builders return a finished Table and never touch the block list. The load-case table
// is added without a test, so the section has at least one block even when its table has no rows.
Table load_case_table(const BuildContext& ctx) {
    Table t{"Pile-head Load Cases",
            {"LC", "Condition", "Value 1", "Value 2", header(ctx, "Axial", "force"), "Compute top y vs pile length",
             "Run analysis"},
            {}};
    // Cases are numbered from 1 in list order. The per-case tables titled "Load Case 2" and so on
    // count the same list the same way, so leaving out a row here without the same change there
    // would break the match.
    std::int64_t lc = 0;
    for (const core::project::PileHeadLoad& c : ctx.project.pile_head_loads) {
        ++lc;
        // The load type decides the label and the units of both values. Since the units differ
        // from row to row, the Value headers carry none and each unit is passed along with its
        // value. A type without a label is shown by its raw code.
        const HeadCondition hc = head_condition(ctx.units, c.load_type);
        Cell condition = hc.label ? Cell(*hc.label) : Cell(c.load_type);
        t.rows.push_back({lc, std::move(condition), ctx.units.value_text(c.v1.to_value(), hc.unit1),
                          ctx.units.value_text(c.v2.to_value(), hc.unit2), value(ctx, c.axial),
                          std::string(c.compute_top_y_vs_l ? "yes" : "no"),
                          std::string(c.run_analysis ? "yes" : "no")});
    }
    return t;
}

// A table of curve points: x as a depth or as stored, y as stored.
Table curve_table(const BuildContext& ctx, std::string title, std::vector<std::string> headers,
                  const std::vector<CurvePoint>& points, bool x_is_depth) {
    Table t{std::move(title), std::move(headers), {}};
    // Only x depends on the flag: side resistance passes true because its x is a depth, while the
    // tip curves pass false because theirs is a deflection or a rotation.
    for (const CurvePoint& p : points)
        t.rows.push_back({x_is_depth ? depth(ctx, p.x) : value(ctx, p.x), value(ctx, p.y)});
    return t;
}

}  // namespace

// Gives one row per segment, top end before bottom end. An empty list would give a table with
// headers alone, so callers test the list first.
Table distributed_table(const BuildContext& ctx, std::string title,
                        const std::vector<core::project::DistLoadSegment>& segments) {
    Table t{std::move(title),
            {header(ctx, "X top", "depth"), header(ctx, "w top", "p"), header(ctx, "X bottom", "depth"),
             header(ctx, "w bottom", "p")},
            {}};
    for (const auto& s : segments)
        t.rows.push_back({depth(ctx, s.x_top), value(ctx, s.w_top), depth(ctx, s.x_bottom), value(ctx, s.w_bottom)});
    return t;
}

Table soil_movement_table(const BuildContext& ctx, std::string title,
                          const std::vector<core::project::SoilMovementPoint>& points) {
    Table t{std::move(title), {header(ctx, "Depth", "depth"), header(ctx, "Movement", "length_small")}, {}};
    for (const auto& p : points) t.rows.push_back({depth(ctx, p.depth), value(ctx, p.movement)});
    return t;
}

// The three cells of a row must stay in the order of the three headers, since nothing else ties a
// number to its unit.
Table concentrated_table(const BuildContext& ctx, std::string title,
                         const std::vector<core::project::ConcentratedLoad>& loads) {
    Table t{std::move(title),
            {header(ctx, "Depth", "depth"), header(ctx, "Lateral", "force"), header(ctx, "Moment", "moment")},
            {}};
    for (const auto& c : loads) t.rows.push_back({depth(ctx, c.depth), value(ctx, c.lateral), value(ctx, c.moment)});
    return t;
}

}  // namespace loads

std::optional<std::vector<Block>> loads_section(const BuildContext& ctx) {
    using namespace loads;
    const core::Project& p = ctx.project;
    std::vector<Block> blocks;
    blocks.emplace_back(load_case_table(ctx));
    if (!p.py_modifiers.empty()) {
        // The multipliers are pure factors, so their headers have no unit suffix.
        Table t{"p-y Curve Modifiers", {header(ctx, "Depth", "depth"), "p multiplier", "y multiplier"}, {}};
        for (const auto& m : p.py_modifiers)
            t.rows.push_back({depth(ctx, m.depth), value(ctx, m.p_mult), value(ctx, m.y_mult)});
        blocks.emplace_back(std::move(t));
    }
    if (!p.tip_shear_curve.empty())
        blocks.emplace_back(curve_table(ctx, "Tip Shear Curve",
                                        {header(ctx, "Tip deflection", "length"), header(ctx, "Tip shear", "force")},
                                        p.tip_shear_curve, false));
    if (!p.tip_moment_curve.empty())
        blocks.emplace_back(curve_table(ctx, "Tip Moment Curve",
                                        {"Tip rotation (rad)", header(ctx, "Tip moment", "moment")},
                                        p.tip_moment_curve, false));
    if (!p.side_resistance.empty())
        blocks.emplace_back(curve_table(
            ctx, "Unit Side Resistance",
            {header(ctx, "Depth", "depth"), header(ctx, "Unit side resistance", "stress")}, p.side_resistance, true));
    if (!p.distributed_loads.empty())
        blocks.emplace_back(distributed_table(ctx, "Distributed Lateral Load", p.distributed_loads));
    if (!p.concentrated_loads.empty())
        blocks.emplace_back(concentrated_table(ctx, "Concentrated Loads", p.concentrated_loads));
    // These calls need no test here, because each function checks its own lists and may append
    // nothing.
    append_case_and_lrfd_loads(ctx, blocks);
    append_lrfd_combinations(ctx, blocks);
    append_load_test(ctx, blocks);
    return blocks;
}

}  // namespace kelvara::reports
