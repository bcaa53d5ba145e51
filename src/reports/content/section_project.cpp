// The first two sections: who the project is for, and the settings its
// results were computed under.
#include <ctime>

#include "config/constants.h"
#include "config/version.h"
#include "core/model/geometry.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {

namespace {

// Builds two tables of items and values, one for the project's identity and one for its analysis
// settings; the two section functions do not depend on each other. Small helpers turn stored codes
// into labels, a clock time into text and unset limits into defaults. label_of gives back the key
// itself when the table lacks it, so an unknown code still shows in the report. The returned view
// points into the table or the key, so that text must outlive it.
std::string_view label_of(std::span<const config::KeyLabel> table, std::string_view key) {
    for (const config::KeyLabel& kl : table)
        if (kl.first == key) return kl.second;
    return key;
}

std::string local_time_text(std::chrono::system_clock::time_point t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    // Fills a local struct in the machine's time zone; plain localtime would use a shared static
    // one.
    localtime_r(&secs, &parts);
    char text[32];
    // The pattern takes 16 characters for a four-digit year, plus the closing null, so 32 is
    // enough. Seconds are dropped.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

Row text_row(std::string item, std::string value) { return Row{std::move(item), std::move(value)}; }

// A stored limit that is not positive means the system's default, which is
// printed with a note so that the reader knows it was not entered.
Cell limit_cell(const ReportUnits& units, const core::project::Real& stored, double fallback) {
    // An entered limit stays a number cell, while the default becomes text because of its note.
    // Zero and negative values both take the second path.
    if (stored.value() > 0.0) return units.number(stored.to_value());
    return cell_text(units.number(fallback)) + " (default)";
}

}  // namespace

std::optional<std::vector<Block>> project_section(const BuildContext& ctx) {
    const core::project::ProjectInfo& info = ctx.project.info;
    // Only a truly empty text becomes a dash; one made of blanks is printed as it is.
    auto or_dash = [](const std::string& v) { return v.empty() ? std::string("\u2014") : v; };
    Table table{"Project Information", {"Item", "Value"}, {}};
    // The generation time is taken from the context's clock, so whoever supplies the context
    // decides it.
    table.rows = {
        text_row("Project Title", or_dash(info.title)),
        text_row("Company", or_dash(info.company)),
        text_row("Project Name", or_dash(info.project_name)),
        text_row("Job Number", or_dash(info.job_number)),
        text_row("Client", or_dash(info.client)),
        text_row("Engineer", or_dash(info.engineer)),
        text_row("Date", or_dash(info.date)),
        text_row("Notes", or_dash(info.notes)),
        text_row("Generated", local_time_text(ctx.clock())),
        text_row("Program", app_name),
    };
    return std::vector<Block>{std::move(table)};
}

std::optional<std::vector<Block>> options_section(const BuildContext& ctx) {
    const core::Project& proj = ctx.project;
    const core::project::ProgramOptions& o = proj.options;
    const ReportUnits& units = ctx.units;
    // The defaults depend on the unit system because both limits are lengths. The pair holds the
    // tolerance first and the deflection limit second.
    const auto [tol_default, limit_default] = config::default_analysis_limits(units.system());

    std::string loading(label_of(config::LOADING_TYPES, o.loading_type));
    // The test uses the stored code, not the label, so rewording a label does not affect it. With
    // 50 cycles the text ends in " (N = 50)".
    if (o.loading_type == "cyclic") loading += " (N = " + std::to_string(o.n_cycles) + ")";

    const std::string len = ctx.uu("length");
    Table table{"Options", {"Option", "Value"}, {}};
    // Rows appear in the order of the calls. The lambda holds a reference to the table, so the
    // table may be moved out only after the last call.
    auto add = [&table](std::string item, Cell value) { table.rows.push_back(Row{std::move(item), std::move(value)}); };
    auto yn = [](bool b) { return Cell(std::string(b ? "yes" : "no")); };
    add("Analysis mode", std::string(label_of(config::ANALYSIS_MODES, o.mode)));
    add("Unit system", o.units);
    add("Loading type", loading);
    add("Pile increments", o.n_increments);
    add("Max iterations", o.max_iterations);
    add("Convergence tolerance" + len, limit_cell(units, o.convergence_tol, tol_default));
    add("Deflection limit" + len, limit_cell(units, o.deflection_limit, limit_default));
    add("P-Delta effects", yn(o.use_pdelta));
    add("Shear deformation", yn(o.include_shear_deformation));
    add("Use load-test data", yn(o.use_load_test_data));
    add("Extend p-y curves to maximum displacement", yn(o.extend_py_to_max_disp));
    add("Layering correction (Georgiadis)", yn(o.use_layering_correction));
    add("Layering correction across same soil type", yn(o.use_layering_same_type));
    add("Include batter/slope", yn(o.incl_batter_slope));
    add("Use p/y modifiers", yn(o.use_py_modifiers));
    add("Include tip shear", yn(o.incl_tip_shear));
    add("Include tip moment", yn(o.incl_tip_moment));
    add("Include side-resistance moment", yn(o.incl_side_resistance));
    // The shared and per-case switches are stored separately, so both may read "yes" at once.
    add("Distributed load \u2014 shared", yn(o.use_dist_load_single));
    add("Distributed load \u2014 per load case", yn(o.use_dist_load_separate));
    add("Soil movement \u2014 shared", yn(o.use_soil_move_single));
    add("Soil movement \u2014 per load case", yn(o.use_soil_move_separate));
    add("Concentrated loads \u2014 shared", yn(o.use_conc_load_single));
    add("Concentrated loads \u2014 per load case", yn(o.use_conc_load_separate));
    add("Variable pile length enabled", yn(o.consider_var_length));
    add("Stiffness matrix enabled", yn(o.compute_stiffness_matrix));
    add("Pushover enabled", yn(o.compute_pushover));
    add("Buckling enabled", yn(o.compute_buckling));
    // Either switch turns the shear-demand analysis on.
    add("Shear demand enabled", yn(o.compute_shear_demand || proj.special.shear_demand_enabled));

    // The angles are listed only while the batter and slope option is on; otherwise stored angles
    // do not appear.
    if (o.incl_batter_slope) {
        const std::optional<double> left = core::model::left_slope_angle(proj);
        add("Ground slope (deg)", units.number(proj.ground_slope_angle.to_value()));
        // Without a left angle of its own, the left side repeats the right side's value with a
        // note, so a slope of 10 reads as 10 followed by "(same as right side)".
        if (left)
            add("Ground slope - left side (deg)", units.number(*left));
        else
            add("Ground slope - left side (deg)",
                cell_text(units.number(proj.ground_slope_angle.to_value())) + " (same as right side)");
        add("Slope is in the direction of loading", yn(proj.slope_in_direction_of_loading));
        add("Pile batter (deg)", units.number(proj.pile_batter_angle.to_value()));
    }
    return std::vector<Block>{std::move(table)};
}

}  // namespace kelvara::reports
