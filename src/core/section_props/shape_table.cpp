/*
 * Answers shape look-ups by name through a replaceable function held in one shared pointer under a
 * lock.
 */
#include "core/section_props/shape_table.h"

#include <mutex>

#include "core/base/numtext.h"

namespace kelvara::core::section_props {

namespace {

std::mutex g_lock;
std::shared_ptr<const AiscLookup> g_lookup;

}  // namespace

void set_aisc_lookup(AiscLookup lookup) {
    auto fresh = lookup ? std::make_shared<const AiscLookup>(std::move(lookup)) : nullptr;
    std::lock_guard lk(g_lock);
    g_lookup = std::move(fresh);
}

std::optional<AiscShape> aisc_get(std::string_view name) {
    std::shared_ptr<const AiscLookup> lookup;
    {
        std::lock_guard lk(g_lock);
        // Copying the pointer lets the look-up run outside the lock and keeps the function alive
        // if another thread replaces it meanwhile.
        lookup = g_lookup;
    }
    if (!lookup) return steel_shapes::get(name);
    return (*lookup)(name);
}

std::string aisc_name(const Value* v) {
    if (!v || !truthy(*v)) return {};
    return str(*v);
}

}  // namespace kelvara::core::section_props
