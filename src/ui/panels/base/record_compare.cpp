#include "ui/panels/base/record_compare.h"

namespace kelvara::ui::panels {

bool same_value(const core::Value& a, const core::Value& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_real() || b.is_real()) return a.to_double() == b.to_double();
        return a == b;
    }
    if (a.is_list() && b.is_list()) {
        const core::List& x = a.as_list();
        const core::List& y = b.as_list();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!same_value(x[i], y[i])) return false;
        }
        return true;
    }
    if (a.is_map() && b.is_map()) return same_map(a.as_map(), b.as_map());
    return a == b;
}

bool same_map(const core::Map& a, const core::Map& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const core::Value* other = b.get(key);
        if (other == nullptr || !same_value(value, *other)) return false;
    }
    return true;
}

core::Map without_added_defaults(const core::Map& edited, const core::Map& stored, const core::Map& defaults) {
    core::Map kept;
    for (const auto& [key, value] : edited) {
        const core::Value* dflt = defaults.get(key);
        if (!stored.contains(key) && dflt != nullptr && same_value(value, *dflt)) continue;
        kept.set(key, value);
    }
    return kept;
}

}  // namespace kelvara::ui::panels
