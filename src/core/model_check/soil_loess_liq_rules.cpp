// Loess, liquefied-sand and unit-weight rules.
#include <algorithm>
#include <array>
#include <cctype>

#include "config/constants.h"
#include "core/model_check/soil_check_internal.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check::tanah {

namespace {

bool model_cair(std::string_view mk) { return mk == "liquefied_sand" || mk == "liquefied_sand_hybrid"; }

bool memuat(const analysis::BarisLapisan& r, double z) { return r.z_top - 1e-9 <= z && z < r.z_bot - 1e-9; }

struct Induk {
    int nomor;
    std::string model_key;
    double bawah;
    const SoilMaterial* mat;
};

}  // namespace

bool siklik(const ProgramOptions& o) {
    std::string t = o.loading_type;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == config::LOADING_CYCLIC;
}

void aturan_siklus_loess(Konteks& k) {
    const std::int64_t nsik = k.o.n_cycles;
    if (siklik(k.o) && k.ada_model("loess") && nsik > 10)
        k.tambah("error", "LOESS-CYCLES",
                 "The loess p-y model is valid for 1 to 10 load cycles; more than 10 cycles are specified.",
                 "Use 10 cycles or fewer.");
}

void aturan_loess_semua(Konteks& k) {
    const double tanam = panjang_tertanam(k.proj);
    const auto& lap = *k.lap;
    if (lap.empty() || !(lap[0].z_top <= 1e-9)) return;
    bool ada = false;
    for (const auto& r : lap) {
        if (!(r.z_top < tanam - 1e-9)) continue;
        ada = true;
        if (!r.material || r.material->model_key != "loess") return;
    }
    if (ada)
        k.tambah("warning", "LOESS-ALL-LAYERS",
                 "Every soil layer along the embedded pile uses the loess p-y model. Loess curves have no initial "
                 "stiffness, so this configuration has no solution.",
                 "Define another soil model for at least one layer along the pile.");
}

void aturan_pasir_cair(Konteks& k) {
    const auto& lap = *k.lap;
    const double lim = _LIQ_MAKS.at(k.units);
    bool dalam = false;
    for (const auto& r : lap)
        if (r.material && model_cair(r.material->model_key) && r.z_bot > lim) dalam = true;
    if (dalam)
        k.tambah("warning", "LIQ-DEPTH",
                 "A liquefied sand layer extends deeper than 6.0 m (19.685 ft), the deepest level recommended for the "
                 "liquefied sand p-y curves.",
                 "Check the depth of the liquefied sand layer.");

    std::vector<Induk> induk;
    for (const auto& r : lap) {
        if (r.material && r.material->_split_continuation() && !induk.empty()) {
            induk.back().bawah = r.z_bot;
            continue;
        }
        induk.push_back({static_cast<int>(induk.size()) + 1, r.material ? r.material->model_key : std::string(),
                         r.z_bot, r.material.get()});
    }
    for (const Induk& p : induk) {
        const bool hybrid = p.model_key == "liquefied_sand_hybrid";
        if (model_cair(p.model_key) && p.bawah > lim)
            k.tambah("warning", "LIQ-LAYER-DEPTH",
                     "Layer " + std::to_string(p.nomor) + ": the layer extends below the recommended depth limit of the " +
                         (hybrid ? "hybrid liquefied sand model." : "liquefied sand p-y curves."),
                     "Review the applicability of the liquefied sand model at this depth.");
        if (hybrid && _nilai(*p.mat, "n160cs") > 0 && _nilai(*p.mat, "pu_res") > 0)
            k.tambah("warning", "LIQ-HYBRID-SPT-SU",
                     "Layer " + std::to_string(p.nomor) +
                         ": both an SPT blow count and a residual shear strength are entered; the hybrid liquefied "
                         "sand curves use the residual shear strength and ignore the SPT value.");
    }

    // Requested curves deeper than the limit in normalized depth.
    const double sigma_limit = k.units == "SI" ? 60.0 : (63.66 / _PCF) * 236.28000000000003;
    const double free = k.proj.pile_head_above_ground;
    std::vector<double> terlalu_dalam;
    for (const CurvePoint& d : k.proj.output_depths) {
        const double z = static_cast<double>(d.x) - free;
        if (z <= 0) continue;
        const analysis::BarisLapisan* lapis = nullptr;
        for (const auto& r : lap)
            if (r.material && memuat(r, z)) {
                lapis = &r;
                break;
            }
        if (!lapis || !model_cair(lapis->material->model_key)) continue;
        const std::string& mk = lapis->material->model_key;
        const bool hybrid_si = mk == "liquefied_sand_hybrid" && k.units == "SI";
        bool terlalu = false;
        if (hybrid_si) {
            // A hybrid run that starts below the surface is never too deep.
            std::optional<double> atas;
            for (const auto& r : lap) {
                if (!r.material || r.material->model_key != mk) {
                    atas.reset();
                    continue;
                }
                if (!atas) atas = r.z_top;
                if (memuat(r, z)) break;
            }
            const bool terkubur = atas && *atas > 1e-9;
            terlalu = !terkubur && z > _LIQ_MAKS.at("SI") + 1e-9;
        } else {
            terlalu = _tegangan_vertikal_efektif(k.proj, lap, z, k.units) > sigma_limit + 1e-9;
        }
        if (terlalu) terlalu_dalam.push_back(z);
    }
    if (!terlalu_dalam.empty())
        k.tambah("warning", "LIQ-PY-NORMALIZED",
                 "A requested liquefied sand p-y curve lies deeper (in normalized depth) than the 6.0 m (19.69 ft) "
                 "limit recommended by Rollins et al.",
                 "Review the liquefied-sand p-y output depth " +
                     g(*std::min_element(terlalu_dalam.begin(), terlalu_dalam.end())) + ".");
}

