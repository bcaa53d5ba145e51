/*
 * Scans a project's sections for reinforcing bars that do not fit the bar catalogues. One scan
 * compares stored areas and diameters with the built-in catalogue's values; the other runs the
 * lookups and takes a ValueError as the sign of an unknown name. Both raise the ordinal before any
 * section is skipped, so it stays the section's position in the project, and both fall back to the
 * same default bar size. Neither changes the project.
 */
#include "core/model_check/unknown_bars.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bar_lookup.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/reinforcement.h"
#include "core/sections/derived_values.h"

namespace kelvara::core::model_check {

using catalog::bar_area_in2;
using catalog::bar_dia_in;
using catalog::is_non_catalog_bar;

namespace {

// Whether the catalogues know a bar name. Only an invalid-value error of
// the lookup makes it unknown; any other failure is not this rule's to report.
bool is_known_bar(const std::string& bar, double default_area) {
    try {
        (void)bar_area_in2(bar, default_area);
        (void)bar_dia_in(bar);
    } catch (const ValueError&) {
        return false;
    } catch (const std::exception&) {
        return true;
    }
    return true;
}

// A missing value, a value of another type, zero, a negative number and NaN all give false, since
// NaN > 0.0 does not hold.
bool is_positive_number(const Value* v) {
    if (!v || !v->is_number()) return false;
    const auto x = as_double(*v);
    return x && *x > 0.0;
}

// The default stands in only for an absent key; a value that is present but blank is returned as
// it is.
Value bar_size_value(const Map& p) {
    const Value* v = p.get("bar_size");
    return v ? *v : Value("US Std. #8");
}

// Zero doubles as "nothing stored", and differs() relies on that to pass over such a value. The
// is_blank test comes before v is dereferenced because an absent key gives a null pointer.
double stored_number(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (is_blank(v) || !v->is_number()) return 0.0;
    return as_double(*v).value_or(0.0);
}

// The tolerance scales with the catalogue value: for 0.79 it is 0.00079, so a stored 0.7905 passes
// and 0.80 differs.
bool differs(double stored, double catalogue) {
    return stored != 0.0 && std::fabs(stored - catalogue) > 1e-3 * std::fabs(catalogue);
}

}  // namespace

std::vector<BarCatalogueMismatch> detail::find_bar_catalogue_mismatches(const Project& proj) {
    const std::string units = unit_system(proj);
    // An empty custom catalogue leaves the lookup with the built-in sizes alone, so no custom bar
    // can supply the values compared against.
    const catalog::CustomBarCatalog none;
    const catalog::BarLookup built_in(none);
    std::vector<BarCatalogueMismatch> out;
    std::int64_t ordinal = 0;
    for (const Section& sec : proj.sections) {
        ++ordinal;
        const Map& p = sec.params;
        if (!is_member(REINFORCED_MATERIALS, sec.type_key) || truthy_at(p, "plain_no_rebars")) continue;
        const std::string bar = str(bar_size_value(p));
        // Names outside the built-in catalogue leave here, before their values are asked for;
        // find_unknown_bars deals with names that no catalogue has.
        if (!catalog::is_catalog_bar(bar)) continue;
        const auto [area, dia] = sections::catalogue_bar_values(bar, units, built_in);
        const double stored_area = stored_number(p, "bar_area");
        const double stored_dia = stored_number(p, "bar_dia");
        if (differs(stored_area, area) || differs(stored_dia, dia))
            out.push_back({ordinal, bar, stored_area, stored_dia, area, dia});
    }
    return out;
}

std::vector<UnknownBar> detail::find_unknown_bars(const Project& proj) {
    const std::string units = unit_system(proj);
    std::vector<UnknownBar> out;
    std::int64_t ordinal = 0;
    for (const Section& sec : proj.sections) {
        ++ordinal;
        const std::string& t = sec.type_key;
        if (!is_member(REINFORCED_MATERIALS, t)) continue;
        const Map& p = sec.params;
        std::vector<Value> bar_names;

        // The longitudinal bar as the analysis resolves it.
        try {
            (void)section_props::bar_area_base(p, units);
            (void)section_props::bar_dia_base(p, units);
        } catch (const ValueError&) {
            // Both lookups share one try block, so a failing longitudinal bar adds its name once
            // even if its area and its diameter are both unknown.
            bar_names.push_back(bar_size_value(p));
        } catch (const std::exception&) {
        }

        const Value* pattern = p.get("pattern");
        const Value* layout = p.get("rebar_layout");
        // An absent pattern counts as "circle", so a layout left over in the parameters is ignored
        // unless the pattern is "manual".
        if ((pattern ? str(*pattern) : std::string("circle")) == "manual" && !is_blank(layout) && layout->is_list()) {
            for (const Value& bar_entry : layout->as_list()) {
                // A bar with its own area needs no catalogue.
                if (!bar_entry.is_map() || !is_blank(bar_entry.as_map().get("area"))) continue;
                const Value* own = bar_entry.as_map().get("bar_size");
                // Only a row without the key takes the section's bar size. A row whose own entry
                // is blank keeps that blank, which the next test sees as an empty string.
                const Value name = own ? *own : bar_size_value(p);
                if (is_non_catalog_bar(is_blank(&name) ? std::string() : str(name))) continue;
                if (!is_known_bar(str(name), 0.79)) bar_names.push_back(name);
            }
        }

        if (t == "round_concrete" || t == "rect_concrete") {
            const std::int64_t nt = int_or(p, "n_trans", 0);
            // Both the diameter and the area must be given for the name to go unchecked; with just
            // one of them the transverse bar is still looked up.
            const bool is_explicit = is_positive_number(p.get("tr_dia_file")) && is_positive_number(p.get("tr_area_file"));
            if (!is_explicit && (nt > 0 || truthy_at(p, "confined") || truthy_at(p, "estimate_resistance"))) {
                const Value* tr = p.get("tr_bar_size");
                const Value name = tr ? *tr : Value("US Std. #4");
                if (!is_known_bar(str(name), 0.2)) bar_names.push_back(name);
            }
        }

        // Names are compared by their text and keep the order of first appearance. A longitudinal
        // bar and three manual rows that share one unknown name give a single entry for the
        // section.
        std::vector<std::string> distinct_names;
        for (const Value& v : bar_names) {
            std::string s = str(v);
            if (std::find(distinct_names.begin(), distinct_names.end(), s) == distinct_names.end()) distinct_names.push_back(std::move(s));
        }
        for (std::string& s : distinct_names) out.push_back({ordinal, std::move(s)});
    }
    return out;
}

}  // namespace kelvara::core::model_check
