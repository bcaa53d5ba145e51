// User p-y point tables, massive-rock modulus ratios, and Piedmont or hybrid
// liquefied-sand layers whose boundary with massive rock lies on a node or a
// printed curve.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"
#include "core/soil_models/traits.h"
#include "core/units/physical_limits.h"

namespace kelvara::core::model_check::soil_rules {

namespace {

// A usable (y, p) point: exactly two numbers, finite and not negative.
// nullopt for a row that makes the table malformed.
std::optional<std::pair<double, double>> number_pair(const Value& row) {
    if (!row.is_list()) return std::nullopt;
    const List& r = row.as_list();
    // A row with a third value is malformed too; extra columns are not ignored.
    if (r.size() != 2) return std::nullopt;
    for (const Value& v : r)
        if (v.is_bool() || v.is_text()) return std::nullopt;
    // An integer beyond the double range overflows as a plain conversion does.
    const auto y = number_of(r[0], TooLarge::raise);
    // Both numbers are converted before either is judged, so an oversized p raises even when y is
    // already unusable.
    const auto p = number_of(r[1], TooLarge::raise);
    // Zero is allowed for both, so (0, 0) is a usable point.
    if (!y || !p || !std::isfinite(*y) || !std::isfinite(*p) || *y < 0 || *p < 0) return std::nullopt;
    return std::pair{*y, *p};
}

// The usable points of a table, or nullopt when a row is malformed.
std::optional<std::vector<std::pair<double, double>>> table_points(const Value* raw) {
    std::vector<std::pair<double, double>> pts;
    // A blank table gives an empty list, not nullopt. user_py_rule treats both alike, since fewer
    // than two points is the same error.
    if (is_blank(raw)) return pts;
    // A text or a map is walked by its characters or keys, which are no rows.
    if (raw->is_text() || raw->is_map()) return std::nullopt;
    // What remains and is not a list, such as a non-blank number, throws; user_py_rule does not
    // catch it, so the error leaves the rule.
    if (!raw->is_list()) throw TypeError("'" + std::string(raw->type_name()) + "' object is not iterable");
    for (const Value& row : raw->as_list()) {
        const auto t = number_pair(row);
        // One bad row rejects the whole table, so later code never works on a partly read curve.
        if (!t) return std::nullopt;
        pts.push_back(*t);
    }
    return pts;
}

}  // namespace

// Walks the project's materials instead of its layers, so a material shared by several layers is
// checked once. The point count comes first, because the later tests read the first point; the
// limit test and the order test then both run, and one table can get findings from each.
void user_py_rule(CheckContext& k) {
    const auto used = detail::used_material_indices(k.proj);
    for (std::size_t i = 0; i < k.proj.soils.size(); ++i) {
        const SoilMaterial& m = k.proj.soils[i];
        // Materials are looked up by their index from 0, while the messages number them from 1.
        if (!soil_models::traits(m.model_key).is_user_curve || !used.count(i)) continue;
        const std::string n = std::to_string(i + 1);
        const auto pts = table_points(m.params.get("points"));
        if (!pts || pts->size() < 2) {
            k.add_finding("error", "USERPY-POINTS",
                     "User-input p-y material " + n + " must contain at least two valid, non-negative (y, p) points.",
                     "Open Soil Parameters and complete the user p-y point table.");
            continue;
        }
        // A point no soil can have (a resistance near the largest double,
        // a resistance at a deflection a few ulps above zero) leaves every
        // load case singular or its result meaningless. Its secant p / y is
        // a soil modulus, bounded as every stiffness of the soil is.
        for (std::size_t j = 0; j < pts->size(); ++j) {
            const auto [y, p] = (*pts)[j];
            const std::string at = "User-input p-y material " + n + ", point " + std::to_string(j + 1) + ": ";
            // The secant modulus of the point: y = 0.002 with p = 50 gives 25000. A point at y = 0
            // has no secant and takes 0, which also avoids the division; negative y was already
            // rejected by number_pair.
            const double modulus = y > 0.0 ? p / y : 0.0;
            for (const auto& [what, x, quantity] : {std::tuple{"y", y, "length"}, std::tuple{"p", p, "p"},
                                                    std::tuple{"p / y", modulus, "stress"}}) {
                // An infinite quotient lies past the limit as the largest number does.
                const double judged = std::isfinite(x) ? x : std::numeric_limits<double>::max();
                // The limit is tested on judged, but the message prints x itself. One point can
                // give up to three findings, for y, p and their quotient.
                if (const auto phrase = units::physical_limit_error(judged, quantity, k.units, true))
                    k.add_finding("error", "VALUE-PHYSICAL",
                                  at + what + " = " + format_float(x, ".6g") + " " + *phrase + ".",
                                  "Enter a value a pile, its loads or its soil can have.");
            }
        }
        // The first y may differ from zero by rounding only. After that each y must be strictly
        // greater than the one before, so 0, 0.01, 0.01 is reported because of the repeated value.
        bool is_invalid = std::fabs(pts->front().first) > 1e-12;
        for (std::size_t j = 1; j < pts->size() && !is_invalid; ++j)
            if ((*pts)[j].first <= (*pts)[j - 1].first) is_invalid = true;
        if (is_invalid)
            k.add_finding("warning", "USERPY-ORDER",
                     "User-input p-y material " + n +
                         " does not start at y = 0 with strictly increasing deflection values.",
                     "Kelvara evaluates the rows in the entered order; enter the table starting at y = 0 with "
                     "increasing y values.");
    }
}

// Compares modulus with strength for each massive-rock row, but gives each code at most once. The
// project therefore gets no more than two of these warnings, however many rock layers are out of
// range.
void rock_ratio_rule(CheckContext& k) {
    std::vector<std::string> seen;
    for (const auto& r : *k.layer_rows) {
        if (!r.material || !soil_models::traits(r.material->model_key).strength_is_hoek_brown) continue;
        const Map& p = r.material->params;
        const double sci = float_blank_zero_or(p, "sci", 0.0);
        const double ei = float_blank_zero_or(p, "Ei_intact", 0.0);
        const double erm = float_blank_zero_or(p, "Erm", 0.0);
        // A positive Erm takes precedence over Ei_intact, and this one choice sets the modulus,
        // the range, the code and the label together. They must stay in step, as the two ratios
        // have different ranges.
        const bool is_explicit = erm > 0;
        const double modulus = is_explicit ? erm : ei;
        const double lower = (is_explicit ? MASSIVE_EM_RATIO : MASSIVE_EI_RATIO).lo;
        const std::string code = is_explicit ? "ROCK-MASS-MODULUS-RATIO" : "ROCK-MODULUS-RATIO";
        const std::string label = is_explicit ? "rock mass" : "intact rock";
        const double upper = (is_explicit ? MASSIVE_EM_RATIO : MASSIVE_EI_RATIO).hi * (1 + 1e-9);
        // Both ends are widened by about one part in 1e9, so a ratio on a limit passes despite
        // rounding; upper already includes its share. The negated test makes NaN count as outside.
        auto is_outside = [lower, upper](double x) { return !(lower * 0.999999999 <= x && x <= upper); };
        double ratio = sci > 0 ? modulus / sci : 0.0;
        if (sci > 0) {
            // The strength at the boundary node is a second value to judge. It replaces the ratio
            // only when its own ratio is outside, so it can add a warning but never clear one.
            // With a modulus of 30000, sci = 50 gives 600 and a node strength of 40 gives 750.
            const auto qu_node = detail::sci_boundary_node(k.proj, *k.layer_rows, r.material, k.o, k.host_markers);
            if (qu_node && *qu_node > 0) {
                const double r_node = modulus / *qu_node;
                if (is_outside(r_node)) ratio = r_node;
            }
        }
        if (sci > 0 && is_outside(ratio) && std::find(seen.begin(), seen.end(), code) == seen.end()) {
            k.add_finding("warning", code,
                     "Massive rock: the ratio of " + label +
                         " modulus to uniaxial compressive strength is outside its usual range.");
            seen.push_back(code);
        }
    }
}

// Stops at the first boundary that meets a node or a requested curve, so it gives at most one
// finding. For each boundary the node test comes before the printed-curve test.
void piedmont_limit_rule(CheckContext& k) {
    const double L_pile = k.proj.pile_total_length;
    const int n_inc = detail::n_inc_node(k.o);
    if (!(L_pile > 0)) return;
    const double h_node = L_pile / n_inc;
    const double head_above_ground = k.proj.pile_head_above_ground;
    const auto& layer_rows = *k.layer_rows;
    // Written as i + 1 < size() because size() - 1 would wrap to a huge unsigned number for an
    // empty table.
    for (std::size_t i = 0; i + 1 < layer_rows.size(); ++i) {
        const SoilMaterial* ma = layer_rows[i].material.get();
        const SoilMaterial* mb = layer_rows[i + 1].material.get();
        // Only soil directly above massive rock matters; rock above soil is passed over. A row
        // without a material breaks the pair.
        if (!ma || !mb || !soil_models::traits(mb->model_key).strength_is_hoek_brown) continue;
        // The name also serves as the switch: an empty one means this soil has no restriction
        // above massive rock.
        const std::string soil_kind(soil_models::traits(ma->model_key).name_over_massive_rock);
        if (soil_kind.empty()) continue;
        const double zb = layer_rows[i].z_bot;
        if (const auto x = detail::boundary_at_pile_axis(k.proj, k.o, zb, k.host_markers)) {
            const double kk = std::nearbyint(*x / h_node);  // ties to even
            // Node 0 at the pile head is left out and the last node is included. With h_node =
            // 0.2, x = 5.0 gives kk = 25 and is reported, while x = 5.05 also rounds to 25 but
            // lies 0.05 away and passes.
            if (0 < kk && kk <= n_inc && std::fabs(*x - kk * h_node) <= 1e-6 * h_node) {
                k.add_finding("error", "PIEDMONT-MASSIVE-NODE",
                         "The boundary between a " + soil_kind +
                             " layer and the massive rock layer directly below it falls exactly on a pile node (" +
                             g(*x) + " " + (k.units == "SI" ? "m" : "in") +
                             " below the pile head). This layer combination cannot be analysed with a node on that "
                             "boundary.",
                         "Adjust one of the two layer thicknesses slightly, or use a different increment count, so "
                         "the boundary lies between nodes.");
                return;
            }
        }
        for (const CurvePoint& d : k.proj.output_depths) {
            // zb is measured from the ground and the output depth from the pile head, so the head
            // height is added: a boundary at 5 with the head 1 above ground is met by a depth of
            // 6.
            if (std::fabs(static_cast<double>(d.x) - (zb + head_above_ground)) <= 1e-6 * h_node) {
                k.add_finding("error", "PIEDMONT-MASSIVE-PRINT",
                         "A requested p-y curve lies exactly at the boundary between a " + soil_kind +
                             " layer and massive rock. A curve cannot be generated at this interface.",
                         "Move the requested p-y curve depth slightly above or below the interface.");
                return;
            }
        }
    }
}

}  // namespace kelvara::core::model_check::soil_rules
