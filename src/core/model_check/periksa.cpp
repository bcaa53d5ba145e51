// Entry of the pre-run check: input validation, the working values shared
// by the rule groups, the check's own rules on pile length, load cases and
// table sizes, the fixed sequence of rule groups, and the final order.
#include "core/model_check/periksa.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/input_validation/input_check.h"
#include "core/model_check/periksa_internal.h"
#include "core/model_check/soil_check.h"

namespace kelvara::core::model_check {

namespace pra {

void Konteks::galat(std::string_view kode, std::string pesan, std::string saran) {
    out.emplace_back(std::string(LEVEL_ERROR), std::string(kode), std::move(pesan), std::move(saran));
}

void Konteks::peringatan(std::string_view kode, std::string pesan, std::string saran) {
    out.emplace_back(std::string(LEVEL_WARNING), std::string(kode), std::move(pesan), std::move(saran));
}

std::string nama_seksi(std::size_t nomor) { return "Section " + std::to_string(nomor); }

}  // namespace pra

namespace {

using pra::Konteks;

void aturan_panjang_tiang(Konteks& k) {
    if (!(k.L_tiang > 0.0) && !k.proj._blank)
        k.galat("PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                "Enter the pile length in the Pile Sections step.");
}

void aturan_kasus_beban(Konteks& k) {
    if (!k.konvensional() || k.lc().empty()) return;
    for (const PileHeadLoad& lc : k.lc())
        if (lc.run_analysis) return;
    k.peringatan("LC-NONE-RUN", "Run Analysis is set to No for every load case, so no load case is analysed.",
                 "Set Run Analysis to Yes for the load cases to analyse (special analyses still run).");
}

void aturan_ukuran_tabel(Konteks& k) {
    const struct {
        std::size_t n;
        const char* kode;
        const char* benda;
    } tabel[] = {
        {k.lc().size(), "LC-MAX", "pile-head load cases"},
        {k.proj.lrfd_loads.size(), "LRFD-LOADS-MAX", "unfactored LRFD loads"},
        {k.proj.lrfd_cases.size(), "LRFD-CASES-MAX", "LRFD load combinations"},
    };
    const std::string maks = std::to_string(MAKS_BARIS_BEBAN);
    for (const auto& t : tabel) {
        if (t.n <= static_cast<std::size_t>(MAKS_BARIS_BEBAN)) continue;
        k.galat(t.kode,
                "The project has " + std::to_string(t.n) + " " + t.benda + "; up to " + maks + " are allowed.",
                "Remove " + std::string(t.benda) + " until " + maks +
                    " remain, or split the analysis into two projects.");
    }
}

// The axial loads the analysis will use: those of the LRFD combinations in
// LRFD mode (none when they cannot be evaluated), those of every load case
// in Conventional mode, none in Nonlinear EI Only mode.
void kumpulkan_aksial(Konteks& k) {
    if (k.lrfd()) {
        std::set<double> s;
        try {
            for (const Map& komb : k.khusus.lrfd_combinations(k.proj))
                s.insert(round_half_even(py_float(komb.at("axial")), 6));
        } catch (const Dibatalkan&) {
            throw;
        } catch (const std::exception&) {
            // The combinations are the LRFD rules' business; without them
            // the number of axial loads is simply unknown.
            return;
        }
        k.aksial_beda = std::move(s);
    } else if (k.mode != K::MODE_NONLINEAR_EI) {
        for (const PileHeadLoad& lc : k.lc()) k.aksial_beda.insert(round_half_even(lc.axial, 6));
    }
}

}  // namespace

std::vector<Temuan> periksa(const Project& proj, bool cepat, const LayananKhusus& khusus, const LayananMphi& mphi) {
    const std::vector<std::string> malformed = input_errors(proj);
    if (!malformed.empty()) {
        std::vector<Temuan> out;
        out.reserve(malformed.size());
        for (const std::string& teks : malformed)
            out.push_back(Temuan::error("INPUT-DATA", teks, "Correct the indicated field before analysis."));
        return out;
    }

    std::vector<Temuan> out;
    Konteks k{proj, proj.options, proj.special, khusus, mphi, out};
    k.L_tiang = proj.pile_total_length;
    aturan_panjang_tiang(k);

    k.mode = proj.options.mode;
    k.kmat = proj.special.stiffness_enabled || proj.options.compute_stiffness_matrix;
    aturan_kasus_beban(k);
    aturan_ukuran_tabel(k);
    kumpulkan_aksial(k);

    pra::aturan_user_nonlinear(k);
    pra::aturan_data_penampang(k);
    pra::aturan_kekakuan_langkah(k);
    pra::aturan_lrfd(k);
    pra::aturan_tekuk(k);
    pra::aturan_panjang_variabel(k);
    pra::aturan_profil_beban(k);
    pra::aturan_tulangan(k);
    pra::aturan_topy(k);

    std::vector<Temuan> tanah = _periksa_tanah(proj, proj.options, cepat, {}, mphi);
    out.insert(out.end(), std::make_move_iterator(tanah.begin()), std::make_move_iterator(tanah.end()));

    std::stable_sort(out.begin(), out.end(),
                     [](const Temuan& a, const Temuan& b) { return a.is_error() && !b.is_error(); });
    return out;
}

}  // namespace kelvara::core::model_check
