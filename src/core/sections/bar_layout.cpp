/*
 * Turns the reinforcement parameters of a section into explicit bar centres. auto_bar_positions
 * settles the bar diameter, the bundle size and the inset from the outer face to the bar centre,
 * then reads the counts through count_value and checks them against the limit before any position
 * is built. A rectangle with the pattern "rect" gets its rows and columns from lin_values and
 * grid_centres; the other cases get a ring. The work runs in base lengths, metres for SI and
 * inches otherwise, and scaling to the small unit comes last.
 */
#include "core/sections/bar_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/base/lenient.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/sections/eval_services.h"
#include "core/sections/param_read.h"

namespace kelvara::core::sections::bar_layout {

using catalog::bar_dia_in;
using catalog::is_catalog_bar;
using catalog::key_text;
using sections::eval::bar_dia_base;
using sections::eval::len_to_base;
using sections::eval::nonblank_number_or;
using sections::eval::transverse_bar_dia;

namespace {

const double SQRT3 = std::sqrt(3.0);
constexpr double PI = std::numbers::pi;
// Keeps counts small enough for the long long sums on them: the largest grid total is about 4e15,
// far below the overflow point near 9.2e18.
constexpr double COUNT_BOUND = 1e15;

std::string text_of(const Map& p, std::string_view key, std::string_view absent) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(absent);
}

// n_trans as a whole number is above 0: a number of at least 1, or a text
// holding a positive integer numeral. Values without an integer form
// (fractional texts, not-a-number, infinities, other kinds) count as 0.
bool has_transverse_bars(const Map& p) {
    const Value* v = p.get("n_trans");
    if (!v || !truthy(*v)) return false;
    if (v->is_bool()) return v->as_bool();
    if (v->is_small_int()) return v->as_int() > 0;
    if (v->is_bigint()) return !v->as_bigint().negative();
    if (v->is_real()) return std::isfinite(v->as_real()) && v->as_real() >= 1.0;
    if (v->is_text()) {
        const auto i = parse_int(v->as_text());
        if (!i) return false;
        return i->is_bigint() ? !i->as_bigint().negative() : i->as_int() > 0;
    }
    return false;
}

// Centres of the grid pattern of a rectangular section: bottom row left to
// right, the side bars row by row upward (left first), then the top row.
std::vector<BarPosition> grid_centres(const std::vector<double>& xs, const std::vector<double>& ys) {
    std::vector<BarPosition> out;
    for (double x : xs) out.emplace_back(x, ys.front());
    // The corners belong to the bottom and top rows, so the side bars skip the first and last y.
    // Three columns and three rows give 3 + 2 + 3 = 8 centres.
    for (std::size_t j = 1; j + 1 < ys.size(); ++j) {
        out.emplace_back(xs.front(), ys[j]);
        out.emplace_back(xs.back(), ys[j]);
    }
    // A single row is bottom and top at once and must not be placed twice.
    if (ys.size() > 1)
        for (double x : xs) out.emplace_back(x, ys.back());
    return out;
}

// Throws ValueError when spot exceeds the bar-position limit.
void check_position_limit(long long spot) {
    const long long bound = sections::eval::REBAR_MAX;
    if (spot <= bound) return;
    // A huge count may have been cut to the bound in count_value, so its exact figure would not be
    // the one entered.
    const std::string n = spot <= 1'000'000'000LL ? std::to_string(spot) : "more than 10^9";
    throw ValueError("The automatic bar layout has " + n + " bar positions; at most " + std::to_string(bound) +
                     " are allowed.");
}

}  // namespace

std::vector<double> lin_values(double a, double b, long long n) {
    // Covers zero and negative counts too and keeps n - 1 from being 0 below; the lone value sits
    // on the centre line. For comparison, (-6, 6, 4) gives -6, -2, 2, 6.
    if (n <= 1) return {0.0};
    std::vector<double> out;
    for (long long i = 0; i < n; ++i)
        out.push_back(a + ((b - a) * static_cast<double>(i)) / static_cast<double>(n - 1));
    return out;
}

long long count_value(const Map& p, std::string_view lookup_key, long long fallback) {
    const Value* stored = p.get(lookup_key);
    const Value v = stored && truthy(*stored) ? *stored : Value(fallback);
    double x;
    try {
        x = py_float(v);
    } catch (const Error&) {
        throw ValueError(std::string(lookup_key) + " is not a number: " + repr(v));
    }
    if (!std::isfinite(x)) throw ValueError(std::string(lookup_key) + " is not a finite number: " + repr(v));
    // Clamped before the cast, since converting a double outside the range of long long is
    // undefined. 2.9 becomes 2 and -2.9 becomes -2; negative counts are left to the caller.
    return static_cast<long long>(std::clamp(std::trunc(x), -COUNT_BOUND, COUNT_BOUND));
}

