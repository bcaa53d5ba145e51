/*
 * Collects values a design cannot have as a list of faults, each with a code, a path, a sentence,
 * advice and a signature. design_faults picks the checks by scope: Stored looks at what the
 * project holds, Analysed at what the coming run will use. design_limit_rule turns the Analysed
 * list into findings of the pre-run check. fault_made_by_edit compares the lists from before and
 * after an edit by code and signature, so the signatures leave out list positions: a fault that
 * merely moves to another row stays the same fault.
 */
#include "core/model_check/design_limits.h"

#include <algorithm>
#include <string_view>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/section_rules.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

// For messages alone. The signatures mostly use repr_float instead, so that two values alike in
// six digits can still be told apart.
std::string shown_number(double x) { return format_float(x, ".6g"); }

// Paths count from 1: the first combination, at i = 0, is "lrfd_cases[1]".
std::string indexed(std::string_view list, std::size_t i) { return std::string(list) + "[" + std::to_string(i + 1) + "]"; }

void phi_faults(const Project& proj, std::vector<DesignFault>& out) {
    for (std::size_t i = 0; i < proj.lrfd_cases.size(); ++i) {
        const LRFDCase& c = proj.lrfd_cases[i];
        const struct {
            const char* field;
            const char* code;
            double value;
            const char* example;
        } factors[] = {{"phi_flexure", "LRFD-PHI-MOMENT", c.phi_flexure, "0.90 for flexure of a tied section"},
                       {"phi_shear", "LRFD-PHI-SHEAR", c.phi_shear, "0.85 for shear"}};
        for (const auto& f : factors) {
            // Stated as what is accepted, so NaN, which fails every comparison, is reported along
            // with 0, negative values and factors above the limit.
            if (f.value > 0.0 && f.value <= LARGEST_RESISTANCE_FACTOR) continue;
            const std::string path = indexed("lrfd_cases", i) + "." + f.field;
            // The signature is the field and its value, without the row. Deleting an earlier
            // combination renumbers the path of a faulty one but does not make its fault look new.
            out.push_back({f.code, path,
                           path + " must be greater than 0 and at most 1 (got " + shown_number(f.value) + ").",
                           std::string("Enter a resistance factor above 0 and at most 1 (for example ") + f.example +
                               ").",
                           std::string(f.field) + "|" + repr_float(f.value)});
        }
    }
}

// The four main plates as the fault names them, in the section's small
// length unit.
std::string plates_text(const Section& s, const std::string& units) {
    const Map& p = s.params;
    std::string text;
    // An elastic section keeps its flange width under "width", the other types under
    // "flange_width". A plate that is missing prints as 0.
    for (const char* key :
         {"depth", s.type_key == "elastic" ? "width" : "flange_width", "flange_thickness", "web_thickness"})
        text += std::string(text.empty() ? "" : ", ") + key + " " + shown_number(num_nonzero_or(p, key, 0.0));
    return text + " " + units::u(units, "length_small");
}

void plate_faults(const Project& proj, std::vector<DesignFault>& out) {
    for (std::size_t i = 0; i < proj.sections.size(); ++i) {
        const Section& s = proj.sections[i];
        // Yields at most one fault for a section, so a section with several bad plates shows the
        // next one after the first is corrected.
        const std::optional<detail::PlateFault> f = detail::plate_fault(s.type_key, s.params);
        if (!f) continue;
        const std::string path = indexed("sections", i) + ".params." + f->field;
        const std::string unit = " " + units::u(proj.options.units, "length_small");
        const std::string bound = f->bound ? " (" + shown_number(*f->bound) + unit + ")" : std::string();
        // The signature holds all four plates, not just the faulty one. Changing any of them in a
        // section that stays faulty therefore gives a new signature, and fault_made_by_edit
        // attributes the fault to that edit.
        out.push_back({"SECTION-GEOMETRY", path,
                       path + " must be " + f->limit + bound + ": " + f->reason + " (" +
                           plates_text(s, proj.options.units) + ").",
                       "Check the plate dimensions of the steel profile in the Pile Sections step.",
                       s.type_key + "|" + f->field + "|" + plates_text(s, proj.options.units)});
    }
}

