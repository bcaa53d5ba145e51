// Rule groups of the pre-run check on the special analyses and the LRFD
// input: pile-head stiffness and loading-step counts, LRFD combinations,
// buckling, variable pile length, and the length sweep's head condition.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/mphi_diagnostics.h"
#include "core/model_check/periksa_internal.h"
#include "core/model_check/predicates.h"
#include "core/model_check/readers.h"
#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check::pra {

namespace {

std::string bulat(std::int64_t n) { return std::to_string(n); }

// One row of the step-count table.
struct BarisLangkah {
    bool aktif;
    std::int64_t n;
    const char* kode;
    std::int64_t bawah;
    const char* besaran;
    const char* saran;  // nullptr: "Enter <lower> to <upper> steps in the analysis dialog."
};

}  // namespace

void aturan_kekakuan_langkah(Konteks& k) {
    const SpecialAnalyses& sp = k.sp;
    if (k.kmat) {
        if (_ada_dist(k.proj))
            k.peringatan("KMAT-DIST", "Pile-head stiffness is computed together with distributed lateral loading.",
                         "The stiffness values will include the effect of the distributed load. Uncheck one of the "
                         "two for a clean pile-head stiffness.");
        if (k.lrfd())
            k.peringatan("KMAT-LRFD", "Pile-head stiffness computation is not available together with LRFD loading.",
                         "Pick one: the stiffness computation, or the LRFD load combinations.");
        if (sp.stiffness_option == 0 && !k.lc().empty()) {
            const PileHeadLoad& lc1 = k.lc().front();
            // A stored kind of 0 means the default kind, shear and moment.
            const std::int64_t jenis = lc1.load_type == 0 ? 1 : lc1.load_type;
            if (jenis != 1) {
                k.galat("KMAT-BC", "Pile-head stiffness computation needs load case 1 to be a shear + moment head "
                                   "condition.",
                        "Set load case 1 to shear + moment with both values non-zero, or turn off the stiffness "
                        "option.");
            } else {
                if (std::fabs(lc1.v1) < 1e-12)
                    k.galat("KMAT-V0", "Pile-head stiffness computation: the shear of load case 1 is zero.",
                            "Give load case 1 a non-zero shear.");
                if (std::fabs(lc1.v2) < 1e-12)
                    k.galat("KMAT-M0", "Pile-head stiffness computation: the moment of load case 1 is zero.",
                            "Give load case 1 a non-zero moment.");
            }
        }
    }

    const bool po_aktif = sp.pushover_enabled && sp.pushover_distribution != 2;
    const bool po_lc1 = po_aktif && sp.pushover_method == 1;
    const bool vl_aktif = sp.var_len_enabled && k.konvensional() && sp.var_len_distribution != 2;
    const bool tekuk = sp.buckling_enabled || k.o.compute_buckling;

    const BarisLangkah tabel[] = {
        {k.kmat, sp.stiffness_points, "KMAT-STEPS", 2,
         "Pile-head stiffness computation: the number of loading steps", nullptr},
        {tekuk, sp.buckling_increments, "BUCK-STEPS", 2, "Buckling analysis: the number of loading steps", nullptr},
        {po_aktif && !po_lc1, sp.pushover_increments, "PUSH-STEPS", 1, "Pushover analysis: the number of loading steps",
         nullptr},
        {po_lc1, sp.pushover_factor_steps, "PUSH-LC1-STEPS", 1, "Pushover analysis: the number of load factors",
         nullptr},
        {vl_aktif, sp.var_len_count, "VARLEN-COUNT-MAX", 1, "Variable pile length: the number of pile lengths",
         "Enter 1 to 101 pile lengths."},
    };
    constexpr std::int64_t ATAS = 101;
    for (const BarisLangkah& b : tabel) {
        if (!b.aktif) continue;
        if (!(b.n > ATAS || (b.n > 0 && b.n < b.bawah))) continue;
        k.galat(b.kode,
                std::string(b.besaran) + " (" + bulat(b.n) + ") must be between " + bulat(b.bawah) + " and " +
                    bulat(ATAS) + ".",
                b.saran ? std::string(b.saran)
                        : "Enter " + bulat(b.bawah) + " to " + bulat(ATAS) + " steps in the analysis dialog.");
    }

    if (sp.pushover_enabled && sp.pushover_method == 1)
        for (Temuan& t : k.khusus._periksa_pushover_lc1(k.proj)) k.out.push_back(std::move(t));
    if (sp.shear_demand_enabled && k.konvensional())
        for (Temuan& t : k.khusus.periksa_shear_demand(k.proj)) k.out.push_back(std::move(t));
}

