/*
 * Lays out analysis results as text for the command replies. Both tables are made alike: each row
 * is a map keyed by column heading, and text_table gets the rows, the column order and a title
 * that carries the units. A value that is not there stays none in its cell and is not turned into
 * zero. The LRFD table and the finding lines below it come from the same records.
 */
#include "api/commands/analysis_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "api/session/lrfd_verdicts.h"
#include "api/text/text_table.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Value;

// A ratio as the result views show it, three decimals; none stays none.
Value ratio_cell(const Value& ratio) {
    if (ratio.is_none()) return ratio;
    return Value(core::format_float(ratio.to_double(), ".3f"));
}

// The row `i` of a stiffness table, or none past its end.
const core::special::SpecialResultRow* row_at(const std::vector<core::special::SpecialResultRow>* rows,
                                              std::size_t i) {
    return rows != nullptr && i < rows->size() ? &(*rows)[i] : nullptr;
}

// Gives none for a missing row as well as a short one, so the table loop can ask for any cell
// without checking first.
Value entry(const core::special::SpecialResultRow* row, std::size_t k) {
    return row != nullptr && k < row->size() ? (*row)[k] : Value();
}

// A head reaction: the stiffness term times the head movement it belongs to.
Value reaction(const Value& term, const Value& movement) {
    // None if either factor is not a number. The sign is dropped, so the table shows magnitudes: a
    // term of -2000 and a movement of 0.01 give 20.
    if (!term.is_number() || !movement.is_number()) return Value();
    return Value(std::fabs(term.to_double() * movement.to_double()));
}

}  // namespace

std::optional<std::string> stiffness_table(std::string_view units, const core::special::SpecialResult& result) {
    const auto* k22 = result.table("k22");
    const auto* k23 = result.table("k23");
    // The longer table sets the row count: with three rows in k22 and two in k23, the third row
    // has its deflection cells and none in the rotation cells. An absent table counts as empty.
    const std::size_t n = std::max(k22 != nullptr ? k22->size() : 0, k23 != nullptr ? k23->size() : 0);
    if (n == 0) return std::nullopt;
    std::vector<core::Map> rows;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* a = row_at(k22, i);  // deflection, K22, K32
        const auto* b = row_at(k23, i);  // rotation, K23, K33
        // Steps count from 1. A row a = {0.01, -2000, 5000} gives y 0.01, V_y 20 and M_y 50.
        rows.push_back(core::Map{{"step", static_cast<std::int64_t>(i + 1)},
                                 {"y", entry(a, 0)},
                                 {"V_y", reaction(entry(a, 1), entry(a, 0))},
                                 {"M_y", reaction(entry(a, 2), entry(a, 0))},
                                 {"K22", entry(a, 1)},
                                 {"K32", entry(a, 2)},
                                 {"rot", entry(b, 0)},
                                 {"V_rot", reaction(entry(b, 1), entry(b, 0))},
                                 {"M_rot", reaction(entry(b, 2), entry(b, 0))},
                                 {"K23", entry(b, 1)},
                                 {"K33", entry(b, 2)}});
    }
    // Each term's unit is its reaction's unit over its movement's: K22 is force per length, K33
    // moment per radian.
    const std::string L = core::units::u(units, "length"), F = core::units::u(units, "force"),
                      M = core::units::u(units, "moment");
    const std::string title = "Pile-head stiffness matrix (y " + L + ", rot rad, V " + F + ", M " + M + "; K22 " + F +
                              "/" + L + ", K32 " + M + "/" + L + ", K23 " + F + "/rad, K33 " + M + "/rad)";
    return text_table(rows, {"step", "y", "V_y", "M_y", "K22", "K32", "rot", "V_rot", "M_rot", "K23", "K33"}, title);
}

std::string finding_line(const FindingRecord& f) {
    // Both level words take five characters, so the codes line up, and the hint's arrow on the
    // next line falls under the code. Any level but "error" shows as a warning. The hint stays in
    // the same string, so one finding is one list entry.
    std::string line = std::string("  ") + (f.level == "error" ? "ERROR" : "warn ") + " " + f.code + ": " + f.message;
    if (!f.hint.empty()) line += "\n        \u2192 " + f.hint;
    return line;
}

std::vector<std::string> lrfd_lines(std::string_view units,
                                    const std::vector<core::special::CombinationRecord>& records) {
    std::vector<core::Map> rows;
    for (const Value& v : lrfd_verdicts(records)) {
        const core::Map& verdict = v.as_map();
        core::Map row{{"combination", verdict.at("name")}};
        // The prefix builds the column keys: "M" gives "Mu", "phiMn", "M_D/C" and "M". They must
        // match the headings given to text_table below.
        for (const auto& [kind, prefix] : {std::pair{"moment", "M"}, std::pair{"shear", "V"}}) {
            const core::Map& check = verdict.at(kind).as_map();
            const std::string p(prefix);
            row.set(p + "u", check.at("demand"));
            row.set(std::string("phi") + p + "n", check.at("capacity"));
            // Rounded for display only; the status beside it is taken from the verdict, not from
            // this text, so a ratio of 1.0004 reads "1.000" here without affecting it.
            row.set(p + "_D/C", ratio_cell(check.at("ratio")));
            row.set(p, check.at("status"));
        }
        rows.push_back(std::move(row));
    }
    const std::string title = "LRFD capacity check (M " + core::units::u(units, "moment") + ", V " +
                              core::units::u(units, "force") + ")";
    // The whole table is the first entry, line breaks included; each finding adds one entry after
    // it.
    std::vector<std::string> lines{text_table(
        rows, {"combination", "Mu", "phiMn", "M_D/C", "M", "Vu", "phiVn", "V_D/C", "V"}, title)};
    for (const FindingRecord& f : lrfd_findings(records)) lines.push_back(finding_line(f));
    return lines;
}

}  // namespace kelvara::api
