#include "core/special/shared_inputs.h"

#include <algorithm>
#include <cmath>

#include "config/constants.h"
#include "core/runs/runs.h"
#include "core/runs/load_scope.h"

namespace kelvara::core::special {

settings::Switch<bool> _DIST_KHUSUS_LC_TERAKHIR{"_DIST_KHUSUS_LC_TERAKHIR", true};
settings::Switch<bool> _BEBAN_SISA_YVSL{"_BEBAN_SISA_YVSL", true};
settings::Switch<bool> _KHUSUS_FITUR_BATAS{"_KHUSUS_FITUR_BATAS", true};

PileHeadLoad PembawaDist::sebagai_beban() const {
    PileHeadLoad b;
    b.dist_segments = dist_segments;
    return b;
}

bool memenuhi_topy(const PileHeadLoad& load) {
    if (!load.run_analysis || !load.compute_top_y_vs_l) return false;
    const std::int64_t t = load.load_type == 0 ? 1 : load.load_type;
    return std::find(std::begin(TIPE_BEBAN_TOPY), std::end(TIPE_BEBAN_TOPY), t) != std::end(TIPE_BEBAN_TOPY);
}

BebanSepanjang _beban_sepanjang(Project& proj, const analysis::PileModel& model, const PileHeadLoad* load,
                                bool lrfd_dist) {
    runs::sinkron_flag_beban(proj);
    const auto& o = proj.options;
    BebanSepanjang bs;
    if (o.use_dist_load_single || o.use_dist_load_separate || lrfd_dist)
        bs.w_dist = runs::_dist_load_vector(proj, model, load, lrfd_dist);
    if (o.use_conc_load_single || o.use_conc_load_separate) bs.conc = runs::_conc_loads(proj, model, load);
    if (o.use_soil_move_single || o.use_soil_move_separate) bs.soil_move = runs::_soil_move_vector(proj, model, load);
    bs.soil_move_gaya = runs::_soil_move_gaya(proj, bs.soil_move, &model);
    return bs;
}

namespace {

const PileHeadLoad* lc_terakhir_dijalankan(const Project& proj) {
    const PileHeadLoad* akhir = nullptr;
    for (const auto& l : proj.pile_head_loads)
        if (l.run_analysis) akhir = &l;
    return akhir;
}

}  // namespace

std::optional<PembawaDist> _beban_dist_khusus(const Project& proj) {
    if (!_DIST_KHUSUS_LC_TERAKHIR.get() || !proj.options.use_dist_load_separate) return std::nullopt;
    if (proj.options.mode == config::MODE_LRFD) return std::nullopt;
    const PileHeadLoad* akhir = lc_terakhir_dijalankan(proj);
    if (!akhir) return std::nullopt;
    return PembawaDist{akhir->dist_segments};
}

BebanSepanjang _beban_sisa_yvsl(Project& proj, const analysis::PileModel& model, const BebanSepanjang& bs,
                                bool* dipakai, const LayananPanjang& layanan) {
    if (dipakai) *dipakai = false;
    const bool ada_conc = bs.conc && !bs.conc->empty();
    if (!_BEBAN_SISA_YVSL.get() || (!bs.w_dist && !ada_conc)) return bs;
    const PileHeadLoad* akhir = lc_terakhir_dijalankan(proj);
    if (!akhir || !memenuhi_topy(*akhir)) return bs;

    // The sweep and the short model work on copies: the caller's project
    // never holds a trial length, whatever way this function is left.
    Map catat;
    {
        Project salinan = proj;
        const PileHeadLoad beban = *akhir;
        ArgsSweep args;
        args.load = &beban;
        args.frac_min = _FRAK_MIN_PER_LC;
        args.mode = 0;
        args.catat = &catat;
        layanan.critical_length(salinan, args);
    }
    const Value* L_val = catat.get("L");
    if (!L_val || !L_val->is_number()) return bs;
    const double L = L_val->to_double();
    if (!(L > 0.0)) return bs;

    Project pendek = proj;
    pendek.pile_total_length = L;
    const analysis::PileModel model_pendek = runs::pile_model(pendek);
    const std::optional<PembawaDist> pembawa = _beban_dist_khusus(pendek);
    const PileHeadLoad beban_pembawa = pembawa ? pembawa->sebagai_beban() : PileHeadLoad{};
    const BebanSepanjang bs_pendek = _beban_sepanjang(pendek, model_pendek, pembawa ? &beban_pembawa : nullptr);

    const double r = static_cast<double>(model.h) / static_cast<double>(model_pendek.h);
    std::optional<std::vector<solver::ConcLoad>> skala;
    if (bs_pendek.conc) {
        std::vector<solver::ConcLoad> v;
        for (const auto& c : *bs_pendek.conc) {
            solver::ConcLoad s = c;
            s.lateral = c.lateral * r;
            s.moment = c.moment * r * r;
            v.push_back(s);
        }
        if (!v.empty()) skala = std::move(v);
    }
    BebanSepanjang hasil;
    if (bs.w_dist) hasil.w_dist = bs_pendek.w_dist;
    if (ada_conc) hasil.conc = std::move(skala);
    hasil.soil_move = bs.soil_move;
    hasil.soil_move_gaya = bs.soil_move_gaya;
    if (dipakai) *dipakai = true;
    return hasil;
}

std::vector<double> _es_awal_pushover(const analysis::PileModel& model) {
    std::vector<double> es;
    es.reserve(model.x_soil.size());
    for (double x : model.x_soil) es.push_back(static_cast<double>(x) >= -1e-09 ? _ES_AWAL_PUSHOVER : 0.0);
    return es;
}

std::optional<Project> _after_length_variation(const Project& proj, const LayananPanjang& layanan) {
    const SpecialAnalyses& sp = proj.special;
    if (!sp.var_len_enabled || proj.options.mode != config::MODE_CONVENTIONAL) return std::nullopt;
    const std::int64_t dist = sp.var_len_distribution;
    const double top = static_cast<double>(sp.var_len_top);
    if (dist != 2 && !(top > 0.0)) return std::nullopt;
    const std::vector<double> panjang =
        layanan.var_len_lengths(top, static_cast<double>(sp.var_len_bottom), static_cast<double>(sp.var_len_increment),
                         static_cast<double>(proj.pile_total_length), 0.2, 0.05, sp.var_len_count, dist,
                         &sp.var_len_lengths);
    std::optional<double> pakai;
    for (double L : panjang) {
        if (!(L > 0.0)) break;
        pakai = L;
    }
    if (!pakai) return std::nullopt;
    Project ctx = proj;
    ctx.pile_total_length = *pakai;
    ctx.special.var_len_enabled = false;
    if (const auto kontrol = layanan.beban_kontrol_varlen(sp)) {
        PileHeadLoad baru;
        baru.load_type = 1;
        baru.v1 = kontrol->v1;
        baru.v2 = kontrol->v2;
        baru.axial = kontrol->axial;
        ctx.pile_head_loads.assign(1, baru);
    }
    return ctx;
}

}  // namespace kelvara::core::special
