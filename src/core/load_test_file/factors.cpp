// Unit codes and the factors that reader and writer share.
#include "core/load_test_file/ltdata.h"
#include "core/units/units.h"

namespace kelvara::core::ltdata {

std::optional<int> _kode(std::string_view sistem) {
    if (sistem == units::US) return 1;
    if (sistem == units::SI) return 2;
    return std::nullopt;
}

Faktor _faktor(std::string_view sistem_berkas, std::string_view sistem_proyek) {
    Faktor f;
    f.depth = sistem_berkas == units::US ? _FT_IN : 1.0;
    if (sistem_berkas == sistem_proyek) return f;
    // One multiplication per entry, in this order: the US-to-SI depth factor
    // is 12.0 * (1.0 / L), which is not the double nearest to 0.3048.
    const bool ke_us = sistem_proyek == units::US;
    const auto arah = [&](std::string_view key) {
        const double si_us = *units::si_to_us(key);
        return ke_us ? si_us : 1.0 / si_us;
    };
    const double length = arah("length");
    f.length *= length;
    f.depth *= length;
    f.force *= arah("force");
    f.moment *= arah("moment");
    return f;
}

}  // namespace kelvara::core::ltdata
