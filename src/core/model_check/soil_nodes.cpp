// Soil parameter values where the analysis uses them: at the pile nodes, and
// at the ends of the layers whose resistance the layering correction
// integrates.
#include <array>

#include "core/model_check/soil_check.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {

namespace {

struct Elemen {
    double top, bot, nilai;
};

}  // namespace

std::vector<double> _nilai_per_node(const Project& proj, const ProgramOptions& o, const TabelLapisan& lap,
                                    std::string_view model_key, const FungsiNilai& nilai, bool linear) {
    const double L_tiang = proj.pile_total_length;
    const double di_atas = proj.pile_head_above_ground;
    const int n_inc = _n_inc_node(o);

    // A continuation row joins the run only when the row above is in it.
    std::vector<std::vector<Elemen>> kelompok;
    bool ada_kini = false;
    for (const auto& r : lap) {
        if (!r.material || r.material->model_key != model_key) {
            ada_kini = false;
            continue;
        }
        if (!ada_kini || !r.material->_split_continuation()) {
            kelompok.emplace_back();
            ada_kini = true;
        }
        kelompok.back().push_back({r.z_top, r.z_bot, nilai(*r.material)});
    }

    std::vector<double> hasil;
    for (const auto& run : kelompok) {
        const std::size_t n = run.size();
        std::vector<double> pusat, vals;
        pusat.push_back(run.front().top);
        for (std::size_t i = 1; i + 1 < n; ++i) pusat.push_back(0.5 * (run[i].top + run[i].bot));
        if (n >= 2) pusat.push_back(run.back().bot);
        for (const auto& e : run) vals.push_back(e.nilai);
        const double za0 = run.front().top;
        const double zb0 = run.back().bot;
        for (int i = 0; i <= n_inc; ++i) {
            const double z = (static_cast<double>(i) * L_tiang) / n_inc - di_atas;
            if (z < za0 - 1e-9 || z > zb0 + 1e-9) continue;
            if (n == 1) {
                hasil.push_back(vals[0]);
            } else if (linear) {
                const double q = (z - za0) / (zb0 - za0);
                hasil.push_back(vals[0] + (vals[n - 1] - vals[0]) * q);
            } else {
                std::size_t kk = n - 2;
                for (std::size_t j = 0; j + 1 < n; ++j)
                    if (z <= pusat[j + 1]) {
                        kk = j;
                        break;
                    }
                double d = pusat[kk + 1] - pusat[kk];
                if (d < 1e-12) d = 1e-12;
                const double f = (z - pusat[kk]) / d;
                hasil.push_back(vals[kk] + f * (vals[kk + 1] - vals[kk]));
            }
        }
    }
    return hasil;
}

std::vector<double> _nilai_lapisan_terintegrasi(const Project& proj, const ProgramOptions& o,
                                                const TabelLapisan& lap, std::string_view model_key,
                                                const FungsiNilai& nilai) {
    std::vector<double> hasil;
    if (!o.use_layering_correction) return hasil;
    const double tanam =
        static_cast<double>(proj.pile_total_length) - static_cast<double>(proj.pile_head_above_ground);

    struct Grup {
        double top, bot;
        const SoilMaterial* pertama;
        const SoilMaterial* terakhir;
    };
    std::vector<Grup> grup;
    for (const auto& r : lap) {
        if (!grup.empty() && r.material && r.material->_split_continuation()) {
            grup.back().bot = r.z_bot;
            grup.back().terakhir = r.material.get();
        } else {
            grup.push_back({r.z_top, r.z_bot, r.material.get(), r.material.get()});
        }
    }
    auto mk_of = [](const SoilMaterial* m) { return m ? std::string_view(m->model_key) : std::string_view(); };
    bool batu_di_atas = false;
    for (std::size_t j = 0; j + 1 < grup.size(); ++j) {
        const auto mk = mk_of(grup[j].pertama);
        if (anggota(_LAPIS_PEMUTUS, mk)) batu_di_atas = true;
        const Grup& nxt = grup[j + 1];
        if (batu_di_atas || anggota(_LAPIS_PEMUTUS, mk_of(nxt.pertama)) || nxt.top >= tanam - 1e-9 || mk != model_key ||
            !grup[j].pertama)
            continue;
        hasil.push_back(nilai(*grup[j].pertama));
        hasil.push_back(nilai(*grup[j].terakhir));
    }
    return hasil;
}

}  // namespace kelvara::core::model_check
