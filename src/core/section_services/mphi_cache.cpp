#include "core/section_services/mphi_cache.h"

#include "core/base/cancel.h"
#include "core/fiber_builders/builder.h"

namespace kelvara::core::section_services {

std::string _kunci_mphi(const Section& section, std::string_view units, double P, std::string_view diskriminator) {
    // The fibre builders' key holds every field but the discriminator, which
    // follows as a field of its own.
    std::string k = fiber_builders::_kunci_mphi(section, units, P, std::nullopt);
    k += '\x1d';
    k += diskriminator;
    return k;
}

std::string teks_nslices(std::optional<int> nslices) {
    return nslices ? std::to_string(*nslices) : std::string("None");
}

bool sedang_dibatalkan() { return BATAL.load(); }

}  // namespace kelvara::core::section_services
