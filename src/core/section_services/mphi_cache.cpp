/*
 * Spells slice counts for cache keys and reads the cancel event that decides whether a result is
 * stored.
 */
#include "core/section_services/mphi_cache.h"

#include "core/base/cancel.h"

namespace kelvara::core::section_services {

std::string nslices_text(std::optional<int> nslices) {
    return nslices ? std::to_string(*nslices) : std::string("None");
}

bool is_cancelled() { return CANCEL_EVENT.is_set(); }

}  // namespace kelvara::core::section_services
