// Section rule groups of the pre-run check: user-defined bending curves,
// section data and the bar catalogue, and the limits of reinforcement and
// strands.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/fiber_builders/builder.h"
#include "core/fiber_builders/readers.h"
#include "core/model_check/bar_rules.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/readers.h"
#include "core/model_check/section_rules.h"
#include "core/model_check/unknown_bars.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/gross_props.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::model_check::prerun {

using catalog::custom_rebar_error;

namespace {

// Checks the pile sections before a run and records what it finds as errors and warnings in the
// shared CheckContext. The three rule functions walk k.proj.sections by index, read loosely typed
// parameters through helpers that supply defaults, and report through k.flag_error and
// k.flag_warning. None of them returns a result or hands data to another, so they meet only in the
// context. k.distinct_axials has to be filled before the rule on user-defined curves runs, because
// that rule compares its size with the number of stored thrust rows. Indexes count from 0 in the
// loops and from 1 in the messages.
const std::string USER_NONLINEAR = "user_nonlinear";

// The thrust rows of a user-defined nonlinear section; none when blank.
const List& thrust_rows(const Section& sec) {
    // Static because the function returns a reference: a local list would be gone by the time the
    // caller reads it.
    static const List vacant;
    const Value* v = sec.params.get("mphi_thrusts");
    // Blankness is tested before as_list, so a section without thrust data yields an empty list
    // and the callers' loops simply do not run.
    return is_blank(v) ? vacant : v->as_list();
}

// The types whose moment-curvature sweep reads the softening adjustment.
const std::vector<std::string> SOFTENING_TYPES = {
    "round_concrete", "rect_concrete", "round_casing", "round_casing_core", "round_ps",
    "round_ps_void",  "square_ps",     "square_ps_void", "oct_ps",          "oct_ps_void",
};

// The types tested for a missing prestress force. They are all in SOFTENING_TYPES as well, but the
// two lists are kept separately, so a new prestressed type has to be considered for both.
const std::vector<std::string> PRESTRESSED_TYPES = {"round_ps", "round_ps_void", "square_ps",
                                                    "square_ps_void", "oct_ps", "oct_ps_void"};

// Limits the two confinement warnings of section_data_rule to these types. The spacing check in
// reinforcement_rule does not use it and looks at the confined flag alone.
bool is_reinforced_round_or_rect(const std::string& t) { return t == "round_concrete" || t == "rect_concrete"; }

// Decides which of two messages an oversized bar gets: these types are compared with the pile
// diameter (BAR-GT-PILE), and the general BAR-GT-SECTION finding is held back for them, so the
// same bar is not reported twice.
bool is_round_pipe(const std::string& t) {
    return t == "round_concrete" || t == "round_casing" || t == "round_casing_core";
}

// The curve points of a row; none when the row has no second element or it is blank.
const List* curve_points_of(const List& row) {
    // The size is tested first, since a row may hold a thrust and nothing else. Null means no
    // curve was stored; a stored but empty curve comes back as a pointer to an empty list, so
    // callers test for both.
    if (row.size() < 2 || is_blank(&row[1])) return nullptr;
    // Points into the section's own parameters and is valid only as long as they are unchanged.
    return &row[1].as_list();
}

}  // namespace

