#include "core/special/length_sweep.h"

#include "core/special/critical_length.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {

namespace {

Value nilai_atau_none(const std::optional<double>& x) { return x ? Value(*x) : Value(); }
Value nilai_atau_none(const std::optional<std::int64_t>& x) { return x ? Value(static_cast<long long>(*x)) : Value(); }

}  // namespace

std::vector<EntriTabel> critical_length(Project& proj, const ArgsSweep& args) {
    return hitung_critical_length(proj, args);
}

std::vector<double> _var_len_lengths(std::optional<double> top, std::optional<double> bottom,
                                     std::optional<double> increment, double L_full, double frac_min,
                                     double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                     const List* user) {
    return hitung_var_len_lengths(nilai_atau_none(top), nilai_atau_none(bottom), nilai_atau_none(increment), L_full,
                                  frac_min, frac_step, nilai_atau_none(count), Value(static_cast<long long>(mode)),
                                  user ? Value(*user) : Value());
}

std::optional<BebanKontrol> beban_kontrol_varlen(const SpecialAnalyses& sp) { return hitung_beban_kontrol_varlen(sp); }

}  // namespace kelvara::core::special
