// Section rule groups of the pre-run check: user-defined bending curves,
// section data and the bar catalogue, and the limits of reinforcement and
// strands.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/model_check/bar_rules.h"
#include "core/model_check/periksa_internal.h"
#include "core/model_check/readers.h"
#include "core/model_check/section_rules.h"
#include "core/model_check/unknown_bars.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/gross_props.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::model_check::pra {

namespace {

const std::string USER_NONLINEAR = "user_nonlinear";

// The thrust rows of a user-defined nonlinear section; none when blank.
const List& baris_thrust(const Section& sec) {
    static const List kosong;
    const Value* v = sec.params.get("mphi_thrusts");
    return is_blank(v) ? kosong : v->as_list();
}

bool bertulang_bulat_atau_persegi(const std::string& t) { return t == "round_concrete" || t == "rect_concrete"; }

bool pipa_bulat(const std::string& t) {
    return t == "round_concrete" || t == "round_casing" || t == "round_casing_core";
}

// The curve points of a row; none when the row has no second element or it is blank.
const List* titik_kurva(const List& baris) {
    if (baris.size() < 2 || is_blank(&baris[1])) return nullptr;
    return &baris[1].as_list();
}

}  // namespace

void aturan_user_nonlinear(Konteks& k) {
    const auto& seksi = k.proj.sections;
    if (k.aksial_beda.size() > 1) {
        for (std::size_t i = 0; i < seksi.size(); ++i) {
            if (seksi[i].type_key != USER_NONLINEAR || baris_thrust(seksi[i]).size() >= 2) continue;
            k.peringatan("USERMPHI-ONE-THRUST",
                         nama_seksi(i + 1) +
                             " (User-Defined Nonlinear) has bending data for only one axial thrust, but the analysis "
                             "uses " +
                             std::to_string(k.aksial_beda.size()) + " different axial loads.",
                         "The single curve is used for every axial load. Enter curves for at least two axial thrust "
                         "levels so the bending stiffness can be interpolated by axial load.");
        }
    }

    std::vector<std::size_t> seksi_un;
    for (std::size_t i = 0; i < seksi.size(); ++i)
        if (seksi[i].type_key == USER_NONLINEAR) seksi_un.push_back(i);

    for (std::size_t i : seksi_un) {
        const List& rows = baris_thrust(seksi[i]);
        std::size_t kosong = 0, nol = 0;  // first offending row, from 1; 0 for none
        for (std::size_t j = 0; j < rows.size() && !kosong; ++j) {
            const List* pts = titik_kurva(rows[j].as_list());
            if (!pts || pts->empty()) kosong = j + 1;
        }
        for (std::size_t j = 0; j < rows.size() && !nol; ++j) {
            const List& row = rows[j].as_list();
            if (row.size() < 2) continue;
            const List* pts = titik_kurva(row);
            if (!pts) continue;
            for (const Value& pt : *pts) {
                const List& xy = pt.as_list();
                if (py_float(xy[0]) == 0.0 && py_float(xy[1]) != 0.0) {
                    nol = j + 1;
                    break;
                }
            }
        }
        const std::string awal = nama_seksi(i + 1) + " (User-Defined Nonlinear): axial thrust #";
        if (kosong)
            k.galat("USERMPHI-EMPTY-CURVE", awal + std::to_string(kosong) + " has no bending curve.",
                    "Enter the bending curve points for every axial thrust, or remove the empty thrust.");
        if (nol)
            k.galat("USERMPHI-ZERO-CURVATURE",
                    awal + std::to_string(nol) + " has a point with zero curvature but a non-zero moment.",
                    "Give that point a positive curvature, or remove it.");
    }

    if (seksi_un.size() < 2) return;
    std::vector<std::vector<double>> thrust;
    for (std::size_t i : seksi_un) {
        std::vector<double> t;
        for (const Value& row : baris_thrust(seksi[i])) t.push_back(round_half_even(py_float(row.as_list()[0]), 9));
        thrust.push_back(std::move(t));
    }
    for (std::size_t a = 0; a + 1 < thrust.size(); ++a) {
        if (thrust[a] == thrust.back()) continue;
        k.peringatan("USERMPHI-THRUST-DIFF",
                     "The user-defined nonlinear sections have different axial thrust values. One set of thrust "
                     "values is used for all of them: the values of " +
                         nama_seksi(seksi_un.back() + 1) + " (the last one).",
                     "Open the first user-defined nonlinear section and press OK to copy its thrust values to the "
                     "others.");
        return;
    }
}

