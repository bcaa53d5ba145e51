// The kernel route's section arrays, root search and printed columns on
// hand-made sections: what each builder holds, when it declines, and the
// edge cases of the root and the column extremum.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/steel_candidates.h"
#include "core/moment_curvature/switches.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

bool sama(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// A 12 x 20 in prestressed section with three strand rows.
FiberSection ps_rect(std::shared_ptr<const BarMaterial> mat) {
    FiberSection sec = rect_section(12.0, 20.0, {{0.459, 3.0, mat}, {0.306, 10.0, mat}, {0.459, 17.0, mat}});
    sec.prestressed = true;
    sec.prestrain = -0.005;
    return sec;
}

TEST(KernelBarArrays, PointBarsTakeTheirShiftsInThePlainLoopsOrder) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    FiberSection sec = ps_rect(test::strand(270.0));
    sec.strand_shift_bar = {0.25};  // shorter than bars: the rest take strand_shift
    sec.strand_shift = -0.5;
    sec.strand_quant = {0.0, 0.125, 1.0};
    settings::ScopedOverride o(_STRAND_PS_IRIS, false);  // strands as point fibres
    const auto s = _nb_set(sec, 100);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mode, 3);
    EXPECT_EQ(s->JENIS, (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(s->DEFF, (std::vector<double>{(3.0 - 0.25) - 0.0, (10.0 - -0.5) - 0.125, (17.0 - -0.5) - 1.0}));
    EXPECT_TRUE(s->IRIS_D.empty());
    EXPECT_EQ(s->AREA[1], 0.306);
    EXPECT_EQ(s->P_bt[0][0], 1.0);
}

TEST(KernelBarArrays, SlicedBarsLieEndToEndInBarOrder) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const FiberSection sec = ps_rect(test::strand(160.0, "bar"));
    const auto s = _nb_set(sec, 100);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->mode, 3);
    const auto iris = _batang_ps_iris_semua(sec, 100);
    std::int64_t mulai = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->JENIS[i], 1);
        EXPECT_EQ(s->MULAI[i], mulai);
        EXPECT_EQ(s->NIRIS[i], static_cast<std::int64_t>((*iris)[i].size()));
        for (std::size_t k = 0; k < (*iris)[i].size(); ++k) {
            EXPECT_EQ(s->IRIS_D[static_cast<std::size_t>(mulai) + k], (*iris)[i][k].first);
            EXPECT_EQ(s->IRIS_A[static_cast<std::size_t>(mulai) + k], (*iris)[i][k].second);
        }
        mulai += s->NIRIS[i];
    }
    // A changed slice count is a new set; the old one stays.
    const auto s2 = _nb_set(sec, 40);
    ASSERT_TRUE(s2);
    EXPECT_NE(s2, s);
    EXPECT_EQ(_nb_set(sec, 100), s);
}

TEST(KernelBarArrays, SectionsTheKernelsDoNotServeRunThePlainLoops) {
    // A cable read as a point fibre keeps its rupture rule.
    FiberSection cfcc = rect_section(12.0, 20.0, {{0.3, 17.0, test::strand(354.0, "cfcc")}});
    EXPECT_FALSE(_nb_set(cfcc, 100));
    // A bar without a material, and a point bar beyond strand_quant: the
    // plain loop reports them.
    FiberSection leer = rect_section(12.0, 20.0, {{0.3, 17.0, nullptr}});
    EXPECT_FALSE(_nb_set(leer, 100));
    EXPECT_THROW(_section_forces(leer, test::concrete(5000.0), 8.0, 1e-4, 100), ValueError);
    FiberSection kurang = rect_section(12.0, 20.0, {{0.3, 3.0, test::steel(60000.0)}, {0.3, 17.0, test::steel(60000.0)}});
    kurang.strand_quant = {0.1};
    EXPECT_FALSE(_nb_set(kurang, 100));
    EXPECT_THROW(_section_forces(kurang, test::concrete(5000.0), 8.0, 1e-4, 100), ValueError);
    // Off switches.
    FiberSection rc = rect_section(12.0, 20.0, {{0.6, 17.0, test::steel(60000.0)}});
    {
        settings::ScopedOverride o(_LUAS_EKSAK, false);
        EXPECT_FALSE(_nb_set(rc, 100));
    }
    settings::ScopedOverride o(_NB_AKTIF, false);
    EXPECT_FALSE(_nb_set(rc, 100));
}