std::vector<BarPosition> auto_bar_positions(std::string_view type_key, const Map& p, std::string_view units) {
    const std::string pattern = text_of(p, "pattern", "circle");
    const bool rect = type_key == "rect_concrete";
    const bool cased = type_key == "round_casing" || type_key == "round_casing_core";
    if (pattern == "manual" || truthy_at(p, "plain_no_rebars") ||
        !(rect || cased || type_key == "round_concrete"))
        return {};
    auto L = [&p, units](std::string_view k) { return len_to_base(nonblank_number_or(p, k, 0.0), units); };

    const double cover = L("cover");

    const Value* size = p.get("bar_size");
    const std::string bs = size ? key_text(*size) : std::string();
    double d = 0.0;
    std::optional<double> dia_in;
    if (is_catalog_bar(bs)) dia_in = bar_dia_in(bs);
    // The catalogue holds inches, so a 1.0 in bar becomes 0.0254 m in SI. A name outside it, or an
    // entry without a diameter, takes the diameter worked out from p instead.
    if (dia_in && *dia_in != 0.0)
        d = *dia_in * (units == "SI" ? 0.0254 : 1.0);
    else
        d = bar_dia_base(p, units);

    const std::string bundle = text_of(p, "bundle", "single");
    const int bundle_count = bundle == "b2" ? 2 : bundle == "b3" ? 3 : 1;

    // A cased section gets no allowance for transverse bars, even with n_trans set.
    const double tr = !cased && has_transverse_bars(p) ? transverse_bar_dia(p, units) : 0.0;
    // Distance from the face to a bar centre: cover 3, tie 0.5 and bar 1 give 3 + 0.5 + 0.5 = 4.
    const double inset = (cover + tr) + d / 2.0;

    std::vector<BarPosition> out;
    if (rect && pattern == "rect") {
        const double w = L("width"), h = L("depth");
        const double x0 = w / 2.0 - inset, y0 = h / 2.0 - inset;
        const long long nx = count_value(p, "n_x", 3);
        const long long ny = count_value(p, "n_y", 3);
        // Mirrors what grid_centres will emit: n_x = 4 and n_y = 5 give 4 * 2 + 2 * 3 = 14. A
        // bundle counts as one position.
        check_position_limit(std::max(nx, 1LL) * (ny > 1 ? 2 : 1) + 2 * std::max(ny - 2, 0LL));
        // With bundles the grid points are group centres, so they move inward to keep the outer
        // bars within x0 and y0: the outer bar of a pair ends at x0 - d / 2, the top bar of a
        // triangle at y0 - d / sqrt(3).
        const double xe = bundle_count > 1 ? x0 - d : x0;
        const double ye = bundle_count == 3 ? y0 - (2.0 * d) / SQRT3 : y0;
        for (const auto& [x, y] : grid_centres(lin_values(-xe, xe, nx), lin_values(-ye, ye, ny))) {
            if (bundle_count == 1) {
                out.emplace_back(x, y);
            } else if (bundle_count == 2) {
                out.emplace_back(x - d / 2.0, y);
                out.emplace_back(x + d / 2.0, y);
            } else {
                // Three touching bars form a triangle of side d whose centroid stays on the grid
                // point: two bars lie d / (2 sqrt(3)) below it, one d / sqrt(3) above.
                const double yb = y - d / (2.0 * SQRT3);
                out.emplace_back(x - d / 2.0, yb);
                out.emplace_back(x + d / 2.0, yb);
                out.emplace_back(x, y + d / SQRT3);
            }
        }
    } else {
        double R0;
        // A rectangle with a ring pattern uses the circle that fits its shorter side; a cased
        // section measures from the inner face of the casing.
        if (rect)
            R0 = std::min(L("width"), L("depth")) / 2.0;
        else if (cased)
            R0 = L("diameter") / 2.0 - L("casing_wall");
        else
            R0 = L("diameter") / 2.0;
        const double R = R0 - inset;
        const long long n = count_value(p, "num_bars", 0);
        check_position_limit(n);
        // R must be positive before it divides d below. No room or no bars means an empty layout,
        // not an error, but an excessive count has already thrown.
        if (R <= 0 || n <= 0) return {};
        // Each bar of a pair shifts half a diameter along the arc, so d = 1 and R = 10 give 0.05
        // rad either way. A third bar sits inward at ri, nestled against both.
        const double alpha = bundle_count > 1 ? d / (2.0 * R) : 0.0;
        const double ri = R - (SQRT3 * d) / 2.0;
        for (long long k = 0; k < n; ++k) {
            const double t = ((2.0 * PI) * static_cast<double>(k)) / static_cast<double>(n);
            if (bundle_count == 1) {
                out.emplace_back(R * std::cos(t), R * std::sin(t));
                continue;
            }
            out.emplace_back(R * std::cos(t - alpha), R * std::sin(t - alpha));
            out.emplace_back(R * std::cos(t + alpha), R * std::sin(t + alpha));
            if (bundle_count == 3) out.emplace_back(ri * std::cos(t), ri * std::sin(t));
        }
    }

    const double s = units == "SI" ? 1000.0 : 1.0;
    for (auto& [x, y] : out) {
        x *= s;
        y *= s;
    }
    return out;
}

}  // namespace kelvara::core::sections::bar_layout
