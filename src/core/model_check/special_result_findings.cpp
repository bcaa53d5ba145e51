// Findings from what the special analyses recorded: stops without a solution
// or at the iteration limit, shear-demand lengths without a converged
// solution, and curvature beyond the moment-curvature curve.
#include <cctype>
#include <string_view>

#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"

namespace kelvara::core::model_check {

namespace {

const special::HasilKhusus* sebagai_hasil(const EntriHasil& e) { return std::get_if<special::HasilKhusus>(&e); }

// A record stored as a plain value in a result: null when absent, not a
// map, or empty.
const Map* rekaman(const special::HasilKhusus& h, std::string_view nama) {
    const Value* v = h.nilai(nama);
    if (v == nullptr || !v->is_map() || v->as_map().empty()) return nullptr;
    return &v->as_map();
}

// A key's value as text; a key the analyses always write but that is absent
// prints as the absent value does.
std::string teks(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v == nullptr ? str(Value()) : str(*v);
}

std::string g(double x, std::string_view spec) { return format_float(x, spec); }

// A number that prints as 0 when absent; a value that is no number raises.
double angka_atau_nol(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v == nullptr ? 0.0 : v->to_double();
}

std::string teks_sebab(const Map& tanpa) {
    const Value* r = tanpa.get("reason");
    const std::string s = r == nullptr ? std::string() : str(*r);
    if (r != nullptr) {
        if (s == "excessive_deflection") return "the pile-head deflection exceeded the deflection limit";
        if (s == "singular") return "the system of equations has a near-zero pivot";
        if (s == "ei_nol") return "a section has no bending curve for the axial load";
        if (s == "unstable") return "the pile buckled";
    }
    return "the solution failed";
}

Temuan temuan_tanpa_solusi(const Map& t) {
    const std::string sebab = teks_sebab(t);
    if (t.contains("factor")) {
        return Temuan::warning(
            "PUSHOVER-LC1-NOSOL",
            "Pushover analysis based on Load Case 1 stopped at load factor " + g(angka_atau_nol(t, "factor"), ".6g") +
                " (step " + teks(t, "attempted_step") + "): no solution because " + sebab + ". Only the " +
                teks(t, "completed_steps") + " earlier step(s) are reported.",
            "The pile cannot carry that multiple of Load Case 1. Lower the largest load factor, or check the "
            "loads and soil properties.");
    }
    if (t.contains("series")) {
        return Temuan::error("KMAT-NOSOL",
                             "Pile-head stiffness computation stopped at loading step " + teks(t, "loading_step") +
                                 " of the " + teks(t, "series") + " series: no solution because " + sebab + ".",
                             "Lower the loading of load case 1 (or the specified displacements), or check the "
                             "deflection limit and the soil properties.");
    }
    return Temuan::error(
        "PUSHOVER-NOSOL",
        "Pushover analysis stopped at pile-head deflection " + g(angka_atau_nol(t, "displacement"), ".6g") + " (" +
            teks(t, "branch") + " head, step " + teks(t, "attempted_step") + "): no solution because " + sebab +
            ". Only the " + teks(t, "completed_steps") + " earlier step(s) are reported.",
        "Lower the largest pushover deflection, or check the deflection limit and the soil properties.");
}

void tambah_henti_iterasi(const Map& s, std::vector<Temuan>& out) {
    const Value* kode = s.get("code");
    if (kode == nullptr || !kode->is_number()) return;
    const double k = kode->to_double();
    if (k == 45) {
        out.push_back(Temuan::error("RUN00045",
                                    "Pile-head stiffness computation stopped at the iteration limit (loading step " +
                                        teks(s, "loading_step") + ", " + teks(s, "series") + " series, " +
                                        teks(s, "iterations") + " iterations).",
                                    "Increase the maximum number of iterations and run again."));
    } else if (k == 248) {
        out.push_back(Temuan::error("RUN00048",
                                    "Pushover analysis stopped at the iteration limit before all loading steps were "
                                    "completed (" +
                                        teks(s, "branch") + " head, step " + teks(s, "attempted_step") + ").",
                                    "Raising the iteration limit to 1000 may complete more loading steps."));
    }
}

// Each run of letters starts upper case, the rest lower case.
std::string judul(std::string_view kind) {
    std::string out;
    bool dalam_kata = false;
    for (char c : kind) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) != 0) {
            out.push_back(static_cast<char>(dalam_kata ? std::tolower(u) : std::toupper(u)));
            dalam_kata = true;
        } else {
            out.push_back(c);
            dalam_kata = false;
        }
    }
    return out;
}

