/*
 * Reduces one combination result to a demand, a capacity, their ratio and a status. The section
 * rows are scanned for the largest ratio, and the figures are then all read from the one map that
 * was settled on, so they belong together, while the pass flag is read from the result itself.
 * governing_phi later finds the governing row again through the section stored in the check.
 */
#include "core/special/capacity_check.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/lookup.h"

namespace kelvara::core::special {

namespace {

using core::Map;
using core::Value;

bool present(const Map& m, std::string_view key) { return !entry_or_none(m, key).is_none(); }

// A result without the flag counts as converged.
bool converged(const Map& result) {
    const Value* c = result.get("converged");
    return c == nullptr || core::truthy(*c);
}

// The section rows of a result; none when absent, none or empty.
const core::List* section_rows(const Map& result) {
    const Value& rows = entry_or_none(result, "per_section");
    if (rows.is_none() || !rows.is_list() || rows.as_list().empty()) return nullptr;
    return &rows.as_list();
}

// The sign is dropped, so -80 demands as much as 80, and an absent demand counts as 0.
double demand_of(const Map& row, const std::string& demand_key) {
    const Value& d = entry_or_none(row, demand_key);
    if (d.is_none()) return 0.0;
    return std::fabs(d.to_double());
}

// A capacity of zero or less is never divided by: demand 50 against 0 gives infinity, which
// outranks every finite ratio, and demand 0 against 0 gives 0.
double ratio_of(const Map& row, const std::string& demand_key, const std::string& cap_key) {
    const double demand = demand_of(row, demand_key);
    const double cap = entry_or_none(row, cap_key).to_double();
    if (cap > 0) return demand / cap;
    if (demand > 0) return std::numeric_limits<double>::infinity();
    return 0.0;
}

}  // namespace

CapacityCheck capacity_check(const Map& result, std::string_view kind) {
    const std::string kind_text(kind);
    const std::string cap_key = kind == "moment" ? "phiMn" : "phiVn";
    const std::string demand_key = "dev_" + kind_text;

    const core::List* rows = section_rows(result);
    const Map* source = &result;
    bool any_available = false;
    double best = 0.0;
    if (rows != nullptr) {
        for (const Value& row : *rows) {
            const Map& r = row.as_map();
            if (!present(r, cap_key)) continue;
            const double q = ratio_of(r, demand_key, cap_key);
            // The first row with a capacity is taken even at ratio 0. After it the strict
            // comparison keeps the earlier row on a tie: 0.8, 0.9, 0.9 selects the second.
            if (!any_available || q > best) {
                best = q;
                source = &r;
            }
            any_available = true;
        }
    }

    CapacityCheck out;
    const bool conv = converged(result);
    if (conv) out.demand = demand_of(*source, demand_key);
    // When rows exist but none holds a capacity, source still points at the result. Its aggregate
    // capacity is then withheld, and a converged result reads "n/a".
    if (!(rows != nullptr && !any_available) && present(*source, cap_key))
        out.capacity = entry_or_none(*source, cap_key).to_double();
    if (conv && out.capacity) out.ratio = ratio_of(*source, demand_key, cap_key);
    out.section = entry_or_none(*source, "section");
    if (!conv) {
        out.status = "n/c";
    } else if (!out.capacity) {
        out.status = "n/a";
    } else {
        // An absent pass flag counts as passed here, unlike in verdict below, where a none value
        // fails.
        const Value* pass = result.get(kind_text + "_pass");
        out.status = pass == nullptr || core::truthy(*pass) ? "OK" : "FAIL";
    }
    out.verdict_disagrees = verdict_disagrees(out.status, out.ratio);
    return out;
}

bool verdict_disagrees(std::string_view mark, const std::optional<double>& ratio) {
    if (!ratio) return false;
    if (mark == "OK") return *ratio > 1.0;
    if (mark == "FAIL") return *ratio <= 1.0;
    return false;
}

std::string verdict(bool conv, const Value& capacity, const Value& passed) {
    if (!conv) return "n/c";
    if (capacity.is_none()) return "n/a";
    return core::truthy(passed) ? "OK" : "FAIL";
}

Value governing_phi(const Map& result, const CapacityCheck& check, std::string_view key, const Value& fallback) {
    if (const core::List* rows = section_rows(result)) {
        for (const Value& row : *rows) {
            const Map& r = row.as_map();
            // A row of the right section without the key is passed over, so a later row of that
            // section can still supply the factor.
            if (entry_or_none(r, "section") == check.section && present(r, key)) return entry_or_none(r, key);
        }
    }
    return fallback;
}

Value flexure_phi_fallback(const Map& result) {
    if (const Value* v = result.get("phi_moment")) return *v;
    return entry_or_none(result, "phi_flexure");
}

}  // namespace kelvara::core::special
