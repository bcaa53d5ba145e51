// Every law's ultimate resistance that the layering correction takes from
// the law's curve, asked of a homogeneous column, is the pu of that curve
// at the node, bit
// for bit, or fails as building that curve fails: over widths, depths,
// stresses, both loadings, the search's inversion, actual depths apart and
// not, and materials of default, strong, weak, missing and unreadable
// parameters, in both unit systems.
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/value.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/soil_law.h"
#include "support/allocation_count.h"

namespace kelvara::core::soil_models {
namespace {

// The value, or the text of what it threw.
struct Outcome {
    std::optional<std::uint64_t> bits;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome outcome(const F& f) {
    try {
        return {std::bit_cast<std::uint64_t>(f()), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

// The materials of a law: its defaults with a strength in every required
// field, then variations of the fields its closed form reads.
std::vector<Map> materials(const SoilLaw& law) {
    Map base = default_params(law.key());
    for (const std::string& f : law.required_strengths())
        base.set(f, Value(f == "phi" || f == "phi_res" ? 33.0 : f == "cu" ? 45.0 : 3000.0));
    std::vector<Map> out = {base, default_params(law.key())};
    const auto with = [&base](std::initializer_list<std::pair<const char*, Value>> set) {
        Map m = base;
        for (const auto& [k, v] : set) m.set(k, v);
        return m;
    };
    out.push_back(with({{"phi", Value(0.0)}}));
    out.push_back(with({{"cu", Value(0.0)}}));
    out.push_back(with({{"k", Value(25000.0)}}));
    out.push_back(with({{"G0", Value(40000.0)}, {"a", Value(0.6)}, {"b", Value(1.4)}}));
    out.push_back(with({{"e", Value(0.7)}, {"Cu", Value(2.5)}}));
    out.push_back(with({{"Es", Value(-5.0)}}));
    out.push_back(with({{"Es", Value("soft")}}));
    out.push_back(with({{"phi", Value("loose")}}));
    out.push_back(with({{"k", Value("stiff")}}));
    out.push_back(with({{"G0", Value("x")}}));
    return out;
}

// The laws whose layering resistance has a form of its own, not the
// curve's (the classic clays, the hybrid liquefied sand, Reese sand with its
// own coefficient, the user curve's last point), and the cemented silt at
// an actual depth apart from the equivalent one; API sand's closed form
// reads its friction angle alone, so a field it does not read that cannot
// be read fails only its curve.
bool own_form(const std::string& key, const Map& params, const PuInput& in) {
    if (key == "api_sand")
        for (const auto& [field, value] : params)
            if (field != "phi" && value.is_text()) return true;
    for (const char* k : {"soft_clay", "api_soft_clay_j", "stiff_clay_nfw", "mod_stiff_clay_nfw", "stiff_clay_fw",
                          "liquefied_sand_hybrid", "sand_reese", "user_py"})
        if (key == k) return true;
    return key == "silt_cemented" && in.z_act && std::fabs(*in.z_act - in.z) > 1e-12;
}

TEST(LawPu, EveryLawsPuIsItsCurvesPu) {
    const double widths[] = {0.3, 0.9144, 1.83, 0.0};
    const double depths[] = {1e-9, 0.05, 0.7, 3.0, 12.0, 40.0};
    int compared = 0;
    for (const SoilLaw* law : laws()) {
        SCOPED_TRACE(law->key());
        for (const Map& params : materials(*law))
            for (const char* units : {"SI", "US"})
                for (const double b : widths)
                    for (const double z : depths)
                        for (const double gamma : {6.5, 17.0})
                            for (const char* loading : {"static", "cyclic"})
                                for (const bool inverse : {false, true})
                                    for (const std::optional<double> z_act :
                                         {std::optional<double>(), std::optional<double>(z), std::optional<double>(z + 1.7)}) {
                                        const PuInput in{.b = b, .z = z, .sigma_v = gamma * z, .gamma = gamma,
                                                         .loading = loading, .units = units, .inverse = inverse,
                                                         .z_act = z_act};
                                        if (own_form(law->key(), params, in)) continue;
                                        const Outcome closed = outcome([&] { return law->pu(params, in); });
                                        const Outcome curve = outcome([&] { return curve_pu(law->key(), params, in); });
                                        ASSERT_EQ(closed, curve)
                                            << units << " b " << b << " z " << z << " gamma " << gamma << " "
                                            << loading << (inverse ? " inverse" : "") << " z_act "
                                            << z_act.value_or(-1.0) << ": " << closed.failure << " / " << curve.failure;
                                        ++compared;
                                    }
    }
    EXPECT_GT(compared, 0);
}

// The layering asks a law's pu at thousands of depths of each layer: a law
// whose pu is its curve's reckons it without building the curve, and so
// allocates nothing, the calcareous rock's stand-in (a cemented silt of the
// rock's strength) included.
TEST(LawPu, CurvesOwnPuIsReckonedWithoutBuildingTheCurve) {
    struct Case {
        const char* model;
        Map params;
    };
    const Case cases[] = {
        {"elastic_subgrade", Map{{"Es", Value(20000.0)}}},
        {"small_strain_sand", Map{{"phi", Value(34.0)}}},
        {"small_strain_sand", Map{{"phi", Value(34.0)}, {"G0", Value(40000.0)}}},
        {"silt_cemented", Map{{"cu", Value(20.0)}, {"phi", Value(30.0)}}},
        {"silt_cemented", Map{{"cu", Value(1500.0)}, {"phi", Value(33.0)}, {"k", Value(0.0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const SoilLaw& l = *law(c.model);
        PuInput in{.b = 0.9, .z = 0.5, .sigma_v = 8.5, .gamma = 17.0, .loading = "static"};
        l.pu(c.params, in);
        const testing::AllocationCount counted;
        for (int i = 1; i <= 200; ++i) {
            in.z = 0.01 * i;
            in.sigma_v = 17.0 * in.z;
            l.pu(c.params, in);
        }
        EXPECT_EQ(counted.n(), 0);
    }
}

}  // namespace
}  // namespace kelvara::core::soil_models
