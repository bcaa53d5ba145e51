#include "core/model_check/unknown_bars.h"

#include <algorithm>
#include <exception>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/model_check/readers.h"
#include "core/model_check/tables.h"
#include "core/section_props/reinforcement.h"

namespace kelvara::core::model_check {

namespace {

// Whether the catalogues know a bar name. Only an invalid-value error of
// the lookup makes it unknown; any other failure is not this rule's to report.
bool dikenal(const std::string& nama, double luas_bawaan) {
    try {
        (void)bar_area_in2(nama, luas_bawaan);
        (void)bar_dia_in(nama);
    } catch (const ValueError&) {
        return false;
    } catch (const std::exception&) {
        return true;
    }
    return true;
}

bool positif_angka(const Value* v) {
    if (!v || !v->is_number()) return false;
    const auto x = as_double(*v);
    return x && *x > 0.0;
}

Value ukuran_batang(const Map& p) {
    const Value* v = p.get("bar_size");
    return v ? *v : Value("US Std. #8");
}

}  // namespace

std::vector<BatangTakDikenal> _batang_tak_dikenal(const Project& proj) {
    const std::string units = sistem_satuan(proj);
    std::vector<BatangTakDikenal> out;
    std::int64_t nomor = 0;
    for (const Section& sec : proj.sections) {
        ++nomor;
        const std::string& t = sec.type_key;
        if (!anggota(_MATERIAL_BERTULANG, t)) continue;
        const Map& p = sec.params;
        std::vector<Value> nama;

        // The longitudinal bar as the analysis resolves it.
        try {
            (void)section_props::_bar_area_base(p, units);
            (void)section_props::_bar_dia_base(p, units);
        } catch (const ValueError&) {
            nama.push_back(ukuran_batang(p));
        } catch (const std::exception&) {
        }

        const Value* pola = p.get("pattern");
        const Value* layout = p.get("rebar_layout");
        if ((pola ? str(*pola) : std::string("circle")) == "manual" && !is_blank(layout) && layout->is_list()) {
            for (const Value& baris : layout->as_list()) {
                // A bar with its own area needs no catalogue.
                if (!baris.is_map() || !is_blank(baris.as_map().get("area"))) continue;
                const Value* own = baris.as_map().get("bar_size");
                const Value name = own ? *own : ukuran_batang(p);
                if (is_non_catalog_bar(is_blank(&name) ? std::string() : str(name))) continue;
                if (!dikenal(str(name), 0.79)) nama.push_back(name);
            }
        }

        if (t == "round_concrete" || t == "rect_concrete") {
            const std::int64_t nt = int_or(p, "n_trans", 0);
            const bool eksplisit = positif_angka(p.get("tr_dia_file")) && positif_angka(p.get("tr_area_file"));
            if (!eksplisit && (nt > 0 || truthy_at(p, "confined") || truthy_at(p, "estimate_resistance"))) {
                const Value* tr = p.get("tr_bar_size");
                const Value name = tr ? *tr : Value("US Std. #4");
                if (!dikenal(str(name), 0.2)) nama.push_back(name);
            }
        }

        std::vector<std::string> teks;
        for (const Value& v : nama) {
            std::string s = str(v);
            if (std::find(teks.begin(), teks.end(), s) == teks.end()) teks.push_back(std::move(s));
        }
        for (std::string& s : teks) out.push_back({nomor, std::move(s)});
    }
    return out;
}

}  // namespace kelvara::core::model_check
