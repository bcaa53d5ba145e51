// The kernel route against the plain loops on real sections: every printed
// column of every curve point, every section force and the steel curve
// points must be the same bits with the kernels on and off.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/settings.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/switches.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::moment_curvature {
namespace {

namespace fb = fiber_builders;

struct Kasus {
    const char* nama;
    const char* type;
    const char* units;
    std::vector<std::pair<const char*, Value>> params;
    int mode;  // the kernel set's mode at 100 slices; -1 none (plain only)
};

Section make(const Kasus& k) {
    Section s;
    s.name = "S1";
    s.type_key = k.type;
    s.params = sections::default_params(k.type, k.units);
    for (const auto& [key, v] : k.params) s.params[key] = v;
    return s;
}

const std::vector<Kasus>& kasus() {
    static const std::vector<Kasus> t = {
        {"round RC", "round_concrete", "SI", {{"num_bars", Value(12)}}, 1},
        {"round RC US", "round_concrete", "US", {{"num_bars", Value(10)}}, 1},
        {"round RC offset cage", "round_concrete", "SI", {{"num_bars", Value(8)}, {"offset", Value(0.05)}}, -2},
        {"rect RC", "rect_concrete", "SI", {{"pattern", Value("rect")}, {"n_x", Value(4)}, {"n_y", Value(3)}}, 1},
        {"plain round", "round_concrete", "SI", {}, 0},
        {"round RC confined", "round_concrete", "SI", {{"num_bars", Value(12)}, {"confined", Value(true)}}, 2},
        {"round RC confined US", "round_concrete", "US", {{"num_bars", Value(10)}, {"confined", Value(true)}}, 2},
        {"rect RC confined hardening", "rect_concrete", "SI",
         {{"pattern", Value("rect")}, {"confined", Value(true)}, {"strain_harden", Value(true)}}, 2},
        {"square PS strand", "square_ps", "SI", {}, 3},
        {"round PS void US", "round_ps_void", "US", {}, 3},
        {"octagonal PS bar", "oct_ps", "SI", {{"strand_type", Value("smooth160")}}, 3},
        {"square PS CFCC", "square_ps", "SI", {{"strand_type", Value("cfcc")}}, 3},
        {"cased", "round_casing", "SI", {{"num_bars", Value(8)}}, -2},
        {"cased plain", "round_casing", "US", {}, 0},
        {"cased core", "round_casing_core", "SI", {}, -2},
    };
    return t;
}

bool sama(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void cek_titik(const MPhiPoint& a, const MPhiPoint& b, const std::string& apa) {
    EXPECT_TRUE(sama(a.phi, b.phi)) << apa;
    EXPECT_TRUE(sama(a.M, b.M)) << apa << " M " << a.M << " " << b.M;
    EXPECT_TRUE(sama(a.EI, b.EI)) << apa;
    EXPECT_TRUE(sama(a.c, b.c)) << apa << " c " << a.c << " " << b.c;
    EXPECT_TRUE(sama(a.eps_comp, b.eps_comp)) << apa;
    EXPECT_TRUE(sama(a.eps_tens, b.eps_tens)) << apa;
    EXPECT_EQ(a.converged, b.converged) << apa;
    EXPECT_TRUE(sama(a.eps_steel, b.eps_steel)) << apa;
    EXPECT_TRUE(sama(a.sig_conc, b.sig_conc)) << apa;
    EXPECT_TRUE(sama(a.sig_conf, b.sig_conf)) << apa;
    EXPECT_TRUE(sama(a.sig_steel, b.sig_steel)) << apa << " sig_steel " << a.sig_steel << " " << b.sig_steel;
    EXPECT_EQ(a.cracked, b.cracked) << apa;
}

// A fresh model, so that nothing one route computed reaches the other.
fb::FiberModel model(const Kasus& k) {
    auto m = fb::_section_to_fiber_inti(make(k), k.units);
    if (!m) throw std::runtime_error(std::string("no model for ") + k.nama);
    return *m;
}

double luas_beton(const FiberSection& sec) {
    double A = 0.0;
    for (double a : _luas_iris(sec, 100)->beton) A += a;
    return A;
}

struct Hasil {
    KurvaMPhi kurva;
    unsigned long long evaluasi;
};

Hasil kurva_dan_evaluasi(const Kasus& k, double frac, bool nb) {
    settings::ScopedOverride o(_NB_AKTIF, nb);
    const fb::FiberModel m = model(k);
    const double P = frac * m.conc->fc * luas_beton(*m.sec);
    const unsigned long long n0 = jumlah_evaluasi_gaya();
    KurvaMPhi hasil = mphi_curve(*m.sec, *m.conc, {.P = P});
    return {std::move(hasil), jumlah_evaluasi_gaya() - n0};
}

KurvaMPhi kurva(const Kasus& k, double frac, bool nb) { return kurva_dan_evaluasi(k, frac, nb).kurva; }

TEST(KernelIdentity, EveryPrintedColumnOfEveryCurvePointIsTheSameBits) {
    for (const Kasus& k : kasus()) {
        for (double frac : {0.0, 0.1, 0.3, -0.02}) {
            const std::string apa = std::string(k.nama) + " P/fcAg=" + std::to_string(frac);
            const Hasil a = kurva_dan_evaluasi(k, frac, true);
            const Hasil b = kurva_dan_evaluasi(k, frac, false);
            const KurvaMPhi& on = a.kurva;
            const KurvaMPhi& off = b.kurva;
            ASSERT_EQ(on.pts.size(), off.pts.size()) << apa;
            EXPECT_TRUE(sama(on.nominal_M, off.nominal_M)) << apa;
            for (std::size_t i = 0; i < on.pts.size(); ++i)
                cek_titik(on.pts[i], off.pts[i], apa + " point " + std::to_string(i));
            // The benchmarks' evaluation count does not depend on the route.
            EXPECT_EQ(a.evaluasi, b.evaluasi) << apa;
        }
    }
}

// The other integrations the switches select: confined cores on the
// general loop, bars and strands as point fibres.
TEST(KernelIdentity, CurvesAgreeUnderTheSwitchesThatChangeTheIntegration) {
    struct Varian {
        settings::Switch<bool>* sw;
        const char* kasus;
    } varian[] = {
        {&_ROUND_CONFINED_IRIS, "round RC confined"},
        {&_RECT_CONFINED_IRIS, "rect RC confined hardening"},
        {&_REBAR_IRIS, "round RC"},
        {&_STRAND_PS_IRIS, "square PS strand"},
        {&_BATANG_PS_IRIS, "octagonal PS bar"},
    };
    for (const Varian& v : varian) {
        settings::ScopedOverride off_switch(*v.sw, false);
        for (const Kasus& k : kasus()) {
            if (std::string(k.nama) != v.kasus) continue;
            for (double frac : {0.0, 0.2}) {
                const std::string apa = std::string(k.nama) + " without " + v.sw->name() + " " + std::to_string(frac);
                const KurvaMPhi on = kurva(k, frac, true);
                const KurvaMPhi off = kurva(k, frac, false);
                ASSERT_EQ(on.pts.size(), off.pts.size()) << apa;
                EXPECT_TRUE(sama(on.nominal_M, off.nominal_M)) << apa;
                for (std::size_t i = 0; i < on.pts.size(); ++i)
                    cek_titik(on.pts[i], off.pts[i], apa + " point " + std::to_string(i));
            }
        }
    }
}

TEST(KernelIdentity, TheKernelRouteServesTheSectionsItShould) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    for (const Kasus& k : kasus()) {
        const fb::FiberModel m = model(k);
        const auto s = _nb_set(*m.sec, 100);
        if (k.mode == -2) continue;  // whichever route the core takes
        if (k.mode < 0) {
            EXPECT_FALSE(s) << k.nama;
            continue;
        }
        ASSERT_TRUE(s) << k.nama;
        EXPECT_EQ(s->mode, k.mode) << k.nama;
    }
}

TEST(KernelIdentity, SectionForcesAgreeOverDepthsCurvaturesAndTensionFlags) {
    for (const Kasus& k : kasus()) {
        const fb::FiberModel on = model(k);
        const fb::FiberModel off = model(k);
        const double h = on.sec->h;
        for (int nslices : {7, 100}) {
            for (double phi : {0.0, 1e-4 / h, 2e-3 / h, 0.03 / h, -1e-3 / h}) {
                for (double cf : {-1.5, -0.01, 0.0, 0.05, 0.37, 0.5, 0.93, 1.0, 2.7}) {
                    for (bool nt : {false, true}) {
                        Gaya a, b;
                        {
                            settings::ScopedOverride o(_NB_AKTIF, true);
                            a = _section_forces(*on.sec, *on.conc, cf * h, phi, nslices, nt);
                        }
                        {
                            settings::ScopedOverride o(_NB_AKTIF, false);
                            b = _section_forces(*off.sec, *off.conc, cf * h, phi, nslices, nt);
                        }
                        const std::string apa = std::string(k.nama) + " n=" + std::to_string(nslices) +
                                                " phi=" + std::to_string(phi) + " c/h=" + std::to_string(cf);
                        EXPECT_TRUE(sama(a.first, b.first)) << apa << " " << a.first << " " << b.first;
                        EXPECT_TRUE(sama(a.second, b.second)) << apa << " " << a.second << " " << b.second;
                    }
                }
            }
        }
    }
}

TEST(KernelIdentity, TheSpreadBarAndConfinedRoutinesCalledDirectlyAgree) {
    for (const Kasus& k : kasus()) {
        if (k.mode != 1 && k.mode != 2) continue;
        const fb::FiberModel on = model(k);
        const fb::FiberModel off = model(k);
        const auto routine = k.mode == 1 ? &_manual_bar_forces : &_rect_confined_forces;
        const double h = on.sec->h;
        for (double phi : {3e-4 / h, 0.01 / h})
            for (double cf : {0.1, 0.45, 0.8}) {
                Gaya a, b;
                {
                    settings::ScopedOverride o(_NB_AKTIF, true);
                    a = routine(*on.sec, *on.conc, cf * h, phi, 100, false);
                }
                {
                    settings::ScopedOverride o(_NB_AKTIF, false);
                    b = routine(*off.sec, *off.conc, cf * h, phi, 100, false);
                }
                EXPECT_TRUE(sama(a.first, b.first) && sama(a.second, b.second)) << k.nama << " " << cf;
            }
    }
}

TEST(KernelIdentity, SteelTubeCurvePointsAreTheSameBits) {
    for (const char* units : {"SI", "US"}) {
        Section s;
        s.name = "P1";
        s.type_key = "steel_pipe";
        s.params = sections::default_params("steel_pipe", units);
        for (double P : {0.0, 500.0}) {
            std::optional<steel_fiber::TitikBaja> on, off;
            {
                settings::ScopedOverride o(_NB_AKTIF, true);
                on = steel_fiber::_steel_mphi_pts(s, units, P);
            }
            {
                settings::ScopedOverride o(_NB_AKTIF, false);
                off = steel_fiber::_steel_mphi_pts(s, units, P);
            }
            ASSERT_TRUE(on && off) << units;
            ASSERT_EQ(on->pts.size(), off->pts.size());
            for (std::size_t i = 0; i < on->pts.size(); ++i)
                cek_titik(on->pts[i], off->pts[i], std::string("steel pipe ") + units + " " + std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