DesignFault spring_fault(const std::string& path, double stiffness, const std::string& units, std::string what,
                         std::string signature) {
    // The one place where this fault is worded, for the load rows and the special analyses alike;
    // the callers supply the path, the description and the signature.
    return {"ROT-SPRING-NEGATIVE", path,
            path + ", " + what + ", must be 0 or more (got " + shown_number(stiffness) + " " + units::u(units, "moment") +
                "/rad).",
            "Enter a rotational stiffness of 0 (a head free to turn) or more.", std::move(signature)};
}

void spring_faults(const Project& proj, DesignScope scope, std::vector<DesignFault>& out) {
    const std::string& units = proj.options.units;
    const bool analysed = scope == DesignScope::Analysed;
    for (std::size_t i = 0; i < proj.pile_head_loads.size(); ++i) {
        const PileHeadLoad& lc = proj.pile_head_loads[i];
        // v2 is a rotational stiffness for load type 3 alone, so a negative v2 of another type is
        // left as it is. The Analysed scope also skips rows that are switched off, which the
        // Stored scope still reports.
        if (lc.load_type != 3 || !(lc.v2 < 0.0) || (analysed && !lc.run_analysis)) continue;
        out.push_back(spring_fault(indexed("pile_head_loads", i) + ".v2", lc.v2, units,
                                   "the rotational stiffness of a head of load type 3", "v2|" + repr_float(lc.v2)));
    }
    const SpecialAnalyses& sp = proj.special;
    // Each row answers both scopes. With the buckling analysis off, a buckling_rot_stiffness of -5
    // is a fault of the stored project but not of the run. sd_v2 differs in its stored column: it
    // holds a stiffness only while sd_load_type is 3, so its value is not judged under another
    // type.
    const struct {
        const char* field;
        double value;
        bool used;     // the analysis runs with this spring at the head
        bool stored;   // the field holds a rotational stiffness as it stands
        const char* what;
    } springs[] = {
        {"buckling_rot_stiffness", sp.buckling_rot_stiffness,
         (sp.buckling_enabled || proj.options.compute_buckling) && sp.buckling_fixity == 2, true,
         "the buckling analysis's rotational stiffness of the head"},
        {"var_len_rot_stiffness", sp.var_len_rot_stiffness, sp.var_len_enabled && sp.var_len_fixity == 2, true,
         "the variable pile length analysis's rotational stiffness of the head"},
        {"sd_v2", sp.sd_v2, (sp.shear_demand_enabled || proj.options.compute_shear_demand) && sp.sd_load_type == 3,
         sp.sd_load_type == 3, "the shear demand analysis's rotational stiffness of a head of load type 3"},
    };
    for (const auto& s : springs) {
        if (!(s.value < 0.0) || !(analysed ? s.used : s.stored)) continue;
        out.push_back(spring_fault("special." + std::string(s.field), s.value, units, s.what,
                                   std::string(s.field) + "|" + repr_float(s.value)));
    }
}