// Makes three checks in turn: too few thrust rows for the number of axial loads, faulty rows
// within a section, and thrust values that differ between sections. The last one can return early,
// so a further check belongs before it.
void user_nonlinear_rule(CheckContext& k) {
    const auto& pile_section = k.proj.sections;
    // With a single axial load there is nothing to interpolate between, so one curve is enough and
    // the warning is not considered.
    if (k.distinct_axials.size() > 1) {
        for (std::size_t i = 0; i < pile_section.size(); ++i) {
            if (pile_section[i].type_key != USER_NONLINEAR || thrust_rows(pile_section[i]).size() >= 2) continue;
            k.flag_warning("USERMPHI-ONE-THRUST",
                         section_label(i + 1) +
                             " (User-Defined Nonlinear) has bending data for only one axial thrust, but the analysis "
                             "uses " +
                             std::to_string(k.distinct_axials.size()) + " different axial loads.",
                         "The single curve is used for every axial load. Enter curves for at least two axial thrust "
                         "levels so the bending stiffness can be interpolated by axial load.");
        }
    }

    // Positions are kept rather than sections, because the messages name a section by its number
    // and the last position decides whose thrust values are named further down.
    std::vector<std::size_t> user_nonlinear_sections;
    for (std::size_t i = 0; i < pile_section.size(); ++i)
        if (pile_section[i].type_key == USER_NONLINEAR) user_nonlinear_sections.push_back(i);

    for (std::size_t i : user_nonlinear_sections) {
        const List& rows = thrust_rows(pile_section[i]);
        std::size_t vacant = 0, zero_case = 0;  // first offending row, from 1; 0 for none
        // The loop condition ends the scan at the first hit, giving at most one such finding per
        // section. With curves in row 1 and none in rows 2 and 3, j stops at 1 and vacant becomes
        // 2.
        for (std::size_t j = 0; j < rows.size() && !vacant; ++j) {
            const List* pts = curve_points_of(rows[j].as_list());
            if (!pts || pts->empty()) vacant = j + 1;
        }
        for (std::size_t j = 0; j < rows.size() && !zero_case; ++j) {
            const List& row = rows[j].as_list();
            if (row.size() < 2) continue;
            const List* pts = curve_points_of(row);
            // A row without a curve has been counted by the scan above and has no points to test
            // here.
            if (!pts) continue;
            for (const Value& pt : *pts) {
                const List& xy = pt.as_list();
                // The origin is allowed: (0, 0) passes, while (0, 50) is caught because a moment
                // without curvature has no finite stiffness.
                if (py_float(xy[0]) == 0.0 && py_float(xy[1]) != 0.0) {
                    // The break leaves only the loop over points; the non-zero zero_case then ends
                    // the loop over rows.
                    zero_case = j + 1;
                    break;
                }
            }
        }
        const std::string initial = section_label(i + 1) + " (User-Defined Nonlinear): axial thrust #";
        // The two results are independent, so one section can get both errors, for the same kind
        // of thrust number but usually different rows.
        if (vacant)
            k.flag_error("USERMPHI-EMPTY-CURVE", initial + std::to_string(vacant) + " has no bending curve.",
                    "Enter the bending curve points for every axial thrust, or remove the empty thrust.");
        if (zero_case)
            k.flag_error("USERMPHI-ZERO-CURVATURE",
                    initial + std::to_string(zero_case) + " has a point with zero curvature but a non-zero moment.",
                    "Give that point a positive curvature, or remove it.");
    }

    // A difference needs two sections to compare. It also guarantees that thrust.back() below
    // exists.
    if (user_nonlinear_sections.size() < 2) return;
    std::vector<std::vector<double>> thrust;
    for (std::size_t i : user_nonlinear_sections) {
        std::vector<double> t;
        // Rounding to 9 decimals keeps noise from counting as a difference: 100.0000000001 and 100
        // both become 100. The stored order is kept, so the same thrusts in another order do count
        // as different.
        for (const Value& row : thrust_rows(pile_section[i])) t.push_back(round_half_even(py_float(row.as_list()[0]), 9));
        thrust.push_back(std::move(t));
    }
    // Comparing with the last list is enough: if all the others equal it, they equal each other.
    // With {0, 100}, {0, 200}, {0, 200} the first list differs and the warning is raised at a = 0.
    for (std::size_t a = 0; a + 1 < thrust.size(); ++a) {
        if (thrust[a] == thrust.back()) continue;
        k.flag_warning("USERMPHI-THRUST-DIFF",
                     "The user-defined nonlinear sections have different axial thrust values. One set of thrust "
                     "values is used for all of them: the values of " +
                         section_label(user_nonlinear_sections.back() + 1) + " (the last one).",
                     "Open the first user-defined nonlinear section and press OK to copy its thrust values to the "
                     "others.");
        // One warning covers the whole model, however many sections differ.
        return;
    }
}

