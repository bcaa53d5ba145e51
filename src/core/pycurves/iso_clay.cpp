/*
 * Turns a clay node's strength, depth and layer context into a twelve-point p-y curve, and offers
 * a shorter route to its ultimate alone. iso_clay converts the strength, completes a copy of the
 * layer context, takes the capacity factor from iso_np, scales the normalised points, modifies
 * them under cyclic loading and hands them to IsoClayFn. IsoClayPu reads the same parameters once
 * and then runs the same step functions at each node. The two routes must agree, so a change in
 * how one reads or combines its inputs has to be made in the other too.
 */
#include "core/pycurves/iso_clay.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/pycurves/sand_numerik.h"

namespace kelvara::core::pycurves {

using sand_num::max2;
using sand_num::min2;

namespace {

// clang-format off
constexpr std::array<double, ISO_N> YD_HIGH_2{0.0, 0.0003, 0.003, 0.0053, 0.009, 0.014, 0.022, 0.032, 0.05, 0.082, 0.15, 0.25};
constexpr std::array<double, ISO_N> YD_HIGH_4{0.0, 0.0004, 0.004, 0.008, 0.015, 0.024, 0.036, 0.055, 0.084, 0.14, 0.23, 0.3};
constexpr std::array<double, ISO_N> YD_HIGH_10{0.0, 0.0005, 0.005, 0.011, 0.021, 0.034, 0.052, 0.078, 0.12, 0.19, 0.3, 0.4};
constexpr std::array<double, ISO_N> YD_LOW_2{0.0, 0.0001, 0.001, 0.0018, 0.003, 0.0048, 0.0073, 0.011, 0.017, 0.027, 0.05, 0.083};
constexpr std::array<double, ISO_N> YD_LOW_4{0.0, 0.0002, 0.002, 0.004, 0.0075, 0.012, 0.018, 0.027, 0.042, 0.07, 0.11, 0.15};
constexpr std::array<double, ISO_N> YD_LOW_10{0.0, 0.0003, 0.0033, 0.0073, 0.014, 0.023, 0.035, 0.052, 0.08, 0.13, 0.2, 0.27};
// clang-format on

// A stored number: a missing key, None, zero, false or an empty text give
// dflt; anything else goes through the float() conversion, whose error
// reaches the caller.
double numeric_value(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    return is_blank(v) ? dflt : py_float(*v);
}

double num(const Map& ctx, std::string_view key) { return ctx.at(key).to_double(); }

// An absent, non-text, empty or unknown design falls back to the first row, "gom". The reference
// points into the constant ISO_CYCLIC table, so callers may keep its address.
const IsoCyclic& is_cyclic(const Value* design) {
    if (design && design->is_text() && !design->as_text().empty())
        for (const auto& [k, row] : ISO_CYCLIC)
            if (k == design->as_text()) return row;
    return ISO_CYCLIC[0].second;
}

PyCurve make_zero_curve() {
    return PyCurve{.p_of_y = zero_fn(), .es_initial = 0.0, .pu = 0.0, .info = Map{{"su_dss", 0.0}}};
}

}  // namespace

const std::array<double, ISO_N>& ISO_YD(bool high_pi, double ocr_column) {
    // Exact comparison of doubles works here because iso_column passes the literals 2, 4 and 10; a
    // value in between ends in the KeyError.
    if (ocr_column == 2.0) return high_pi ? YD_HIGH_2 : YD_LOW_2;
    if (ocr_column == 4.0) return high_pi ? YD_HIGH_4 : YD_LOW_4;
    if (ocr_column == 10.0) return high_pi ? YD_HIGH_10 : YD_LOW_10;
    throw KeyError("(" + std::string(high_pi ? "True" : "False") + ", " + repr_float(ocr_column) + ")");
}

double iso_test_factor(const Value* test_type) {
    std::string_view t = "dss";
    if (test_type && !test_type->is_none()) {
        if (!test_type->is_text()) return 1.0;
        t = test_type->as_text();
    }
    for (const auto& [k, f] : ISO_TEST)
        if (k == t) return f;
    return 1.0;
}

std::array<double, ISO_N> detail::iso_column(bool high_pi, double ocr) {
    // An OCR of 1, the default of iso_clay, is read as 2. For OCR 3 the columns are 2 and 4 and t
    // is 0.5, so the second point of the high-plasticity column is 0.0003 + 0.0001 * 0.5 =
    // 0.00035.
    const double o = min2(max2(ocr, 2.0), 10.0);
    const double lo = o <= 4.0 ? 2.0 : 4.0;
    const double hi = o <= 4.0 ? 4.0 : 10.0;
    const double t = (o - lo) / (hi - lo);
    const auto& a = ISO_YD(high_pi, lo);
    const auto& b = ISO_YD(high_pi, hi);
    std::array<double, ISO_N> out{};
    for (int i = 0; i < ISO_N; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    return out;
}

namespace {

using detail::IsoLayer;

// The numbers of a complete layer context, read in the order iso_np reads
// them: su0 and su1 only without a sand above.
IsoLayer read_layer(const Map& ctx) {
    IsoLayer c;
    c.alpha_ave = num(ctx, "alpha_ave");
    c.D = num(ctx, "D");
    c.gap = truthy(ctx.at("gap"));
    const Value* sand_layer = ctx.get("pasir_di_atas");
    c.sand_above = sand_layer && truthy(*sand_layer);
    if (c.sand_above) return c;
    c.su0 = num(ctx, "su0");
    c.su1 = num(ctx, "su1");
    return c;
}

// The decay-depth factor d of the strength profile.
double decay_depth(const IsoLayer& c) {
    // A strength that does not grow with depth keeps 14.5. Otherwise su0 / (su1 * D) decides: a
    // ratio of 1 gives 16.8, and from 10 upwards the floor of 14.5 holds. With no strength at the
    // top the logarithm has no finite value, and an infinite d makes the depth ratio 0, so Np0
    // stays at its surface value at every finite depth.
    double d = 14.5;
    if (c.su1 > 0) {
        if (c.su0 > 0)
            d = max2(14.5, 16.8 - 2.3 * std::log10(c.su0 / (c.su1 * c.D)));
        else
            d = std::numeric_limits<double>::infinity();
    }
    return d;
}

// The steps of the capacity factor at depth z, in the order made.
struct IsoNpSteps {
    double Npd = 0.0, d = 0.0, Np0 = 0.0, Cw = 0.0, Ncor = 0.0, Np = 0.0;
    bool corrected = false;  // the anisotropy correction applied
};

// The power of the decay at the depth ratio z / (d·D).
double decay_power(double ratio) {
    const double decay = max2(0.0, 1.0 - std::pow(ratio, 0.6));
    // Past the decay depth the base is +0, whose power is +0.
    return decay == 0.0 ? 0.0 : std::pow(decay, 1.35);
}

// d is decay_depth(c); te_ratio() the context's TE/DSS ratio, asked only
// where the correction applies; power(ratio) is decay_power(ratio).
template <class TeRatio, class Power = double (*)(double)>
IsoNpSteps iso_np_steps(double z, double su, double sv, const IsoLayer& c, double d, const TeRatio& te_ratio,
                        const Power& power = decay_power) {
    IsoNpSteps s;
    const double a = c.alpha_ave;
    s.Npd = 9.0 + 3.0 * a;
    // Under a sand layer the full Npd applies at once; d and Np0 keep their zeros, and iso_np
    // leaves them out of the info.
    if (c.sand_above) {
        s.Np = s.Npd;
        return s;
    }
    s.d = d;
    // Negative depths count as 0, since a negative ratio raised to 0.6 would be NaN.
    const double ratio = max2(z, 0.0) / (d * c.D);
    s.Np0 = (11.0 + a) - 8.78 * power(ratio);
    s.Np0 = min2(s.Np0, s.Npd);
    // Without a gap the decayed factor counts twice, still capped by Npd: with a = 0 at the
    // surface, Np0 is 11 - 8.78 = 2.22 and Np is 4.44, below the cap of 9.
    if (!c.gap) {
        s.Np = min2(2.0 * s.Np0, s.Npd);
        return s;
    }
    // A strength of zero or less drops the overburden term instead of dividing by it.
    const double t = su > 0 ? sv / su : 0.0;
    double N = t + s.Np0;
    if (N < s.Npd) {
        const double te = te_ratio();
        const double Np_z0 = (11.0 + a) - 8.78;
        // Cw runs linearly from 1 where N reaches Npd to te where N equals the surface value
        // Np_z0. With a = 0 and N = 2.22, the fraction is 6.78 / 6.78 and Cw equals te. The
        // comparison keeps the divisor positive.
        s.Cw = s.Npd > Np_z0 ? 1.0 + ((te - 1.0) * (s.Npd - N)) / (s.Npd - Np_z0) : 1.0;
        // Cw scales only the Np0 part; the overburden term t enters uncorrected.
        s.Ncor = t + s.Cw * s.Np0;
        s.corrected = true;
        N = s.Ncor;
    }
    s.Np = min2(N, s.Npd);
    return s;
}

}  // namespace

std::pair<double, Map> detail::iso_np(double z, double su, double sv, const Map& ctx) {
    const IsoLayer c = read_layer(ctx);
    const double d = c.sand_above ? 0.0 : decay_depth(c);
    // The ratio is fetched through a callback, so a context without "te_ratio" fails only when the
    // correction is really applied.
    const IsoNpSteps s = iso_np_steps(z, su, sv, c, d, [&ctx] { return num(ctx, "te_ratio"); });
    Map info{{"alpha_ave", c.alpha_ave}, {"Npd", s.Npd}, {"gap", ctx.at("gap")}};
    if (!c.sand_above) {
        info.set("d", s.d);
        info.set("Np0", s.Np0);
    }
    if (s.corrected) {
        info.set("Cw", s.Cw);
        info.set("Ncor", s.Ncor);
        info.set("TE_ratio", ctx.at("te_ratio"));
    }
    info.set("Np", s.Np);
    return {s.Np, std::move(info)};
}

double detail::IsoClayFn::operator()(double y) const {
    // The points are stored before the multipliers, so y is divided by ymul_ for the lookup and
    // the result multiplied by pmul_. The absolute value makes the reaction the same for both
    // directions, with no sign.
    const double yy = std::fabs(y) / ymul_;
    if (yy >= xs_[ISO_N - 1]) return pmul_ * ps_[ISO_N - 1];
    for (int i = 1; i < ISO_N; ++i) {
        if (yy <= xs_[i]) {
            const double y0 = xs_[i - 1], y1 = xs_[i];
            // Each point may carry its own cyclic modifier, so the spacing is checked before it
            // serves as a divisor.
            if (y1 > y0) return pmul_ * (ps_[i - 1] + ((ps_[i] - ps_[i - 1]) * (yy - y0)) / (y1 - y0));
            return pmul_ * ps_[i];
        }
    }
    return pmul_ * ps_[ISO_N - 1];
}

namespace {

// A copy of the layer context under "_iso" (empty without one) completed
// for a node of width D.
Map completed_context(const Map& params, double su, double D) {
    Map ctx;
    if (const Value* v = params.get("_iso"); !is_blank(v)) ctx = v->as_map();
    // The context is shared by every node of the layer: complete a copy.
    ctx.set("D", D);
    // Only absent keys are filled, so the layer's own entries win, whereas D is overwritten every
    // time. The node's strength with a zero gradient leads decay_depth to 14.5.
    if (!ctx.contains("alpha_ave")) ctx.set("alpha_ave", 0.0);
    if (!ctx.contains("su0")) ctx.set("su0", su);
    if (!ctx.contains("su1")) ctx.set("su1", 0.0);
    if (!ctx.contains("gap")) ctx.set("gap", true);
    if (!ctx.contains("te_ratio")) ctx.set("te_ratio", ISO_TE_DSS);
    return ctx;
}

// An entered strength of 140 from a "uu" test becomes 140 / 1.4 = 100.
double su_dss(const Map& params) { return numeric_value(params, "cu", 0.0) / iso_test_factor(params.get("test_type")); }

bool high_plasticity(const Map& params) {
    // The presence of "PI" settles the class, even when its value is blank and reads as 0;
    // "pi_class" is consulted only when the key is missing.
    if (params.contains("PI")) return numeric_value(params, "PI", 0.0) > 30.0;
    const Value* class_code = params.get("pi_class");
    return class_code && class_code->is_text() && class_code->as_text() == "gt30";
}

// z_rot of the material, 15·D when it gives none.
double rotation_depth(double z_rot, double D) { return z_rot == 0.0 ? 15.0 * D : z_rot; }

// The modifiers (of y, of p) of a point at level r at the depth ratio r_z.
std::pair<double, double> cyclic_modifiers(const IsoCyclic& c, double r, double r_z) {
    // The clipping bounds h_f to [-1, 1], and the next line answers h_f = 1 directly because 1 -
    // h_f would be a zero divisor. Neq thus stays within 1 and 25. For "gom" at h_f = 0, Neq is 2
    // and its logarithm 0.693, giving about 1.103 for y and 1.373 for p.
    const double h_f = min2(1.0, max2(-1.0, r - r_z));
    const double Neq = h_f >= 1.0 ? 25.0 : min2(25.0, max2(1.0, std::pow(2.0 / (1.0 - h_f), c.g)));
    const double L = std::log(Neq);
    return {1.2 - c.b_y * L, c.a_p - c.b_p * L};
}

// Grows with the square of the depth, 0.25 at half of z_rot, and stays at 1 below it.
double depth_ratio(double x_act, double z_rot) { return x_act <= z_rot ? std::pow(x_act / z_rot, 2.0) : 1.0; }

}  // namespace

PyCurve iso_clay(const PyGeom& g, const Map& params) {
    // Asked before the strength is looked at, so an error from as_map also surfaces for a node
    // that would get the zero curve. The constructor of IsoClayPu does the same.
    if (const Value* v = params.get("_iso"); !is_blank(v)) (void)v->as_map();
    // The floor keeps D positive, as it divides in the depth ratios and scales every deflection.
    const double D = max2(g.b, 1e-12);
    const double su = su_dss(params);
    const double pmul = g.p_mult, ymul = g.y_mult;
    if (su <= 0) return make_zero_curve();

    const Map ctx = completed_context(params, su, D);
    auto [Np, info] = detail::iso_np(g.x_act, su, g.sigma_v_eff, ctx);
    const double pu = (Np * su) * D;

    const bool high_pi = high_plasticity(params);
    const double ocr = numeric_value(params, "OCR", 1.0);
    const std::array<double, ISO_N> yd = detail::iso_column(high_pi, ocr);

    std::array<double, ISO_N> xs{}, ps{};
    for (int i = 0; i < ISO_N; ++i) {
        xs[i] = yd[i] * D;
        ps[i] = ISO_PPU[i] * pu;
    }

    if (g.loading == Loading::Cyclic) {
        const Value* design = params.get("design");
        const IsoCyclic& c = is_cyclic(design);
        const double z_rot = rotation_depth(numeric_value(params, "z_rot", 0.0), D);
        const double r_z = depth_ratio(g.x_act, z_rot);
        // The first point stays at the origin.
        for (int i = 1; i < ISO_N; ++i) {
            const auto [y_mod, p_mod] = cyclic_modifiers(c, ISO_PPU[i], r_z);
            xs[i] = xs[i] * y_mod;
            ps[i] = ps[i] * p_mod;
        }
        info.set("z_rot", z_rot);
        info.set("design", is_blank(design) ? Value("gom") : *design);
    }

    // The initial modulus is the secant from the origin to the second point, taken after the
    // cyclic modifiers, so it matches the first segment IsoClayFn interpolates.
    const double es0 = xs[1] > 0 ? ps[1] / xs[1] : 0.0;
    List points;
    points.reserve(ISO_N);
    // These points, like "pu_flat", are recorded before pmul and ymul are applied.
    for (int i = 0; i < ISO_N; ++i) points.emplace_back(List{xs[i], ps[i]});
    info.set("su_dss", su);
    info.set("pu_flat", pu);
    info.set("OCR", ocr);
    info.set("PI_tinggi", high_pi);
    info.set("titik", std::move(points));

    // Stretching y by ymul and p by pmul changes the slope by pmul / ymul: 0.5 and 2 leave a
    // quarter of es0.
    return PyCurve{.p_of_y = std::make_shared<detail::IsoClayFn>(xs, ps, pmul, ymul),
                   .es_initial = (pmul * es0) / (ymul != 0.0 ? ymul : 1.0),
                   .pu = pmul * ps[ISO_N - 1],
                   .info = std::move(info)};
}

IsoClayPu::IsoClayPu(const Map& params, Loading loading) : cyclic_(loading == Loading::Cyclic) {
    if (const Value* v = params.get("_iso"); !is_blank(v)) (void)v->as_map();
    su_ = su_dss(params);
    // The remaining members keep their defaults here; pu() tests su_ first and returns 0 without
    // touching them.
    if (su_ <= 0) return;
    // D is the node's: read with a stand-in, set at each node.
    const Map ctx = completed_context(params, su_, 1.0);
    layer_ = read_layer(ctx);
    // The failure is stored rather than thrown, because nodes that never reach the anisotropy
    // correction do not need the ratio; pu() rethrows it where they do.
    try {
        te_ = num(ctx, "te_ratio");
    } catch (const std::exception&) {
        te_failure_ = std::current_exception();
    }
    (void)high_plasticity(params);
    (void)numeric_value(params, "OCR", 1.0);
    // cyclic_row_ stays null for other loadings, so it may be dereferenced only when cyclic_ is
    // set.
    if (!cyclic_) return;
    cyclic_row_ = &is_cyclic(params.get("design"));
    z_rot_ = numeric_value(params, "z_rot", 0.0);
}

double IsoClayPu::pu(const PyGeom& g, RealMemo* kept) const {
    if (su_ <= 0) return 0.0;
    IsoLayer c = layer_;
    c.D = max2(g.b, 1e-12);
    // d depends on the node only through its width, so it is recomputed only when the width
    // changes. The initial key has all bits set, a NaN pattern that no positive width can match,
    // which forces the first computation. These members change inside a const method, so
    // concurrent calls would race.
    if (!c.sand_above && !(std::bit_cast<std::uint64_t>(c.D) == d_of_width_)) {
        d_ = decay_depth(c);
        d_of_width_ = std::bit_cast<std::uint64_t>(c.D);
    }
    const auto te_ratio = [this] {
        if (te_failure_) std::rethrow_exception(te_failure_);
        return te_;
    };
    const auto power = [kept](double ratio) { return kept ? (*kept)(ratio, 0, decay_power) : decay_power(ratio); };
    const double Np = iso_np_steps(g.x_act, su_, g.sigma_v_eff, c, c.sand_above ? 0.0 : d_, te_ratio, power).Np;
    const double pu = (Np * su_) * c.D;
    // Only the last of the twelve points decides the ultimate, so the deflections and their
    // modifier are not needed.
    double p_last = ISO_PPU[ISO_N - 1] * pu;
    if (cyclic_) {
        const double r_z = depth_ratio(g.x_act, rotation_depth(z_rot_, c.D));
        p_last = p_last * cyclic_modifiers(*cyclic_row_, ISO_PPU[ISO_N - 1], r_z).second;
    }
    return g.p_mult * p_last;
}

}  // namespace kelvara::core::pycurves
