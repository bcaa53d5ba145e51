/*
 * Lists the bar families and the spacing choices, and searches for bar and count combinations that
 * fit one ring. The search takes its sizes from size_keys, reads each bar's diameter and area from
 * the catalogue, then raises the bundle count until the gap gets too small. Lengths are in mm
 * throughout the search, except the absolute spacing, which comes in inches.
 */
#include "core/catalog/rebar_calculator.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"

namespace kelvara::core::catalog {

namespace {

// The most bundles tried around one ring is one less than this.
constexpr int N_LIMIT = 400;

// Continues after the inserted text, so a replacement is never scanned again. `from` must not be
// empty: an empty match would be found without end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size()))
        s.replace(i, from.size(), to);
}

}  // namespace

const std::vector<BarFamily>& BAR_FAMILIES() {
    static const std::vector<BarFamily> rows = {
        {"US", "US Std.", "US Std. #"}, {"CAN", "Can.Std.", "Can.Std. "}, {"EURO", "Euro", "Euro "},
        {"JD", "JD", "JD "},            {"AS", "AS", "AS"},               {"NZ", "NZ", "NZ"},
        {"METRIK", "Metric", "Metric D"},
    };
    return rows;
}

const std::vector<int>& ISO_METRIC_DIAMETERS() {
    static const std::vector<int> d = {6, 8, 10, 12, 14, 16, 20, 25, 28, 32, 40, 50};
    return d;
}

const std::vector<double>& ABSOLUTE_SPACINGS_IN() {
    static const std::vector<double> v = {2.0, 4.0, 5.0};
    return v;
}

const std::vector<double>& DIAMETER_MULTIPLES() {
    static const std::vector<double> v = {1.5, 2.0};
    return v;
}

const std::vector<double>& AGGREGATE_MULTIPLES() {
    static const std::vector<double> v = {4.0, 5.0, 7.5};
    return v;
}

std::string default_family(std::string_view units) { return units == "US" ? "US" : "CAN"; }

std::vector<std::string> size_keys(std::string_view family_code) {
    std::vector<std::string> keys;
    // METRIK follows the diameter list instead of a key prefix, and a diameter without a catalogue
    // bar is left out.
    if (family_code == "METRIK") {
        for (int n : ISO_METRIC_DIAMETERS()) {
            std::string key = "Metric D" + std::to_string(n);
            if (is_catalog_bar(key)) keys.push_back(std::move(key));
        }
        return keys;
    }
    const BarFamily* fam = nullptr;
    for (const BarFamily& k : BAR_FAMILIES())
        if (k.code_id == family_code) fam = &k;
    if (fam == nullptr) throw KeyError(repr_text(family_code));
    for (const BarRow& r : VORDA_BAR_CATALOG())
        if (r.key.rfind(fam->name_prefix, 0) == 0) keys.push_back(r.key);
    return keys;
}

std::string short_label(std::string_view lookup_key) {
    std::string s(lookup_key);
    replace_all(s, "US Std. ", "");
    replace_all(s, "Can.Std. ", "");
    replace_all(s, "Euro ", "");
    replace_all(s, " mm", "");
    replace_all(s, "JD ", "D");
    replace_all(s, "Metric ", "");
    return s;
}

std::vector<RebarOption> compute(double D_mm, double cover_mm, double aggregate_mm, std::string_view family_code,
                                  int bundle_count, double k_bar, double k_agg, double absolute_spacing_in, double rho_min,
                                  double rho_max, int n_min) {
    // With no bundle the first chord would divide by zero; the dialog
    // always starts from 8.
    if (n_min < 1) throw ValueError("n_min must be 1 or more, got " + std::to_string(n_min));
    std::vector<RebarOption> rows;
    const double Ag = ((M_PI * D_mm) * D_mm) / 4.0;
    // A negative diameter still gives a positive area, so both are tested; the negated form also
    // turns NaN away.
    if (!(D_mm > 0.0 && Ag > 0.0)) return rows;
    // The family is looked up only for a section that has an area.
    const std::vector<std::string> keys = size_keys(family_code);
    // A bundle of two or three is two bar diameters wide.
    const double breadth = bundle_count == 1 ? 1.0 : 2.0;
    for (const std::string& key : keys) {
        const BarInfo* bar = vorda_bar_info(key);
        const double d = bar->diameter_mm;
        const double A = bar->area_mm2;
        // The largest of three minimums governs. With the default factors, a 25 mm bar and 20 mm
        // aggregate give 50, 100 and 127 mm, so 127 applies.
        double required_spacing = k_bar * d;
        if (k_agg * aggregate_mm > required_spacing) required_spacing = k_agg * aggregate_mm;
        if (absolute_spacing_in * 25.4 > required_spacing) required_spacing = absolute_spacing_in * 25.4;
        // Diameter of the circle through the bar centres: 1000 mm with 75 mm cover and a 25 mm bar
        // gives 825. A bar too thick for the section is skipped, as another size may still fit.
        const double Dr = (D_mm - 2.0 * cover_mm) - d;
        if (Dr <= 0.0) continue;
        for (int n = n_min; n < N_LIMIT; ++n) {
            // The chord between neighbouring centres less the bundle width. On the 825 mm circle
            // with single 25 mm bars, 16 leave about 135.9 mm and 17 about 126.6, so a 127 mm
            // requirement stops at 16.
            const double bar_gap = Dr * std::sin(M_PI / n) - breadth * d;
            // From two bundles up the chord shrinks as n grows, so the first failure ends this
            // size. The tolerance keeps a gap that equals the requirement but for rounding.
            if (bar_gap < required_spacing - 1e-09) break;
            const double rho = ((static_cast<double>(n * bundle_count) * A) / Ag) * 100.0;
            // A ratio below the range does not end the loop, since more bundles raise it.
            if (rho_min <= rho && rho <= rho_max) rows.push_back({n, key, rho, bar_gap});
        }
    }
    return rows;
}

}  // namespace kelvara::core::catalog
