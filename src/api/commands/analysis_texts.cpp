#include "api/commands/analysis_texts.h"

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

}  // namespace

std::string finding_line(const FindingRecord& f) {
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
        for (const auto& [kind, prefix] : {std::pair{"moment", "M"}, std::pair{"shear", "V"}}) {
            const core::Map& check = verdict.at(kind).as_map();
            const std::string p(prefix);
            row.set(p + "u", check.at("demand"));
            row.set(std::string("phi") + p + "n", check.at("capacity"));
            row.set(p + "_D/C", ratio_cell(check.at("ratio")));
            row.set(p, check.at("status"));
        }
        rows.push_back(std::move(row));
    }
    const std::string title = "LRFD capacity check (M " + core::units::u(units, "moment") + ", V " +
                              core::units::u(units, "force") + ")";
    std::vector<std::string> lines{text_table(
        rows, {"combination", "Mu", "phiMn", "M_D/C", "M", "Vu", "phiVn", "V_D/C", "V"}, title)};
    for (const FindingRecord& f : lrfd_findings(records)) lines.push_back(finding_line(f));
    return lines;
}

}  // namespace kelvara::api
