#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/moment_curvature/outlines.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "helpers.h"

namespace kelvara::core::moment_curvature {
namespace {

using V = std::vector<double>;

// --- Spread bars and strands -------------------------------------------------------

TEST(BarSlices, WhenOrdinaryBarsAreSpread) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 20.0, {{1.0, 5.0, st}, {1.0, 15.0, st}});
    EXPECT_FALSE(_bar_iris_active(s));
    s.manual_bar_iris = true;
    EXPECT_FALSE(_bar_iris_active(s)) << "no single-bar areas";
    s.bar_single_areas = {0.5, 0.5};
    EXPECT_TRUE(_bar_iris_active(s));
    {
        settings::ScopedOverride off(_MANUAL_BAR_IRIS, false);
        EXPECT_FALSE(_bar_iris_active(s));
        s.rebar_iris = true;
        EXPECT_TRUE(_bar_iris_active(s));
    }
    s.bar_single_areas = {0.5};
    EXPECT_FALSE(_bar_iris_active(s));
    FiberSection none = rect_section(10.0, 20.0, {});
    none.manual_bar_iris = true;
    EXPECT_FALSE(_bar_iris_active(none));
}

TEST(BarSlices, WhichPrestressedEntriesAreSpread) {
    FiberSection s = rect_section(10.0, 20.0, {});
    const auto st = test::steel(60000.0);
    const auto strand = test::strand(270.0);
    const auto bar = test::strand(150.0, "bar");
    const auto cfcc = test::strand(354.0, "cfcc");
    EXPECT_FALSE(_iris_ps(s, *strand));
    s.prestressed = true;
    EXPECT_TRUE(_iris_ps(s, *strand));
    EXPECT_TRUE(_iris_ps(s, *bar));
    EXPECT_TRUE(_iris_ps(s, *cfcc));
    EXPECT_FALSE(_iris_ps(s, *st));
    settings::ScopedOverride off(_CFCC_PS_IRIS, false);
    EXPECT_FALSE(_iris_ps(s, *cfcc));
    EXPECT_TRUE(_iris_ps(s, *bar));
}

TEST(BarSlices, SliceListsOfPrestressedEntries) {
    const auto strand = test::strand(270.0);
    FiberSection s = rect_section(10.0, 10.0, {{0.5, 2.0, strand}, {0.5, 5.0, strand}, {0.2, 8.05, strand},
                                               {0.3, -5.0, strand}, {0.0, 5.0, strand}});
    s.strand_shift_bar = {0.5};
    s.strand_shift = 0.05;
    // Entry 2 first: its own list, on the very first call.
    const SliceList e2 = _batang_ps_iris(s, 2, 100);
    const double r2 = std::sqrt(0.2 / std::numbers::pi);
    const V bands = _luas_lingkaran_pita(8.0, r2, 10.0, 100);
    SliceList expected;
    for (std::size_t j = 0; j < bands.size(); ++j)
        if (bands[j] > 0.0) expected.emplace_back((j + 0.5) * 0.1, bands[j]);
    EXPECT_EQ(e2, expected);
    const SliceList e0 = _batang_ps_iris(s, 0, 100);  // shifted by its own entry
    EXPECT_NEAR(e0.front().first + e0.back().first, 2.0 * 1.5, 1e-12);
    EXPECT_TRUE(_batang_ps_iris(s, 3, 100).empty());  // above the section
    EXPECT_TRUE(_batang_ps_iris(s, 4, 100).empty());  // no area
    EXPECT_EQ(s._cache_batang_ps_iris(false)->size(), 1u);
    EXPECT_NE(_batang_ps_iris(s, 2, 50), e2);
    EXPECT_EQ(s._cache_batang_ps_iris(false)->size(), 2u);
}

TEST(BarSlices, ExtremeSlicesOfAStrandCircle) {
    FiberSection s = rect_section(10.0, 10.0, {});
    // Inside one 1/100 slice: that slice's centre twice.
    auto [a, b] = _strand_iris_extreme_depths(s, 1e-4, 5.05);
    EXPECT_DOUBLE_EQ(a, 5.05);
    EXPECT_EQ(a, b);
    // Reaching above depth 0: a negative top.
    std::tie(a, b) = _strand_iris_extreme_depths(s, 0.5, 0.1);
    EXPECT_LT(a, 0.0);
    EXPECT_GT(b, 0.1);
    // No area: the stored depth twice, unshifted.
    s.strand_shift = 0.3;
    std::tie(a, b) = _strand_iris_extreme_depths(s, 0.0, 4.0);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 4.0);
    // The circle is cut about the shifted depth unless the point flag is set.
    std::tie(a, b) = _strand_iris_extreme_depths(s, 1e-4, 5.05);
    EXPECT_NEAR(a, 4.75, 1e-12);
    s._cfcc_iris_pusat_cetak = true;
    std::tie(a, b) = _strand_iris_extreme_depths(s, 1e-4, 5.05);
    EXPECT_NEAR(a, 5.05, 1e-12);
    // Compare with the scan over every slice of the circle.
    const double r = std::sqrt(0.3 / std::numbers::pi);
    std::tie(a, b) = _strand_iris_extreme_depths(s, 0.3, 3.0);
    EXPECT_DOUBLE_EQ(a, (std::floor((3.0 - r) / 0.1) + 0.5) * 0.1);
    EXPECT_DOUBLE_EQ(b, (std::floor((3.0 + r) / 0.1) + 0.5) * 0.1);
}

