// What the rule groups of the pre-run check share inside the module: the
// working values that the entry derives once, and the groups themselves in
// the order periksa runs them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/periksa.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::pra {

struct Konteks {
    const Project& proj;
    const ProgramOptions& o;
    const SpecialAnalyses& sp;
    const LayananKhusus& khusus;
    const LayananMphi& mphi;
    std::vector<Temuan>& out;
    double L_tiang = 0.0;        // total pile length; negative and zero both mean none
    std::string_view mode;       // the analysis mode as stored
    bool kmat = false;           // pile-head stiffness requested
    std::set<double> aksial_beda;  // distinct axial loads of the analysis, to 6 decimals

    const std::vector<PileHeadLoad>& lc() const { return proj.pile_head_loads; }
    bool konvensional() const { return mode == K::MODE_CONVENTIONAL; }
    bool lrfd() const { return mode == K::MODE_LRFD; }

    void galat(std::string_view kode, std::string pesan, std::string saran);
    void peringatan(std::string_view kode, std::string pesan, std::string saran);
};

// "Section " + n.
std::string nama_seksi(std::size_t nomor);

// Rule groups, in the order periksa runs them after its own rules.
void aturan_user_nonlinear(Konteks& k);  // USERMPHI-*
void aturan_data_penampang(Konteks& k);  // ELASTIC-PROPS, section findings, bars, confinement
void aturan_kekakuan_langkah(Konteks& k);  // KMAT-*, step counts, pushover and shear demand
void aturan_lrfd(Konteks& k);              // LRFD-*
void aturan_tekuk(Konteks& k);             // BUCK-*
void aturan_panjang_variabel(Konteks& k);  // VARLEN-*
// tampilkan_interop stands for _TAMPILKAN_PERINGATAN_INTEROP (off in the
// program; the tests turn it on).
void aturan_profil_beban(Konteks& k, bool tampilkan_interop = _TAMPILKAN_PERINGATAN_INTEROP);
void aturan_tulangan(Konteks& k);  // CONF-SPACING, limits, covers and fit
void aturan_topy(Konteks& k);      // TOPY-BC

}  // namespace kelvara::core::model_check::pra
