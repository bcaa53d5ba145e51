/*
 * Copies the edited map entry by entry, dropping a key only when all three tests agree.
 */
#include "ui/panels/base/record_compare.h"

#include "core/project/same_saved.h"

namespace kelvara::ui::panels {

core::Map without_added_defaults(const core::Map& edited, const core::Map& stored, const core::Map& defaults) {
    core::Map kept;
    for (const auto& [key, value] : edited) {
        const core::Value* dflt = defaults.get(key);
        // With a default of 0 for a key, an edited 0 is dropped if stored lacks the key, but kept
        // if stored has it.
        if (!stored.contains(key) && dflt != nullptr &&
            core::project::same_saved(value, *dflt, core::project::Alike::by_value))
            continue;
        kept.set(key, value);
    }
    return kept;
}

}  // namespace kelvara::ui::panels
