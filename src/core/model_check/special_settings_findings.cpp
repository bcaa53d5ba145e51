// Findings on the settings of the pushover based on load case 1 and of the
// shear-demand analysis, made before either runs.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/special/sd_lengths.h"
#include "core/model_check/special_findings.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

// Limits both the load factors and the section lengths. The messages spell out 101 themselves, so
// a change here needs their texts changed too.
constexpr std::size_t kMaxSteps = 101;
// A length has to pass the ground surface by more than this to count as below it, so rounding
// alone does not make a length usable.
constexpr double kSoilTol = 1e-12;

// Every entry read as a real number; any unreadable entry discards the list.
std::vector<double> number_list(const List& l) {
    std::vector<double> out;
    for (const Value& v : l) {
        std::optional<double> d = as_double(v);
        // One unreadable entry empties the whole list, which check_pushover_lc1 then reports as
        // having no positive factor, rather than judging the remaining entries alone.
        if (!d) return {};
        out.push_back(*d);
    }
    return out;
}

// The movement of every row (its second value; 0 for a shorter row); empty
// when a row is no sequence or its movement no number.
std::vector<double> movements(const List& movement_rows) {
    std::vector<double> out;
    for (const Value& entry : movement_rows) {
        // An empty result makes the caller report the table as empty, so one malformed row has the
        // same effect as no rows.
        if (!entry.is_list()) return {};
        const List& pair = entry.as_list();
        if (pair.size() < 2) {
            // The zero keeps the row in the list: a table of short rows is reported as all zero,
            // not as empty.
            out.push_back(0.0);
            continue;
        }
        std::optional<double> d = as_double(pair[1]);
        if (!d) return {};
        out.push_back(*d);
    }
    return out;
}

// A section length is the depth of a sliding surface below the pile head:
// one below the tip cuts no pile, and its row would report a pile that is
// not there.
std::optional<CheckFinding> lengths_past_pile(const std::vector<double>& lengths, double L, const std::string& units) {
    // Without a positive pile length there is no tip to compare with. Written as a negation, the
    // test also leaves for NaN.
    if (!(L > 0.0)) return std::nullopt;
    std::vector<std::string> past;
    std::size_t count = 0;
    const auto shown = [&](double stored) {
        // Lengths are held in stored units, so each is converted to the display unit before its
        // label is added.
        return display_number(units::to_display(units, "depth", stored), "g", ".") + " " + units::u(units, "depth");
    };
    for (const double length : lengths) {
        // The relative margin lets a length equal to the pile's length pass when rounding has put
        // it a hair above.
        if (!(length > L * (1.0 + 1e-12))) continue;
        // Counting goes on after the third length, though only the first three are named.
        if (++count <= 3) past.push_back(shown(length));
    }
    if (count == 0) return std::nullopt;
    if (count > 3) past.push_back(std::to_string(count - 3) + " more");
    std::string named;
    // Joins with commas and a final "and": two lengths give "a and b", and five give "a, b, c and
    // 2 more", the last item being the remainder added above.
    for (std::size_t i = 0; i < past.size(); ++i)
        named += (i == 0 ? "" : i + 1 == past.size() ? " and " : ", ") + past[i];
    return CheckFinding::error("SD-PAST-PILE",
                               "Shear demand: a section length must be at most the pile's length, " + shown(L) +
                                   "; " + named + (count == 1 ? " lies" : " lie") + " below the pile tip.",
                               "Enter section lengths (depths of the sliding surface below the pile head) within the "
                               "pile in the shear demand dialog.");
}

}  // namespace

// A missing load case does not end the check, so the result can hold PUSH-LC1-NOLC together with a
// finding on the factors.
std::vector<CheckFinding> detail::check_pushover_lc1(const Project& proj) {
    std::vector<CheckFinding> out;
    const SpecialAnalyses& sp = proj.special;
    if (proj.pile_head_loads.empty()) {
        out.push_back(CheckFinding::error("PUSH-LC1-NOLC",
                                    "Pushover analysis based on Load Case 1 needs at least one load case.",
                                    "Define load case 1, or choose another pushover method."));
    }
    // Distribution 2 takes the factors from the entered list; any other value is judged by the
    // maximum factor alone.
    if (sp.pushover_distribution == 2) {
        const std::vector<double> value_list = number_list(sp.pushover_factors);
        bool has_positive = false;
        // One positive factor is enough; zero or negative entries beside it raise no finding here.
        for (double f : value_list) has_positive = has_positive || f > 0.0;
        if (!has_positive) {
            // An empty list also ends here, so the count test below only has to guard the upper
            // end: 101 factors pass and 102 do not.
            out.push_back(CheckFinding::error(
                "PUSH-LC1-FACTORS", "Pushover analysis based on Load Case 1: no positive load factor has been entered.",
                "Enter the load factors in the pushover dialog."));
        } else if (value_list.size() > kMaxSteps) {
            out.push_back(CheckFinding::error("PUSH-LC1-STEPS",
                                        "Pushover analysis: the number of load factors (" +
                                            std::to_string(value_list.size()) + ") must be between 1 and 101.",
                                        "Enter 1 to 101 load factors in the pushover dialog."));
        }
    } else {
        const double hi = sp.pushover_max_factor;
        // The negated comparison rejects NaN as well as zero and negative factors.
        if (!(hi > 0.0)) {
            out.push_back(CheckFinding::error(
                "PUSH-LC1-FACTORS",
                "Pushover analysis based on Load Case 1: the maximum load factor must be greater than zero.",
                "Enter a positive maximum load factor in the pushover dialog."));
        }
    }
    return out;
}

