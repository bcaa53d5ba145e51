// Blank soil values and zero, negative or missing soil strength.
#include <algorithm>

#include "core/model_check/soil_check_internal.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::model_check::tanah {

namespace {

bool model_vorda(std::string_view mk) {
    const auto& v = soil_models::KEKUATAN_NOMOR_VORDA();
    return std::find(v.begin(), v.end(), mk) != v.end();
}

std::string gabung(const std::vector<soil_models::Finding>& pairs) {
    std::string s;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) s += ", ";
        s += pairs[i].second;
    }
    return s;
}

// 1-based position of the material in the project's soils; 0 when absent.
std::size_t nomor_material(const Konteks& k, const SoilMaterial* mat) {
    // Rows of one soil index share one record: find the first row that
    // holds it and read that layer's index.
    for (std::size_t r = 0; r < k.lap->size(); ++r)
        if ((*k.lap)[r].material.get() == mat) return static_cast<std::size_t>(*k.proj.layers[r].soil_idx) + 1;
    return 0;
}

}  // namespace

void aturan_nilai_kosong(Konteks& k) {
    std::vector<std::string> items;
    std::vector<const SoilMaterial*> dilihat;
    for (const auto& r : *k.lap) {
        const SoilMaterial* m = r.material.get();
        if (!m || std::find(dilihat.begin(), dilihat.end(), m) != dilihat.end()) continue;
        dilihat.push_back(m);
        const TypeSpec& spec = soil_models::get(m->model_key);
        std::vector<std::string> kosong;
        for (const FieldSpec& f : spec.fields) {
            if (f.kind != FieldKind::Float && f.kind != FieldKind::Int) continue;
            const Value* v = m->params.get(f.key);
            if (v && v->is_none()) kosong.push_back(f.label);
        }
        if (kosong.empty()) continue;
        std::string item = "soil " + std::to_string(nomor_material(k, m)) + " '" + m->name + "' (";
        for (std::size_t i = 0; i < kosong.size(); ++i) item += (i ? ", " : "") + kosong[i];
        items.push_back(item + ")");
    }
    if (!items.empty())
        k.tambah("error", "SOIL-VALUE-BLANK",
                 "Soil parameters are blank (no value entered): " + daftar_item(items, "; ") + ".",
                 "Enter a value for each of these parameters in the Soil Parameters step.");
}

void aturan_kekuatan(Konteks& k) {
    const double E = panjang_tertanam(k.proj);
    std::vector<std::string> galat, peringatan, negatif;
    for (const Grup& gr : grup_lapisan(*k.lap)) {
        if (gr.mats.empty() || !(gr.top < E - 1e-9)) continue;
        const std::string& mk = gr.mats.front()->model_key;
        const std::string label = soil_models::get(mk).label;
        const std::string kepala = "layer " + std::to_string(gr.nomor) + " (" + label + ": ";
        const bool vorda = model_vorda(mk);
        if (!vorda) {
            bool ada_negatif = false;
            for (const SoilMaterial* m : gr.mats) {
                const auto neg = soil_models::kekuatan_negatif(m->model_key, m->params);
                if (neg.empty()) continue;
                negatif.push_back(kepala + gabung(neg) + ")");
                ada_negatif = true;
                break;
            }
            if (ada_negatif) continue;
        }
        // Blank values are left to the blank-value rule.
        std::vector<std::vector<soil_models::Finding>> simpan;
        for (const SoilMaterial* m : gr.mats) {
            std::vector<soil_models::Finding> kept;
            for (auto& pr : soil_models::kekuatan_nol(m->model_key, m->params, k.units)) {
                const Value* v = m->params.get(pr.first);
                if (!(v && v->is_none())) kept.push_back(pr);
            }
            simpan.push_back(std::move(kept));
        }
        const bool semua_nol = std::all_of(simpan.begin(), simpan.end(), [](const auto& s) { return !s.empty(); });
        if (!semua_nol) continue;
        (vorda ? galat : peringatan).push_back(kepala + gabung(simpan.front()) + ")");
    }
    if (!galat.empty())
        k.tambah("error", "SOIL-STRENGTH-ZERO",
                 "Required soil strength values are zero or negative: " + daftar_item(galat, "; ") + ".",
                 "Enter positive strength values for these layers.");
    if (!negatif.empty())
        k.tambah("error", "SOIL-VALUE-NEGATIVE",
                 "Soil strength or modulus values are negative: " + daftar_item(negatif, "; ") + ".",
                 "Enter zero or positive values for these layers.");
    if (!peringatan.empty())
        k.tambah("warning", "SOIL-NO-RESISTANCE",
                 "These soil layers have zero input and will provide no lateral soil resistance: " +
                     daftar_item(peringatan, "; ") + ".",
                 "Enter the soil parameters, or confirm the layer is meant to resist nothing.");
}

}  // namespace kelvara::core::model_check::tanah
