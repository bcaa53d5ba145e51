#include "core/solver/switches.h"

#include <cmath>
#include <limits>

#include "core/section_props/switches.h"

namespace kelvara::core::solver {

using settings::Switch;


Switch<double> _TRIB_KEPALA{"_TRIB_KEPALA", 1.0};
Switch<double> _TRIB_UJUNG{"_TRIB_UJUNG", 1.0};
Switch<Teks> _UJUNG_PEGAS{"_UJUNG_PEGAS", Teks("rhs_pusat")};
Switch<bool> _GESER_UJUNG_RN{"_GESER_UJUNG_RN", true};
Switch<bool> _SISI_DIPOL{"_SISI_DIPOL", true};
Switch<bool> _R11_TANAH_NOL{"_R11_TANAH_NOL", true};
Switch<bool> _CONC_KOTAK{"_CONC_KOTAK", true};

Switch<Teks> _R9_ATURAN{"_R9_ATURAN", Teks("vorda11_kepala")};
Switch<std::int64_t> _R9_ITERASI_MIN{"_R9_ITERASI_MIN", 10};
Switch<std::int64_t> _OVERLOAD_GRACE{"_OVERLOAD_GRACE", 20};
Switch<bool> _R9_TERIMA_KONVERGEN{"_R9_TERIMA_KONVERGEN", true};
Switch<std::int64_t> _STAGNASI_JENDELA{"_STAGNASI_JENDELA", 200};
Switch<std::int64_t> _STAGNASI_JENDELA_DEKAT{"_STAGNASI_JENDELA_DEKAT", 600};
Switch<double> _STAGNASI_RASIO_TOL{"_STAGNASI_RASIO_TOL", 100.0};
Switch<bool> _EI_REDAM_ADAPTIF{"_EI_REDAM_ADAPTIF", false};
Switch<bool> _KONV_LEWATI_KEPALA{"_KONV_LEWATI_KEPALA", false};
Switch<bool> _RIWAYAT_PENUH{"_RIWAYAT_PENUH", false};
Switch<bool> _AKSEL_AKTIF{"_AKSEL_AKTIF", false};
Switch<bool> _HANTU_LOMPAT{"_HANTU_LOMPAT", true};

bool ujung_gaya_dalam_2026() { return section_props::ujung_gaya_dalam_2026(); }

double _r9_nilai(double y0, double ymax_abs) {
    if (_R9_ATURAN.get().is("vorda11_kepala")) return std::fabs(y0);
    return ymax_abs;
}

bool _r9_terima_konvergen() {
    if (!_R9_TERIMA_KONVERGEN.get()) return false;
    return !_R9_ATURAN.get().is("grace20_maks3");
}

}  // namespace kelvara::core::solver
