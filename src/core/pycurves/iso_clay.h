// The clay curve of ISO 19901-4: pu = Np·su_DSS·D with the capacity factor
// Np of the standard (decay depth, gap and anisotropy corrections, a thick
// sand above), the normalised monotonic table scaled by pu and D, and under
// cyclic loading every point modified after Zhang and co-workers. Facts of
// the whole layer arrive in the parameters under "_iso" (see
// core/soil_profile/iso_context.h). Every constant here is dimensionless,
// so SI and US projects run the same arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string_view>
#include <utility>

#include "core/base/real_memo.h"
#include "core/base/value.h"
#include "core/pycurves/py_records.h"
#include "core/soil_physics/law_defaults.h"

namespace kelvara::core::pycurves {

using soil_physics::ISO_TE_DSS;

inline constexpr int ISO_N = 12;

// The normalised resistances p/pu of the 12 points.
inline constexpr std::array<double, ISO_N> ISO_PPU{0.0, 0.05, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.975, 1.0};

// y/D at those levels for a plasticity class (PI above 30 %) and one of the
// OCR columns 2, 4 and 10.
const std::array<double, ISO_N>& ISO_YD(bool high_pi, double ocr_column);

// Factor by which an entered strength of each test type is divided to give
// its simple-shear (DSS) equivalent.
inline constexpr std::pair<std::string_view, double> ISO_TEST[] = {
    {"dss", 1.0}, {"tc", 0.9}, {"te", 1.07}, {"uu", 1.4}, {"uc", 1.5}, {"spt", 2.0}};
// The ISO_TEST factor of a stored test type: "dss" when it is absent or None,
// 1.0 for any other text or kind of value.
double iso_test_factor(const Value* test_type);

// Cyclic parameters per design condition: the exponent g of the Neq law and
// the modifiers a_p − b_p·ln Neq of p and 1.2 − b_y·ln Neq of y.
struct IsoCyclic {
    double g, a_p, b_p, b_y;
};
inline constexpr std::pair<std::string_view, IsoCyclic> ISO_CYCLIC[] = {
    {"gom", {1.0, 1.47, 0.14, 0.14}},
    {"ns_soft", {1.25, 1.63, 0.15, 0.17}},
    {"ns_stiff", {2.5, 1.45, 0.17, 0.17}},
};

namespace detail {
// The y/D column at any OCR: clamped to [2, 10], interpolated between the
// bracketing columns (2-4, or 4-10 above 4).
std::array<double, ISO_N> iso_column(bool high_pi, double ocr);

// The capacity factor at depth z for su_DSS su and effective stress sv, and
// the info entries "alpha_ave" to "Np". ctx is a complete layer context
// ("alpha_ave", "D", "gap"; "su0" and "su1" unless "pasir_di_atas";
// "te_ratio" when the anisotropy correction applies); a missing entry is a
// KeyError.
std::pair<double, Map> iso_np(double z, double su, double sv, const Map& ctx);
}  // namespace detail

// The node's curve; params are never modified.
PyCurve iso_clay(const PyGeom& g, const Map& params);

namespace detail {
// The numbers iso_np takes from a complete layer context.
struct IsoLayer {
    double alpha_ave = 0.0, D = 0.0;
    bool gap = true;
    bool sand_above = false;
    // Unread when sand_above.
    double su0 = 0.0, su1 = 0.0;
};
}  // namespace detail

// The pu of iso_clay(g, params) at many nodes of one loading, as the
// layering asks it: the parameters and the layer context read once, as the
// curve reads them, so that what the curve cannot read fails here (a TE/DSS
// ratio that cannot be read fails at the nodes that use it). pu(g) is the
// curve's pu at a node of positive width; with `kept`, the power of the
// depth's decay is kept there (a search asks it at the same depths for
// every layer). One thread at a time.
class IsoClayPu {
public:
    IsoClayPu(const Map& params, Loading loading);
    double pu(const PyGeom& g, RealMemo* kept = nullptr) const;

private:
    bool cyclic_;
    double su_ = 0.0;
    detail::IsoLayer layer_{};
    double te_ = 0.0;
    std::exception_ptr te_failure_;
    const IsoCyclic* cyclic_row_ = nullptr;
    double z_rot_ = 0.0;
    // The decay-depth factor of the last width, by its bits.
    mutable std::uint64_t d_of_width_ = ~std::uint64_t{0};
    mutable double d_ = 0.0;
};

namespace detail {
// The evaluation function: linear between the points (before the
// multipliers), flat beyond the last one.
class IsoClayFn final : public CurveFn {
public:
    IsoClayFn(const std::array<double, ISO_N>& xs, const std::array<double, ISO_N>& ps, double pmul, double ymul)
        : xs_(xs), ps_(ps), pmul_(pmul), ymul_(ymul) {}
    double operator()(double y) const override;

private:
    std::array<double, ISO_N> xs_, ps_;
    double pmul_, ymul_;
};
}  // namespace detail

}  // namespace kelvara::core::pycurves
