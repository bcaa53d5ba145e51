// Entry of the soil-profile check, the layer table it works on, and the
// shared text and grouping helpers of its rule groups.
#include "core/model_check/soil_check.h"

#include <memory>

#include "core/model_check/readers.h"
#include "core/model_check/soil_check_internal.h"

namespace kelvara::core::model_check {

namespace {
bool indeks_sah(const Layer& lay, std::size_t n_soils) {
    return lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::uint64_t>(*lay.soil_idx) < n_soils;
}
}  // namespace

Tabel _lapisan_dgn_kedalaman(const Project& proj) {
    std::vector<MatRef> mats(proj.soils.size());
    std::vector<analysis::BarisLapisan> rows;
    rows.reserve(proj.layers.size());
    double z = 0.0;
    for (const Layer& lay : proj.layers) {
        const double t = lay.thickness;
        MatRef m;
        if (indeks_sah(lay, proj.soils.size())) {
            const auto i = static_cast<std::size_t>(*lay.soil_idx);
            if (!mats[i]) mats[i] = std::make_shared<const SoilMaterial>(proj.soils[i]);
            m = mats[i];
        }
        rows.push_back({z, z + t, m});
        z = z + t;
    }
    return std::make_shared<const TabelLapisan>(TabelLapisan::polos(std::move(rows)));
}

std::set<std::size_t> _idx_material_terpakai(const Project& proj) {
    std::set<std::size_t> used;
    for (const Layer& lay : proj.layers)
        if (indeks_sah(lay, proj.soils.size())) used.insert(static_cast<std::size_t>(*lay.soil_idx));
    return used;
}

std::vector<Temuan> _periksa_tanah(const Project& proj, const ProgramOptions& o, bool cepat,
                                   const PenandaHost& penanda, const LayananMphi& layanan) {
    std::vector<Temuan> out;
    tanah::Konteks k{proj,  o,  cepat, penanda, layanan, o.units == "SI" ? "SI" : "US", _lapisan_dgn_kedalaman(proj),
                     {},    out};
    for (const auto& r : *k.lap)
        if (r.material) k.model.insert(r.material->model_key);

    using namespace tanah;
    aturan_nilai_kosong(k);
    aturan_kekuatan(k);
    aturan_pasir(k);
    aturan_soft_cu(k);
    aturan_rentang(k);
    aturan_vuggy(k);
    aturan_phi_lereng(k);
    aturan_kalkareus(k);
    aturan_user_py(k);
    aturan_k_phi(k);
    aturan_rasio_batuan(k);
    aturan_batas_piedmont(k);
    aturan_siklus_loess(k);
    aturan_pengali_ujung(k);
    aturan_opsi_solusi(k);
    aturan_loess_semua(k);
    aturan_pasir_cair(k);
    aturan_berat_isi(k);
    aturan_mphi(k);
    aturan_gerakan_sideres(k);
    aturan_kedalaman_output(k);
    aturan_profil_pendek(k);
    return out;
}

namespace tanah {

void Konteks::tambah(std::string_view level, std::string_view kode, std::string pesan, std::string saran) {
    out.push_back(Temuan{std::string(level), std::string(kode), std::move(pesan), std::move(saran)});
}

std::vector<Grup> grup_lapisan(const TabelLapisan& lap) {
    std::vector<Grup> grup;
    int n = 0;
    for (const auto& r : lap) {
        if (r.material && !grup.empty() && r.material->_split_continuation()) {
            grup.back().mats.push_back(r.material.get());
            continue;
        }
        n = n + 1;
        Grup gr{n, r.z_top, {}};
        if (r.material) gr.mats.push_back(r.material.get());
        grup.push_back(std::move(gr));
    }
    return grup;
}

std::string daftar_item(const std::vector<std::string>& items, std::string_view sep) {
    std::string s;
    for (std::size_t i = 0; i < items.size() && i < 6; ++i) {
        if (i) s += sep;
        s += items[i];
    }
    if (items.size() > 6) s += " \u2026";
    return s;
}

std::string g(double x) { return teks_g(x); }

double panjang_tertanam(const Project& proj) {
    return static_cast<double>(proj.pile_total_length) - static_cast<double>(proj.pile_head_above_ground);
}

}  // namespace tanah
}  // namespace kelvara::core::model_check
