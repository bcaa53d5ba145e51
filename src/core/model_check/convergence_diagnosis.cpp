#include "core/model_check/convergence_diagnosis.h"

#include <cmath>

#include "core/base/lenient.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {

namespace {

// The iteration count above which only a larger tolerance can help.
constexpr std::int64_t BATAS_ITERASI = 1000;

double batas_tol(std::string_view satuan) {
    const std::string_view kunci = satuan == "in" ? "in" : "m";
    for (const auto& [k, v] : _R10_BATAS_TOL)
        if (k == kunci) return v;
    return 0.0;
}

// A figure of the diagnosis: e_vorda, right-aligned in 12 characters.
std::string angka12(double v) {
    std::string s = e_vorda(v, 4);
    if (s.size() < 12) s.insert(0, 12 - s.size(), ' ');
    return s;
}

std::string baris_angka(std::string label, double v, std::string_view unit) {
    if (label.size() < 52) label.append(52 - label.size(), ' ');
    return label + "= " + angka12(v) + " " + std::string(unit);
}

bool ada_nilai(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    return v && !v->is_none();
}

}  // namespace

DataRuntime10 data_runtime10(const solver::SolveResult& sv) {
    const Map& info = sv.info;
    DataRuntime10 d;
    d.dy = sv.max_dy;
    d.delta = ada_nilai(info, "max_dy_previous") ? std::fabs(d.dy - py_float(*info.get("max_dy_previous"))) : d.dy;
    // The first key held decides, even when it holds no value.
    const Value* vmin = info.get("max_dy_min_semua");
    if (!vmin) vmin = info.get("max_dy_min");
    d.dmin = (vmin && !vmin->is_none()) ? py_float(*vmin) : d.dy;
    const Value* n = info.get("max_iter");
    if (n && truthy(*n))
        d.N = py_int(*n);
    else
        d.N = sv.iterations;
    const Value* tol = info.get("convergence_tol");
    d.tol = (tol && truthy(*tol)) ? py_float(*tol) : 0.0;
    return d;
}

std::int64_t estimasi_iterasi_r10(std::int64_t n_limit, double dy, double delta, double tol) {
    if (delta == 0.0) return _INT64_MIN;
    const double selisih = dy - tol;
    const double bagi = selisih / delta;
    const double x = static_cast<double>(n_limit) + bagi;
    if (!std::isfinite(x) || std::fabs(x) >= 9.223372036854776e18) return _INT64_MIN;
    return static_cast<std::int64_t>(std::trunc(x));
}

std::pair<std::optional<std::string>, std::string> cabang_runtime10(std::int64_t n_limit, double dy, double tol,
                                                                    std::int64_t est,
                                                                    std::string_view satuan_panjang) {
    const double batas = batas_tol(satuan_panjang);
    std::optional<std::string> iterasi;
    if (est > BATAS_ITERASI)
        iterasi = "A";
    else if (n_limit < BATAS_ITERASI && (tol < batas || !_R10_B_SYARAT_TOL))
        iterasi = "B";
    std::string toleransi;
    if (dy < batas)
        toleransi = "C";
    else if (n_limit < BATAS_ITERASI && est <= BATAS_ITERASI)
        toleransi = "D1";
    else
        toleransi = "D2";
    return {iterasi, toleransi};
}

std::pair<std::vector<std::string>, std::vector<std::string>> teks_runtime10(
    std::int64_t n_limit, double dy, double delta, double dmin, double tol, std::string_view satuan_panjang,
    std::optional<std::int64_t> est) {
    const bool inci = satuan_panjang == "in";
    const std::string batas_teks = inci ? "0.0001 in" : "2.54E-6 m";
    const std::string unit = inci ? "in" : "m";
    const std::int64_t e = est ? *est : estimasi_iterasi_r10(n_limit, dy, delta, tol);

    std::vector<std::string> kepala = {
        "The solution did not converge within " + std::to_string(n_limit) + " iterations.",
        "",
        baris_angka("Largest deflection change, last iteration", dy, unit),
        baris_angka("Change of that value from the previous iteration", delta, unit),
        baris_angka("Smallest such change over all iterations", dmin, unit),
        baris_angka("Convergence tolerance on deflection", tol, unit),
    };

    const auto [kode_iter, kode_tol] = cabang_runtime10(n_limit, dy, tol, e, satuan_panjang);
    std::vector<std::string> saran;
    // The marker of a missing estimate is no iteration count to show.
    if (e == _INT64_MIN)
        saran.push_back("No estimate can be given of the iterations needed to converge with the current tolerance.");
    else
        saran.push_back("About " + std::to_string(e) +
                        " iterations would be needed to converge with the current tolerance.");
    if (kode_iter == "A")
        saran.push_back("That is more than 1000 iterations; only a larger convergence tolerance can give a solution.");
    else if (kode_iter == "B")
        saran.push_back("Raising the iteration limit above this estimate may give a solution.");
    if (kode_tol == "C") {
        std::string nilai = angka12(dy);
        nilai.erase(0, nilai.find_first_not_of(' '));
        saran.push_back("The tolerance is below the recommended maximum of " + batas_teks + "; raising it above " +
                        nilai + " " + unit + " should allow a solution.");
        saran.push_back("Do not raise the tolerance above " + batas_teks + ".");
    } else if (kode_tol == "D1") {
        saran.push_back(
            "Changing the solution settings is unlikely to help, but raising the iteration limit to 1000 may still "
            "give a solution.");
    } else {
        saran.push_back(
            "Changing the solution settings will not give a solution; the pile is probably loaded beyond its "
            "structural or geotechnical capacity.");
    }
    return {kepala, saran};
}

std::vector<std::string> blok_runtime10(std::int64_t n_limit, double dy, double delta, double dmin, double tol,
                                        std::string_view satuan_panjang, std::optional<std::int64_t> est) {
    auto [kepala, saran] = teks_runtime10(n_limit, dy, delta, dmin, tol, satuan_panjang, est);
    std::vector<std::string> out = std::move(kepala);
    out.push_back("");
    out.push_back("Convergence diagnosis:");
    for (auto& s : saran) out.push_back(std::move(s));
    return out;
}

}  // namespace kelvara::core::model_check
