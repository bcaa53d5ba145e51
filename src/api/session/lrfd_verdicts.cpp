/*
 * Turns the combination records of an LRFD run into reply values and into findings, keeping no
 * state between calls. Each record is flattened once by record_map, and the capacity check reads
 * that map twice, for moment and then for shear. The findings come from the model check's rule
 * over the same records.
 */
#include "api/session/lrfd_verdicts.h"

#include "core/model_check/special_findings.h"
#include "core/special/capacity_check.h"

namespace kelvara::api {

namespace {

using core::Value;

// An absent number becomes the none value, so a missing capacity or ratio stays distinct from a
// computed 0.
Value optional_number(const std::optional<double>& v) { return v ? Value(*v) : Value(); }

core::Map check_map(const core::special::CapacityCheck& c) {
    return core::Map{{"status", Value(c.status)},
                     {"demand", optional_number(c.demand)},
                     {"capacity", optional_number(c.capacity)},
                     {"ratio", optional_number(c.ratio)},
                     {"section", c.section}};
}

}  // namespace

core::List lrfd_verdicts(const std::vector<core::special::CombinationRecord>& records) {
    core::List out;
    out.reserve(records.size());
    for (const core::special::CombinationRecord& r : records) {
        const core::Map m = core::special::record_map(r);
        out.push_back(Value(core::Map{{"name", Value(r.display_name)},
                                      {"converged", Value(r.converged)},
                                      {"moment", Value(check_map(core::special::capacity_check(m, "moment")))},
                                      {"shear", Value(check_map(core::special::capacity_check(m, "shear")))}}));
    }
    return out;
}

std::vector<FindingRecord> lrfd_findings(const std::vector<core::special::CombinationRecord>& records) {
    std::vector<FindingRecord> out;
    for (const auto& f : core::model_check::check_lrfd_records(records)) out.push_back(FindingRecord::of(f));
    return out;
}

}  // namespace kelvara::api
