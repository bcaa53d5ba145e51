// The moment-curvature tables of every nonlinear section: the thrusts, one
// table per thrust, the CALTRANS idealisation, the nominal and the factored
// capacities. Everything comes from the section services and their caches;
// no analysis result is needed.
#include <string>
#include <utility>
#include <vector>

#include "config/constants.h"
#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/section_services/capacities.h"
#include "core/section_services/gate.h"
#include "core/section_services/tables.h"
#include "core/sections/section_list.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {

namespace {

namespace svc = core::section_services;

// Collects the moment-curvature results of the nonlinear sections into one list of blocks.
// mcurves_section walks the sections, and section_group asks the section services for the thrusts
// and then for one table per thrust. The formatting functions turn each result into blocks, while
// the nominal rows and the kept tables build up alongside. The kept tables feed the factored
// capacities, so that step has to follow the loop over the thrusts. One Labels object serves all
// the sections, which keeps their unit texts alike.
constexpr const char* RUN_MESSAGES =
    "Run messages — C: the concrete has cracked in tension. Y: the reinforcing steel has yielded. T: "
    "tension-controlled per ACI 318 (steel tensile strain above 0.005 with concrete compressive strain above "
    "0.003). Z: the tension zone is shallower than 10 % of the section depth. EI is moment divided by curvature. "
    "Neutral-axis depth is taken from the compressed face; compression is positive. Factored table: * marks the "
    "axial load limit that allows for accidental eccentricity (ACI 318); no further strength reduction is applied.";
constexpr const char* NO_NONLINEAR_SECTION =
    "This project has no nonlinear (reinforced-concrete, prestressed or steel-fiber) section, so no "
    "moment-curvature table is computed.";

// A missing value becomes an empty text cell, not a zero, so the reader can tell it from a
// computed 0.
Cell optional_number(const ReportUnits& units, const std::optional<double>& v) {
    return v ? units.number(*v) : Cell(std::string());
}

// Header texts and unit suffixes, worked out once per report. The quantity names ending in _k are
// the same ones given to display() for the cells, so a name changed in one place must be changed
// in the other, or header and number would disagree.
struct Labels {
    std::string per_length;  // "rad/m"
    std::string curvature;
    std::string force, moment, ei, stress, length;

