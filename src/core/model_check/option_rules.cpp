// p-y multipliers, tip resistance tables and the solution options. Every
// finding here is an error but the warning on a tolerance the run replaces.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/base/lenient.h"
#include "core/file_safety/counted_nouns.h"
#include "core/model_check/option_limits.h"
#include "core/model_check/soil_check_internal.h"
#include "core/runs/acceptance.h"
#include "core/units/units.h"

namespace kelvara::core::model_check::soil_rules {

using file_safety::count_with_noun;

namespace {

// The largest p- or y-multiplier: far beyond any measured group or
// installation effect.
constexpr double MULTIPLIER_LIMIT = 1e6;

}  // namespace

// Judges the multiplier rows first, then the two pile-tip tables. The rows count only while the
// option is on, but the tip tables are checked whatever it says; an empty one is skipped.
void tip_multiplier_rule(CheckContext& k) {
    const auto& rows = k.proj.py_modifiers;
    if (k.o.use_py_modifiers && !rows.empty()) {
        // The shallowest row is searched for rather than taken from the front, since nothing here
        // requires the rows to be sorted. With 2.0 of pile above ground, a smallest depth of 1.5
        // is refused and 2.0 passes, the 1e-9 absorbing rounding.
        double smallest = rows.front().depth;
        for (const PyModifier& r : rows) smallest = std::min(smallest, static_cast<double>(r.depth));
        if (smallest < static_cast<double>(k.proj.pile_head_above_ground) - 1e-9)
            k.add_finding("error", "PYMULT-ABOVE-GROUND", "The first p-multiplier point lies above the ground surface.",
                     "Start the p-multiplier table at the ground surface (or deeper).");
        struct ErrorKind {
            std::string_view code, quantity;
            bool p;
            std::string_view advice;
        };
        // The flag picks both the column read and its lower bound: a p-multiplier of 0 is valid, a
        // y-multiplier of 0 is not.
        const ErrorKind kind_code[] = {
            {"PYMULT-P", "p-multiplier", true, "Enter a p-multiplier of zero or more."},
            {"PYMULT-Y", "y-multiplier", false, "Enter a y-multiplier greater than zero (1.0 = unchanged)."},
        };
        // Each kind makes its own pass over the rows and stops at its first bad one, so the table
        // gives at most one PYMULT-P and one PYMULT-Y finding.
        for (const ErrorKind& j : kind_code) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const double v = j.p ? static_cast<double>(rows[i].p_mult) : static_cast<double>(rows[i].y_mult);
                const bool valid = std::isfinite(v) && (j.p ? v >= 0 : v > 0);
                // A multiplier this large scales a curve past any soil: the
                // solve is singular.
                if (valid && v > MULTIPLIER_LIMIT) {
                    // Only finite values get here; infinity and NaN are reported as not valid
                    // further down. The limit itself passes: 1e6 is accepted, 2e6 refused.
                    k.add_finding("error", j.code,
                                  "p-y modification factors, row " + std::to_string(i + 1) + ": the " +
                                      std::string(j.quantity) + " (" + g(v) + ") lies past the largest one the "
                                      "analysis takes (" + g(MULTIPLIER_LIMIT) + ").",
                                  "Enter a " + std::string(j.quantity) + " of at most " + g(MULTIPLIER_LIMIT) +
                                      " (1.0 = unchanged).");
                    break;
                }
                if (valid) continue;
                k.add_finding("error", j.code,
                         "p-y modification factors, row " + std::to_string(i + 1) + ": the " + std::string(j.quantity) +
                             " (" + g(v) + ") is not valid.",
                         std::string(j.advice));
                break;
            }
        }
    }
    const std::pair<std::string_view, const std::vector<CurvePoint>*> tip_tables[] = {
        {"TIP-SHEAR-TABLE", &k.proj.tip_shear_curve},
        {"TIP-MOMENT-TABLE", &k.proj.tip_moment_curve},
    };
    for (const auto& [code, pts] : tip_tables) {
        if (pts->empty()) continue;
        // The first point must sit at zero within 1e-12. If it does not, the table is already
        // refused and the loop over the rows is not entered.
        bool is_invalid = std::fabs(static_cast<double>(pts->front().x)) > 1e-12;
        // Equal neighbours fail too: 0, 0.01, 0.01 is refused at the third row. A single row at
        // zero passes.
        for (std::size_t i = 1; i < pts->size() && !is_invalid; ++i)
            if ((*pts)[i].x <= (*pts)[i - 1].x) is_invalid = true;
        if (!is_invalid) continue;
        const bool is_shear_table = code == "TIP-SHEAR-TABLE";
        k.add_finding("error", code,
                 is_shear_table ? "Pile-tip shear resistance table: the first movement must be zero and the movements must "
                         "increase from row to row."
                       : "Pile-tip moment resistance table: the first rotation must be zero and the rotations must "
                         "increase from row to row.",
                 "Correct the pile-tip resistance table.");
    }
}

