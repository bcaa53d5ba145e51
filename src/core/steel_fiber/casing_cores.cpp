/*
 * Classifies the steel core of a cased section and turns its parameters into base-unit sizes or a
 * profile. round_hss_core builds on core_is_aisc_pipe, while shaped_core_profile combines entered
 * dimensions with table values before picking a profile builder. The annulus function is separate:
 * it returns a closure that a caller can evaluate depth by depth.
 */
#include "core/steel_fiber/casing_cores.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "core/base/numtext.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/section_props/constants.h"
#include "core/section_props/shape_table.h"

namespace kelvara::core::steel_fiber {

using section_props::len_to_base;
using section_props::is_si;

namespace {

// The static map lives until the program ends, so a reference bound to it in place of a null
// pointer stays valid.
const Map& vacant() {
    static const Map m;
    return m;
}

std::string text_of(const Map& p, std::string_view key, std::string_view dflt = {}) {
    const Value* v = p.get(key);
    return v ? str(*v) : std::string(dflt);
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool core_is_aisc_pipe(const Map* p) {
    const Map& m = p ? *p : vacant();
    const std::string ct = text_of(m, "core_type");
    if (ct != "aisc_strong" && ct != "aisc_weak") return false;
    const std::string fam = lower(text_of(m, "core_aisc_family"));
    return fam == "pipe" || fam == "hss round";
}

std::optional<std::pair<double, double>> round_hss_core(const Map* p, std::string_view units) {
    const Map& m = p ? *p : vacant();
    // The family test shuts out Pipe, which core_is_aisc_pipe would accept; that call adds the
    // check on core_type.
    if (lower(text_of(m, "core_aisc_family")) != "hss round" || !core_is_aisc_pipe(&m)) return std::nullopt;
    const auto rec = section_props::aisc_get(section_props::aisc_name(m.get("core_aisc_size")));
    if (!rec) return std::nullopt;
    const section_props::AiscDims& src = is_si(units) ? rec->si : rec->us;
    if (src.d <= 0 || src.t <= 0) return std::nullopt;
    return std::pair{len_to_base(src.d, units), len_to_base(src.t, units)};
}

std::optional<steel_profiles::Profile> shaped_core_profile(const Map& p, std::string_view units,
                                                const section_props::ParamReader& g) {
    using namespace steel_profiles;
    const std::string ct = text_of(p, "core_type", "steel_pipe");
    double d = len_to_base(g("core_depth"), units);
    double bf = len_to_base(g("core_bf"), units);
    double tf = len_to_base(g("core_tf"), units);
    double tw = len_to_base(g("core_tw"), units);
    // Captures by reference, so the last check sees the dimensions after the table has filled
    // them.
    auto smallest = [&] { return std::min({d, bf, tf, tw}); };
    if (section_props::contains(section_props::CORE_PROFILE_TYPES_2026, ct)) {
        if (smallest() <= 0) return std::nullopt;
        // Argument order differs between builders: aisc_profile takes depth before width, the
        // others here width before depth. A swap would still compile, since all are doubles.
        if (ct == "c_strong") return channel_profile(bf, d, tf, tw);
        if (ct == "c_weak") return aisc_profile("C", false, d, bf, tf, tw, 0.0);
        if (ct == "t_strong") return tee_strong_profile(bf, d, tf, tw);
        if (ct == "t_weak") return tee_weak_profile(bf, d, tf, tw);
        return box_profile(bf, d, tf, tw);
    }
    const std::string family = text_of(p, "core_aisc_family");
    const std::string name = section_props::aisc_name(p.get("core_aisc_size"));
    // The table is used when at least one dimension is not positive, and replaces exact zeros
    // alone. With d = 0 and bf = -1, d is filled but bf stays -1, so the next check returns
    // nullopt.
    if (const auto rec = section_props::aisc_get(name); rec && smallest() <= 0) {
        const section_props::AiscDims& src = is_si(units) ? rec->si : rec->us;
        if (d == 0) d = len_to_base(src.d, units);
        if (bf == 0) bf = len_to_base(src.bf, units);
        if (tf == 0) tf = len_to_base(src.tf, units);
        if (tw == 0) tw = len_to_base(src.tw, units);
    }
    if (smallest() <= 0) return std::nullopt;
    const double s_in = family == "2L" ? double_angle_gap_in(name) : 0.0;
    // The gap is in inches, so SI goes through millimetres first: 0.375 in becomes 9.525 mm, then
    // 0.009525 m.
    const double clear_spacing = len_to_base(s_in * (is_si(units) ? 25.4 : 1.0), units);
    return aisc_profile(family, ct == "aisc_strong", d, bf, tf, tw, 0.0, clear_spacing, name);
}

moment_curvature::WidthFn detail::annulus_width_fn(double D, double D_inner) {
    const double R = D / 2.0;
    const double Ri = D_inner / 2.0;
    return moment_curvature::WidthFn([R, Ri](double d) {
        // y is the distance from the centre. For D = 10 and D_inner = 8, depth 5 gives y = 0 and
        // width 10 - 8 = 2; depth 0.5 gives y = 4.5, above the hole, and the full chord of about
        // 4.36. Clamping at 0.0 keeps the square root from yielding NaN at depths outside the
        // circle.
        const double y = R - d;
        const double outer = 2.0 * std::sqrt(std::max(R * R - y * y, 0.0));
        const double in_set = std::fabs(y) < Ri ? 2.0 * std::sqrt(std::max(Ri * Ri - y * y, 0.0)) : 0.0;
        return outer - in_set;
    });
}

}  // namespace kelvara::core::steel_fiber
