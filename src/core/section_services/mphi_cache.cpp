#include "core/section_services/mphi_cache.h"

#include "core/base/cancel.h"
#include "core/fiber_builders/builder.h"

namespace kelvara::core::section_services {

std::string _kunci_mphi(const Section& section, std::string_view units, double P, std::string_view diskriminator) {
    return fiber_builders::_kunci_mphi(section, units, P, diskriminator);
}

std::string teks_nslices(std::optional<int> nslices) {
    return nslices ? std::to_string(*nslices) : std::string("None");
}

bool sedang_dibatalkan() { return BATAL.load(); }

}  // namespace kelvara::core::section_services
