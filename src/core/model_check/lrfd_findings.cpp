// The LRFD capacity verdicts as one warning naming the failing combinations.
#include <cstddef>
#include <string>

#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

// A flag that a map may lack: absent takes the default, otherwise its truth.
bool bendera(const Map& m, std::string_view key, bool dflt) {
    const Value* v = m.get(key);
    return v == nullptr ? dflt : truthy(*v);
}

bool ada(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v != nullptr && !v->is_none();
}

}  // namespace

std::vector<Temuan> periksa_lrfd(const std::vector<Map>& results) {
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Map& r = results[i];
        // An unconverged combination has no verdict worth reporting.
        if (!bendera(r, "converged", true)) continue;
        const bool moment_fail = ada(r, "phiMn") && !bendera(r, "moment_pass", true);
        const bool shear_fail = ada(r, "phiVn") && !bendera(r, "shear_pass", true);
        if (!moment_fail && !shear_fail) continue;
        const Value* name = r.get("name");
        if (name != nullptr && truthy(*name)) {
            failed.push_back(str(*name));
        } else {
            failed.push_back("Combination " + std::to_string(i + 1));
        }
    }
    if (failed.empty()) return {};
    constexpr std::size_t kDisebut = 8;
    std::string saran = "Review ";
    for (std::size_t i = 0; i < failed.size() && i < kDisebut; ++i) saran += (i > 0 ? ", " : "") + failed[i];
    saran += failed.size() > kDisebut ? " and " + std::to_string(failed.size() - kDisebut) + " more." : ".";
    return {Temuan::warning(
        "LRFD-CAPACITY",
        "One or more LRFD combinations fail: the moment or shear exceeds the factored section capacity.", saran)};
}

}  // namespace kelvara::core::model_check