// Runs a series of independent checks, several of them by calling the calculation code or a finder
// in detail and turning what comes back into findings. The findings are added in the order of the
// blocks, and a section can appear in more than one.
void section_data_rule(CheckContext& k) {
    const auto& pile_section = k.proj.sections;
    const std::string& units = k.o.units;

    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Section& sec = pile_section[i];
        if (sec.type_key != "elastic" && sec.type_key != "elastic_mcap") continue;
        const Map& p = sec.params;
        // The properties are computed only to see whether they can be; the values are dropped. A
        // SectionError becomes the finding with its own text, while other exceptions leave the
        // rule. Both calls share one try, so a section gets at most one such error.
        try {
            (void)section_props::gross_props(sec, units, 0.0);
            // The second evaluation is needed only when a bottom dimension is stored. The test is
            // for the key being present, whatever its value.
            if (p.contains("width_bottom") || p.contains("diameter_bottom") || p.contains("depth_bottom"))
                (void)section_props::gross_props(sec, units, 1.0);
        } catch (const SectionError& e) {
            k.flag_error("ELASTIC-PROPS", e.what(),
                    "Correct the geometry and elastic properties of " + section_label(i + 1) + " before analysis.");
        }
    }

    for (CheckFinding& t : detail::check_sections(k.proj)) k.out.push_back(std::move(t));

    const std::vector<UnknownBar> unknown_bars = detail::find_unknown_bars(k.proj);
    if (!unknown_bars.empty()) {
        // Asked for only once a bar is unknown, because an unreadable custom catalogue may be why
        // the bar was not found; the advice then says so first.
        const std::optional<std::string> catalogue_error = custom_rebar_error();
        std::string value_list;
        // Names at most six bars to keep the message short. Eight unknown bars give six names and
        // an ellipsis; exactly six give no ellipsis.
        for (std::size_t j = 0; j < unknown_bars.size() && j < 6; ++j) {
            if (j) value_list += "; ";
            value_list += "section " + std::to_string(unknown_bars[j].ordinal) + " '" + unknown_bars[j].bar + "'";
        }
        if (unknown_bars.size() > 6) value_list += " \u2026";
        k.flag_error("BAR-SIZE-UNKNOWN",
                "Bar sizes not found in the bar catalogue or in the custom rebar catalogue of this computer: " +
                    value_list + ".",
                std::string(catalogue_error && !catalogue_error->empty() ? "The custom rebar catalogue could not be read. " : "") +
                    "Add the bar under Tools \u25B8 Edit Custom Rebar Data, or choose a catalogue bar size in the "
                    "Pile Sections step.");
    }

    const std::string area_unit = units == "SI" ? "mm\u00B2" : "in\u00B2";
    const std::string length_unit = units == "SI" ? "mm" : "in";
    // The ordinals from the finders already count from 1, so they go to section_label without the
    // + 1 used with loop indexes.
    for (const BarCatalogueMismatch& b : detail::find_bar_catalogue_mismatches(k.proj)) {
        // A zero stands for a value that is not there and is printed as "none"; 12.7 in SI is
        // printed as "12.7 mm".
        auto figure = [](double x, const std::string& unit) {
            return x == 0.0 ? std::string("none") : format_float(x, ".6g") + " " + unit;
        };
        k.flag_warning("BAR-SIZE-MISMATCH",
                       section_label(static_cast<std::size_t>(b.ordinal)) + " stores Bar Area " +
                           figure(b.stored_area, area_unit) + " and Bar Diameter " + figure(b.stored_dia, length_unit) +
                           ", but its bar size '" + b.bar + "' has " + figure(b.catalogue_area, area_unit) + " and " +
                           figure(b.catalogue_dia, length_unit) +
                           " in the bar catalogue; the analysis uses the stored values.",
                       "Choose the bar size again in the section editor, or set the bar size to the one the stored "
                       "values belong to (custom for a bar of your own).");
    }

    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Section& sec = pile_section[i];
        if (!is_reinforced_round_or_rect(sec.type_key) || !truthy_at(sec.params, "confined")) continue;
        // A section without a stored pattern is read as circular, so only an explicit manual
        // layout is warned about.
        if (text_or_default(sec.params, "pattern", "circle") == "manual")
            k.flag_warning("CONF-MANUAL-DEGENERATE",
                         section_label(i + 1) +
                             " combines a confined concrete section with a manual rebar layout. Kelvara computes the "
                             "confined section normally, but this combination is sensitive in fiber analysis.",
                         "Cross-check the section with the unconfined option or a circular rebar pattern.");
        // Not an alternative to the warning above: a confined section with a manual layout and no
        // bars gets both.
        if (section_props::bar_count(sec) == 0)
            k.flag_warning("CONF-NO-REBAR",
                         section_label(i + 1) +
                             " is a confined concrete section without longitudinal reinforcement. Kelvara computes it "
                             "as plain concrete; the confined core is not defined without bars.",
                         "Add longitudinal bars or switch the section to unconfined.");
    }

    // The section editor clears the softening adjustment while CALTRANS is
    // selected; a section stored with both (a file, a command) is computed
    // with both until it is confirmed there, which the check says.
    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Section& sec = pile_section[i];
        const Value* softening = sec.params.get("adjust_softening");
        // A missing adjust_softening counts as switched on; only a key that is present and blank
        // switches it off. Hence the null test before is_blank.
        if (!is_member(SOFTENING_TYPES, sec.type_key) || !truthy_at(sec.params, "caltrans_eq") ||
            (softening != nullptr && is_blank(softening)))
            continue;
        k.flag_warning("SOFTENING-CALTRANS",
                       section_label(i + 1) +
                           " selects both Adjust Softening of Moment Curvature and the CALTRANS equivalent "
                           "elastoplastic moment curvature; the curve is computed with the softening adjustment, "
                           "which the section editor switches off for this combination.",
                       "Clear Adjust Softening of Moment Curvature, or open the section and press OK.");
    }

    // A prestressed section without prestress is analysed as plain
    // concrete: the force is filled by the section editor's button alone, so
    // a section built by commands or in a file keeps the default 0 unless
    // told. The loss is read as the fibre builder reads it.
    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Section& sec = pile_section[i];
        if (!is_member(PRESTRESSED_TYPES, sec.type_key)) continue;
        const double force = num_nonzero_or(sec.params, "ps_force", 0.0);
        const double loss = fiber_builders::present_number_or(sec.params, "ps_loss_frac", 0.15);
        // What counts is the force left after losses: 1000 with a loss of 0.15 leaves 850 and
        // passes, while 1000 with a loss of 1 leaves 0 and is reported.
        if (force * (1.0 - loss) > 0.0) continue;
        const std::string n = std::to_string(i + 1);
        // A positive force that still gets here must have been cancelled by the loss, so the sign
        // of the force is enough to choose the reason.
        const std::string why = force > 0.0 ? "its Fraction of Loss of Prestress is 1 or more, which leaves no prestress"
                                            : "its Prestress Force Before Losses is 0";
        k.flag_warning("PS-FORCE-ZERO",
                       section_label(i + 1) + " is a prestressed concrete section, but " + why +
                           ": the analysis treats it as concrete without prestress.",
                       "In the window, open the section and press \"Compute 70% Prestress Force and Stress\" under "
                       "Prestressing, or type the force; in the console or through the assistant, give "
                       "set sections[" + n + "].params.ps_force=70% (or the force).");
    }

    const std::string unit_info = units == "SI" ? "mm" : "in";
    for (const BarAtFace& b : detail::manual_bars_at_concrete_face(k.proj))
        k.flag_warning("MANUAL-BAR-EDGE",
                     section_label(static_cast<std::size_t>(b.ordinal)) + " has " + std::to_string(b.bar_count) +
                         " manual reinforcing bar(s) that touch or cross the concrete face (minimum geometric cover " +
                         format_float(b.min_cover, ".6g") + " " + unit_info +
                         "). Kelvara keeps the bar layout as entered, but zero or negative cover is not a buildable "
                         "section.",
                     "Move the affected bar centers inward so every bar has positive geometric cover.");
    for (const OverlappingBars& b : detail::circle_bars_overlapping(k.proj))
        k.flag_warning("REBAR-OVERLAP",
                     section_label(static_cast<std::size_t>(b.ordinal)) + " has " + std::to_string(b.bar_count) +
                         " reinforcing bars on a circular layout with negative minimum clear spacing (" +
                         format_float(b.clear_spacing, ".6g") + " " + unit_info +
                         "); adjacent bars overlap physically. Kelvara integrates the section as entered, but the "
                         "layout is not buildable.",
                     "Reduce the bar count, bar diameter, or cover, or enlarge the section until the minimum clear "
                     "spacing is nonnegative.");
}

