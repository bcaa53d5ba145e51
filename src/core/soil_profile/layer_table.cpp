#include "core/soil_profile/layer_table.h"

#include <algorithm>
#include <cmath>

#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::analysis {

TabelLapisan TabelLapisan::polos(std::vector<BarisLapisan> r) {
    TabelLapisan t(std::move(r));
    t.polos_ = true;
    return t;
}

TabelLapisan& TabelLapisan::operator=(const TabelLapisan& o) {
    if (this != &o) {
        rows = o.rows;
        zb_berkas = o.zb_berkas;
        polos_ = o.polos_;
        std::lock_guard lock(memo_mu_);
        iso_memo_.reset();
    }
    return *this;
}

std::shared_ptr<IsoMemo> TabelLapisan::_iso_memo() const {
    if (polos_) return nullptr;
    std::lock_guard lock(memo_mu_);
    if (!iso_memo_) iso_memo_ = std::make_shared<IsoMemo>();
    return iso_memo_;
}

bool TabelLapisan::has_iso_memo() const {
    std::lock_guard lock(memo_mu_);
    return iso_memo_ != nullptr;
}

Tabel _layer_table(const Project& proj) {
    auto t = std::make_shared<TabelLapisan>();
    const bool baca_berkas = proj.options.units == "SI" || _ZB_BERKAS_US.get();
    // One shared record per soil, so that rows of one material share it.
    std::vector<MatRef> mats(proj.soils.size());
    double z = 0.0;
    for (const Layer& lay : proj.layers) {
        const double tebal = lay.thickness;
        MatRef m;
        if (lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::size_t>(*lay.soil_idx) < proj.soils.size()) {
            auto i = static_cast<std::size_t>(*lay.soil_idx);
            if (!mats[i]) mats[i] = std::make_shared<const SoilMaterial>(proj.soils[i]);
            m = mats[i];
        }
        const double zb = z + tebal;
        t->rows.push_back({z, zb, m});
        std::optional<double> berkas;
        if (baca_berkas && lay.z_bot) {
            const double f = *lay.z_bot;
            if (std::fabs(f - zb) <= std::max(1e-12 * std::max(std::fabs(f), std::fabs(zb)), 1e-12)) berkas = f;
        }
        t->zb_berkas.push_back(berkas);
        z = zb;
    }
    return t;
}

Tabel _tabel_pilih_node(const Tabel& layers) {
    const auto& zbf = layers->zb_berkas;
    std::vector<BarisLapisan> kerja = layers->rows;
    for (std::size_t k = 0; k < kerja.size(); ++k) {
        if (k < zbf.size() && zbf[k]) {
            kerja[k].z_bot = *zbf[k];
            if (k + 1 < kerja.size()) kerja[k + 1].z_top = *zbf[k];
        }
    }
    return std::make_shared<const TabelLapisan>(std::move(kerja), zbf);
}

Tabel _pecah_lapis_di_mat(const Tabel& layers, double wt, double tol) {
    auto berisi_mat = [&](const BarisLapisan& r) { return r.z_top + tol < wt && wt < r.z_bot - tol; };
    if (std::none_of(layers->begin(), layers->end(), berisi_mat)) return layers;
    std::vector<std::optional<double>> zbf = layers->zb_berkas;
    zbf.resize(std::max(zbf.size(), layers->size()));
    std::vector<BarisLapisan> rows;
    std::vector<std::optional<double>> fb;
    for (std::size_t k = 0; k < layers->size(); ++k) {
        const BarisLapisan& r = (*layers)[k];
        if (berisi_mat(r)) {
            rows.push_back({r.z_top, wt, r.material});
            fb.push_back(std::nullopt);
            rows.push_back({wt, r.z_bot, r.material});
        } else {
            rows.push_back(r);
        }
        fb.push_back(zbf[k]);
    }
    return std::make_shared<const TabelLapisan>(std::move(rows), std::move(fb));
}

Tabel _layers_dalam_tiang(const Tabel& layers, std::optional<double> z_tip, double tol) {
    if (layers->empty() || !z_tip || *z_tip <= 0.0) return layers;
    std::size_t n = layers->size();
    while (n > 1 && (*layers)[n - 1].z_top >= *z_tip - tol) --n;
    if (n == layers->size()) return layers;
    return std::make_shared<const TabelLapisan>(
        TabelLapisan::polos(std::vector<BarisLapisan>(layers->begin(), layers->begin() + n)));
}

bool _pemanggil_mirtuska(const PenandaHost& penanda) {
    if (penanda._tonjolan_sepanjang_sumbu && truthy(*penanda._tonjolan_sepanjang_sumbu)) return true;
    return penanda._group_source_unit.has_value();
}

}  // namespace kelvara::core::analysis