// --- Confined core -------------------------------------------------------------------

FiberSection rect_confined(int units_si, bool full) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(18.0, 25.0, {});
    s.rect_confined_iris = std::pair{18.0, 2.5};
    s.rect_confined_iris_si = units_si;
    s.rect_confined_full_residual = full;
    s.confined_conc = std::make_shared<const Concrete>(
        Concrete(ConcreteFields{.fc = 5000.0, .units = "US", .confined = true, .fl = 500.0}));
    return s;
}

TEST(ConfinedSlices, ResidualStripOfTheRectangularCore) {
    struct Case {
        int n;
        bool si;
        bool full;
        int slice;  // -1: no residual
        double core;
        double cover;
    };
    for (const Case& k : {Case{100, false, false, -1, 0, 0}, Case{100, true, false, 89, 68.25, -63.75},
                          Case{100, true, true, -1, 0, 0},
                          Case{96, false, false, 86, 66.35416666666663, -61.66666666666663},
                          Case{96, true, false, 86, 66.35416666666663, -61.66666666666663},
                          Case{96, true, true, 86, 66.35416666666663, -61.66666666666663}}) {
        const FiberSection s = rect_confined(k.si, k.full);
        const auto tab = _rect_confined_areas(s, k.n);
        ASSERT_EQ(tab->rows.size(), static_cast<std::size_t>(k.n));
        const double t = 25.0 / k.n;
        for (int j = 0; j < k.n; ++j) {
            const ConfinedRow& r = tab->rows[j];
            const double lo = j * t, hi = (j + 1) * t;
            const double inside = std::max(0.0, std::min(hi, 22.5) - std::max(lo, 2.5));
            if (j == k.slice) {
                EXPECT_EQ(r.core, k.core) << k.n;
                EXPECT_EQ(r.cover, k.cover) << k.n;
            } else {
                EXPECT_EQ(r.core, 13.0 * inside) << k.n << " slice " << j;
            }
            EXPECT_EQ(r.d, (j + 0.5) * t);
            EXPECT_EQ(r.arm, 12.5 - r.d);
        }
    }
}

TEST(ConfinedSlices, RoundCoreZeroesTheSliceCutByItsLowerEdge) {
    auto round = [](double dia, double cover) {
        FiberSection s = circ_section(dia, {});
        s.round_confined_iris = cover;
        s.confined_conc = std::make_shared<const Concrete>(test::concrete(4000.0));
        return s;
    };
    const FiberSection a = round(24.0, 3.0);
    const auto [gross, core] = _round_confined_core(a, 100);
    EXPECT_EQ(core[87], 0.0);
    EXPECT_GT(core[12], 0.0);
    EXPECT_GT(core[86], 0.0);
    EXPECT_EQ(gross, _luas_iris(a, 100)->beton);
    const auto tab = _rect_confined_areas(a, 100);
    EXPECT_EQ(tab->rows[87].core, 0.0);
    EXPECT_EQ(tab->rows[87].cover, gross[87]);
    const FiberSection b = round(25.0, 2.5);
    const auto [g2, c2] = _round_confined_core(b, 100);
    EXPECT_GT(c2[89], 0.0);
    EXPECT_EQ(c2[90], 0.0);
}

TEST(ConfinedSlices, BarGroupsByMaterialIdentity) {
    const auto st = test::steel(60000.0);
    const auto twin = test::steel(60000.0);  // equal values, another object
    FiberSection s = rect_confined(false, false);
    s.bars = {{2.0, 5.0, st}, {2.0, 20.0, st}, {1.0, 12.0, twin}, {0.0, 12.0, test::steel(1.0)}};
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0};
    s.bar_shift = {0.2};
    const auto tab = _rect_confined_areas(s, 100);
    ASSERT_EQ(tab->groups.size(), 2u);
    EXPECT_EQ(tab->groups[0].mat, st);
    EXPECT_EQ(tab->groups[1].mat, twin);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    const V a = _luas_lingkaran_pita(4.8, r, 25.0, 100);
    const V b = _luas_lingkaran_pita(20.0, r, 25.0, 100);
    for (std::size_t j = 0; j < 100; ++j) {
        double expect = 0.0;
        expect += a[j] * 2.0;
        expect += b[j] * 2.0;
        EXPECT_EQ(tab->groups[0].total[j], expect) << j;
    }
    for (const ConfinedRow& row : tab->rows)
        for (const auto& [area, mat] : row.bars) EXPECT_GT(area, 0.0);
    // Another slice count is another entry; the same count the same table.
    EXPECT_EQ(_rect_confined_areas(s, 100), tab);
    EXPECT_NE(_rect_confined_areas(s, 50), tab);
    // Single-bar areas of another length: every group one circle of its full area.
    FiberSection full = rect_confined(false, false);
    full.bars = {{2.0, 5.0, st}};
    full.bar_single_areas = {1.0, 1.0};
    const V whole = _luas_lingkaran_pita(5.0, std::sqrt(2.0 / std::numbers::pi), 25.0, 100);
    EXPECT_EQ(_rect_confined_areas(full, 100)->groups[0].total, whole);
}

