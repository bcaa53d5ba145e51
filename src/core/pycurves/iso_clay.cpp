#include "core/pycurves/iso_clay.h"

#include <cmath>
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

std::pair<double, Map> detail::iso_np(double z, double su, double sv, const Map& ctx) {
    const double a = num(ctx, "alpha_ave");
    const double D = num(ctx, "D");
    const double Npd = 9.0 + 3.0 * a;
    Map info{{"alpha_ave", a}, {"Npd", Npd}, {"gap", ctx.at("gap")}};
    if (const Value* sand_layer = ctx.get("pasir_di_atas"); sand_layer && truthy(*sand_layer)) {
        info.set("Np", Npd);
        return {Npd, std::move(info)};
    }

    const double su0 = num(ctx, "su0");
    const double su1 = num(ctx, "su1");
    double d = 14.5;
    if (su1 > 0) {
        if (su0 > 0)
            d = max2(14.5, 16.8 - 2.3 * std::log10(su0 / (su1 * D)));
        else
            d = std::numeric_limits<double>::infinity();
    }
    const double ratio = max2(z, 0.0) / (d * D);
    double Np0 = (11.0 + a) - 8.78 * std::pow(max2(0.0, 1.0 - std::pow(ratio, 0.6)), 1.35);
    Np0 = min2(Np0, Npd);
    info.set("d", d);
    info.set("Np0", Np0);

    if (!truthy(ctx.at("gap"))) {
        const double Np = min2(2.0 * Np0, Npd);
        info.set("Np", Np);
        return {Np, std::move(info)};
    }

    const double t = su > 0 ? sv / su : 0.0;
    double N = t + Np0;
    if (N < Npd) {
        const double te = num(ctx, "te_ratio");
        const double Np_z0 = (11.0 + a) - 8.78;
        const double Cw = Npd > Np_z0 ? 1.0 + ((te - 1.0) * (Npd - N)) / (Npd - Np_z0) : 1.0;
        const double Ncor = t + Cw * Np0;
        info.set("Cw", Cw);
        info.set("Ncor", Ncor);
        info.set("TE_ratio", ctx.at("te_ratio"));
        N = Ncor;
    }
    const double Np = min2(N, Npd);
    info.set("Np", Np);
    return {Np, std::move(info)};
}

double detail::IsoClayFn::operator()(double y) const {
    const double yy = std::fabs(y) / ymul_;
    if (yy >= xs_[ISO_N - 1]) return pmul_ * ps_[ISO_N - 1];
    for (int i = 1; i < ISO_N; ++i) {
        if (yy <= xs_[i]) {
            const double y0 = xs_[i - 1], y1 = xs_[i];
            if (y1 > y0) return pmul_ * (ps_[i - 1] + ((ps_[i] - ps_[i - 1]) * (yy - y0)) / (y1 - y0));
            return pmul_ * ps_[i];
        }
    }
    return pmul_ * ps_[ISO_N - 1];
}

PyCurve iso_clay(const PyGeom& g, const Map& params) {
    Map ctx;
    if (const Value* v = params.get("_iso"); !is_blank(v)) ctx = v->as_map();
    const double D = max2(g.b, 1e-12);
    const double su = numeric_value(params, "cu", 0.0) / iso_test_factor(params.get("test_type"));
    const double pmul = g.p_mult, ymul = g.y_mult;
    if (su <= 0) return make_zero_curve();

    // The context is shared by every node of the layer: complete a copy.
    ctx.set("D", D);
    if (!ctx.contains("alpha_ave")) ctx.set("alpha_ave", 0.0);
    if (!ctx.contains("su0")) ctx.set("su0", su);
    if (!ctx.contains("su1")) ctx.set("su1", 0.0);
    if (!ctx.contains("gap")) ctx.set("gap", true);
    if (!ctx.contains("te_ratio")) ctx.set("te_ratio", ISO_TE_DSS);

    auto [Np, info] = detail::iso_np(g.x_act, su, g.sigma_v_eff, ctx);
    const double pu = (Np * su) * D;

    bool high_pi;
    if (params.contains("PI")) {
        high_pi = numeric_value(params, "PI", 0.0) > 30.0;
    } else {
        const Value* class_code = params.get("pi_class");
        high_pi = class_code && class_code->is_text() && class_code->as_text() == "gt30";
    }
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
        double z_rot = numeric_value(params, "z_rot", 0.0);
        if (z_rot == 0.0) z_rot = 15.0 * D;
        const double r_z = g.x_act <= z_rot ? std::pow(g.x_act / z_rot, 2.0) : 1.0;
        // The first point stays at the origin.
        for (int i = 1; i < ISO_N; ++i) {
            const double h_f = min2(1.0, max2(-1.0, ISO_PPU[i] - r_z));
            const double Neq = h_f >= 1.0 ? 25.0 : min2(25.0, max2(1.0, std::pow(2.0 / (1.0 - h_f), c.g)));
            const double L = std::log(Neq);
            xs[i] = xs[i] * (1.2 - c.b_y * L);
            ps[i] = ps[i] * (c.a_p - c.b_p * L);
        }
        info.set("z_rot", z_rot);
        info.set("design", is_blank(design) ? Value("gom") : *design);
    }

    const double es0 = xs[1] > 0 ? ps[1] / xs[1] : 0.0;
    List points;
    points.reserve(ISO_N);
    for (int i = 0; i < ISO_N; ++i) points.emplace_back(List{xs[i], ps[i]});
    info.set("su_dss", su);
    info.set("pu_flat", pu);
    info.set("OCR", ocr);
    info.set("PI_tinggi", high_pi);
    info.set("titik", std::move(points));

    return PyCurve{.p_of_y = std::make_shared<detail::IsoClayFn>(xs, ps, pmul, ymul),
                   .es_initial = (pmul * es0) / (ymul != 0.0 ? ymul : 1.0),
                   .pu = pmul * ps[ISO_N - 1],
                   .info = std::move(info)};
}

}  // namespace kelvara::core::pycurves
