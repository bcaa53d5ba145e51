// Findings on the settings of the pushover based on load case 1 and of the
// shear-demand analysis, made before either runs.
#include <cmath>
#include <optional>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/special/sd_lengths.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

constexpr std::size_t kMaksLangkah = 101;
constexpr double kTolTanah = 1e-12;

// Every entry read as a real number; any unreadable entry discards the list.
std::vector<double> daftar_angka(const List& l) {
    std::vector<double> out;
    for (const Value& v : l) {
        std::optional<double> d = as_double(v);
        if (!d) return {};
        out.push_back(*d);
    }
    return out;
}

// The movement of every row (its second value; 0 for a shorter row); empty
// when a row is no sequence or its movement no number.
std::vector<double> gerakan(const List& tabel) {
    std::vector<double> out;
    for (const Value& baris : tabel) {
        if (!baris.is_list()) return {};
        const List& nilai = baris.as_list();
        if (nilai.size() < 2) {
            out.push_back(0.0);
            continue;
        }
        std::optional<double> d = as_double(nilai[1]);
        if (!d) return {};
        out.push_back(*d);
    }
    return out;
}

}  // namespace

std::vector<Temuan> _periksa_pushover_lc1(const Project& proj) {
    std::vector<Temuan> out;
    const SpecialAnalyses& sp = proj.special;
    if (proj.pile_head_loads.empty()) {
        out.push_back(Temuan::error("PUSH-LC1-NOLC",
                                    "Pushover analysis based on Load Case 1 needs at least one load case.",
                                    "Define load case 1, or choose another pushover method."));
    }
    if (sp.pushover_distribution == 2) {
        const std::vector<double> daftar = daftar_angka(sp.pushover_factors);
        bool ada_positif = false;
        for (double f : daftar) ada_positif = ada_positif || f > 0.0;
        if (!ada_positif) {
            out.push_back(Temuan::error(
                "PUSH-LC1-FACTORS", "Pushover analysis based on Load Case 1: no positive load factor has been entered.",
                "Enter the load factors in the pushover dialog."));
        } else if (daftar.size() > kMaksLangkah) {
            out.push_back(Temuan::error("PUSH-LC1-STEPS",
                                        "Pushover analysis: the number of load factors (" +
                                            std::to_string(daftar.size()) + ") must be between 1 and 101.",
                                        "Enter 1 to 101 load factors in the pushover dialog."));
        }
    } else {
        const double hi = sp.pushover_max_factor;
        if (!(hi > 0.0)) {
            out.push_back(Temuan::error(
                "PUSH-LC1-FACTORS",
                "Pushover analysis based on Load Case 1: the maximum load factor must be greater than zero.",
                "Enter a positive maximum load factor in the pushover dialog."));
        }
    }
    return out;
}

std::vector<Temuan> periksa_shear_demand(const Project& proj) {
    std::vector<Temuan> out;
    const SpecialAnalyses& sp = proj.special;
    const double L = proj.pile_total_length;
    const std::int64_t metode = sp.sd_length_method;
    // A zero count reads as one length.
    const std::int64_t n_isian = sp.sd_n_lengths == 0 ? 1 : sp.sd_n_lengths;
    const double z0 = proj.pile_head_above_ground;

    std::vector<double> panjang;
    std::size_t jumlah = 0;
    if (metode == 0 && n_isian > static_cast<std::int64_t>(kMaksLangkah)) {
        // A huge requested count is reported by its number alone.
        jumlah = static_cast<std::size_t>(n_isian);
    } else {
        try {
            panjang = special::shear_demand_lengths(sp, L);
        } catch (const ValueError&) {
            panjang.clear();
        } catch (const TypeError&) {
            panjang.clear();
        } catch (const OverflowError&) {
            panjang.clear();
        }
        jumlah = panjang.size();
    }
    bool ada_dipakai = false;
    if (jumlah > kMaksLangkah) {
        ada_dipakai = true;
    } else {
        for (double p : panjang) ada_dipakai = ada_dipakai || p > z0 + kTolTanah;
    }
    if (!ada_dipakai) {
        out.push_back(Temuan::error(
            "SD-LENGTHS",
            std::string("Shear demand: no section length below the ground surface would be analysed") +
                (metode == 2 ? " (no positive length has been entered)." : "."),
            "Enter the section lengths (depths of the sliding surface below the pile head) in the shear demand "
            "dialog."));
    } else if (jumlah > kMaksLangkah) {
        out.push_back(Temuan::error("SD-COUNT-MAX",
                                    "Shear demand: " + std::to_string(jumlah) +
                                        " section lengths would be analysed; at most 101 are allowed.",
                                    "Use a larger length increment, or fewer lengths."));
    }

    if (metode == 1 && !(static_cast<double>(sp.sd_increment) > 0.0)) {
        out.push_back(Temuan::warning("SD-INC",
                                      "Shear demand: the length increment is zero, so only the maximum length is "
                                      "analysed.",
                                      "Enter a positive length increment in the shear demand dialog."));
    }

    if (sp.sd_move_mode == 1) {
        const std::vector<double> gerak = gerakan(sp.sd_movements);
        bool ada_gerak = false;
        for (double g : gerak) ada_gerak = ada_gerak || std::fabs(g) > 0.0;
        if (gerak.empty()) {
            out.push_back(Temuan::error("SD-MOVE-EMPTY", "Shear demand: the soil movement table is empty.",
                                        "Enter the soil movement profile (depth, movement) in the shear demand "
                                        "dialog."));
        } else if (!ada_gerak) {
            out.push_back(Temuan::warning("SD-MOVE-ZERO",
                                          "Shear demand: every soil movement in the table is zero, so the results "
                                          "show the pile-head loading only.",
                                          "Enter the soil movement profile in the shear demand dialog."));
        }
    } else if (!(std::fabs(static_cast<double>(sp.sd_move_ground)) > 0.0) &&
               !(std::fabs(static_cast<double>(sp.sd_move_tip)) > 0.0)) {
        out.push_back(Temuan::warning("SD-MOVE-ZERO",
                                      "Shear demand: the soil movement at the ground surface and at the pile tip are "
                                      "both zero, so the results show the pile-head loading only.",
                                      "Enter the soil movements in the shear demand dialog."));
    }
    return out;
}

}  // namespace kelvara::core::model_check
