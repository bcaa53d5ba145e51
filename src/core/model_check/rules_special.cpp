// Rule groups of the pre-run check on the special analyses and the LRFD
// input: pile-head stiffness and loading-step counts, LRFD combinations,
// buckling, variable pile length, and the length sweep's head condition.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/file_safety/counted_nouns.h"
#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/design_limits.h"
#include "core/model_check/predicates.h"
#include "core/model_check/readers.h"
#include "core/model_check/soil_check.h"
#include "core/project/special_step_defaults.h"
#include "core/units/physical_limits.h"
#include "core/units/units.h"

namespace kelvara::core::model_check::prerun {

namespace {

// A stored pile length as the Variable Pile Length dialog shows it.
std::string shown_length(double stored, std::string_view units) {
    // Number and unit label both use the "depth" quantity, so a stored length is converted to the
    // same unit that is printed after it.
    return display_number(units::to_display(units, "depth", stored), "g", ".") + " " + units::u(units, "depth");
}

// A range of lengths entered for a longer pile than the one there is now
// (the pile was shortened after the range was set): the sweep leaves out
// the lengths the pile no longer has, and nothing is left when even the
// minimum is longer.
void varlen_past_pile(CheckContext& k, double L_max, double L_min) {
    // Both guards end the rule without a finding. The first is written as !(total > 0) so that a
    // NaN pile length also stops here, and the 1e-9 margin keeps a maximum equal to the pile
    // length, apart from rounding, from being reported.
    const double total = k.proj.pile_total_length;
    if (!(total > 0) || !(L_max > total + 1e-9)) return;
    const std::string& units = k.proj.options.units;
    const std::string told = "Variable pile length: the maximum length (" + shown_length(L_max, units) +
                             ") is longer than the pile (" + shown_length(total, units) + ")";
    const std::string advice = "Enter a maximum length of at most the pile length (" + shown_length(total, units) +
                               ") in the Variable Pile Length dialog.";
    // With a 15 long pile, a range of 5 to 20 still has usable lengths and gives the warning,
    // while 16 to 20 has none and gives the error. Both carry the same code and advice, so the
    // level is what tells them apart.
    if (L_min > total + 1e-9)
        k.flag_error("VARLEN-PAST-PILE", told + ", and so is the minimum length (" + shown_length(L_min, units) +
                                             "): no length of the sweep is one the pile has.",
                     advice);
    else
        k.flag_warning("VARLEN-PAST-PILE", told + "; the lengths longer than the pile are left out of the sweep.",
                       advice);
}

std::string round_section(std::int64_t n) { return std::to_string(n); }

// One row of the step-count table.
struct StepRow {
    // Rows are built by aggregate initialization in this member order, so a new member must go at
    // the end with a default, or the table rows in stiffness_step_rule shift. A row with is_active
    // false is skipped whatever its count is.
    bool is_active;
    std::int64_t n;
    const char* code;
    // Smallest count the analysis accepts; the largest, 101, is shared by the whole table.
    std::int64_t bottom_end;
    const char* quantity_name;
    const char* advice;  // nullptr: "Enter <lower> to <upper> steps in the analysis dialog."
    // What the analysis sweeps for a stored 0 and the noun of its count;
    // 0 where the row's analysis has no such default.
    std::int64_t count_for_zero = 0;
    const char* noun = "step";
};


// The deflections a deflection-driven pushover pushes the head to: without
// a positive one it does not run at all, which a run would otherwise tell
// only among its results.
void pushover_deflection_rule(CheckContext& k) {
    // Called for pushover methods other than 1. It gives at most one finding, chosen by where the
    // deflections come from: the entered list for distribution 2, the maximum deflection for the
    // others.
    const SpecialAnalyses& sp = k.sp;
    const std::string length = units::u(k.o.units == "US" ? "US" : "SI", "length");
    if (sp.pushover_distribution == 2) {
        // One positive entry is enough to pass. An empty list, or one such as 0 and -5, falls
        // through to the error.
        for (const Value& d : sp.pushover_disps)
            if (py_float(d) > 0.0) return;
        k.flag_error("PUSH-DISPS", "Pushover analysis: no pile-head deflection in the list is positive, so the "
                                   "analysis would not run.",
                     "Enter at least one positive deflection in the pushover dialog (special.pushover_disps).");
        return;
    }
    const double dmax = sp.pushover_max_defl;
    // Zero, a negative value and NaN all fail this test and are reported with the value as stored.
    if (dmax > 0.0) return;
    k.flag_error("PUSH-MAX-DEFL",
                 "Pushover analysis: the maximum deflection (" + format_g_text(dmax) + " " + length +
                     ") is not positive, so the analysis would not run.",
                 "Enter a positive maximum deflection in the pushover dialog (special.pushover_max_defl).");
}

}  // namespace

// Works in three stages: conflicts and load case 1 for the pile-head stiffness, then the table of
// step counts, then the pushover and shear demand checks, whose findings are moved to the end of
// k.out. The stages don't stop one another, so one call can report from each of them.
void stiffness_step_rule(CheckContext& k) {
    const SpecialAnalyses& sp = k.sp;
    if (k.kmat) {
        if (detail::has_distributed_loads(k.proj))
            k.flag_warning("KMAT-DIST", "Pile-head stiffness is computed together with distributed lateral loading.",
                         "The stiffness values will include the effect of the distributed load. Uncheck one of the "
                         "two for a clean pile-head stiffness.");
        if (k.lrfd())
            k.flag_warning("KMAT-LRFD", "Pile-head stiffness computation is not available together with LRFD loading.",
                         "Pick one: the stiffness computation, or the LRFD load combinations.");
        // Load case 1 is examined for stiffness option 0 alone, and the test for an empty list
        // must come first because front() on an empty vector is undefined.
        if (sp.stiffness_option == 0 && !k.lc().empty()) {
            const PileHeadLoad& lc1 = k.lc().front();
            // A stored kind of 0 means the default kind, shear and moment.
            const std::int64_t kind_code = lc1.load_type == 0 ? 1 : lc1.load_type;
            if (kind_code != 1) {
                k.flag_error("KMAT-BC", "Pile-head stiffness computation needs load case 1 to be a shear + moment head "
                                   "condition.",
                        "Set load case 1 to shear + moment with both values non-zero, or turn off the stiffness "
                        "option.");
            } else {
                // For the shear and moment kind, v1 holds the shear and v2 the moment. They are
                // tested separately, so a load case with both at zero gives two errors. Magnitudes
                // below 1e-12 count as zero, which catches values left over from rounding.
                if (std::fabs(lc1.v1) < 1e-12)
                    k.flag_error("KMAT-V0", "Pile-head stiffness computation: the shear of load case 1 is zero.",
                            "Give load case 1 a non-zero shear.");
                if (std::fabs(lc1.v2) < 1e-12)
                    k.flag_error("KMAT-M0", "Pile-head stiffness computation: the moment of load case 1 is zero.",
                            "Give load case 1 a non-zero moment.");
            }
        }
    }

    // Distribution 2 takes its deflections from a list, so the stored step count plays no part and
    // neither pushover row is switched on. The two rows exclude each other: method 1 counts load
    // factors, the other methods count loading steps.
    const bool pushover_active = sp.pushover_enabled && sp.pushover_distribution != 2;
    const bool po_lc1 = pushover_active && sp.pushover_method == 1;
    // Manual lengths (distribution 2) are left out here for the same reason: their number follows
    // from the list.
    const bool varlen_active = sp.var_len_enabled && k.is_conventional() && sp.var_len_distribution != 2;
    // Two separate switches turn buckling on. The same condition opens buckling_rule, so the two
    // must be changed together.
    const bool buckling_on = sp.buckling_enabled || k.o.compute_buckling;

    // The row order is the order of the findings. The length-count row has no default for zero,
    // because variable_length_rule reports that case as VARLEN-COUNT; giving it one here would
    // report the same zero twice.
    const StepRow step_rows[] = {
        {k.kmat, sp.stiffness_points, "KMAT-STEPS", 2,
         "Pile-head stiffness computation: the number of loading steps", nullptr, DEFAULT_STIFFNESS_POINTS},
        {buckling_on, sp.buckling_increments, "BUCK-STEPS", 2, "Buckling analysis: the number of loading steps", nullptr,
         DEFAULT_BUCKLING_INCREMENTS},
        {pushover_active && !po_lc1, sp.pushover_increments, "PUSH-STEPS", 1, "Pushover analysis: the number of loading steps",
         nullptr, DEFAULT_PUSHOVER_INCREMENTS},
        {po_lc1, sp.pushover_factor_steps, "PUSH-LC1-STEPS", 1, "Pushover analysis: the number of load factors",
         nullptr, DEFAULT_PUSHOVER_FACTOR_STEPS, "load factor"},
        {varlen_active, sp.var_len_count, "VARLEN-COUNT-MAX", 1, "Variable pile length: the number of pile lengths",
         "Enter 1 to 101 pile lengths."},
    };
    constexpr std::int64_t MAX_STEPS = 101;
    for (const StepRow& b : step_rows) {
        if (!b.is_active) continue;
        // The analysis replaces a count of 0 without a word of its own
        // (the input check refuses one below 0).
        if (b.n == 0 && b.count_for_zero > 0) {
            // The suffix makes a separate code, for example KMAT-STEPS-ZERO, so this warning can
            // be told from the range error KMAT-STEPS.
            k.flag_warning(std::string(b.code) + "-ZERO",
                           std::string(b.quantity_name) + " is 0; the analysis uses " +
                               file_safety::count_with_noun(b.count_for_zero, b.noun) + " instead.",
                           "Enter " + round_section(b.bottom_end) + " to " + round_section(MAX_STEPS) +
                               " steps in the analysis dialog.");
            // Leaves the row here, since a replaced zero needs no range check.
            continue;
        }
        // With a lower limit of 2, a count of 1 or 102 is an error, while 2 and 101 pass. A zero
        // without a default passes too, because the lower limit is applied to positive counts.
        if (!(b.n > MAX_STEPS || (b.n > 0 && b.n < b.bottom_end))) continue;
        k.flag_error(b.code,
                std::string(b.quantity_name) + " (" + round_section(b.n) + ") must be between " + round_section(b.bottom_end) + " and " +
                    round_section(MAX_STEPS) + ".",
                b.advice ? std::string(b.advice)
                        : "Enter " + round_section(b.bottom_end) + " to " + round_section(MAX_STEPS) + " steps in the analysis dialog.");
    }

    // Method 1 pushes by factors on load case 1 and doesn't use the deflection input, so it gets
    // its own check instead of the deflection rule.
    if (sp.pushover_enabled && sp.pushover_method != 1) pushover_deflection_rule(k);
    if (sp.pushover_enabled && sp.pushover_method == 1)
        for (CheckFinding& t : k.specials.check_pushover_lc1(k.proj)) k.out.push_back(std::move(t));
    if (sp.shear_demand_enabled && k.is_conventional())
        for (CheckFinding& t : k.specials.check_shear_demand(k.proj)) k.out.push_back(std::move(t));
}

namespace {

// The factored loads of each combination: a load factor or a load that
// multiplies past any a pile carries (to infinity, at the edge of the
// floating-point range) would stop the run or leave it singular.
void factored_value_rule(CheckContext& k) {
    // An empty optional means that there are no combinations to judge, and the rule ends without a
    // finding of its own.
    const std::optional<std::vector<Map>> formed = k.combinations();
    if (!formed) return;
    const std::vector<Map>& combinations = *formed;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const Map& c = combinations[i];
        std::string label = "LRFD combination " + std::to_string(i + 1);
        // The name is added when it is a non-empty text, as in "LRFD combination 2 (Strength I)";
        // otherwise the number, counted from 1, stands alone.
        if (const Value* name = c.get("name"); name != nullptr && name->is_text() && !name->as_text().empty())
            label += " (" + name->as_text() + ")";
        // Each pair joins the key looked up in the combination with the quantity whose physical
        // limit applies. The key also appears in the message as the name of the load.
        const std::pair<const char*, const char*> heads[] = {{"V", "force"}, {"M", "moment"}, {"axial", "force"}};
        // Returns true when it has flagged the value, and the loops below use that to stop.
        // Finiteness is tested first so that infinity and NaN get their own wording instead of
        // going through the limit check.
        const auto judge = [&](const std::string& what, double x, std::string_view quantity) {
            std::optional<std::string> phrase;
            if (!std::isfinite(x))
                phrase = "is not a finite number";
            else
                phrase = units::physical_limit_error(x, quantity, k.o.units, true);
            if (!phrase) return false;
            k.flag_error("LRFD-FACTORED-VALUE",
                         label + ": the factored " + what + " = " + format_float(x, ".6g") + " " + *phrase +
                             "; the analysis would stop at this combination.",
                         "Check the load factors of the combination and the unfactored LRFD loads.");
            return true;
        };
        // Keeps the rule to one finding per combination: once a value has been flagged, the
        // remaining head loads and distributed loads of that combination are passed over. The next
        // combination starts afresh.
        bool named = false;
        for (const auto& [key, quantity] : heads)
            if (const Value* v = c.get(key); !named && v != nullptr && v->is_number())
                named = judge(key, v->to_double(), quantity);
        const Value* dist = c.get("dist");
        if (named || dist == nullptr || !dist->is_list()) continue;
        // Entries that aren't maps, and end values that are absent or not numbers, are skipped
        // without a finding. Both ends of a segment are judged, w_top first.
        for (const Value& seg : dist->as_list()) {
            if (!seg.is_map()) continue;
            for (const char* key : {"w_top", "w_bottom"})
                if (const Value* v = seg.as_map().get(key); !named && v != nullptr && v->is_number())
                    named = judge(std::string("distributed load ") + key, v->to_double(), "p");
            if (named) break;
        }
    }
}

}  // namespace

