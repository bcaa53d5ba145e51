// The process-wide memo stores of the analysis. Each is safe to use from any
// number of threads at once, and a hit always returns exactly what the
// computation would give for that key.
//
// - The equivalent-depth memo map installed on the calling thread (one slot
//   per thread; a map installed on one thread is invisible to the others).
// - The shared store of such maps, one per project content and switch state,
//   at most 8 maps.
// - The single-entry memo of the effective-stress breakpoints.
// - The API sand coefficients per friction angle, at most 257 entries.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/project/records.h"
#include "core/pycurves/sand_api.h"
#include "core/soil_profile/layer_table.h"

namespace kelvara::core::analysis {

// --- Equivalent-depth memo maps -------------------------------------------

// A memo map: byte key -> a stored value (a depth or an integral), none
// included. An entry once stored never changes; a map is emptied only whole.
class PetaEq {
public:
    // The stored value: outer none for a miss.
    std::optional<std::optional<double>> cari(const std::string& kunci) const;
    // Stores unless the key is already there (the first value stays).
    void simpan(const std::string& kunci, std::optional<double> nilai);
    std::size_t size() const;
    void kosongkan();

private:
    mutable std::mutex mu_;
    std::unordered_map<std::string, std::optional<double>> isi_;
};
using PetaEqPtr = std::shared_ptr<PetaEq>;

// The calling thread's slot: the memo map installed for the computation in
// progress on this thread, or null. Every thread starts with none.
struct SlotEqMemo {
    PetaEqPtr peta;
};
SlotEqMemo& _eq_memo();

// Installs a map (null: none) on the calling thread for the life of the
// object, and puts back what was installed before, also when the work in
// between fails.
class PasangPetaEq {
public:
    explicit PasangPetaEq(PetaEqPtr peta);
    ~PasangPetaEq();
    PasangPetaEq(const PasangPetaEq&) = delete;
    PasangPetaEq& operator=(const PasangPetaEq&) = delete;

private:
    PetaEqPtr lama_;
};

// The installation a model build (or a whole sweep of pile lengths, with
// pasang = _EQ_MEMO_VARLEN) makes around its equivalent-depth work: when the
// calling thread has no map, the project's shared map (a fresh one while
// _EQ_MEMO_GLOBAL is off) for the life of the object; a map installed by an
// outer caller stays in place. What was there before is put back, also when
// the work fails.
class PetaEqProyek {
public:
    explicit PetaEqProyek(const Project& proj, bool pasang = true);
    ~PetaEqProyek();
    PetaEqProyek(const PetaEqProyek&) = delete;
    PetaEqProyek& operator=(const PetaEqProyek&) = delete;

private:
    PetaEqPtr lama_;
};

// The value under kunci in the calling thread's map, computing and storing
// it on a miss; without an installed map it just computes. A failed
// computation stores nothing.
std::optional<double> eq_memo_hitung(const std::string& kunci, const std::function<std::optional<double>()>& hitung);

// The key of an equivalent-depth search: every argument by value (the
// layer table's own ISO memo left out).
std::string kunci_eq_depth(const SoilMaterial* mat, double b, double target, double gamma_w, std::optional<double> wt,
                           std::string_view loading, const TabelLapisan* layers, std::string_view units);

// The shared map of the project's content, from the store _eq_global (sections, head height above the
// ground, unit system) under the current switch state. A new content while
// 8 maps are held empties the store first; a held map of more than 20000
// entries is emptied before it is handed out.
PetaEqPtr _peta_eq_global(const Project& proj);
// How many maps the shared store holds.
std::size_t eq_global_size();

// --- Effective-stress breakpoints ------------------------------------------

// The key of a breakpoint profile, compared by numeric equality.
struct SvKunci {
    struct Baris {
        double z_top = 0.0, z_bot = 0.0;
        std::optional<std::pair<double, double>> gamma;  // (unsat, sat); none without material
        bool operator==(const Baris&) const = default;
    };
    std::vector<Baris> baris;
    std::optional<double> wt;
    double gamma_w = 0.0;
    double max_search = 2000.0;
    bool operator==(const SvKunci&) const = default;
};
SvKunci sv_kunci(const TabelLapisan& layers, std::optional<double> wt, double gamma_w, double max_search);

struct SvBreakpoints {
    std::vector<double> z_bs;
    std::vector<double> sv_bs;
};
using SvProfil = std::shared_ptr<const SvBreakpoints>;

// The profile of key k from the one-entry store _SV_MEMO: the very same
// read-only arrays while k is the stored key, else computed and stored as
// the one entry.
SvProfil _sv_memo(const SvKunci& k, const std::function<SvBreakpoints()>& hitung);

// --- API sand coefficients --------------------------------------------------

// The API sand fast path may use its closed form only while the p-y module
// offers the operations recorded when the analysis was set up (api_sand,
// _api_C, build_curve, _build_curve_raw). Functions cannot be replaced at run
// time in this program, so the condition always holds.
inline constexpr bool _py_api_asli = true;

// (C1, C2, C3) of a friction angle in degrees, from the memo. A NaN angle
// bypasses it; a new angle while more than 256 are held empties it first.
py::ApiC _api_c_memo(double phi);
std::size_t api_c_memo_size();

}  // namespace kelvara::core::analysis