// The shear demand's section lengths are depths of a sliding surface below
// the pile head: one below the tip cuts no pile.
void shear_demand_length_faults(const Project& proj, double L, std::vector<DesignFault>& out) {
    // Without a positive pile length there is nothing to measure against, and every section length
    // would appear to lie past the tip.
    if (!(L > 0.0)) return;
    const std::string unit = " " + units::u(proj.options.units, "length");
    const auto past = [&](const std::string& path, double length) {
        // The relative margin lets a length equal to the pile's pass despite rounding; for a pile
        // of 20 it is 2e-11.
        if (!(length > L * (1.0 + 1e-12))) return;
        // The path is cut at its bracket, so the entries of sd_lengths share one name and
        // reordering them changes no signature. The pile length is part of it: shortening a pile
        // further under a length already too long counts as a new fault.
        out.push_back({"SD-PAST-PILE", path,
                       path + " must be at most the pile's length, " + shown_number(L) + unit + " (got " + shown_number(length) +
                           unit + ").",
                       "Enter section lengths (depths of the sliding surface below the pile head) within the pile in "
                       "the shear demand dialog.",
                       path.substr(0, path.find('[')) + "|" + repr_float(length) + "|" + repr_float(L)});
    };
    const SpecialAnalyses& sp = proj.special;
    past("special.sd_min_len", sp.sd_min_len);
    past("special.sd_max_len", sp.sd_max_len);
    // Entries that cannot be read as a number are passed over here.
    for (std::size_t j = 0; j < sp.sd_lengths.size(); ++j)
        if (const std::optional<double> x = as_double(sp.sd_lengths[j])) past(indexed("special.sd_lengths", j), *x);
}

// Load-test data shown beside the results, with no level to show: the run
// says so rather than show nothing without a word. It is no value a design
// cannot have (the step's switch is set before its levels are typed), so
// it is a warning and no edit is refused for it.
void load_test_faults(const Project& proj, std::vector<DesignFault>& out) {
    if (!proj.load_test.enabled || !proj.load_test.points.empty()) return;
    // The closing true marks the fault as a warning, which design_limit_rule passes to
    // flag_warning instead of flag_error.
    out.push_back({"LOADTEST-EMPTY", "load_test.enabled",
                   "The load-test data is shown beside the results (load_test.enabled), but it holds no level.",
                   "Read the load-test data from its file or enter its levels in the Load Test step, or switch its "
                   "showing off.",
                   "load_test.enabled|empty", true});
}

}  // namespace

std::vector<DesignFault> design_faults(const Project& proj, DesignScope scope, std::optional<double> pile_length) {
    std::vector<DesignFault> out;
    // Resistance factors, plates and shear demand lengths are checked for Stored alone, the empty
    // load test for Analysed alone; the springs are checked in both, with the scope deciding which
    // of them count.
    if (scope == DesignScope::Stored) {
        phi_faults(proj, out);
        plate_faults(proj, out);
    }
    spring_faults(proj, scope, out);
    // pile_length lets a caller supply the length to measure against; without it the project's own
    // total length is used.
    if (scope == DesignScope::Stored)
        shear_demand_length_faults(proj, pile_length.value_or(proj.pile_total_length), out);
    else
        load_test_faults(proj, out);
    return out;
}

const DesignFault* fault_made_by_edit(const std::vector<DesignFault>& before, const std::vector<DesignFault>& after) {
    // Counted, not only matched: a second combination given the factor of 9
    // that another holds already is the edit's.
    const auto count = [](const std::vector<DesignFault>& faults, const DesignFault& f, std::size_t upto) {
        // Counts the faults equal to f among the first upto entries, so that a repeated fault can
        // be numbered by its occurrence.
        return static_cast<std::size_t>(std::count_if(faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(upto),
                                                      [&](const DesignFault& g) {
                                                          return g.code == f.code && g.signature == f.signature;
                                                      }));
    };
    // If one factor of 9 stood before and two stand after, the first occurrence counts 1 against 1
    // and passes, the second 2 against 1 and is returned. An edit that removes one of two leaves 1
    // against 2, so nothing is blamed. The pointer refers into `after` and is valid only as long
    // as that list is.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (count(after, after[i], i + 1) > count(before, after[i], before.size())) return &after[i];
    return nullptr;
}

namespace prerun {

void design_limit_rule(CheckContext& k) {
    // No pile length is handed over, because the Analysed scope does not run the one check that
    // uses it.
    for (const DesignFault& f : design_faults(k.proj, DesignScope::Analysed)) {
        if (f.warning)
            k.flag_warning(f.code, f.sentence, f.advice);
        else
            k.flag_error(f.code, f.sentence, f.advice);
    }
}

}  // namespace prerun

}  // namespace kelvara::core::model_check
