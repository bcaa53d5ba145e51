// Placeholders until the evaluators land.
#include "core/base/errors.h"
#include "core/evaluators/ei_updater.h"
#include "core/evaluators/kernels.h"
#include "core/evaluators/secant_rules.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::solver {
namespace {
// The definitions in this namespace all end in this call, so each fails with the label it passes:
// belum("_pofy_zero") reports "_pofy_zero is not built yet". [[noreturn]] is what lets the
// value-returning ones go without a return statement. `what` must not be null, since a std::string
// is built from it, and that conversion is needed for the + with a literal to compile.
[[noreturn]] void belum(const char* what) { throw NotImplementedError(std::string(what) + " is not built yet"); }
}  // namespace

std::span<const std::string_view> _VEC_PARAM_KEYS(VecModel) { belum("_VEC_PARAM_KEYS"); }
// An unknown name throws as well; the empty optional is not used as an answer here.
std::optional<VecModel> _VEC_MODELS(std::string_view) { belum("_VEC_MODELS"); }
VecKolom _pack_params(VecModel, std::span<const std::pair<std::int64_t, const Map*>>, std::string_view) {
    belum("_pack_params");
}
VecBaris _vec_param_baris(VecModel, const Map&) { belum("_vec_param_baris"); }
// Throws whatever the span lengths, empty ones included, and leaves the output span unwritten.
void _pofy_zero(std::span<const double>, const VecKolom&, std::span<double>) { belum("_pofy_zero"); }
void _pofy_sand_reese(std::span<const double>, const VecKolom&, std::span<double>) { belum("_pofy_sand_reese"); }
// This law and the next three pass the same label, so the message "kernel is not built yet" does
// not tell which of them was called.
void _pofy_soft_clay_static(std::span<const double>, const VecKolom&, std::span<double>) { belum("kernel"); }
void _pofy_stiff_clay_nfw(std::span<const double>, const VecKolom&, std::span<double>) { belum("kernel"); }
void _pofy_weak_rock(std::span<const double>, const VecKolom&, std::span<double>) { belum("kernel"); }
void _pofy_liq_rollins(std::span<const double>, const VecKolom&, std::span<double>) { belum("kernel"); }
ArrayKernel _VEC_POFY(VecModel) { belum("_VEC_POFY"); }
void VecWorkspace::siapkan(std::size_t) { belum("VecWorkspace"); }
// A constructor that throws leaves no object behind, so code after the construction is not
// reached.
_VecReaction::_VecReaction(std::span<const py::PyCurve>) { belum("_VecReaction"); }
void _VecReaction::es_all(std::span<const double>, std::span<double>, VecWorkspace&) const { belum("es_all"); }
// Both es_all overloads give the same message; this one throws before a result vector exists.
std::vector<double> _VecReaction::es_all(std::span<const double>) const { belum("es_all"); }
void _VecReaction::_es_from_p(std::span<const std::int64_t>, std::span<const double>, std::span<const double>,
                              std::span<const double>, std::span<double>) const {
    belum("_es_from_p");
}
std::int64_t _VecReaction::nfwk() { belum("nfwk"); }
void _VecReaction::_build_groups(std::span<const py::PyCurve>) { belum("_build_groups"); }
// Throws instead of returning a null pointer, so a caller has no empty handle to test for.
std::shared_ptr<const _VecReaction> _vrx_cache(std::span<const py::PyCurve>) { belum("_vrx_cache"); }
std::size_t _vrx_simpan_size() { belum("_vrx_simpan_size"); }
// The table pointers are not read, so the outcome is the same for null ones.
double ei_tabel(double, const double*, const double*, std::size_t, double) { belum("ei_tabel"); }
FungsiEITabel::FungsiEITabel(std::vector<double>, std::vector<double>, double) { belum("FungsiEITabel"); }
double FungsiEITabel::operator()(double) const { belum("FungsiEITabel"); }
double FungsiEIMcap::operator()(double) const { belum("FungsiEIMcap"); }
_EiUpdater::_EiUpdater(std::vector<analysis::FungsiEIPtr>, std::int64_t) { belum("_EiUpdater"); }
void _EiUpdater::_fiber_ei(std::span<const double>, std::span<const double>, std::span<const double>, double,
                           std::span<double>) {
    belum("_fiber_ei");
}
// The exception leaves before the writable span is touched, so the caller's values stay as they
// were.
double _EiUpdater::update(std::span<const double>, std::span<const double>, std::span<double>, double,
                          double) const {
    belum("update");
}
}  // namespace kelvara::core::solver

namespace kelvara::core::solver_nb {
namespace {
// This namespace needs its own copy: unqualified lookup from solver_nb does not reach the unnamed
// namespace inside solver. Both copies have internal linkage and do not clash.
[[noreturn]] void belum(const char* what) { throw NotImplementedError(std::string(what) + " is not built yet"); }
}  // namespace
double _pofy(std::int64_t, double, const double*, std::int64_t, const std::array<double, 2>&) { belum("_pofy"); }
void es_vektor(std::span<const double>, std::span<double>, std::span<const std::int64_t>,
               std::span<const std::uint8_t>, std::span<const std::int64_t>, std::span<const double>,
               std::span<const std::int64_t>, std::span<const double>, std::span<const double>,
               std::span<const double>, std::span<const double>, std::span<const double>, std::span<const double>,
               std::span<const double>, std::span<const double>, double, double, std::int64_t,
               const std::array<double, 2>&) {
    belum("es_vektor");
}
void es_beku(std::span<const double>, std::span<double>, std::span<const double>, std::span<const double>,
             std::span<const double>, double, bool) {
    belum("es_beku");
}
// Failure is reported by the exception alone; no special double value stands for it.
double perbarui_ei(std::span<const double>, std::span<const double>, std::span<double>, double, double,
                   std::span<const std::int64_t>, std::span<const std::int64_t>, std::span<const std::int64_t>,
                   std::span<const std::int64_t>, std::span<const double>, std::span<const double>,
                   std::span<const double>, std::span<const std::uint8_t>, std::span<const std::int64_t>,
                   std::span<const double>, std::span<const double>, bool) {
    belum("perbarui_ei");
}
}  // namespace kelvara::core::solver_nb