void aturan_data_penampang(Konteks& k) {
    const auto& seksi = k.proj.sections;
    const std::string& units = k.o.units;

    for (std::size_t i = 0; i < seksi.size(); ++i) {
        const Section& sec = seksi[i];
        if (sec.type_key != "elastic" && sec.type_key != "elastic_mcap") continue;
        const Map& p = sec.params;
        try {
            (void)section_props::_gross_props(sec, units, 0.0);
            if (p.contains("width_bottom") || p.contains("diameter_bottom") || p.contains("depth_bottom"))
                (void)section_props::_gross_props(sec, units, 1.0);
        } catch (const SectionError& e) {
            k.galat("ELASTIC-PROPS", e.what(),
                    "Correct the geometry and elastic properties of " + nama_seksi(i + 1) + " before analysis.");
        }
    }

    for (Temuan& t : _periksa_penampang(k.proj)) k.out.push_back(std::move(t));

    const std::vector<BatangTakDikenal> tak_dikenal = _batang_tak_dikenal(k.proj);
    if (!tak_dikenal.empty()) {
        const std::optional<std::string> rusak = custom_rebar_error();
        std::string daftar;
        for (std::size_t j = 0; j < tak_dikenal.size() && j < 6; ++j) {
            if (j) daftar += "; ";
            daftar += "section " + std::to_string(tak_dikenal[j].nomor) + " '" + tak_dikenal[j].nama + "'";
        }
        if (tak_dikenal.size() > 6) daftar += " \u2026";
        k.galat("BAR-SIZE-UNKNOWN",
                "Bar sizes not found in the bar catalogue or in the custom rebar catalogue of this computer: " +
                    daftar + ".",
                std::string(rusak && !rusak->empty() ? "The custom rebar catalogue could not be read. " : "") +
                    "Add the bar under Tools \u25B8 Edit Custom Rebar Data, or choose a catalogue bar size in the "
                    "Pile Sections step.");
    }

    for (std::size_t i = 0; i < seksi.size(); ++i) {
        const Section& sec = seksi[i];
        if (!bertulang_bulat_atau_persegi(sec.type_key) || !truthy_at(sec.params, "confined")) continue;
        if (teks_atau(sec.params, "pattern", "circle") == "manual")
            k.peringatan("CONF-MANUAL-DEGENERATE",
                         nama_seksi(i + 1) +
                             " combines a confined concrete section with a manual rebar layout. Kelvara computes the "
                             "confined section normally, but this combination is sensitive in fiber analysis.",
                         "Cross-check the section with the unconfined option or a circular rebar pattern.");
        if (section_props::cacah_batang(sec) == 0)
            k.peringatan("CONF-NO-REBAR",
                         nama_seksi(i + 1) +
                             " is a confined concrete section without longitudinal reinforcement. Kelvara computes it "
                             "as plain concrete; the confined core is not defined without bars.",
                         "Add longitudinal bars or switch the section to unconfined.");
    }

    const std::string satuan = units == "SI" ? "mm" : "in";
    for (const BatangDiMuka& b : _manual_bars_di_muka_beton(k.proj))
        k.peringatan("MANUAL-BAR-EDGE",
                     nama_seksi(static_cast<std::size_t>(b.nomor)) + " has " + std::to_string(b.cacah) +
                         " manual reinforcing bar(s) that touch or cross the concrete face (minimum geometric cover " +
                         format_float(b.tutup_min, ".6g") + " " + satuan +
                         "). Kelvara keeps the bar layout as entered, but zero or negative cover is not a buildable "
                         "section.",
                     "Move the affected bar centers inward so every bar has positive geometric cover.");
    for (const BatangTumpangTindih& b : _circle_bars_saling_tumpang_tindih(k.proj))
        k.peringatan("REBAR-OVERLAP",
                     nama_seksi(static_cast<std::size_t>(b.nomor)) + " has " + std::to_string(b.cacah) +
                         " reinforcing bars on a circular layout with negative minimum clear spacing (" +
                         format_float(b.spasi, ".6g") + " " + satuan +
                         "); adjacent bars overlap physically. Kelvara integrates the section as entered, but the "
                         "layout is not buildable.",
                     "Reduce the bar count, bar diameter, or cover, or enlarge the section until the minimum clear "
                     "spacing is nonnegative.");
}

