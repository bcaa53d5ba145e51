#include "core/model_check/run_gate.h"

#include <set>

#include "core/base/numtext.h"
#include "core/model_check/periksa.h"
#include "core/model_check/soil_check.h"
#include "core/model_check/tables.h"
#include "core/pycurves/factory.h"

namespace kelvara::core::model_check {

namespace {

bool punya_material(const Layer& lay, std::size_t n_soils) {
    return lay.soil_idx && *lay.soil_idx >= 0 && static_cast<std::uint64_t>(*lay.soil_idx) < n_soils;
}

std::string gabung(const std::vector<std::string>& items) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
    return s;
}

}  // namespace

std::vector<Temuan> galat_pra_run(const Project& proj, const std::optional<std::vector<Temuan>>& temuan) {
    const std::vector<Temuan> semua = temuan ? *temuan : periksa(proj);
    std::vector<Temuan> out;
    for (const Temuan& t : semua)
        if (t.level() == LEVEL_ERROR) out.push_back(t);

    std::vector<std::string> tanpa;
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const Layer& lay = proj.layers[i];
        if (punya_material(lay, proj.soils.size())) continue;
        tanpa.push_back(!lay.name.empty() ? lay.name : "Layer " + std::to_string(i + 1));
    }
    if (!tanpa.empty())
        out.push_back(Temuan::error("LAYER-NO-MATERIAL",
                                    "These layers have no soil material assigned: " + gabung(tanpa) + ".",
                                    "Assign a soil material to every layer."));

    // Byte order of UTF-8 texts is their code-point order.
    std::set<std::string> asing;
    for (std::size_t i : _idx_material_terpakai(proj)) {
        const std::string& mk = proj.soils[i].model_key;
        if (!py::ALL_MODELS().count(mk)) asing.insert(mk);
    }
    if (!asing.empty())
        out.push_back(Temuan::error("MODEL-UNAVAILABLE",
                                    "These p-y models are not implemented: " +
                                        gabung(std::vector<std::string>(asing.begin(), asing.end())) + ".",
                                    "Choose an implemented soil model."));
    return out;
}

std::vector<Temuan> temuan_pasca_run(const std::vector<Temuan>& findings) {
    std::vector<Temuan> out;
    for (const Temuan& t : findings)
        if (t.level() == LEVEL_WARNING && (t.saran() == VORDA_SARAN_LAPORAN || kode_pasca_polos(t.kode())))
            out.push_back(t);
    return out;
}

std::optional<BentukDialog> bentuk_dialog_warning(const std::vector<Temuan>& findings,
                                                  const std::vector<Temuan>& hasil) {
    std::vector<Temuan> calon = temuan_pasca_run(findings);
    for (const Temuan& t : hasil)
        if (t.kode() == "CURVATURE-LIMIT") {
            calon.push_back(t);
            break;
        }
    if (calon.empty()) return std::nullopt;
    if (calon.size() >= 2) return BentukDialog{"MULTI", std::nullopt};
    const Temuan& f = calon.front();
    if (f.kode() == "CURVATURE-LIMIT") return BentukDialog{"KURVATUR", f};
    if (kode_pasca_polos(f.kode())) return BentukDialog{"KALIMAT", f};
    if (kode_kondisi_data(f.kode())) return BentukDialog{"KONDISI", f};
    return BentukDialog{"POLOS", f};
}

std::optional<std::string> dialog_warning_vorda(const std::vector<Temuan>& findings,
                                                const std::vector<Temuan>& hasil) {
    const auto b = bentuk_dialog_warning(findings, hasil);
    if (!b) return std::nullopt;
    if (b->nama == "MULTI") return std::string(VORDA_DIALOG_BANYAK_WARNING);
    if (b->nama == "KURVATUR") return std::string(VORDA_DIALOG_KURVATUR);
    const Temuan& f = *b->temuan;
    if (b->nama == "KALIMAT") return f.pesan();
    if (b->nama == "KONDISI") return std::string(VORDA_DIALOG_KONDISI_DATA) + f.pesan() + " " + f.saran();
    return "Warning\n\n" + f.pesan() + "\n\n" + f.saran();
}

std::string e_vorda(double v, int desimal) { return format_float(v, "." + std::to_string(desimal) + "E"); }

}  // namespace kelvara::core::model_check
