// What the rule groups of the soil-profile check share inside the module:
// the working values set up once at entry and the small text and grouping
// helpers.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check::tanah {

struct Konteks {
    const Project& proj;
    const ProgramOptions& o;
    bool cepat;
    const PenandaHost& penanda;
    const LayananMphi& layanan;
    std::string units;          // "SI" or "US"
    Tabel lap;
    std::set<std::string> model;  // model keys of the materials in lap
    std::vector<Temuan>& out;

    bool ada_model(std::string_view mk) const { return model.count(std::string(mk)) != 0; }
    void tambah(std::string_view level, std::string_view kode, std::string pesan, std::string saran = {});
};

// A user layer with its continuation sublayers.
struct Grup {
    int nomor;
    double top;
    std::vector<const SoilMaterial*> mats;
};
std::vector<Grup> grup_lapisan(const TabelLapisan& lap);

// The first six items joined by sep, then " …" when there are more.
std::string daftar_item(const std::vector<std::string>& items, std::string_view sep);

// The general number format of the messages.
std::string g(double x);

// Whether the loading type is cyclic, whatever its letter case.
bool siklik(const ProgramOptions& o);

// Depth of the pile tip below the ground surface.
double panjang_tertanam(const Project& proj);

// Rule groups, in the order _periksa_tanah runs them.
void aturan_nilai_kosong(Konteks& k);
void aturan_kekuatan(Konteks& k);
void aturan_pasir(Konteks& k);
void aturan_soft_cu(Konteks& k);
void aturan_rentang(Konteks& k);
void aturan_vuggy(Konteks& k);
void aturan_phi_lereng(Konteks& k);
void aturan_kalkareus(Konteks& k);
void aturan_user_py(Konteks& k);
void aturan_k_phi(Konteks& k);
void aturan_rasio_batuan(Konteks& k);
void aturan_batas_piedmont(Konteks& k);
void aturan_siklus_loess(Konteks& k);
void aturan_pengali_ujung(Konteks& k);
void aturan_opsi_solusi(Konteks& k);
void aturan_loess_semua(Konteks& k);
void aturan_pasir_cair(Konteks& k);
void aturan_berat_isi(Konteks& k);
void aturan_mphi(Konteks& k);
void aturan_gerakan_sideres(Konteks& k);
void aturan_kedalaman_output(Konteks& k);
void aturan_profil_pendek(Konteks& k);

}  // namespace kelvara::core::model_check::tanah