// Does nothing unless the model uses LRFD loading. The factored loads are judged first, then the
// settings of the model as a whole, then each stored combination, and the findings come out in
// that order.
void lrfd_rule(CheckContext& k) {
    if (!k.lrfd()) return;
    factored_value_rule(k);
    const Project& proj = k.proj;
    if (!proj.distributed_loads.empty())
        k.flag_warning("LRFD-DIST", "Conventional distributed lateral loads are not used in LRFD analysis.",
                     "Enter the distributed load on the LRFD unfactored-load rows instead of the conventional "
                     "Distributed tab.");

    // Asked when there are sections and none of them is a nonlinear concrete one. A non-zero
    // plastic moment capacity on a single section is then enough to keep the warning away.
    if (!proj.sections.empty() && detail::nonlinear_concrete_sections(proj, k.mphi).empty()) {
        bool mcap_present = false;
        for (const Section& sec : proj.sections) mcap_present = mcap_present || has_nonzero(sec.params.get("plas_mom_cap"));
        if (!mcap_present)
            k.flag_warning("LRFD-ELASTIC", "LRFD checks need a moment capacity, which elastic sections do not provide.",
                         "Use a nonlinear section, or enter a plastic moment capacity.");
    }

    for (std::size_t i = 0; i < proj.lrfd_cases.size(); ++i) {
        const LRFDCase& c = proj.lrfd_cases[i];
        const std::string ordinal = std::to_string(i + 1);
        double count_with_noun = 0.0;
        // Despite its name, the variable holds the sum of the load factors, with blank entries
        // counted as zero. Factors of 1.25 and -1.25 add up to 0 and are reported, while 1.25 and
        // -0.5 add up to 0.75 and pass.
        for (const Value& f : c.factors) count_with_noun += float_blank_zero(f);
        if (count_with_noun <= 1e-12)
            k.flag_error("LRFD-FACTORS-ZERO",
                    "LRFD load combination " + ordinal + " has no positive load factors (their sum is zero or negative).",
                    "Enter positive load factors for this combination.");
        // Pairs each effect with its code and its factor so that flexure and shear go through the
        // same two tests. A combination can therefore give two resistance factor errors, one per
        // effect.
        const struct {
            const char* effect;
            const char* code;  // "LRFD-PHI-" and the word in upper case
            double factor;
        } phi[] = {{"moment", "LRFD-PHI-MOMENT", c.phi_flexure}, {"shear", "LRFD-PHI-SHEAR", c.phi_shear}};
        for (const auto& [effect, code, factor] : phi) {
            const std::string example = " (for example 0.90 for flexure of a tied section, 0.85 for shear).";
            if (factor > LARGEST_RESISTANCE_FACTOR) {
                // 9.0 for 0.9 would multiply the capacity ninefold and pass
                // every check it should fail.
                k.flag_error(code,
                             "Combination " + ordinal + " has a " + effect + " resistance factor of " +
                                 format_float(factor, ".6g") +
                                 ", above 1; a resistance factor lies above 0 and is at most 1.",
                             "Enter the resistance factor for " + std::string(effect) + example);
                continue;
            }
            // Reached by factors that are not above the upper limit. A factor of 0.9 leaves here
            // without a finding; 0 or -0.9 goes on to the error.
            if (!(factor <= 0.0)) continue;
            k.flag_error(code,
                    "Combination " + ordinal + " has a " + effect +
                        " resistance factor of zero or below; LRFD needs a positive value.",
                    "Enter a positive resistance factor for " + std::string(effect) + example);
        }
    }
}

