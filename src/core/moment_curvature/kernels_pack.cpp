// The kernel loader and the packing of materials into parameter rows.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/switches.h"

namespace kelvara::core::moment_curvature {

namespace {

// The route choice lives in these four objects. A null chosen_module alone is ambiguous, not yet
// decided or decided off, and environment_read tells the two apart.
const NbModule kernel_module{};
std::once_flag once_guard;
std::atomic<const NbModule*> chosen_module{nullptr};
std::atomic<bool> environment_read{false};  // the environment has been read

}  // namespace

bool nb_from_environment(const char* text) { return !(text && std::strcmp(text, "0") == 0); }

const NbModule* nb_kernels() {
    // Tested on each call and before the environment, so flipping the master switch takes effect
    // at once without altering the choice already made.
    if (!NB_ACTIVE.get()) return nullptr;
    // The kernels are part of the engine, so choosing them cannot fail: the
    // environment alone decides, once per process.
    if (const NbModule* m = chosen_module.load(std::memory_order_acquire)) return m;
    if (environment_read.load(std::memory_order_acquire)) return nullptr;
    // Threads that arrive here together wait until one has run the lambda, so the load below sees
    // the final choice.
    std::call_once(once_guard, [] {
        if (nb_from_environment(std::getenv("FENMARK_NB"))) chosen_module.store(&kernel_module, std::memory_order_release);
        environment_read.store(true, std::memory_order_release);
    });
    return chosen_module.load(std::memory_order_acquire);
}

std::shared_ptr<NbCache> FiberSection::nb_cache() const {
    // The lock covers creating the cache and copying its pointer; the returned pointer keeps the
    // cache alive after the lock is released.
    std::lock_guard lock(mu_);
    if (!nb_) nb_ = std::make_shared<NbCache>();
    return nb_;
}

ConcreteParams detail::concrete_params(const Concrete& conc) {
    // The order must match the column numbers used by the concrete laws. With
    // VORDA_RESIDUAL_STRESS off, column 8 is 0 and the confined curve never drops to the residual
    // stress in column 9.
    return {conc.fc,
            conc.eps0,
            conc.eps_term,
            conc.fcc,
            conc.eps_cc,
            conc.r_mander,
            conc.spall ? 1.0 : 0.0,
            conc.eps_r,
            VORDA_RESIDUAL_STRESS.get() ? conc.eps_cu : 0.0,
            detail::residual_stress(conc.units)};
}

std::optional<SteelParams> detail::steel_params(const BarMaterial& mat) {
    // The kind must be checked before the cast, which is itself unchecked.
    if (mat.kind_code() != BarMaterial::ErrorKind::Steel) return std::nullopt;
    const auto& s = static_cast<const Steel&>(mat);
    return SteelParams{s.fy, s.Es, s.eps_y, s.harden ? 1.0 : 0.0, s.fu_fy, s.esh, s.esu};
}

std::optional<std::vector<SteelParams>> detail::steel_params_list(std::span<const BarMaterial* const> mats) {
    std::vector<SteelParams> out;
    out.reserve(mats.size());
    for (const BarMaterial* m : mats) {
        if (!m) return std::nullopt;
        auto row = detail::steel_params(*m);
        if (!row) return std::nullopt;
        // Row k belongs to material k; the tube loops rely on this to pair widths with steel.
        out.push_back(*row);
    }
    return out;
}

std::optional<BarParams> detail::bar_params(const BarMaterial& mat, bool bar_slices) {
    // The steel row moves up one column behind the family code, so hardening goes from 3 to 4.
    if (const auto s = detail::steel_params(mat)) return BarParams{0.0, (*s)[0], (*s)[1], (*s)[2], (*s)[3], (*s)[4], (*s)[5], (*s)[6]};
    // The cast relies on any material that is not a Steel being a Strand.
    const auto& st = static_cast<const Strand&>(mat);
    double code_id;
    if (st.material == "strand") code_id = 0.0;
    else if (st.material == "bar") code_id = 1.0;
    else if (st.material == "cfcc" && bar_slices) code_id = 2.0;
    else return std::nullopt;
    return BarParams{1.0, code_id, st.E_law_ksi, st.grade, st.knee, st.A, st.B, st.conv};
}

}  // namespace kelvara::core::moment_curvature