// Checks the lengths, the increment and the soil movement one after another without an early
// return, so a single call can report a problem in each of them.
std::vector<CheckFinding> check_shear_demand(const Project& proj) {
    std::vector<CheckFinding> out;
    const SpecialAnalyses& sp = proj.special;
    const double L = proj.pile_total_length;
    const std::int64_t method_id = sp.sd_length_method;
    // A zero count reads as one length.
    const std::int64_t n_entries = sp.sd_n_lengths == 0 ? 1 : sp.sd_n_lengths;
    const double z0 = proj.pile_head_above_ground;

    std::vector<double> length_value;
    std::size_t count_with_noun = 0;
    // Decided before any length is built, so a requested count of 5000000 creates no list. A count
    // of 101 still takes the normal path.
    if (method_id == 0 && n_entries > static_cast<std::int64_t>(kMaxSteps)) {
        // A huge requested count is reported by its number alone.
        count_with_noun = static_cast<std::size_t>(n_entries);
    } else {
        // Settings from which no lengths can be made leave an empty list and end as the SD-LENGTHS
        // finding; only these three error types are handled, and others reach the caller.
        try {
            length_value = special::shear_demand_lengths(sp, L);
        } catch (const ValueError&) {
            length_value.clear();
        } catch (const TypeError&) {
            length_value.clear();
        } catch (const OverflowError&) {
            length_value.clear();
        }
        count_with_noun = length_value.size();
    }
    bool any_used = false;
    if (count_with_noun > kMaxSteps) {
        // With too many lengths the list may have been left empty on purpose. Treating them as
        // usable leads to SD-COUNT-MAX below instead of the message that no length would be
        // analysed.
        any_used = true;
    } else {
        // Lengths run from the pile head, so one must exceed the head's height above ground to
        // reach soil: with z0 = 2, a length of 2 does not count and 2.5 does.
        for (double p : length_value) any_used = any_used || p > z0 + kSoilTol;
    }
    if (!any_used) {
        out.push_back(CheckFinding::error(
            "SD-LENGTHS",
            std::string("Shear demand: no section length below the ground surface would be analysed") +
                (method_id == 2 ? " (no positive length has been entered)." : "."),
            "Enter the section lengths (depths of the sliding surface below the pile head) in the shear demand "
            "dialog."));
    } else if (count_with_noun > kMaxSteps) {
        out.push_back(CheckFinding::error("SD-COUNT-MAX",
                                    "Shear demand: " + std::to_string(count_with_noun) +
                                        " section lengths would be analysed; at most 101 are allowed.",
                                    "Use a larger length increment, or fewer lengths."));
    }

    // Added beside a length finding, not in place of it. The list is empty when the count was
    // rejected unbuilt or the lengths could not be made, and then no length is named.
    if (const std::optional<CheckFinding> past = lengths_past_pile(length_value, L, proj.options.units))
        out.push_back(*past);

    if (method_id == 1 && !(static_cast<double>(sp.sd_increment) > 0.0)) {
        out.push_back(CheckFinding::warning("SD-INC",
                                      "Shear demand: the length increment is zero, so only the maximum length is "
                                      "analysed.",
                                      "Enter a positive length increment in the shear demand dialog."));
    }

    // Mode 1 reads the movement table; every other mode is judged by the values at the ground
    // surface and the pile tip.
    if (sp.sd_move_mode == 1) {
        const std::vector<double> movement_list = movements(sp.sd_movements);
        bool has_movement = false;
        // The absolute value makes movement in either direction count.
        for (double g : movement_list) has_movement = has_movement || std::fabs(g) > 0.0;
        if (movement_list.empty()) {
            out.push_back(CheckFinding::error("SD-MOVE-EMPTY", "Shear demand: the soil movement table is empty.",
                                        "Enter the soil movement profile (depth, movement) in the shear demand "
                                        "dialog."));
        } else if (!has_movement) {
            out.push_back(CheckFinding::warning("SD-MOVE-ZERO",
                                          "Shear demand: every soil movement in the table is zero, so the results "
                                          "show the pile-head loading only.",
                                          "Enter the soil movement profile in the shear demand dialog."));
        }
    } else if (!(std::fabs(static_cast<double>(sp.sd_move_ground)) > 0.0) &&
               !(std::fabs(static_cast<double>(sp.sd_move_tip)) > 0.0)) {
        // Shares its code with the all-zero table; a non-zero value at either end is enough to
        // avoid it.
        out.push_back(CheckFinding::warning("SD-MOVE-ZERO",
                                      "Shear demand: the soil movement at the ground surface and at the pile tip are "
                                      "both zero, so the results show the pile-head loading only.",
                                      "Enter the soil movements in the shear demand dialog."));
    }
    return out;
}

}  // namespace kelvara::core::model_check
