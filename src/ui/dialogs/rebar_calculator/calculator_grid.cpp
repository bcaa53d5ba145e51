/*
 * Turns a section's parameters and the chosen criteria into a table of possible bar arrangements
 * and the texts around it. Lengths are brought to millimetres when the parameters are read and go
 * back to the section's unit when text is made, so the catalogue's computation in between sees one
 * unit for them. Its flat list of options is then arranged by count and size. Nothing here keeps
 * state: each result depends on the arguments and the catalogue.
 */
#include "ui/dialogs/rebar_calculator/calculator_grid.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::rebar_calculator {

namespace {

const QString SEP = QStringLiteral("   \u00b7   ");

double length_of(const core::Map& params, std::string_view key) {
    const core::Value* v = params.get(key);
    if (v == nullptr) return 0.0;
    const std::optional<double> x = core::as_double(*v);
    return x && std::isfinite(*x) ? *x : 0.0;
}

}  // namespace

double length_factor(std::string_view units) { return units == "SI" ? 1.0 : 25.4; }

// A diameter of 40 outside SI becomes 40 × 25.4 = 1016 mm; in SI the factor is 1 and the number
// stays.
SectionLengths section_lengths_mm(const core::Map& params, std::string_view units) {
    const double k = length_factor(units);
    return {length_of(params, "diameter") * k, length_of(params, "cover") * k, length_of(params, "agg_max") * k};
}

// Divides by the factor that section_lengths_mm multiplied by, so 1016 mm reads as 40 in again.
QString caption_text(const SectionLengths& mm, std::string_view units) {
    const double k = length_factor(units);
    const QString unit = units == "SI" ? QStringLiteral("mm") : QStringLiteral("in");
    auto part = [&](const QString& label, double v) { return label + drawing::common::fmt_num(v / k) + QStringLiteral(" ") + unit; };
    return part(QStringLiteral("\u2300 "), mm.diameter_mm) + SEP + part(QStringLiteral("cover "), mm.cover_mm) + SEP +
           part(QStringLiteral("aggregate "), mm.aggregate_mm);
}

// Target 1.5 with tolerance 0.15 gives 1.35 to 1.65; in Range mode 0.5 and 4 pass through as they
// are.
std::pair<double, double> ratio_bounds(bool target_mode, double a, double b) {
    if (target_mode) return {a - b, a + b};
    return {a, b};
}

int bundle_id(const core::Map& params) {
    const core::Value* v = params.get("bundle");
    const std::string kind = v == nullptr || v->is_none() ? std::string() : core::str(*v);
    if (kind == "b2") return 2;
    if (kind == "b3") return 3;
    return 1;
}

std::string bundle_kind(int id) {
    if (id == 2) return "b2";
    if (id == 3) return "b3";
    return "single";
}

// Options (8, A), (10, A) and (10, B) give rows 8 and 10, columns A and B, and three cells; (8, B)
// has no entry, so readers must look a pair up before using it.
CandidateGrid candidate_grid(const SectionLengths& mm, const Criteria& c) {
    const std::vector<RebarOption> options =
        core::catalog::compute(mm.diameter_mm, mm.cover_mm, mm.aggregate_mm, c.family, c.bundle, c.k_bar, c.k_agg,
                               c.absolute_in, c.rho_min, c.rho_max);
    CandidateGrid grid;
    std::set<int> counts;
    std::set<std::string> sizes;
    for (const RebarOption& o : options) {
        grid.cells.emplace(std::make_pair(o.n, o.key), o);
        counts.insert(o.n);
        sizes.insert(o.key);
    }
    grid.rows.assign(counts.begin(), counts.end());
    // Walks the catalogue's list because the set is sorted as text, where "10" comes before "8".
    for (const std::string& key : core::catalog::size_keys(c.family))
        if (sizes.count(key) != 0) grid.columns.push_back(key);
    return grid;
}

QString row_label(int n, int bundle) {
    if (bundle == 1) return QString::number(n);
    return QString::number(n) + QStringLiteral("\u00d7") + QString::number(bundle);
}

// bar_gap is in millimetres: 50.8 reads "51 mm" in SI and "2.00 in" otherwise. A bundle of 2 adds
// its own factor, as in "12 × 2 × " before the size.
QString summary_text(const RebarOption& o, int bundle, std::string_view units) {
    const bool si = units == "SI";
    const QString spacing = si ? QString::fromStdString(core::format_float(o.bar_gap, ".0f"))
                               : QString::fromStdString(core::format_float(o.bar_gap / 25.4, ".2f"));
    QString count = QString::number(o.n) + QStringLiteral(" \u00d7 ");
    if (bundle > 1) count += QString::number(bundle) + QStringLiteral(" \u00d7 ");
    return count + QString::fromStdString(core::catalog::short_label(o.key)) + SEP + QStringLiteral("\u03c1 ") +
           QString::fromStdString(core::format_float(o.rho, ".2f")) + QStringLiteral(" %") + SEP +
           QStringLiteral("clear ") + spacing + QStringLiteral(" ") + (si ? QStringLiteral("mm") : QStringLiteral("in"));
}

// The frame counts twice, for top and bottom. A header of 24, a frame of 1 and rows of 300 give
// 326; without rows the 26 is raised to 60.
int grid_height(int header_height, int frame_width, int rows_height) {
    const int h = header_height + 2 * frame_width + rows_height;
    return std::min(std::max(h, 60), 440);
}

}  // namespace kelvara::ui::dialogs::rebar_calculator