// The range of loads, the lateral loading and the section capacity are judged independently, so a
// model can get a finding from each. The capacity comparison comes last because it may end the
// rule early.
void buckling_rule(CheckContext& k) {
    const SpecialAnalyses& sp = k.sp;
    if (!(sp.buckling_enabled || k.o.compute_buckling)) return;
    const double pmin = sp.buckling_min_thrust;
    const double pmax = sp.buckling_max_thrust;
    if (pmin < 0)
        k.flag_error("BUCK-PMIN", "Buckling analysis: the minimum compression load is negative.",
                "Enter a compression load of zero or more.");
    // The order check is an else branch, so a maximum that isn't positive is reported once and not
    // again for lying below the minimum. A minimum of 500 with a maximum of 300 reaches the order
    // error, and equal values pass.
    if (pmax <= 0)
        k.flag_error("BUCK-PMAX", "Buckling analysis: the maximum compression load must be positive.",
                "Enter a positive maximum load.");
    else if (pmax < pmin)
        k.flag_error("BUCK-PORDER", "Buckling analysis: the maximum compression load is smaller than the minimum.",
                "Swap the two values.");

    // The second head value depends on the fixity: a slope for 1, a rotational stiffness for 2,
    // and the moment for the rest. The word is switched along with the value so that the message
    // names the input actually tested.
    double head_value = sp.buckling_moment;
    const char* head_word = "moment";
    if (sp.buckling_fixity == 1) {
        head_value = sp.buckling_slope;
        head_word = "pile-head slope";
    } else if (sp.buckling_fixity == 2) {
        head_value = sp.buckling_rot_stiffness;
        head_word = "rotational stiffness";
    }
    // The error needs both values to be zero; a non-zero shear or a non-zero second value is
    // enough to pass.
    if (std::fabs(sp.buckling_shear) < 1e-12 && std::fabs(head_value) < 1e-12)
        k.flag_error("BUCK-NOLOAD", "Buckling analysis: the pile-head shear and " + std::string(head_word) + " are both zero.",
                "Apply some lateral loading for the buckling analysis.");

    // Without a capacity there is nothing to compare the loads with, so the remaining checks are
    // skipped.
    const std::optional<double> pn = detail::compression_capacity(k.proj, k.mphi);
    if (!pn) return;
    const std::string capacity_text = format_float(*pn, ",.4g");
    const std::string advice = "Use a smaller load, or strengthen the section to raise its compression capacity "
                              "(capacity " +
                              capacity_text + ").";
    // Tested before the maximum, because a minimum above the capacity leaves no admissible load in
    // the sweep, with LRFD or without. For a capacity of 2000, a range of 0 to 3000 gives a
    // warning under LRFD, where the sweep is cut at 2000, and an error otherwise.
    if (pmin > *pn)
        k.flag_error("BUCK-PCAP",
                "Buckling analysis: the minimum compression load is larger than the compression capacity of the "
                "section.",
                advice);
    else if (pmax > *pn && k.lrfd())
        k.flag_warning("BUCK-PMAX-LIMITED",
                     "Buckling analysis: the maximum compression load exceeds the axial compression capacity; it is "
                     "limited to that capacity.",
                     "Buckling analysis sweeps up to the axial compression capacity (" + capacity_text + ").");
    else if (pmax > *pn)
        k.flag_error("BUCK-PCAP", "Buckling analysis: the axial load exceeds the compression capacity of the pile.", advice);
}