// Goes over the sections twice, so the confinement spacing errors come before all others. In the
// second pass the checks do not exclude each other, and one section can collect several findings.
void reinforcement_rule(CheckContext& k) {
    const auto& pile_section = k.proj.sections;
    const std::string& units = k.o.units;

    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Map& p = pile_section[i].params;
        if (!truthy_at(p, "confined")) continue;
        // A spacing left out is read as 0 and so is reported like an entered zero.
        if (float_nonblank_or(p, "tr_spacing", 0.0) <= 0)
            k.flag_error("CONF-SPACING",
                    section_label(i + 1) + " is confined, but its transverse reinforcement spacing is zero or negative.",
                    "Enter a positive spacing or turn off the confined option.");
    }

    for (std::size_t i = 0; i < pile_section.size(); ++i) {
        const Section& sec = pile_section[i];
        const Map& p = sec.params;
        const std::string n = section_label(i + 1);

        const std::int64_t nb = section_props::bar_count(sec);
        // 300 bars pass and 301 do not. The inner test only shortens the number printed for huge
        // counts.
        if (nb > 300)
            k.flag_error("REBAR-MAX",
                    n + " has " + (nb < 1000000000 ? std::to_string(nb) : std::string("more than 10^9")) +
                        " longitudinal bars; at most 300 are allowed.",
                    "Reduce the number of bars.");

        // A second layer the fibre section leaves out is named with its
        // bars, however many were entered.
        if (const auto why = fiber_builders::ignored_second_ring_reason(sec, units)) {
            const double bars = float_blank_zero_or(p, "ring2_num_bars", 0.0);
            // Converting a double beyond the range of the integer type is undefined, so huge
            // counts are formatted as floating-point text instead. Ordinary ones are cut to whole
            // bars: 12.7 gives "12".
            const std::string count = bars < 1e15 ? std::to_string(static_cast<std::int64_t>(bars))
                                                  : format_g_text(std::trunc(bars));
            // Below one bar there is no count worth naming, and the parenthesis is left out.
            const std::string counted = bars >= 1.0 ? " (its " + count + " bars)" : std::string();
            k.flag_warning("REBAR-RING2-IGNORED",
                           n + " has a second layer of reinforcement switched on, but " + *why +
                               ": the analysis leaves the second layer out" + counted + ".",
                           "Enter the number of bars of the second layer and its distance from the outer layer "
                           "(ring2_num_bars, ring2_dist), or switch the second layer off.");
        }

        const Value bundle_count = bundle_size(nonblank_text(p, "bundle"));
        // The size may be too large for an ordinary integer, so as_int is used only after
        // is_bigint says no. A big value that is not negative is over 3 without further
        // comparison.
        if (bundle_count.is_bigint() ? !bundle_count.as_bigint().negative() : bundle_count.as_int() > 3)
            k.flag_error("BUNDLE-MAX", n + " has " + str(bundle_count) + " bars per bundle; at most 3 are allowed.",
                    "Reduce the bundle size.");

        std::optional<double> dim_min;
        // Keeps the smallest positive dimension, as the cover uses up the narrowest side first: a
        // width of 600 and a depth of 400 give 400. With none of them usable, dim_min stays empty
        // and the cover check is skipped.
        for (const char* key : {"width", "depth", "diameter"})
            if (const auto d = positive_dimension(p, key)) dim_min = dim_min ? min_py(*dim_min, *d) : *d;
        const double cover = float_nonblank_or(p, "cover", 0.0);
        // The cover is taken off both sides. In a dimension of 400, a cover of 200 leaves 0 and is
        // an error, while 190 leaves 20 and passes.
        if (dim_min && cover > 0 && *dim_min - 2.0 * cover <= 0)
            k.flag_error("COVER-D2",
                    n + ": a cover of " + format_g_text(cover) + " leaves no room for the reinforcement in a " +
                        format_g_text(*dim_min) + " dimension.",
                    "Reduce the cover or enlarge the section.");

        if (is_round_pipe(sec.type_key) && !truthy_at(p, "plain_no_rebars")) {
            double d_bar = 0.0, D = 0.0;
            // Both lengths are brought to the base unit before they are compared.
            try {
                d_bar = section_props::bar_dia_base(p, units);
                D = section_props::len_to_base(float_blank_zero_or(p, "diameter", 0.0), units);
            } catch (const ValueError&) {
                // A value that cannot be read gives no bar finding here: with D at 0 the test
                // below fails, and the rule goes on with the other checks.
                d_bar = D = 0.0;
            } catch (const TypeError&) {
                d_bar = D = 0.0;
            } catch (const KeyError&) {
                d_bar = D = 0.0;
            }
            if (D > 0.0 && d_bar > D)
                k.flag_error("BAR-GT-PILE", n + ": the bar diameter is larger than the pile diameter.",
                        "Check the bar size and the section diameter.");
        }

        // Yields at most one finding per section, chosen by the code returned. A code not named in
        // the chain adds nothing, and neither does BAR-GT-SECTION on the round types, which have
        // their own diameter check above.
        if (const auto m = section_props::find_impossibility(sec, units)) {
            if (m->code == "STRAND-MAX")
                k.flag_error("STRAND-MAX",
                        n + " has " + std::to_string(section_props::strand_count(sec)) +
                            " prestressing strands; at most " + std::to_string(section_props::STRAND_MAX) +
                            " are allowed.",
                        "Reduce the number of strands.");
            else if (m->code == "STRAND-GT-SECTION")
                k.flag_error("STRAND-GT-SECTION", n + ": the prestressing strand is larger than the section.",
                        "Check the strand size and the section dimensions.");
            else if (m->code == "BAR-GT-SECTION" && !is_round_pipe(sec.type_key))
                k.flag_error("BAR-GT-SECTION", n + ": the bar diameter is larger than the section width or depth.",
                        "Check the bar size and the section dimensions.");
            else if (m->code == "BAR-AREA-GT-SECTION")
                k.flag_error("BAR-AREA-GT-SECTION", n + ": a reinforcing bar area is larger than the section.",
                        "Check the bar area and the number of bars.");
        }

        // Applies only when ps_cover is stored: a missing key is no error, but a blank one is read
        // as 0 and is. ps_auto counts as on unless it is set otherwise.
        if (p.contains("ps_cover") && bool_or(p, "ps_auto", true) && float_nonblank_or(p, "ps_cover", 0.0) <= 0.0)
            k.flag_error("PS-COVER-ZERO", n + ": the cover over the prestressing strands must be greater than zero.",
                    "Enter a positive cover over the strands.");
    }
}

}  // namespace kelvara::core::model_check::prerun
