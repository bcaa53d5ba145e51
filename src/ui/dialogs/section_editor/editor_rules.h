// What the section editor computes without its widgets: the value tests of
// the commit, the gross concrete area, the prestress figures, the
// reinforcement warnings, the OK messages and the small texts of the frame.
// Plain functions, tested as tables; the fixed tables they read, the
// preview's drawing shape and the strand strength are the section drawing's
// (section_tables.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/catalog/bar_lookup.h"
#include "core/project/records.h"

namespace kelvara::ui::dialogs::section_editor {

// --- Reading stored values -----------------------------------------------------

// A value as a number for the editor's tests: a number, a truth value as 1
// or 0, or a text that reads as one (blanks around it allowed).
std::optional<double> rule_number(const core::Value& v);
// p[key] as a number; missing, none, empty, zero and unreadable give 0.0.
double number_or_zero(const core::Map& p, std::string_view key);
// p[key] as text: `fallback` when missing, none or the empty text, a text as
// itself, anything else in its plain text form.
std::string text_or(const core::Map& p, std::string_view key, std::string_view fallback);

// Whether a form value differs from the stored one by display rounding only
// (relative 1e-5, absolute 1e-12); values that are no numbers compare equal.
bool only_rounding(const core::Value& stored, const core::Value& shown);
// None, the empty text, or a number equal to 0.
bool counts_empty(const core::Value& v);

// --- Areas and prestress ---------------------------------------------------------------

// Gross concrete area in the square of the small-length unit, at least 1e-09.
double concrete_area(const core::Section& section);

// The units of the prestress box for one unit system ("US" exactly, else SI).
struct PrestressUnits {
    double fpu_factor;   // ksi to the stress unit
    double area_factor;  // in² to the strand area unit
    double force_divisor;
    std::string_view force;
    std::string_view stress;
    double lo;
    double hi;
};
const PrestressUnits& prestress_units(std::string_view units);

struct PrestressFigures {
    double breaking_70 = 0.0;  // 70 % of the breaking force of one strand
    double force = 0.0;        // the stored force before losses
    double effective = 0.0;    // after losses
    double stress = 0.0;       // on the gross concrete section
    std::string status;        // "—", "too low", "too high" or "OK"
    std::string colour;        // the status colour; empty for none
};
double breaking_force_70(const core::Section& section, std::string_view units);
PrestressFigures prestress_figures(const core::Section& section, std::string_view units);
// The force that Compute 70% stores: brk × strands, to 4 decimals.
double seventy_percent_force(const core::Section& section, std::string_view units);

// --- Bars ---------------------------------------------------------------------------------

// Bar sizes as the editor looks them up: the built-in catalogue, then one
// snapshot of the user's custom catalogue, then the sentinels.
using BarLookup = core::catalog::BarLookup;

// The reinforcement warnings of a concrete section, in order; none for
// other types and plain concrete. The ratio counts the bars the section
// really holds: the first ring's `num_bars` (and the second ring) of the
// circular pattern, every position of the grid or the manual table as the
// engine counts them otherwise.
std::vector<std::string> reinforcement_warnings(const core::Section& section, std::string_view units,
                                                const BarLookup& bars);
// The warning line: each message after "⚠" and two blanks, one per line.
std::string warning_text(const std::vector<std::string>& messages);

// --- OK messages ----------------------------------------------------------------------

// The 1-based numbers of the thrust entries without curve points.
std::vector<int> empty_thrust_entries(const core::Value& thrusts);
std::string empty_thrusts_message(const std::vector<int>& entries);
// The list of required fields still zero: twelve bullet lines at most and a
// "(+N more)" line for the rest.
std::string required_fields_list(const std::vector<std::string>& labels);
std::string required_fields_message(const std::vector<std::string>& labels);
std::string bar_count_message(int index);

// --- Frame texts -----------------------------------------------------------------------

// The pile length of the other sections (never negative).
double other_sections_length(int index, int n_sections, std::optional<double> total_length,
                             const core::Section& section);
// The tab title of a sub-table: its title cut before "(", trimmed, at most
// 26 characters.
std::string table_tab_title(std::string_view title);
// Whether an opened custom bar needs the manual-area flag set (true), kept
// (nullopt) or cleared (false).
std::optional<bool> custom_bar_manual_flag(const core::Map& p);

}  // namespace kelvara::ui::dialogs::section_editor