TEST(ConfinedSlices, PathChoice) {
    FiberSection s = rect_section(1.0, 1.0, {});
    EXPECT_FALSE(_confined_iris_aktif(s));
    s.round_confined_iris = 0.1;
    EXPECT_TRUE(_confined_iris_aktif(s));
    settings::ScopedOverride off(_ROUND_CONFINED_IRIS, false);
    EXPECT_FALSE(_confined_iris_aktif(s));
    EXPECT_THROW(_rect_confined_areas(s, 0), ValueError);
}

// --- Manual bar layouts -------------------------------------------------------------

TEST(ManualBars, GroupsAndTheBarFreeCopy) {
    const auto st = test::steel(60000.0);
    const auto twin = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 10.0, {{3.0, 2.0, st}, {2.0, 8.0, st}, {1.0, 5.0, twin},
                                               {-1.0, 5.0, st}, {1.0, 6.0, st}});
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0};  // the last entry has none: left out
    s.manual_bar_iris = true;
    s.prestrain = 0.0;
    const auto mb = _manual_bar_areas(s, 100);
    ASSERT_EQ(mb->groups.size(), 2u);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    const V a = _luas_lingkaran_pita(2.0, r, 10.0, 100);
    const V b = _luas_lingkaran_pita(8.0, r, 10.0, 100);
    for (std::size_t j = 0; j < 100; ++j) EXPECT_EQ(mb->groups[0].total[j], (0.0 + a[j] * 3.0) + b[j] * 2.0);
    EXPECT_EQ(mb->groups[1].mat, twin);
    const FiberSection& copy = *mb->salinan;
    EXPECT_TRUE(copy.bars.empty());
    EXPECT_TRUE(copy.bar_single_areas.empty());
    EXPECT_FALSE(copy.manual_bar_iris);
    EXPECT_EQ(copy.h, 10.0);
    EXPECT_EQ(_manual_bar_areas(s, 100), mb);
}

TEST(ManualBars, PointEntriesAndShifts) {
    const auto st = test::steel(60000.0);
    FiberSection s = rect_section(10.0, 10.0, {{2.0, 5.05, st}, {1.0, 12.0, st}, {1.0, -3.0, st}, {1.0, 5.0, st},
                                               {1.0, 5.0, st}});
    s.bar_single_areas = {1.0, 1.0, 1.0, 1.0, 1.0};
    s.bar_titik = {0, 1, 2};
    s.bar_shift = {0.0, 0.0, 0.0, 0.3, -0.1};
    s.manual_bar_iris = true;
    auto groups_of = [&](std::size_t keep) {
        FiberSectionFields f = s.fields();
        f.bars = {s.bars[keep]};
        f.bar_single_areas = {1.0};
        f.bar_titik.clear();
        f.bar_shift.clear();
        if (keep < 3) f.bar_titik = {0};
        f.bar_shift = {s.bar_shift[keep]};
        return _manual_bar_areas(FiberSection(f), 100)->groups[0].total;
    };
    V p = groups_of(0);
    EXPECT_EQ(p[50], 2.0);  // the whole group in the slice holding its depth
    EXPECT_EQ(jumlah_eksak(p), 2.0);
    EXPECT_EQ(groups_of(1)[99], 1.0);
    EXPECT_EQ(groups_of(2)[0], 1.0);
    const double r = std::sqrt(1.0 / std::numbers::pi);
    EXPECT_EQ(groups_of(3), _luas_lingkaran_pita(4.7, r, 10.0, 100));
    // A negative shift moves the circle down and puts the rest in the slice
    // of the nominal bottom, nothing below.
    const V down = groups_of(4);
    const V circle = _luas_lingkaran_pita(5.1, r, 10.0, 100);
    const auto jl = static_cast<std::size_t>(std::trunc(((5.0 - 0.1) + r) / 0.1));
    for (std::size_t j = 0; j < jl; ++j) EXPECT_EQ(down[j], circle[j]);
    EXPECT_EQ(down[jl], 1.0 - jumlah_neumaier(std::span<const double>(circle.data(), jl)));
    for (std::size_t j = jl + 1; j < 100; ++j) EXPECT_EQ(down[j], 0.0);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
