/*
 * Keeps the one registry that switches enter on construction and leave on destruction, along with
 * its frozen flag and write counter. The list and the flag change under the registry's mutex,
 * while frozen() and generation() read atomics without it.
 */
#include "core/base/settings.h"

#include <algorithm>

#include "core/base/errors.h"

namespace kelvara::core::settings {

namespace detail {

Registry& registry() {
    // Built on the first call, so switches defined in different source files can register in any
    // order at program load, and it outlives the static ones.
    static Registry r;
    return r;
}

void freeze_for_read() {
    // Under the lock, so that a write either lands before this read or is
    // refused; never in between.
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.frozen.store(true, std::memory_order_release);
}

void refuse_write(std::string_view name) {
    throw RuntimeError("The behaviour switch " + std::string(name) +
                       " cannot be changed after a computation has read it; set it before the first computation.");
}

}  // namespace detail

void freeze() { detail::freeze_for_read(); }

bool frozen() { return detail::registry().frozen.load(std::memory_order_acquire); }

std::uint64_t generation() { return detail::registry().generation.load(std::memory_order_acquire); }

std::vector<const SwitchBase*> registered() {
    auto& r = detail::registry();
    std::lock_guard lock(r.mu);
    return {r.switches.begin(), r.switches.end()};
}

SwitchBase::SwitchBase(std::string_view name) : name_(name) {
    auto& r = detail::registry();
    std::lock_guard lock(r.mu);
    r.switches.push_back(this);
}

SwitchBase::~SwitchBase() {
    auto& r = detail::registry();
    std::lock_guard lock(r.mu);
    r.switches.erase(std::remove(r.switches.begin(), r.switches.end(), this), r.switches.end());
}

ScopedThaw::ScopedThaw() {
    auto& r = detail::registry();
    std::lock_guard lock(r.mu);
    was_frozen_ = r.frozen.load();
    saved_ = r.switches;
    for (SwitchBase* s : saved_) s->save_();
    r.frozen.store(false);
    detail::bump_generation();
}

ScopedThaw::~ScopedThaw() {
    auto& r = detail::registry();
    std::lock_guard lock(r.mu);
    // A switch destroyed within the scope is skipped, as its pointer dangles; one created within
    // it has no saved value and is not in saved_.
    for (SwitchBase* s : saved_)
        if (std::find(r.switches.begin(), r.switches.end(), s) != r.switches.end()) s->restore_saved_();
    r.frozen.store(was_frozen_);
    // The counter moves forward here too, so results cached under the scope's values no longer
    // match.
    detail::bump_generation();
}

}  // namespace kelvara::core::settings
