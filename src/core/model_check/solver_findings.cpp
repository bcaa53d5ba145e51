#include "core/model_check/solver_findings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/run_gate.h"
#include "core/section_props/depth_queries.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

const Value* nilai(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    return (v && !v->is_none()) ? v : nullptr;
}

// Runs of white space become one blank; none at either end.
std::string rapatkan(const std::string& s) {
    std::string out;
    bool spasi = false;
    for (unsigned char c : s) {
        if (std::isspace(c)) {
            spasi = true;
            continue;
        }
        if (spasi && !out.empty()) out += ' ';
        spasi = false;
        out += static_cast<char>(c);
    }
    return out;
}

std::string gabung(const std::vector<std::string>& items, std::string_view sep) {
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) s += sep;
        s += items[i];
    }
    return s;
}

// The numbers (from 1) of the sections holding the zero-stiffness nodes, in
// order of first occurrence. A node that cannot be placed is left out.
std::vector<std::size_t> nomor_seksi(const Project* proj, const solver::SolveResult& s, const Map& info) {
    std::vector<std::size_t> out;
    const Value* simpul = nilai(info, "ei_nol_simpul");
    if (!proj || !simpul || !simpul->is_list()) return out;
    for (const Value& j : simpul->as_list()) {
        try {
            if (!j.is_small_int()) continue;
            const std::int64_t i = j.as_int();
            if (i < 0 || static_cast<std::uint64_t>(i) >= s.depth.size()) continue;
            const Section* sec = section_props::section_and_frac(*proj, s.depth[static_cast<std::size_t>(i)]).first;
            if (!sec || proj->sections.empty()) continue;
            const Section* awal = proj->sections.data();
            if (sec < awal || sec >= awal + proj->sections.size()) continue;
            const std::size_t n = static_cast<std::size_t>(sec - awal) + 1;
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        } catch (const Error&) {
            // A depth that places no section leaves this node out.
        }
    }
    return out;
}

}  // namespace

std::string _saran_pegas_ujung(const Project* proj) {
    if (!proj) return {};
    std::vector<std::string> kata;
    if (proj->options.incl_tip_shear && !proj->tip_shear_curve.empty()) kata.push_back("tip shear");
    if (proj->options.incl_tip_moment && !proj->tip_moment_curve.empty()) kata.push_back("tip moment");
    if (kata.empty()) return {};
    return " Tip resistance curves are included (" + gabung(kata, " and ") +
           "); they are solved iteratively and can stop the solution when a curve is very stiff, or when tip shear "
           "and tip moment are combined on a pile whose tip barely moves. Try the run without one of them, or with a "
           "softer curve.";
}

std::vector<Temuan> periksa_runtime(const std::vector<analysis::LoadCaseResult>& results, std::string_view units,
                                    const Project* proj) {
    const std::string L = units::u(units, "length");
    const std::string H = _saran_pegas_ujung(proj);
    std::vector<Temuan> out;
    for (const analysis::LoadCaseResult& lc : results) {
        const solver::SolveResult& S = lc.solve;
        const std::string& R = S.abort_reason;
        if (R.empty() && S.converged) continue;
        if (R == "not_run") continue;
        const Map& info = S.info;
        const std::string awal = "Load case " + std::to_string(lc.index) + ": no solution \u2014 ";
        if (R == "excessive_deflection") {
            std::string batas;
            const Value* lim = info.get("deflection_limit");
            if (lim && truthy(*lim)) batas = " (" + e_vorda(py_float(*lim)) + " " + L + ")";
            out.push_back(Temuan::error(
                "RUN00009",
                awal + "the pile-head deflection (" + e_vorda(lc.top_deflection) + " " + L +
                    ") exceeded the deflection limit" + batas +
                    ". The pile may be overloaded, or the input may be wrong.",
                "Check the loads and soil properties; if they are correct, increase the pile diameter or length." + H));
        } else if (R == "singular") {
            std::string simpul, pivot;
            if (const Value* n = nilai(info, "singular_node")) simpul = " at node " + str(*n);
            if (const Value* p = nilai(info, "singular_pivot")) {
                const double v = py_float(*p);
                if (std::isfinite(v)) pivot = " (pivot " + e_vorda(v, 5) + ")";
            }
            out.push_back(Temuan::error(
                "RUN00011", awal + "the system of equations has a near-zero pivot" + simpul + pivot + ".",
                "This usually means the soil cannot resist the lateral load. Reduce the load, or increase the pile "
                "diameter or length." +
                    H));
        } else if (R == "ei_nol") {
            std::vector<std::string> nomor;
            for (std::size_t n : nomor_seksi(proj, S, info)) nomor.push_back(std::to_string(n));
            const std::string bagian = nomor.empty() ? "part of the pile" : "section " + gabung(nomor, ", ");
            out.push_back(Temuan::error(
                "RUN00028",
                awal + bagian +
                    " has no bending curve for this axial load (its curves follow the axial thrust values of the "
                    "user-defined nonlinear section), so its bending stiffness is zero.",
                "Check the axial thrust values of the user-defined nonlinear section against the axial loads of the "
                "load cases."));
        } else if (R == "unstable") {
            const Value* y = nilai(info, "unstable_head_deflection");
            const double yh = y ? py_float(*y) : 0.0;
            out.push_back(Temuan::error(
                "RUN00012",
                awal + "the pile buckled. The only equilibrium found deflects the pile head against the applied "
                       "shear (" +
                    e_vorda(yh) + " " + L +
                    "), which happens when the axial thrust exceeds the buckling load or the bending moment exceeds "
                    "the capacity of the section.",
                "Reduce the axial load, shorten the free length or increase the pile size; a buckling analysis shows "
                "the buckling load."));
        } else if (R.empty()) {
            const DataRuntime10 d = data_runtime10(S);
            const auto [kepala, saran] = teks_runtime10(d.N, d.dy, d.delta, d.dmin, d.tol, L);
            out.push_back(Temuan::error("RUN00010", awal + rapatkan(gabung(kepala, " ")), gabung(saran, " ") + H));
        }
    }
    return out;
}

}  // namespace kelvara::core::model_check