bool baris_gagal(const analysis::BarisKhusus& b) {
    const analysis::EkstraNilai* e = b.ekstra_get("converged");
    if (e == nullptr) return false;
    const Value* v = std::get_if<Value>(e);
    return v != nullptr && v->is_bool() && !v->as_bool();
}

void tambah_shear_demand(const HasilPerJenis& hasil, std::vector<Temuan>& out) {
    const special::HasilKhusus* sd = nullptr;
    for (const auto& [kind, e] : hasil) {
        if (kind == "sheardemand") sd = sebagai_hasil(e);
    }
    if (sd == nullptr) return;
    const std::vector<analysis::BarisKhusus>* baris = sd->tabel("rows");
    if (baris == nullptr) return;
    std::vector<std::size_t> gagal;
    for (std::size_t i = 0; i < baris->size(); ++i) {
        if (baris_gagal((*baris)[i])) gagal.push_back(i + 1);
    }
    if (gagal.empty()) return;
    std::string nomor;
    for (std::size_t i = 0; i < gagal.size(); ++i) nomor += (i > 0 ? ", " : "") + std::to_string(gagal[i]);
    out.push_back(Temuan::warning(
        "SHEARDEMAND-NOSOL",
        "Shear demand: " + std::to_string(gagal.size()) + " of " + std::to_string(baris->size()) +
            " section length(s) have no converged solution (row" + (gagal.size() > 1 ? "s" : "") + " " + nomor +
            "); those rows are not valid results.",
        "Check the soil movement and the pile-head loading for those section lengths."));
}

void tambah_kelengkungan(const std::string& kind, const Map& d, std::vector<Temuan>& out) {
    std::vector<std::string> context;
    if (const Value* b = d.get("branch"); b != nullptr && truthy(*b)) context.push_back(str(*b));
    if (const Value* s = d.get("step"); s != nullptr) context.push_back("step " + str(*s));
    if (const Value* t = d.get("thrust"); t != nullptr) context.push_back("thrust " + g(t->to_double(), ".6g"));
    if (const Value* z = d.get("depth"); z != nullptr) context.push_back("pile depth " + g(z->to_double(), ".6g"));
    std::string where;
    for (std::size_t i = 0; i < context.size(); ++i) where += (i > 0 ? ", " : "") + context[i];
    const double ratio = d.at("ratio").to_double();
    out.push_back(Temuan::warning(
        "CURVATURE-LIMIT", "The computed curvature exceeded the largest curvature of the moment-curvature curve.",
        judul(kind) + (where.empty() ? std::string() : " (" + where + ")") + ": maximum ratio " + g(ratio, ".3g") +
            " times the available curve limit."));
}

}  // namespace

std::vector<Temuan> periksa_henti_khusus(const HasilPerJenis& results_by_kind) {
    std::vector<Temuan> out;
    for (const auto& [kind, e] : results_by_kind) {
        const special::HasilKhusus* h = sebagai_hasil(e);
        if (h == nullptr) continue;
        if (const Map* tanpa = rekaman(*h, "_stop_no_solution")) out.push_back(temuan_tanpa_solusi(*tanpa));
        if (const Map* stop = rekaman(*h, "_stop_iteration_limit")) tambah_henti_iterasi(*stop, out);
    }
    return out;
}

std::vector<Temuan> periksa_hasil_khusus(const HasilPerJenis& results_by_kind) {
    std::vector<Temuan> out = periksa_henti_khusus(results_by_kind);
    tambah_shear_demand(results_by_kind, out);
    for (const auto& [kind, e] : results_by_kind) {
        const special::HasilKhusus* h = sebagai_hasil(e);
        if (h == nullptr) continue;
        if (const Map* d = rekaman(*h, "_curvature_warning")) tambah_kelengkungan(kind, *d, out);
    }
    return out;
}

}  // namespace kelvara::core::model_check
