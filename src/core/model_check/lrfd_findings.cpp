// The LRFD capacity verdicts as one warning naming the failing combinations.
#include <cstddef>
#include <string>

#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

// A flag that a map may lack: absent takes the default, otherwise its truth.
bool flag_at(const Map& m, std::string_view key, bool dflt) {
    const Value* v = m.get(key);
    return v == nullptr ? dflt : truthy(*v);
}

// A key stored with a none value counts as missing, the same as no key at all.
bool holds_entry(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v != nullptr && !v->is_none();
}

}  // namespace

// Gathers the failing combinations in input order into a single warning, or returns an empty list
// when none fails.
std::vector<CheckFinding> check_lrfd(const std::vector<Map>& results) {
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Map& r = results[i];
        // An unconverged combination has no verdict worth reporting.
        if (!flag_at(r, "converged", true)) continue;
        // A missing capacity means that check was not made, so its pass flag is ignored. A
        // capacity without a flag counts as passed.
        const bool moment_fail = holds_entry(r, "phiMn") && !flag_at(r, "moment_pass", true);
        const bool shear_fail = holds_entry(r, "phiVn") && !flag_at(r, "shear_pass", true);
        if (!moment_fail && !shear_fail) continue;
        const Value* name = r.get("name");
        if (name != nullptr && truthy(*name)) {
            failed.push_back(str(*name));
        } else {
            // The number is the place in the whole input, counted from 1 and including skipped
            // combinations: an unnamed third result is "Combination 3".
            failed.push_back("Combination " + std::to_string(i + 1));
        }
    }
    if (failed.empty()) return {};
    constexpr std::size_t kMaxListed = 8;
    std::string advice = "Review ";
    for (std::size_t i = 0; i < failed.size() && i < kMaxListed; ++i) advice += (i > 0 ? ", " : "") + failed[i];
    // Ten failures list eight names and then " and 2 more."; exactly eight end with a full stop.
    advice += failed.size() > kMaxListed ? " and " + std::to_string(failed.size() - kMaxListed) + " more." : ".";
    return {CheckFinding::warning(
        "LRFD-CAPACITY",
        "One or more LRFD combinations fail: the moment or shear exceeds the factored section capacity.", advice)};
}

// Converts the records to maps first, so both entry points share one set of rules.
std::vector<CheckFinding> check_lrfd_records(const std::vector<special::CombinationRecord>& records) {
    std::vector<Map> maps;
    maps.reserve(records.size());
    for (const special::CombinationRecord& r : records) maps.push_back(special::record_map(r));
    return check_lrfd(maps);
}

}  // namespace kelvara::core::model_check