    explicit Labels(const BuildContext& ctx) {
        // The bare suffix is needed here because the text goes inside brackets of its own: "in"
        // gives "rad/in" and "Curvature (rad/in)". An empty suffix falls back to "m".
        std::string suffix = ctx.units.suffix("length");
        per_length = "rad/" + (suffix.empty() ? std::string("m") : suffix);
        curvature = "Curvature (" + per_length + ")";
        force = ctx.uu("force_k");
        moment = ctx.uu("moment_k");
        ei = ctx.uu("ei_k");
        stress = ctx.uu("stress_k");
        length = ctx.uu("length");
    }
};

Table curve_table(const BuildContext& ctx, const Labels& l, const std::string& title, const svc::MphiTable& table) {
    const ReportUnits& u = ctx.units;
    Table t{title, {l.curvature, "Moment" + l.moment, "Bending stiffness" + l.ei, "Depth to N axis" + l.length}, {}};
    // The layout has 6 columns for steel, 9 otherwise, and 10 when the concrete is confined. The
    // row loop below tests the same flags in the same order, so a column added here needs its cell
    // there.
    if (table.steel) {
        t.headers.insert(t.headers.end(), {"Max total stress" + l.stress, "Run msg"});
    } else {
        t.headers.insert(t.headers.end(), {"Max comp. strain", "Max tens. strain"});
        if (table.confined) t.headers.push_back("Max conf. stress" + l.stress);
        t.headers.insert(t.headers.end(), {"Max conc. stress" + l.stress, "Max steel stress" + l.stress, "Run msg"});
    }
    // The two concrete stresses are optional and leave a blank cell when absent; the steel stress
    // is a plain value and needs no such test.
    const auto stress = [&](const std::optional<double>& v) { return v ? u.display(*v, "stress_k") : Cell(std::string()); };
    for (const svc::MphiTableRow& r : table.rows) {
        Row row{u.number(r.phi), u.display(r.M, "moment_k"), u.display(r.EI, "ei_k"), u.number(r.c)};
        if (table.steel) {
            row.push_back(u.display(r.sig_s, "stress_k"));
        } else {
            row.push_back(u.number(r.eps_c));
            row.push_back(u.number(r.eps_t));
            if (table.confined) row.push_back(stress(r.sig_conf));
            row.push_back(stress(r.sig_c));
            row.push_back(u.display(r.sig_s, "stress_k"));
        }
        row.push_back(r.msg);
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Appends two tables to the group, directly after the curve they belong to. The thrust arrives as
// finished text with its unit, so the titles here match the curve's title.
void caltrans_tables(const BuildContext& ctx, const Labels& l, const std::string& name, const std::string& thrust,
                     const svc::CaltransBlock& c, std::vector<Block>& out) {
    const ReportUnits& u = ctx.units;
    Table elastoplastic{name + " — equivalent elastoplastic (CALTRANS) at thrust " + thrust,
                        {l.curvature, "Moment" + l.moment, "Bending stiffness" + l.ei},
                        {}};
    for (const auto& r : c.rows)
        elastoplastic.rows.push_back({u.number(r.phi), u.display(r.M, "moment_k"), u.display(r.EI, "ei_k")});
    out.emplace_back(std::move(elastoplastic));
    out.emplace_back(Table{name + " — CALTRANS idealization at thrust " + thrust,
                           {"Item", "Value"},
                           {{"Mp" + l.moment, u.display(c.Mp, "moment_k")},
                            {std::string("Icr"), optional_number(u, c.Icr)},
                            {"Phi yi (" + l.per_length + ")", u.number(c.phi_yi)},
                            {"Phi p (" + l.per_length + ")", u.number(c.phi_p)}}});
}

Table factored_table(const BuildContext& ctx, const Labels& l, const std::string& name,
                     const std::vector<svc::FactoredCapacitySet>& sets) {
    const ReportUnits& u = ctx.units;
    Table t{name + " — Factored Moment Capacities",
            {"Load No.", "Resist. factor", "Nominal ax. thrust" + l.force, "Nominal moment cap." + l.moment,
             "Ult. (fac) ax. thrust" + l.force, "Ult. (fac) moment cap." + l.moment,
             "Bend. stiff. at ult. mom." + l.ei},
            {}};
    // The sets run on in one table without a break. Each row shows the load number it carries, not
    // a running count, so numbers may repeat from set to set.
    for (const svc::FactoredCapacitySet& set : sets) {
        for (const svc::FactoredCapacityRow& r : set.rows) {
            // With a class code the cell becomes text: a factor of 0.75 and a code "X" give "0.75
            // X". This path bypasses number(), so the decimal point of the report has to be passed
            // in by hand.
            Cell factor = r.class_code.empty()
                              ? u.number(r.phi)
                              : Cell(std::string(core::strip(core::display_number(r.phi, ".2f", u.decimal_point()) + " " +
                                                             r.class_code)));
            Cell thrust = u.display(r.P_ult, "force_k");
            // Adding the star turns the number into text; the closing paragraph explains the mark.
            if (r.bound) thrust = cell_text(thrust) + "*";
            t.rows.push_back({static_cast<std::int64_t>(r.no), std::move(factor), u.display(r.P, "force_k"),
                              u.display(r.Mn, "moment_k"), std::move(thrust), u.display(r.M_ult, "moment_k"),
                              r.EI_ult ? u.display(*r.EI_ult, "ei_k") : Cell(std::string())});
        }
    }
    return t;
}

// The group of one section; empty when no thrust gives a table.
std::vector<Block> section_group(const BuildContext& ctx, const Labels& l, const core::project::Section& section,
                                 long long position) {
    const core::Project& proj = ctx.project;
    const std::string& units = ctx.units.system();
    const std::vector<double> thrusts = svc::output_axial_thrusts(proj, section, units);
    // An empty group tells the caller to print nothing for this section.
    if (thrusts.empty()) return {};
    const std::string name = core::sections::shown_name(section, position);
    const ReportUnits& u = ctx.units;

    std::vector<Block> group;
    Table input{name + " — Input Axial Thrust Forces", {"No.", "Axial thrust force" + l.force}, {}};
    for (std::size_t i = 0; i < thrusts.size(); ++i)
        input.rows.push_back({static_cast<std::int64_t>(i + 1), u.display(thrusts[i], "force_k")});
    group.emplace_back(std::move(input));

    Table nominal{name + " — Nominal Moment Capacity",
                  {"Load No.", "Axial thrust" + l.force, "Nominal moment capacity" + l.moment, "Max. comp. strain",
                   "Max. tens. strain"},
                  {}};
    // Holds only the thrusts that gave a table, each paired with its table for the factored
    // capacities.
    std::vector<std::pair<double, std::optional<svc::MphiTable>>> kept;
    const bool ei_only = proj.options.mode == config::MODE_NONLINEAR_EI;
    for (std::size_t i = 0; i < thrusts.size(); ++i) {
        const double P = thrusts[i];
        std::optional<svc::MphiTable> table = svc::mphi_table(section, units, P, std::nullopt, ei_only);
        // A skipped thrust keeps its number. If the second of three gives no table, the nominal
        // rows read 1 and 3, still matching the input table, which lists all three. The number
        // must therefore come from i and not from the count of rows.
        if (!table || table->rows.empty()) continue;
        const std::string thrust = cell_text(u.display(P, "force_k")) + l.force;
        group.emplace_back(curve_table(ctx, l, name + " — moment-curvature at axial thrust " + thrust, *table));
        // A nominal moment that is missing or exactly zero is left blank.
        nominal.rows.push_back({static_cast<std::int64_t>(i + 1), u.display(P, "force_k"),
                                table->Mn && *table->Mn != 0.0 ? u.display(*table->Mn, "moment_k") : Cell(std::string()),
                                optional_number(u, table->eps_c_Mn), optional_number(u, table->eps_t_Mn)});
        if (table->caltrans) caltrans_tables(ctx, l, name, thrust, *table->caltrans, group);
        // The table is moved away here, so this has to stay the last use of it in the loop.
        kept.emplace_back(P, std::move(table));
    }
    // Drops the input thrust table as well, so it is not printed without a single curve to go with
    // it.
    if (kept.empty()) return {};
    // Filled during the loop but added after it, so that the nominal table follows all the curves.
    group.emplace_back(std::move(nominal));
    const auto sets = svc::factored_capacity_rows(section, units, kept);
    if (!sets.empty()) group.emplace_back(factored_table(ctx, l, name, sets));
    return group;
}

}  // namespace

std::optional<std::vector<Block>> mcurves_section(const BuildContext& ctx) {
    const Labels labels(ctx);
    std::vector<Block> blocks;
    const auto& sections = ctx.project.sections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!svc::is_nonlinear_section(sections[i])) continue;
        // The position counts every section, linear ones included: a nonlinear section in second
        // place is passed 2 even if the first was skipped.
        std::vector<Block> group = section_group(ctx, labels, sections[i], static_cast<long long>(i + 1));
        for (Block& b : group) blocks.push_back(std::move(b));
    }
    // The choice of text is made before the paragraph joins the list, and the paragraph stays
    // last, below the tables it explains.
    blocks.emplace_back(Paragraph{blocks.empty() ? NO_NONLINEAR_SECTION : RUN_MESSAGES});
    return blocks;
}

}  // namespace kelvara::reports
