// Load-profile rule group of the pre-run check: separate profiles missing
// for some load cases, one-point soil-movement profiles, tables longer than
// the analysis takes, and the gated warning on dense profiles with changing
// elastic geometry.
#include <string>
#include <vector>

#include "core/model_check/periksa_internal.h"
#include "core/model_check/predicates.h"
#include "core/model_check/soil_check_internal.h"

namespace kelvara::core::model_check::pra {

namespace {

// A table of a load profile with the words naming where it comes from:
// empty for the shared table, " (load case N)" for a load case's own.
struct Profil {
    std::string asal;
    std::size_t baris;
};

std::string asal_lc(std::size_t i) { return " (load case " + std::to_string(i + 1) + ")"; }

template <class Row>
std::vector<Profil> daftar_profil(const Konteks& k, bool tunggal, const std::vector<Row>& bersama, bool terpisah,
                                  std::vector<Row> PileHeadLoad::*milik) {
    std::vector<Profil> out;
    if (tunggal) out.push_back({"", bersama.size()});
    if (terpisah)
        for (std::size_t i = 0; i < k.lc().size(); ++i) out.push_back({asal_lc(i), (k.lc()[i].*milik).size()});
    return out;
}

template <class Row>
void profil_terpisah(Konteks& k, bool aktif, std::vector<Row> PileHeadLoad::*milik, const char* benda,
                     const char* awalan) {
    if (!aktif || k.lc().empty()) return;
    std::vector<std::size_t> tanpa;
    for (std::size_t i = 0; i < k.lc().size(); ++i)
        if ((k.lc()[i].*milik).empty()) tanpa.push_back(i + 1);
    if (tanpa.empty() || tanpa.size() == k.lc().size()) return;
    k.galat(std::string(awalan) + "-INCOMPLETE",
            "Separate " + std::string(benda) + " profiles per load case are used, but load case " +
                std::to_string(tanpa.front()) + " has no profile.",
            "Fill in a profile for every load case, or use one shared profile (\u201CApplies to \u2192 All load "
            "cases\u201D).");
}

}  // namespace

void aturan_profil_beban(Konteks& k, bool tampilkan_interop) {
    const ProgramOptions& o = k.o;
    const Project& proj = k.proj;
    profil_terpisah(k, o.use_dist_load_separate, &PileHeadLoad::dist_segments, "distributed lateral load", "SEP-DIST");
    profil_terpisah(k, o.use_soil_move_separate, &PileHeadLoad::soil_move_points, "soil movement", "SEP-MOVE");
    profil_terpisah(k, o.use_conc_load_separate, &PileHeadLoad::conc_loads, "concentrated load", "SEP-CONC");

    const std::vector<Profil> gerak = daftar_profil(k, o.use_soil_move_single, proj.soil_movements,
                                                    o.use_soil_move_separate, &PileHeadLoad::soil_move_points);
    for (const Profil& pr : gerak) {
        if (pr.baris != 1) continue;
        k.galat("MOVE-ONE-POINT", "The soil movement profile" + pr.asal + " has only one point.",
                "Enter at least two points (depth and movement) to define the profile.");
        break;
    }
    const std::vector<Profil> terpusat = daftar_profil(k, o.use_conc_load_single, proj.concentrated_loads,
                                                       o.use_conc_load_separate, &PileHeadLoad::conc_loads);

    const struct {
        const char* benda;
        const char* kode;
        const std::vector<Profil>& daftar;
    } panjang[] = {{"soil movement", "MOVE-LINES-MAX", gerak}, {"concentrated load", "CONC-LINES-MAX", terpusat}};
    for (const auto& t : panjang) {
        for (const Profil& pr : t.daftar) {
            if (pr.baris <= 100) continue;
            k.galat(t.kode,
                    "The " + std::string(t.benda) + " table" + pr.asal + " has " + std::to_string(pr.baris) +
                        " lines; at most 100 lines can be analysed.",
                    "Reduce the " + std::string(t.benda) + " table to 100 lines or fewer.");
            break;
        }
    }

    // The warning is gated off; its conditions are still evaluated in
    // their order, as far as they are needed, so that switching it on
    // changes nothing else.
    const bool padat = proj.layers.size() >= 21;
    const bool berulang = tanah::siklik(o);
    const bool gerak_on = o.use_soil_move_single || o.use_soil_move_separate;
    const bool terpusat_on = o.use_conc_load_single || o.use_conc_load_separate;
    const bool risiko =
        berulang || (gerak_on && _ada_gerakan_tanah(proj)) || (terpusat_on && _ada_beban_terpusat(proj));
    if (tampilkan_interop && padat && risiko && o.include_shear_deformation && _geometri_elastis_berubah(proj))
        k.peringatan("ELASTIC-SHEAR-COMPLEX",
                     "Dense soil-layer profile combined with changing elastic-section geometry, shear deformation "
                     "and cyclic loading, soil movement or concentrated loading.",
                     "Results are computed normally.");
}

}  // namespace kelvara::core::model_check::pra