// Tubes of hardening and plain steel, with and without a confined core on
// the general loop: every law variant of the slice kernel.
TEST(KernelSlices, TubesAndCoresAgreeWithThePlainLoop) {
    const Concrete conc = test::concrete(5000.0);
    const auto keras = std::make_shared<const Steel>(SteelFields{.fy = 50000.0, .units = "US", .harden = true});
    const auto lunak = test::steel(36000.0);
    const auto inti = std::make_shared<const Concrete>(
        ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 600.0, .eps_cu = 0.012});
    const WidthFn cincin([](double d) {
        auto tali = [d](double r) {
            const double y = 12.0 - d;
            const double v = r * r - y * y;
            return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
        };
        return tali(12.0) - tali(11.5);
    });
    for (const auto& baja_tabung : {keras, lunak}) {
        for (bool ada_inti : {false, true}) {
            FiberSection sec = circ_section(24.0, {{0.79, 4.0, test::steel(60000.0)}, {0.79, 20.0, test::steel(60000.0)}});
            sec.steel_tubes = {{cincin, baja_tabung}};
            if (ada_inti) {
                sec.confined_conc = inti;
                sec.core_width_of = WidthFn([](double d) {
                    const double y = 12.0 - d;
                    const double v = 9.0 * 9.0 - y * y;
                    return v > 0 ? 2.0 * std::sqrt(v) : 0.0;
                });
            }
            for (double phi : {1e-5, 4e-4, 3e-3})
                for (double c : {-5.0, 3.0, 11.0, 30.0}) {
                    const Gaya a = _section_forces(sec, conc, c, phi, 100);
                    settings::ScopedOverride o(_NB_AKTIF, false);
                    const Gaya b = _section_forces(sec, conc, c, phi, 100);
                    EXPECT_TRUE(sama(a.first, b.first) && sama(a.second, b.second)) << phi << " " << c;
                }
            if (_nb()) {
                const auto set = _nb_set(sec, 100);
                ASSERT_TRUE(set);
                EXPECT_EQ(set->tabung_polos, baja_tabung == lunak);
                EXPECT_EQ(set->A_core != nullptr, ada_inti);
            }
        }
    }
}

TEST(KernelRoot, EqualsThePlainBracketAndBisectionInEveryCase) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    std::vector<FiberSection> secs;
    secs.push_back(rect_section(12.0, 20.0, {{0.6, 3.0, test::steel(60000.0)}, {0.6, 17.0, test::steel(60000.0)}}));
    secs.push_back(ps_rect(test::strand(270.0)));
    secs.push_back(rect_section(12.0, 20.0, {}));
    for (const FiberSection& sec : secs) {
        const double h = sec.h;
        for (double P : {0.0, 150000.0, -20000.0, 1e12, -1e12})
            for (int max_iter : {0, 1, 7, 100})
                for (double phi : {0.0, 2e-5, 4e-4})
                    for (double tol : {toleransi_gaya(P), 0.0}) {
                        const auto k = _nb_akar(sec, conc, P, phi, 100, tol, max_iter, false);
                        ASSERT_TRUE(k);
                        const double lo0 = P >= 0 ? 0.0 : -2.0 * h;
                        const HasilKurung w = _akar_kurung(sec, conc, P, phi, 100, tol, max_iter, false, lo0, 3.0 * h, h);
                        EXPECT_TRUE(sama(k->lo, w.lo) && sama(k->hi, w.hi) && sama(k->c, w.c) && sama(k->M, w.M))
                            << P << " " << max_iter << " " << phi;
                        EXPECT_EQ(k->converged, w.converged);
                        if (max_iter == 0) {
                            EXPECT_EQ(k->M, 0.0);
                            EXPECT_FALSE(k->converged);
                            EXPECT_EQ(k->c, 0.5 * (k->lo + k->hi));
                        }
                    }
    }
}

