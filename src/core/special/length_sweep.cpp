#include "core/special/length_sweep.h"


#include "core/base/errors.h"

namespace kelvara::core::special {

namespace {

// Installed once at start-up, before any analysis runs; read afterwards.
LayananPanjang& layanan() {
    static LayananPanjang l;
    return l;
}

[[noreturn]] void belum(const char* nama) {
    throw NotImplementedError(std::string(nama) + " is not available");
}

}  // namespace

void pasang_layanan_panjang(LayananPanjang baru) {
    auto& l = layanan();
    if (baru.critical_length) l.critical_length = std::move(baru.critical_length);
    if (baru.var_len_lengths) l.var_len_lengths = std::move(baru.var_len_lengths);
    if (baru.beban_kontrol_varlen) l.beban_kontrol_varlen = std::move(baru.beban_kontrol_varlen);
}

std::vector<EntriTabel> critical_length(Project& proj, const ArgsSweep& args) {
    if (!layanan().critical_length) belum("critical_length");
    return layanan().critical_length(proj, args);
}

std::vector<double> _var_len_lengths(std::optional<double> top, std::optional<double> bottom,
                                     std::optional<double> increment, double L_full, double frac_min,
                                     double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                     const List* user) {
    if (!layanan().var_len_lengths) belum("_var_len_lengths");
    return layanan().var_len_lengths(top, bottom, increment, L_full, frac_min, frac_step, count, mode, user);
}

std::optional<BebanKontrol> beban_kontrol_varlen(const SpecialAnalyses& sp) {
    if (!layanan().beban_kontrol_varlen) belum("beban_kontrol_varlen");
    return layanan().beban_kontrol_varlen(sp);
}

}  // namespace kelvara::core::special
