// The kernel loader, the packed parameter rows and the kernel material laws
// against the plain laws of the material records.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

// Bits are compared because the strain lists hold NaN and -0.0: == would reject matching NaNs and
// let a lost sign of zero pass.
bool kernels_pack_identical(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// A null pointer stands for an unset variable and leaves the kernels on. The text is compared
// whole, with no trimming and no reading as a number, so "00" and " 0" also leave them on.
TEST(KernelLoader, OnlyTheExactTextZeroTurnsTheKernelsOff) {
    EXPECT_TRUE(nb_from_environment(nullptr));
    for (const char* on : {"1", "", "00", "no", "false", " 0", "0 "}) EXPECT_TRUE(nb_from_environment(on)) << on;
    EXPECT_FALSE(nb_from_environment("0"));
}

TEST(KernelLoader, TheMasterSwitchIsReadOnEveryCall) {
    const char* env = std::getenv("FENMARK_NB");
    const bool env_on = nb_from_environment(env);
    {
        settings::ScopedOverride o(NB_ACTIVE, false);
        EXPECT_EQ(nb_kernels(), nullptr);
    }
    // Stays in force to the end of the test, unlike the override in the block above. With
    // NB_ACTIVE held on, the environment is the only thing the steps below change, so they show
    // its effect alone.
    settings::ScopedOverride o(NB_ACTIVE, true);
    const NbModule* m = nb_kernels();
    EXPECT_EQ(m != nullptr, env_on);
    if (m) {
        EXPECT_EQ(m->X[0], 2.0);
        EXPECT_EQ(nb_kernels(), m);
    }
    // The variable is read once: a later change does nothing.
    const std::string alt = env ? env : "";
    ::setenv("FENMARK_NB", env_on ? "0" : "1", 1);
    // The variable now says the opposite of what it said at the earlier calls, yet the same
    // pointer, or the same null, must come back.
    EXPECT_EQ(nb_kernels(), m);
    // Restores from the copy, because setenv may overwrite the storage that getenv pointed to; env
    // itself is only tested for null. A variable that was not set is removed again rather than
    // left with a text.
    if (env) ::setenv("FENMARK_NB", alt.c_str(), 1);
    else ::unsetenv("FENMARK_NB");
}

// --- Material laws against the plain laws ----------------------------------------

std::vector<double> test_strains(double eps0, double eps_term, double eps_r) {
    // Covers both zeros, the turning points of the law exactly and a little beyond, tension, tiny
    // values, NaN and infinity. The exact points matter most: a < written for a <= in one of the
    // two laws can show only there.
    std::vector<double> e = {0.0,        -0.0,         eps0,        eps_term,          eps0 * 0.37,
                             eps0 * 1.3, eps_term * 1.01, 0.02,     0.2,               eps_r,
                             eps_r * 0.5, eps_r * 1.5,  -0.003,     -0.05,             std::nan(""),
                             1e-300,     -1e-300,      std::numeric_limits<double>::infinity()};
    // Adds 39 evenly spaced strains from -0.0037 (i = 1) to 0.0077 (i = 39), passing from tension
    // to compression between i = 13 and i = 14.
    for (int i = 1; i < 40; ++i) e.push_back(-0.004 + i * 0.0003);
    return e;
}

TEST(KernelLaws, ConcreteRowsGiveThePlainStressesBitForBit) {
    std::vector<Concrete> laws;
    laws.push_back(test::concrete(5000.0, "US"));
    laws.push_back(test::concrete(30000.0, "SI"));
    laws.push_back(Concrete(ConcreteFields{.fc = 40000.0, .units = "SI", .spall = true}));
    laws.push_back(Concrete(ConcreteFields{.fc = 35000.0, .units = "SI", .confined = true, .fl = 2500.0,
                                           .eps_cu = 0.014}));
    laws.push_back(Concrete(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 600.0}));
    for (bool vorda : {true, false}) {
        settings::ScopedOverride o(VORDA_RESIDUAL_STRESS, vorda);
        for (const Concrete& k : laws) {
            // Packed inside the override because the row depends on the switch: for a confined
            // material with eps_cu = 0.014, slot 8 is 0.014 with VORDA_RESIDUAL_STRESS on and 0.0
            // with it off. A row must therefore not be kept across a change of the switch.
            const ConcreteParams B = moment_curvature::detail::concrete_params(k);
            for (double e : test_strains(k.eps0, k.eps_term, k.eps_r))
                for (bool nt : {false, true}) {
                    EXPECT_TRUE(kernels_pack_identical(concrete_part(e, nt, B), k.stress(e, nt))) << k.fc << " eps " << e << " nt " << nt;
                    if (!is_confined(B)) {
                        EXPECT_TRUE(kernels_pack_identical(plain_concrete_law(e, nt, B), k.stress(e, nt)));
                    }
                }
        }
    }
}