void aturan_lrfd(Konteks& k) {
    if (!k.lrfd()) return;
    const Project& proj = k.proj;
    if (!proj.distributed_loads.empty())
        k.peringatan("LRFD-DIST", "Conventional distributed lateral loads are not used in LRFD analysis.",
                     "Enter the distributed load on the LRFD unfactored-load rows instead of the conventional "
                     "Distributed tab.");

    if (!proj.sections.empty() && _sections_beton_nonlinear(proj, k.mphi).empty()) {
        bool punya_mcap = false;
        for (const Section& sec : proj.sections) punya_mcap = punya_mcap || ada_bukan_nol(sec.params.get("plas_mom_cap"));
        if (!punya_mcap)
            k.peringatan("LRFD-ELASTIC", "LRFD checks need a moment capacity, which elastic sections do not provide.",
                         "Use a nonlinear section, or enter a plastic moment capacity.");
    }

    for (std::size_t i = 0; i < proj.lrfd_cases.size(); ++i) {
        const LRFDCase& c = proj.lrfd_cases[i];
        const std::string nomor = std::to_string(i + 1);
        double jumlah = 0.0;
        for (const Value& f : c.factors) jumlah += float_blank_nol(f);
        if (jumlah <= 1e-12)
            k.galat("LRFD-FACTORS-ZERO",
                    "LRFD load combination " + nomor + " has no positive load factors (their sum is zero or negative).",
                    "Enter positive load factors for this combination.");
        const struct {
            const char* kata;
            const char* kode;  // "LRFD-PHI-" and the word in upper case
            double nilai;
        } phi[] = {{"moment", "LRFD-PHI-MOMENT", c.phi_flexure}, {"shear", "LRFD-PHI-SHEAR", c.phi_shear}};
        for (const auto& [kata, kode, nilai] : phi) {
            if (!(nilai <= 0.0)) continue;
            k.galat(kode,
                    "Combination " + nomor + " has a " + kata +
                        " resistance factor of zero or below; LRFD needs a positive value.",
                    "Enter a positive resistance factor for " + std::string(kata) +
                        " (for example 0.90 for flexure of a tied section, 0.85 for shear).");
        }
    }
}

void aturan_tekuk(Konteks& k) {
    const SpecialAnalyses& sp = k.sp;
    if (!(sp.buckling_enabled || k.o.compute_buckling)) return;
    const double pmin = sp.buckling_min_thrust;
    const double pmax = sp.buckling_max_thrust;
    if (pmin < 0)
        k.galat("BUCK-PMIN", "Buckling analysis: the minimum compression load is negative.",
                "Enter a compression load of zero or more.");
    if (pmax <= 0)
        k.galat("BUCK-PMAX", "Buckling analysis: the maximum compression load must be positive.",
                "Enter a positive maximum load.");
    else if (pmax < pmin)
        k.galat("BUCK-PORDER", "Buckling analysis: the maximum compression load is smaller than the minimum.",
                "Swap the two values.");

    double kedua = sp.buckling_moment;
    const char* kata = "moment";
    if (sp.buckling_fixity == 1) {
        kedua = sp.buckling_slope;
        kata = "pile-head slope";
    } else if (sp.buckling_fixity == 2) {
        kedua = sp.buckling_rot_stiffness;
        kata = "rotational stiffness";
    }
    if (std::fabs(sp.buckling_shear) < 1e-12 && std::fabs(kedua) < 1e-12)
        k.galat("BUCK-NOLOAD", "Buckling analysis: the pile-head shear and " + std::string(kata) + " are both zero.",
                "Apply some lateral loading for the buckling analysis.");

    const std::optional<double> pn = _kapasitas_tekan(k.proj, k.mphi);
    if (!pn) return;
    const std::string kap = format_float(*pn, ",.4g");
    const std::string saran = "Use a smaller load, or strengthen the section to raise its compression capacity "
                              "(capacity " +
                              kap + ").";
    if (pmin > *pn)
        k.galat("BUCK-PCAP",
                "Buckling analysis: the minimum compression load is larger than the compression capacity of the "
                "section.",
                saran);
    else if (pmax > *pn && k.lrfd())
        k.peringatan("BUCK-PMAX-LIMITED",
                     "Buckling analysis: the maximum compression load exceeds the axial compression capacity; it is "
                     "limited to that capacity.",
                     "Buckling analysis sweeps up to the axial compression capacity (" + kap + ").");
    else if (pmax > *pn)
        k.galat("BUCK-PCAP", "Buckling analysis: the axial load exceeds the compression capacity of the pile.", saran);
}

