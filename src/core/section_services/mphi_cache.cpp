#include "core/section_services/mphi_cache.h"

#include "core/base/cancel.h"

namespace kelvara::core::section_services {

std::string teks_nslices(std::optional<int> nslices) {
    return nslices ? std::to_string(*nslices) : std::string("None");
}

bool sedang_dibatalkan() { return BATAL.is_set(); }

}  // namespace kelvara::core::section_services
