/*
 * Keeps the outcomes as a flat sequence searched by kind word, so that storage order is preserved
 * and no separate index has to be kept in step.
 */
#include "core/special/outcome.h"

#include <algorithm>

namespace kelvara::core::special {

SpecialOutcomes::SpecialOutcomes() = default;
SpecialOutcomes::SpecialOutcomes(const SpecialOutcomes&) = default;
SpecialOutcomes::SpecialOutcomes(SpecialOutcomes&&) noexcept = default;
SpecialOutcomes& SpecialOutcomes::operator=(const SpecialOutcomes&) = default;
SpecialOutcomes& SpecialOutcomes::operator=(SpecialOutcomes&&) noexcept = default;
SpecialOutcomes::~SpecialOutcomes() = default;

void set_outcome(SpecialOutcomes& store, std::string_view kind, SpecialOutcome value) {
    // Finds the first entry of the kind; replacing it in place keeps its position.
    const auto it = std::find_if(store.begin(), store.end(), [&](const auto& e) { return e.first == kind; });
    if (it != store.end())
        it->second = std::move(value);
    else
        store.emplace_back(std::string(kind), std::move(value));
}

void drop_outcome(SpecialOutcomes& store, std::string_view kind) {
    // Removes every match, keeps the order of the rest, and does nothing when the kind is absent.
    std::erase_if(store, [&](const auto& e) { return e.first == kind; });
}

}  // namespace kelvara::core::special