void aturan_panjang_variabel(Konteks& k) {
    const SpecialAnalyses& sp = k.sp;
    if (!sp.var_len_enabled || !k.konvensional()) return;
    double L_max = sp.var_len_top;
    const double L_min = sp.var_len_bottom;
    const double d = sp.var_len_increment;
    const std::int64_t D = sp.var_len_distribution;
    const bool manual = D == 2;

    if (!manual && !(L_max > 0))
        k.peringatan("VARLEN-NOT-SET",
                     "Variable pile length is switched on but no maximum pile length has been entered; the lengths "
                     "are taken as 100 % down to 20 % of the pile length.",
                     "Enter the pile lengths in the Variable Pile Length dialog, or switch the option off.");
    if (manual) {
        bool ada_positif = false;
        double terbesar = 0.0;
        bool pertama = true;
        for (const Value& v : sp.var_len_lengths) {
            const double x = py_float(v);
            ada_positif = ada_positif || x > 0;
            terbesar = pertama ? x : max_py(terbesar, x);
            pertama = false;
        }
        if (!ada_positif)
            k.galat("VARLEN-MANUAL-EMPTY", "Variable pile length (manual lengths): no positive pile length has been "
                                           "entered.",
                    "Enter the pile lengths in the Variable Pile Length dialog.");
        L_max = terbesar;
    }
    const bool sapuan = !manual && L_max > 0;
    if (sapuan && L_min > 0 && !(L_max > L_min))
        k.peringatan("VARLEN-RANGE",
                     "Variable pile length: the maximum length is not larger than the minimum length; the lengths are "
                     "generated as entered.",
                     "Check the maximum and minimum pile lengths.");
    const std::int64_t N = sp.var_len_count;
    if (sapuan && N < 1)
        k.galat("VARLEN-COUNT", "Variable pile length: the number of pile lengths is zero, so no length would be "
                                "analysed.",
                "Enter at least one pile length (or an increment, which sets the number of lengths).");
    if (sapuan && !(d > 0) && N >= (D == 1 ? 2 : 3))
        k.peringatan("VARLEN-INC",
                     "Variable pile length: the length increment is zero, so the same pile length is analysed "
                     "repeatedly.",
                     "Open the Variable Pile Length dialog and press OK to derive the increment, or enter it.");

    const Tabel lap = _lapisan_dgn_kedalaman(k.proj);
    if (L_max > 0 && !lap->empty()) {
        const double z_tip = L_max - static_cast<double>(k.proj.pile_head_above_ground);
        const double z_end = lap->back().z_bot;
        if (z_end < z_tip - 1e-9)
            k.galat("VARLEN-PROFILE",
                    "Variable pile length: the soil profile ends at " + teks_g(z_end) +
                        ", above the tip of the longest pile (" + teks_g(z_tip) + " below the ground surface).",
                    "Extend the lowest soil layer, or reduce the maximum length.");
    }
}

void aturan_topy(Konteks& k) {
    for (std::size_t i = 0; i < k.lc().size(); ++i) {
        const PileHeadLoad& lc = k.lc()[i];
        const std::int64_t jenis = lc.load_type == 0 ? 1 : lc.load_type;
        if (!lc.compute_top_y_vs_l) continue;
        if (std::find(_BC_GESER.begin(), _BC_GESER.end(), jenis) != _BC_GESER.end()) continue;
        k.peringatan("TOPY-BC",
                     "Load case " + std::to_string(i + 1) +
                         ": the pile-head deflection vs. pile length sweep needs a head condition with a specified "
                         "shear (V + M, V + S or V + k\u03B8).",
                     "The sweep is skipped for that load case.");
        return;
    }
}

}  // namespace kelvara::core::model_check::pra
