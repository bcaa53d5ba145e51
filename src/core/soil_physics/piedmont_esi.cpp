#include "core/soil_physics/piedmont_esi.h"

#include <algorithm>
#include <optional>

#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::core::soil_physics {

namespace {

// A test value: missing, empty or unreadable reads as 0.0.
double test_value(const Map& p, std::string_view key) { return num_nonzero_or(p, key, 0.0); }

}  // namespace

namespace detail {

std::string piedmont_test_name(const Map& params) {
    const Value* v = params.get("piedmont_test");
    // The names compared against are ASCII, and no other character lowers to
    // an ASCII letter of them, so ASCII lowering decides exactly as a full
    // Unicode lowering would.
    std::string name = is_blank(v) ? std::string("direct") : str(*v);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string_view piedmont_value_key(std::string_view test) {
    for (const auto& [name, key] : PIEDMONT_TEST_VALUES)
        if (name == test) return key;
    return {};
}

}  // namespace detail

double piedmont_esi_from_params(const Map& params, std::string_view units) {
    const std::string test = detail::piedmont_test_name(params);
    const bool si = units == "SI";
    if (test == "spt") {
        const double n60 = test_value(params, "spt_n60");
        if (n60 > 0) return (PIEDMONT_SPT_PCI * n60) * (si ? PCI_KN_M3 : 1.0);
        return 0.0;
    }
    for (const auto& [name, alpha] : PIEDMONT_ALPHA_PER_M) {
        if (name != test) continue;
        const double v = test_value(params, detail::piedmont_value_key(test));
        if (v > 0) return (alpha * (si ? 1.0 : 0.0254)) * v;
        return 0.0;
    }
    return std::max(0.0, test_value(params, "Em"));
}

}  // namespace kelvara::core::soil_physics