void variable_length_rule(CheckContext& k) {
    const SpecialAnalyses& sp = k.sp;
    if (!sp.var_len_enabled || !k.is_conventional()) return;
    // Not const, because for manual lengths the largest entry replaces it below. The soil profile
    // check at the end can then treat both kinds of input alike.
    double L_max = sp.var_len_top;
    const double L_min = sp.var_len_bottom;
    const double d = sp.var_len_increment;
    const std::int64_t D = sp.var_len_distribution;
    const bool manual = D == 2;

    // An unset maximum also makes is_sweep false below, so the range, count and increment of the
    // sweep aren't judged on top of this warning.
    if (!manual && !(L_max > 0))
        k.flag_warning("VARLEN-NOT-SET",
                     "Variable pile length is switched on but no maximum pile length has been entered; the lengths "
                     "are taken as 100 % down to 20 % of the pile length.",
                     "Enter the pile lengths in the Variable Pile Length dialog, or switch the option off.");
    if (manual) {
        bool has_positive = false;
        double largest = 0.0;
        // The first entry is taken as it is, so a list of negative lengths yields its largest
        // negative value and not the initial 0. An empty list leaves 0, and in both cases the soil
        // profile check is skipped.
        bool is_first = true;
        for (const Value& v : sp.var_len_lengths) {
            const double x = py_float(v);
            has_positive = has_positive || x > 0;
            largest = is_first ? x : max_py(largest, x);
            is_first = false;
        }
        if (!has_positive)
            k.flag_error("VARLEN-MANUAL-EMPTY", "Variable pile length (manual lengths): no positive pile length has been "
                                           "entered.",
                    "Enter the pile lengths in the Variable Pile Length dialog.");
        L_max = largest;
    }
    // True for generated lengths with a maximum entered. The checks of range, count, increment and
    // pile length depend on it, as they make no sense for a manual list.
    const bool is_sweep = !manual && L_max > 0;
    // A minimum of zero or below is not compared. A maximum equal to the minimum is reported as
    // well, since the test asks for a strictly larger one.
    if (is_sweep && L_min > 0 && !(L_max > L_min))
        k.flag_warning("VARLEN-RANGE",
                     "Variable pile length: the maximum length is not larger than the minimum length; the lengths are "
                     "generated as entered.",
                     "Check the maximum and minimum pile lengths.");
    const std::int64_t N = sp.var_len_count;
    if (is_sweep && N < 1)
        k.flag_error("VARLEN-COUNT", "Variable pile length: the number of pile lengths is zero, so no length would be "
                                "analysed.",
                "Enter at least one pile length (or an increment, which sets the number of lengths).");
    // The smallest count that draws the warning is two for distribution 1 and three for the other
    // generated distributions; with fewer lengths a zero increment is accepted silently.
    if (is_sweep && !(d > 0) && N >= (D == 1 ? 2 : 3))
        k.flag_warning("VARLEN-INC",
                     "Variable pile length: the length increment is zero, so the same pile length is analysed "
                     "repeatedly.",
                     "Open the Variable Pile Length dialog and press OK to derive the increment, or enter it.");

    if (is_sweep) varlen_past_pile(k, L_max, L_min);

    const LayerTablePtr layer_rows = detail::layers_with_depth(k.proj);
    if (L_max > 0 && !layer_rows->empty()) {
        // Layer depths are measured from the ground surface and pile length from the head, so the
        // part above ground is subtracted. A 20 long pile with its head 2 above ground has its tip
        // at 18, and a profile ending at 17 is an error.
        const double z_tip = L_max - static_cast<double>(k.proj.pile_head_above_ground);
        const double z_end = layer_rows->back().z_bot;
        if (z_end < z_tip - 1e-9)
            k.flag_error("VARLEN-PROFILE",
                    "Variable pile length: the soil profile ends at " + format_g_text(z_end) +
                        ", above the tip of the longest pile (" + format_g_text(z_tip) + " below the ground surface).",
                    "Extend the lowest soil layer, or reduce the maximum length.");
    }
}

// Looks for the first load case that asks for the sweep without a specified shear and stops there,
// so one warning is given however many load cases are affected.
void topy_rule(CheckContext& k) {
    for (std::size_t i = 0; i < k.lc().size(); ++i) {
        const PileHeadLoad& lc = k.lc()[i];
        // A stored 0 stands for kind 1, as in stiffness_step_rule; without this step the raw 0
        // would be looked up in SHEAR_BC.
        const std::int64_t kind_code = lc.load_type == 0 ? 1 : lc.load_type;
        if (!lc.compute_top_y_vs_l) continue;
        if (std::find(SHEAR_BC.begin(), SHEAR_BC.end(), kind_code) != SHEAR_BC.end()) continue;
        k.flag_warning("TOPY-BC",
                     "Load case " + std::to_string(i + 1) +
                         ": the pile-head deflection vs. pile length sweep needs a head condition with a specified "
                         "shear (V + M, V + S or V + k\u03B8).",
                     "The sweep is skipped for that load case.");
        return;
    }
}

}  // namespace kelvara::core::model_check::prerun