// The checks are independent: each adds its finding and goes on, so one call can report several
// options at once. The range messages take their numbers from the same constants as the tests, so
// a changed range changes both.
void solution_option_rule(CheckContext& k) {
    const ProgramOptions& o = k.o;
    const std::int64_t N = o.max_iterations;
    const std::string iter_lo = std::to_string(ITERATION_RANGE.lowest), iter_hi = std::to_string(ITERATION_RANGE.highest);
    if (!(ITERATION_RANGE.lowest <= N && N <= ITERATION_RANGE.highest))
        k.add_finding("error", "ITER-RANGE",
                      "The iteration limit (" + std::to_string(N) + ") must be between " + iter_lo + " and " + iter_hi +
                          ".",
                      "Enter an iteration limit from " + iter_lo + " to " + iter_hi + ".");

    const std::int64_t n = o.n_increments;
    const std::string incr_lo = std::to_string(INCREMENT_RANGE.lowest), incr_hi = std::to_string(INCREMENT_RANGE.highest);
    if (n < INCREMENT_RANGE.lowest)
        k.add_finding("error", "INCR-MIN",
                 "The pile is divided into " + count_with_noun(n, "increment") + "; at least " + incr_lo + " are required.",
                 "Use " + incr_lo + " or more increments (100 or more is recommended).");
    if (n > INCREMENT_RANGE.highest)
        k.add_finding("error", "INCR-MAX",
                 "The pile is divided into " + (n < 1000000000 ? std::to_string(n) : std::string("more than 10^9")) +
                     " increments; at most " + incr_hi + " are allowed.",
                 "Use " + incr_hi + " increments or fewer.");

    // The bound itself is refused, so 0 fails like a negative limit. The dereference relies on
    // DEFLECTION_LIMIT_RANGE having `above` set.
    if (static_cast<double>(o.deflection_limit) <= *DEFLECTION_LIMIT_RANGE.above)
        k.add_finding("error", "DEFL-ZERO", "The deflection limit must be greater than zero.",
                 "Enter a positive deflection limit (2.54 m / 100 in is typical).");

    const double tol = o.convergence_tol;
    // Zero skips the upper bound and goes to the warning below. A negative tolerance enters but
    // cannot exceed a positive bound, so one tolerance never gets both TOL-MAX and TOL-ZERO.
    if (tol != 0.0) {
        std::string u = o.units;
        std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
        const bool us = u == "US";
        // The dereference needs both bounds of TOLERANCE_RANGE to be set; any unit system but US
        // takes the SI one. The maximum in the message is written out by hand and has to follow
        // that constant.
        if (tol > *TOLERANCE_RANGE.at_most(u))
            k.add_finding("error", "TOL-MAX",
                     std::string("The convergence tolerance is too large (the maximum is ") +
                         (us ? "0.1 in" : "2.54E-3 m") + ").",
                     "Use a smaller tolerance (2.54E-7 m / 1E-5 in is typical).");
    }
    // The run takes its default for such a tolerance without a word.
    if (tol <= 0) {
        const std::string length = units::u(k.units, "length");
        k.add_finding("warning", "TOL-ZERO",
                      "The convergence tolerance (" + g(tol) + " " + length +
                          ") is zero or below; the analysis uses the default of " + g(runs::default_conv_tol(k.units)) +
                          " " + length + " instead.",
                      "Enter a positive tolerance (2.54E-7 m / 1E-5 in is typical).");
    }

    const auto used = detail::used_material_indices(k.proj);
    for (std::size_t i = 0; i < k.proj.soils.size(); ++i) {
        const Value* v = k.proj.soils[i].params.get("krm");
        // A k_rm outside the range does not stop the run while its material is not among the used
        // ones.
        if (!v || !used.count(i)) continue;
        const auto krm = number_of(*v, TooLarge::raise);
        if (!krm) continue;
        // The accepted range is wider than the advised one: 0.005 passes though the advice ends at
        // 0.0005. The upper end 0.01 passes, 0 does not.
        if (*krm <= 0 || *krm > 0.01) {
            k.add_finding("error", "KRM-RANGE",
                     "Weak rock k_rm = " + g(*krm) + " is outside the accepted range (above 0 and up to 0.01).",
                     "Use a k_rm between 0.00005 and 0.0005.");
            break;
        }
    }

    const std::int64_t c = o.n_cycles;
    const std::string cyc_lo = std::to_string(CYCLE_RANGE.lowest), cyc_hi = std::to_string(CYCLE_RANGE.highest);
    // Under static loading the stored count is not judged. With cyclic loading 2 and 5000 pass, 1
    // and 5001 do not.
    if (is_cyclic(o) && !(CYCLE_RANGE.lowest <= c && c <= CYCLE_RANGE.highest))
        k.add_finding("error", "CYCLES-RANGE",
                 "Cyclic loading with " + count_with_noun(c, "cycle") + ": the number of cycles must be between " +
                     cyc_lo + " and " + cyc_hi + ".",
                 "Enter " + cyc_lo + " to " + cyc_hi + " cycles, or use static loading.");
}

}  // namespace kelvara::core::model_check::soil_rules