TEST(KernelLaws, ConcreteRowAndItsEdges) {
    const Concrete k(ConcreteFields{.fc = 30000.0, .units = "SI", .spall = true});
    const ConcreteParams B = moment_curvature::detail::concrete_params(k);
    EXPECT_EQ(B[0], 30000.0);
    EXPECT_EQ(B[6], 1.0);
    EXPECT_EQ(B[9], 0.001);  // residual stress, kPa
    EXPECT_EQ(concrete_part(0.0, false, B), 0.0);
    EXPECT_EQ(concrete_part(k.eps0, false, B), 30000.0);
    // The value is about 25500, that is 30000 less 15 percent. It is written out with a
    // multiplication and a division by the same strain difference because (4500 * d) / d need not
    // round back to exactly 4500, and the comparison is exact.
    EXPECT_EQ(concrete_part(k.eps_term, false, B), 30000.0 - (((0.15 * 30000.0) * (k.eps_term - k.eps0)) / (k.eps_term - k.eps0)));
    EXPECT_EQ(concrete_part(k.eps_term * 2, false, B), 0.001);
    EXPECT_EQ(concrete_part(std::nan(""), false, B), 0.0);

    const Concrete us = test::concrete(5000.0, "US");
    const ConcreteParams Bu = moment_curvature::detail::concrete_params(us);
    EXPECT_EQ(Bu[6], 0.0);
    EXPECT_EQ(Bu[9], 1.0);  // psi
    // Twice eps_term is past the end of the falling branch. Here, with slot 6 at 0.0, the stress
    // stays at 0.85 * 5000 = 4250 psi, while the spalling row above drops to its residual of 0.001
    // kPa.
    EXPECT_EQ(concrete_part(us.eps_term * 2, false, Bu), 0.85 * 5000.0);

    const Concrete conf(ConcreteFields{.fc = 35000.0, .units = "SI", .confined = true, .fl = 2500.0, .eps_cu = 0.014});
    {
        settings::ScopedOverride o(VORDA_RESIDUAL_STRESS, true);
        const ConcreteParams Bc = moment_curvature::detail::concrete_params(conf);
        EXPECT_EQ(Bc[8], 0.014);
        EXPECT_EQ(concrete_part(0.0, false, Bc), 0.0);
        // 0.015 lies beyond eps_cu = 0.014, so only the residual stress is left.
        EXPECT_EQ(concrete_part(0.015, false, Bc), 0.001);
    }
    settings::ScopedOverride o(VORDA_RESIDUAL_STRESS, false);
    EXPECT_EQ(moment_curvature::detail::concrete_params(conf)[8], 0.0);
}

TEST(KernelLaws, SteelAndStrandRowsGiveThePlainStressesBitForBit) {
    std::vector<std::shared_ptr<const BarMaterial>> mats = {
        test::steel(60000.0),
        test::steel(420000.0, "SI", true),
        std::make_shared<const Steel>(SteelFields{.fy = 60000.0, .units = "US", .harden = true, .esh = 0.09}),
        std::make_shared<const Steel>(SteelFields{.fy = 60000.0, .units = "US", .harden = true, .fu_fy = 1.5}),
        test::strand(270.0),
        test::strand(250.0, "strand", "SI"),
        test::strand(160.0, "bar"),
        test::strand(354.0, "cfcc", "SI"),
    };
    const double exponent_two = 2.0;
    for (const auto& m : mats) {
        // The true is needed for the cfcc strand in the list: without it bar_params declines that
        // material and the ASSERT below would fail.
        const auto P = moment_curvature::detail::bar_params(*m, true);
        ASSERT_TRUE(P);
        for (double e : test_strains(0.002, 0.004, -0.0001)) {
            const double want = m->stress(e);
            EXPECT_TRUE(kernels_pack_identical(bar_law(e, *P, exponent_two), want)) << e << " " << bar_law(e, *P, exponent_two) << " " << want;
            EXPECT_TRUE(kernels_pack_identical(bar_law(-e, *P, exponent_two), m->stress(-e))) << -e;
        }
    }
}

