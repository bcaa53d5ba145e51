// The pile sections: length and head height, the schedule from head to
// tip, each section's input, and the nominal shear capacities.
#include "core/base/lenient.h"
#include "core/section_services/capacity.h"
#include "core/sections/registry.h"
#include "core/sections/section_list.h"
#include "reports/content/build_report.h"
#include "reports/content/field_rows.h"
#include "reports/content/section_rows.h"

namespace kelvara::reports {

namespace {

using core::Value;
using PileSection = core::project::Section;

// z carries the bottom of the section just handled, starting from 0 at the head, and serves as the
// top of the next section if that one has no depths of its own.
Table schedule_table(const BuildContext& ctx) {
    const std::string d = ctx.uu("depth");
    Table table{"Pile Section Schedule", {"Section", "Type", "Top" + d, "Bottom" + d, "Length" + d}, {}};
    double z = 0.0;
    long long position = 0;
    for (const PileSection& sec : ctx.project.sections) {
        // Counted from 1 for each section in the project, as shown_name expects the place in the
        // list.
        ++position;
        double top = sec.top.value();
        double bottom = sec.bottom.value();
        // A section without depths of its own is stacked under the one above.
        if (bottom <= top) {
            // After a section ending at 10, one stored with top 0, bottom 0 and length 5 is shown
            // from 10 to 15.
            const double length = core::float_blank_zero_or(sec.params, "length", 0.0);
            top = z;
            bottom = z + length;
        }
        table.rows.push_back(Row{core::sections::shown_name(sec, position), core::sections::get(sec.type_key).label,
                                 ctx.fd(Value(top)), ctx.fd(Value(bottom)), ctx.fd(Value(bottom - top))});
        // Updated for both kinds of section, so a stacked one also starts correctly below one that
        // has its own depths.
        z = bottom;
    }
    return table;
}

// Gives nullopt when no section yields a row, so the caller adds no table with headers alone.
std::optional<Table> shear_table(const BuildContext& ctx) {
    const std::string f = ctx.uu("force");
    Table table{"Shear Structural Capacity",
                {"Section", "Vc \u2014 concrete" + f, "Vs \u2014 shear reinf." + f, "Vn = Vc + Vs" + f},
                {}};
    long long position = 0;
    for (const PileSection& sec : ctx.project.sections) {
        // The count must advance before the two skips below. If only the third section has an
        // estimate, it is still named by position 3, as in the schedule.
        ++position;
        // Only sections that opted in are calculated, and one for which no capacity comes back is
        // left out without a remark.
        if (!core::truthy_at(sec.params, "estimate_resistance")) continue;
        const auto shear = core::section_services::shear_capacity(sec, ctx.units.system());
        if (!shear) continue;
        table.rows.push_back(Row{core::sections::shown_name(sec, position), ctx.units.number(shear->Vc),
                                 ctx.units.number(shear->Vs), ctx.units.number(shear->Vn)});
    }
    if (table.rows.empty()) return std::nullopt;
    return table;
}

}  // namespace

// Returns a list in every case, since the length paragraph and the schedule are added
// unconditionally. The tables of one section stay together, and the shear table for the whole pile
// closes the list.
std::optional<std::vector<Block>> sections_section(const BuildContext& ctx) {
    const core::Project& proj = ctx.project;
    const std::string d = ctx.uu("depth");
    std::vector<Block> blocks;
    blocks.push_back(Paragraph{"Total pile length" + d + ": " + cell_text(ctx.fd(proj.pile_total_length.to_value())) +
                               "; pile head above ground" + d + ": " +
                               cell_text(ctx.fd(proj.pile_head_above_ground.to_value()))});
    blocks.push_back(schedule_table(ctx));

    long long position = 0;
    for (const PileSection& sec : proj.sections) {
        ++position;
        const core::fieldspec::TypeSpec& spec = core::sections::get(sec.type_key);
        const std::string name = core::sections::shown_name(sec, position);
        std::vector<PropertyRow> props = spec_rows(spec, sec.params, ctx.units);
        // The option rows follow the type's own fields in the same table. Moving from them is fine
        // because the returned vector is a temporary that lives until the loop ends.
        for (PropertyRow& r : section_option_rows(sec, ctx.units)) props.push_back(std::move(r));
        // A type with no fields and no options to show gets no property table, yet its other
        // tables below are still added.
        if (!props.empty()) {
            Table table{name + " \u2014 " + spec.label, {"Property", "Value"}, {}};
            for (PropertyRow& r : props) table.rows.push_back(Row{std::move(r.first), std::move(r.second)});
            blocks.push_back(std::move(table));
        }
        for (Table& t : spec_tables(spec, sec.params, ctx.units, name)) blocks.push_back(std::move(t));
        for (Table& t : user_bending_tables(sec, ctx.units, name)) blocks.push_back(std::move(t));
    }
    if (std::optional<Table> shear = shear_table(ctx)) blocks.push_back(std::move(*shear));
    return blocks;
}

}  // namespace kelvara::reports
