#include "core/special/shear_demand.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/runs/runs.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

namespace {

// The value of f at depth Ls, linear between the two nodes around it; the
// end nodes' values beyond the ends.
double nilai_di(const std::vector<double>& depth, const std::vector<double>& f, double Ls) {
    const std::size_t n = depth.size();
    if (Ls <= depth.front()) return f.front();
    if (Ls >= depth.back()) return f.back();
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (depth[j] <= Ls && Ls < depth[j + 1]) {
            const double s = (f[j + 1] - f[j]) / (depth[j + 1] - depth[j]);
            return s * (Ls - depth[j]) + f[j];
        }
    }
    return f.back();
}

std::vector<TitikGerak> tabel_gerak(const SpecialAnalyses& sp, double L, double z0) {
    std::vector<TitikGerak> tabel;
    if (sp.sd_move_mode == 1) {
        for (const Value& baris : sp.sd_movements) {
            List isi = baris.is_list() ? baris.as_list() : List{baris};
            isi.emplace_back(0.0);
            isi.emplace_back(0.0);
            tabel.emplace_back(py_float(isi[0]), py_float(isi[1]));
        }
        std::stable_sort(tabel.begin(), tabel.end());
    } else if (L > z0) {
        tabel = {{z0, static_cast<double>(sp.sd_move_ground)}, {L, static_cast<double>(sp.sd_move_tip)}};
    }
    return tabel;
}

}  // namespace

HasilShearDemand shear_demand(const Project& proj) {
    const SpecialAnalyses& sp = proj.special;
    const double L = proj.pile_total_length;
    const double z0 = proj.pile_head_above_ground;

    PileHeadLoad beban;
    beban.load_type = sp.sd_load_type == 0 ? 1 : static_cast<std::int64_t>(sp.sd_load_type);
    beban.v1 = sp.sd_v1;
    beban.v2 = sp.sd_v2;
    beban.axial = sp.sd_axial;
    if (const auto pembawa = _beban_dist_khusus(proj)) beban.dist_segments = pembawa->dist_segments;

    Project salinan = proj;
    salinan.pile_head_loads = {beban};
    salinan.options.use_soil_move_single = true;
    salinan.options.use_soil_move_separate = false;

    analysis::PileModel model = runs::pile_model(salinan);

    HasilShearDemand h;
    h.movement = tabel_gerak(sp, L, z0);
    h.load_type = beban.load_type;
    h.v1 = beban.v1;
    h.v2 = beban.v2;
    h.axial = beban.axial;

    for (const double Ls : shear_demand_lengths(sp, L)) {
        if (L <= z0 || Ls <= z0 + 1e-12) continue;
        salinan.soil_movements.clear();
        for (const auto& [z, m] : _sd_profil_gerak(h.movement, Ls)) salinan.soil_movements.push_back({z, m});
        const analysis::LoadCaseResult res = runs::run_load_case(salinan, model, beban);
        const solver::SolveResult& s = res.solve;
        std::size_t im = 0;
        for (std::size_t i = 1; i < s.moment.size(); ++i) {
            if (std::fabs(s.moment[i]) > std::fabs(s.moment[im])) im = i;
        }
        Ekstra ekstra;
        ekstra.emplace_back("converged", Value(s.converged));
        ekstra.emplace_back("z_mmax", Value(s.depth.at(im)));
        ekstra.emplace_back("abort_reason", Value(s.abort_reason));
        h.rows.emplace_back(List{Ls, s.y.at(0), s.slope.at(0), s.shear.at(0), s.moment.at(0),
                                 nilai_di(s.depth, s.moment, Ls), nilai_di(s.depth, s.shear, Ls),
                                 std::fabs(s.moment.at(im))},
                            std::move(ekstra));
    }
    return h;
}

Map shear_demand_map(const HasilShearDemand& h) {
    List rows;
    for (const BarisKhusus& r : h.rows) rows.emplace_back(r.nilai());
    List gerak;
    for (const auto& [z, m] : h.movement) gerak.emplace_back(List{z, m});
    Map out;
    out.set("rows", std::move(rows));
    out.set("movement", std::move(gerak));
    out.set("load", List{Value(static_cast<long long>(h.load_type)), h.v1, h.v2, h.axial});
    return out;
}

}  // namespace kelvara::core::special