TEST(KernelColumns, TheExtremumFoldsNearTiesToTheLargerValue) {
    struct Baris {
        double best, v, want;
    } tabel[] = {
        {0.0, 0.0, 0.0},       {0.0, -0.0, 0.0},        {0.0, 5.0, 5.0},         {5.0, -5.0, 5.0},
        {-5.0, 5.0, 5.0},      {-5.0, 5.0004, 5.0004},  {5.0, -5.0004, 5.0},     {5.0, -5.1, -5.1},
        {-5.0, -4.9996, -4.9996}, {5.0, 4.9, 5.0},
    };
    for (const Baris& b : tabel) EXPECT_EQ(_ekstrem_satu(b.best, b.v, _KOL_SERI_REL), b.want) << b.best << " " << b.v;
    // The same fold as the plain column.
    const std::vector<double> v = {1.0, -3.0, 3.0002, -2.0, 0.0, -3.0003};
    double best = 0.0;
    for (double x : v) best = _ekstrem_satu(best, x, _KOL_SERI_REL);
    EXPECT_EQ(best, _ekstrem(v));
}

TEST(KernelColumns, DeclinesWhereThePlainColumnsMustServe) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    const FiberSection rc = rect_section(12.0, 20.0, {{0.6, 17.0, test::steel(60000.0)}});
    const double t = rc.h / _NSLICE_CETAK;
    EXPECT_TRUE(_kolom_nb(rc, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false));
    {
        settings::ScopedOverride o(_KOL_BAJA_IRIS, false);
        EXPECT_FALSE(_kolom_nb(rc, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false));
    }
    {
        settings::ScopedOverride o(_KOL_NB, false);
        EXPECT_FALSE(_kolom_nb(rc, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false));
        EXPECT_FALSE(_nb_baja_kritis(rc, 6.0, 2e-4, 100));
    }
    // Confined concrete whose core is not integrated in rows.
    FiberSection conf = rc;
    conf.confined_conc = std::make_shared<const Concrete>(
        ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 600.0});
    EXPECT_FALSE(_kolom_nb(conf, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false));
    // A cable as a point fibre: the plain columns and strain.
    const FiberSection cfcc = rect_section(12.0, 20.0, {{0.3, 17.0, test::strand(354.0, "cfcc")}});
    EXPECT_FALSE(_kolom_nb(cfcc, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false));
    EXPECT_FALSE(_nb_baja_kritis(cfcc, 6.0, 2e-4, 100));
    // No steel at all: steel column 0.0; the strain stays on the plain path.
    const FiberSection polos = rect_section(12.0, 20.0, {});
    const auto k = _kolom_nb(polos, conc, 6.0, 2e-4, _NSLICE_CETAK, t, false);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->sig_steel, 0.0);
    EXPECT_FALSE(_nb_baja_kritis(polos, 6.0, 2e-4, 100));
    // The whole section in tension: the outermost fibre's stress.
    const auto tarik = _kolom_nb(rc, conc, -40.0, 1e-5, _NSLICE_CETAK, t, true);
    ASSERT_TRUE(tarik);
    EXPECT_EQ(tarik->sig_conc, 0.0);
}

TEST(KernelColumns, KernelAndPlainColumnsAgreeOverDepthsAndCurvatures) {
    if (!_nb()) GTEST_SKIP() << "the kernel route is switched off (FENMARK_NB=0)";
    const Concrete conc = test::concrete(5000.0);
    std::vector<FiberSection> secs;
    secs.push_back(rect_section(12.0, 20.0, {{0.6, 3.0, test::steel(60000.0, "US", true)},
                                             {0.6, 17.0, test::steel(60000.0, "US", true)}}));
    secs.push_back(ps_rect(test::strand(270.0)));
    secs.push_back(ps_rect(test::strand(160.0, "bar")));
    for (const FiberSection& sec : secs)
        for (double c : {-30.0, 0.0, 2.0, 6.5, 10.0, 19.0, 50.0})
            for (double phi : {0.0, 1e-5, 3e-4, 5e-3})
                for (bool nt : {false, true}) {
                    const auto k = _kolom_nb(sec, conc, c, phi, _NSLICE_CETAK, sec.h / _NSLICE_CETAK, nt);
                    ASSERT_TRUE(k);
                    const auto e = _nb_baja_kritis(sec, c, phi, 100);
                    ASSERT_TRUE(e);
                    settings::ScopedOverride o(_NB_AKTIF, false);
                    const KolomTegangan w = _kolom_tegangan(sec, conc, c, phi, 100, nt);
                    EXPECT_TRUE(sama(k->sig_conc, w.sig_conc) && sama(k->sig_conf, w.sig_conf) &&
                                sama(k->sig_steel, w.sig_steel))
                        << c << " " << phi;
                    EXPECT_TRUE(sama(*e, _baja_kritis(sec, c, phi, 100)));
                }
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