void aturan_berat_isi(Konteks& k) {
    const bool si = k.units == "SI";
    struct Pass {
        std::string_view nama, kode;
        Rentang batas;
        bool batu;
    };
    const std::array<Pass, 2> passes = {{
        {"rock", "GAMMA-ROCK", _GAMMA_BATU.at(k.units), true},
        {"soil", "GAMMA-SOIL", _GAMMA_TANAH.at(k.units), false},
    }};
    const bool ada_wt = k.proj.water_table_depth.has_value();
    const double wt = ada_wt ? static_cast<double>(*k.proj.water_table_depth) : 0.0;
    const double gamma_w = si ? config::GAMMA_W_SI : 0.0361;
    const SatuanTampil& tampil = _GAMMA_TAMPIL.at(k.units);
    const double f_tampil = tampil.nilai;
    const std::string sat(tampil.label);
    for (const Pass& ps : passes) {
        std::vector<double> luar;
        for (const auto& r : *k.lap) {
            if (!r.material || anggota(_MODEL_BATU, r.material->model_key) != ps.batu) continue;
            std::vector<double> gammas;
            if (!ada_wt || r.z_top < wt - 1e-9) gammas.push_back(r.material->gamma_unsat);
            if (ada_wt && r.z_bot > wt + 1e-9) gammas.push_back(static_cast<double>(r.material->gamma_sat) - gamma_w);
            for (double gv : gammas)
                if (gv > 0 && (gv < ps.batas.lo || gv > ps.batas.hi)) luar.push_back(gv);
        }
        if (luar.empty()) continue;
        const double besar = *std::max_element(luar.begin(), luar.end());
        k.tambah("warning", ps.kode,
                 "An effective unit weight of " + std::string(ps.nama) + " lies outside " + g(ps.batas.lo / f_tampil) +
                     " to " + g(ps.batas.hi / f_tampil) + " " + sat + "; the value may be a typing error.",
                 "Check the unit weight values (largest offending value " + g(besar / f_tampil) + " " + sat + ").");
    }
}

}  // namespace kelvara::core::model_check::tanah