void aturan_tulangan(Konteks& k) {
    const auto& seksi = k.proj.sections;
    const std::string& units = k.o.units;

    for (std::size_t i = 0; i < seksi.size(); ++i) {
        const Map& p = seksi[i].params;
        if (!truthy_at(p, "confined")) continue;
        if (float_nonblank_or(p, "tr_spacing", 0.0) <= 0)
            k.galat("CONF-SPACING",
                    nama_seksi(i + 1) + " is confined, but its transverse reinforcement spacing is zero or negative.",
                    "Enter a positive spacing or turn off the confined option.");
    }

    for (std::size_t i = 0; i < seksi.size(); ++i) {
        const Section& sec = seksi[i];
        const Map& p = sec.params;
        const std::string n = nama_seksi(i + 1);

        const std::int64_t nb = section_props::cacah_batang(sec);
        if (nb > 300)
            k.galat("REBAR-MAX",
                    n + " has " + (nb < 1000000000 ? std::to_string(nb) : std::string("more than 10^9")) +
                        " longitudinal bars; at most 300 are allowed.",
                    "Reduce the number of bars.");

        const Value bundel = ukuran_bundel(teks_nonblank(p, "bundle"));
        if (bundel.is_bigint() ? !bundel.as_bigint().negative() : bundel.as_int() > 3)
            k.galat("BUNDLE-MAX", n + " has " + str(bundel) + " bars per bundle; at most 3 are allowed.",
                    "Reduce the bundle size.");

        std::optional<double> dim_min;
        for (const char* key : {"width", "depth", "diameter"})
            if (const auto d = dimensi_positif(p, key)) dim_min = dim_min ? min_py(*dim_min, *d) : *d;
        const double cover = float_nonblank_or(p, "cover", 0.0);
        if (dim_min && cover > 0 && *dim_min - 2.0 * cover <= 0)
            k.galat("COVER-D2",
                    n + ": a cover of " + teks_g(cover) + " leaves no room for the reinforcement in a " +
                        teks_g(*dim_min) + " dimension.",
                    "Reduce the cover or enlarge the section.");

        if (pipa_bulat(sec.type_key) && !truthy_at(p, "plain_no_rebars")) {
            double d_bar = 0.0, D = 0.0;
            try {
                d_bar = section_props::_bar_dia_base(p, units);
                D = section_props::_len_to_base(float_blank_zero_or(p, "diameter", 0.0), units);
            } catch (const ValueError&) {
                d_bar = D = 0.0;
            } catch (const TypeError&) {
                d_bar = D = 0.0;
            } catch (const KeyError&) {
                d_bar = D = 0.0;
            }
            if (D > 0.0 && d_bar > D)
                k.galat("BAR-GT-PILE", n + ": the bar diameter is larger than the pile diameter.",
                        "Check the bar size and the section diameter.");
        }

        if (const auto m = section_props::penampang_mustahil(sec, units)) {
            if (m->code == "STRAND-MAX")
                k.galat("STRAND-MAX",
                        n + " has " + std::to_string(section_props::cacah_strand(sec)) +
                            " prestressing strands; at most " + std::to_string(section_props::STRAND_MAKS) +
                            " are allowed.",
                        "Reduce the number of strands.");
            else if (m->code == "STRAND-GT-SECTION")
                k.galat("STRAND-GT-SECTION", n + ": the prestressing strand is larger than the section.",
                        "Check the strand size and the section dimensions.");
            else if (m->code == "BAR-GT-SECTION" && !pipa_bulat(sec.type_key))
                k.galat("BAR-GT-SECTION", n + ": the bar diameter is larger than the section width or depth.",
                        "Check the bar size and the section dimensions.");
            else if (m->code == "BAR-AREA-GT-SECTION")
                k.galat("BAR-AREA-GT-SECTION", n + ": a reinforcing bar area is larger than the section.",
                        "Check the bar area and the number of bars.");
        }

        if (p.contains("ps_cover") && benar_atau(p, "ps_auto", true) && float_nonblank_or(p, "ps_cover", 0.0) <= 0.0)
            k.galat("PS-COVER-ZERO", n + ": the cover over the prestressing strands must be greater than zero.",
                    "Enter a positive cover over the strands.");
    }
}

}  // namespace kelvara::core::model_check::pra