TEST(KernelLaws, SteelAndStrandEdges) {
    const Steel s(SteelFields{.fy = 60000.0, .units = "US", .harden = true});
    const auto S = *moment_curvature::detail::steel_params(s);
    const double exponent_two = 2.0;
    EXPECT_EQ(steel_law(s.eps_y, S.data(), exponent_two), s.Es * s.eps_y);
    EXPECT_EQ(steel_law(-s.esh, S.data(), exponent_two), -60000.0);
    EXPECT_TRUE(kernels_pack_identical(steel_law(-0.0, S.data(), exponent_two), -0.0));
    // Past esu the hardening curve goes on (and falls again), bounded by
    // fu/fy * fy; near esu the bound holds.
    EXPECT_EQ(steel_law(0.5, S.data(), exponent_two), s.stress(0.5));
    EXPECT_EQ(steel_law(s.esu, S.data(), exponent_two), 1.25 * 60000.0);
    auto flat = S;
    flat[3] = 0.0;
    EXPECT_EQ(steel_law(0.05, flat.data(), exponent_two), 60000.0);
    // Equal slots 5 and 6 leave hardening a range of zero length; the law must then stay at the
    // yield stress, with the sign of the strain.
    auto short_ = S;
    short_[6] = short_[5];  // esu = esh
    EXPECT_EQ(steel_law(-0.05, short_.data(), exponent_two), -60000.0);

    const Strand cf(StrandFields{.grade = 354.0, .units = "SI", .material = "cfcc"});
    const auto Pc = *moment_curvature::detail::bar_params(cf, true);
    EXPECT_EQ(Pc[1], 2.0);
    // Past its knee a cfcc cable carries nothing: the stress is zero at once, with the sign of the
    // strain. Only the bit comparison tells 0.0 from -0.0.
    EXPECT_TRUE(kernels_pack_identical(strand(cf.knee * 1.01, Pc[1], Pc[2], Pc[3], Pc[4], Pc[5], Pc[6], Pc[7]), 0.0));
    EXPECT_TRUE(kernels_pack_identical(strand(-cf.knee * 1.01, Pc[1], Pc[2], Pc[3], Pc[4], Pc[5], Pc[6], Pc[7]), -0.0));

    const Strand st(StrandFields{.grade = 270.0, .units = "US"});
    const auto Ps = *moment_curvature::detail::bar_params(st);
    EXPECT_EQ(Ps[0], 1.0);
    EXPECT_EQ(Ps[1], 0.0);
    EXPECT_EQ(strand(st.knee, Ps[1], Ps[2], Ps[3], Ps[4], Ps[5], Ps[6], Ps[7]), st.E_law_ksi * st.knee * st.conv);
    for (double e : {0.009, 0.02, 0.1, 1.0})
        EXPECT_LE(std::fabs(strand(-e, Ps[1], Ps[2], Ps[3], Ps[4], Ps[5], Ps[6], Ps[7])), 270.0 * st.conv);
}

TEST(KernelPackers, RowsAndRefusals) {
    const Steel s(SteelFields{.fy = 60000.0, .units = "US"});
    // Slot 0 tells steel (0.0) from strand (1.0), and the meaning of slot 1 follows from it: fy
    // for steel, but for strands the kind of material, 0.0 for the default one, 1.0 for bar and
    // 2.0 for cfcc.
    const auto P = moment_curvature::detail::bar_params(s);
    ASSERT_TRUE(P);
    EXPECT_EQ((*P)[0], 0.0);
    EXPECT_EQ((*P)[1], 60000.0);
    EXPECT_EQ((*P)[2], 29000000.0);

    const Strand bar(StrandFields{.grade = 160.0, .material = "bar"});
    EXPECT_EQ((*moment_curvature::detail::bar_params(bar))[1], 1.0);
    const Strand cf(StrandFields{.grade = 354.0, .material = "cfcc"});
    EXPECT_FALSE(moment_curvature::detail::bar_params(cf));        // a point-fibre cable keeps its rupture rule
    EXPECT_TRUE(moment_curvature::detail::bar_params(cf, true));   // a sliced cable runs in the kernel
    const Strand other(StrandFields{.grade = 270.0, .material = "wire"});
    EXPECT_FALSE(moment_curvature::detail::bar_params(other));
    EXPECT_FALSE(moment_curvature::detail::steel_params(bar));

    // An empty list succeeds with no rows, which is not the same as the refusal below: there a
    // single strand beside a steel refuses the whole list, with no partial result. The same steel
    // given twice yields two rows, so rows match bars one to one.
    const auto vacant = moment_curvature::detail::steel_params_list({});
    ASSERT_TRUE(vacant);
    EXPECT_TRUE(vacant->empty());
    const std::vector<const BarMaterial*> mix_hash = {&s, &bar};
    EXPECT_FALSE(moment_curvature::detail::steel_params_list(mix_hash));
    const std::vector<const BarMaterial*> two_steels = {&s, &s};
    EXPECT_EQ(moment_curvature::detail::steel_params_list(two_steels)->size(), 2u);
}

TEST(KernelLaws, PowerOverflowIsTheEnginesOverflowError) {
    // 1e200 squared is 1e400, above the largest double of about 1.8e308, so a finite input that
    // overflows throws. An input that is already infinite is passed through as infinity.
    EXPECT_THROW(moment_curvature::detail::kernel_power(1e200, 2.0), OverflowError);
    EXPECT_EQ(moment_curvature::detail::kernel_power(std::numeric_limits<double>::infinity(), 2.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(moment_curvature::detail::kernel_power(3.0, 2.0), 9.0);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
