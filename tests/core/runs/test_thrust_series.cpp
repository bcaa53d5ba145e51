#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/runs/thrust_series.h"

namespace kelvara::core::runs {
namespace {

PileHeadLoad beban(double axial) {
    PileHeadLoad l;
    l.axial = axial;
    return l;
}

TEST(DeretThrust, LoadCasesSortedAndMerged) {
    Project p;
    EXPECT_EQ(_deret_thrust_awal(p), std::vector<double>{0.0});
    p.pile_head_loads = {beban(100), beban(50), beban(100), beban(0)};
    EXPECT_EQ(_deret_thrust_awal(p), (std::vector<double>{0.0, 50.0, 100.0}));
    p.pile_head_loads = {beban(100), beban(100 + 5e-8)};
    EXPECT_EQ(_deret_thrust_awal(p), std::vector<double>{100.0});
    p.pile_head_loads = {beban(0.5 + 2e-9), beban(0.5)};
    EXPECT_EQ(_deret_thrust_awal(p), (std::vector<double>{0.5, 0.5 + 2e-9}));
}

TEST(DeretThrust, SpecialAnalysesOnlyWhenEnabled) {
    Project p;
    p.special.buckling_min_thrust = 0.0;
    p.special.buckling_max_thrust = 1000.0;
    p.special.buckling_increments = 5;
    p.special.pushover_axial = 77.0;
    p.special.var_len_axial = 33.0;
    EXPECT_EQ(_deret_thrust_awal(p), std::vector<double>{0.0});
    p.special.buckling_enabled = true;
    EXPECT_EQ(_deret_thrust_awal(p), (std::vector<double>{0.0, 250.0, 500.0, 750.0, 1000.0}));
    for (std::int64_t n : {0, 1}) {
        p.special.buckling_min_thrust = 10.0;
        p.special.buckling_increments = n;
        EXPECT_EQ(_deret_thrust_awal(p), std::vector<double>{10.0});
    }
    p.special.buckling_increments = 2;
    EXPECT_EQ(_deret_thrust_awal(p), (std::vector<double>{10.0, 1000.0}));
    p.special.buckling_enabled = false;
    p.special.pushover_enabled = true;
    p.special.var_len_enabled = true;
    EXPECT_EQ(_deret_thrust_awal(p), (std::vector<double>{33.0, 77.0}));
}

TEST(DeretThrust, LrfdTakesTheCombinationsOnly) {
    Project p;
    p.pile_head_loads = {beban(5.0)};
    const std::vector<Map> komb{Map{{"axial", 180.0}, {"phi_flexure", 0.9}}, Map{{"axial", 240.0}, {"phi_flexure", 0.7}}};
    EXPECT_EQ(_deret_thrust_awal(p, true, &komb), (std::vector<double>{180.0, 200.0, 240.0, 342.8571428571429}));
    const std::vector<Map> satu{Map{{"axial", 50.0}, {"phi_flexure", 1.0}}};
    EXPECT_EQ(_deret_thrust_awal(p, true, &satu), std::vector<double>{50.0});
}

// A curve whose EI is its thrust, so that results show which curves were used.
struct Penghitung {
    std::map<double, int> panggilan;
    std::vector<double> tanpa;  // thrusts without a curve
    PembangunKurva bangun() {
        return [this](double T) -> analysis::FungsiEIPtr {
            ++panggilan[T];
            for (double x : tanpa)
                if (x == T) return nullptr;
            return std::make_shared<const Konst>(T);
        };
    }
    struct Konst final : analysis::FungsiEI {
        explicit Konst(double v) : v(v) {}
        double operator()(double) const override { return v; }
        double v;
    };
};

TEST(EiAntarKurva, PositionsPickAndWeighTheSectionsCurves) {
    const std::vector<double> posisi{0, 100, 200}, deret{10, 20, 30};
    struct Kasus {
        double Px, ei;
    } kasus[] = {{50, 15.0}, {100, 20.0}, {-5, 10.0}, {250, 30.0}};
    for (const auto& k : kasus) {
        Penghitung h;
        const auto f = _ei_antar_kurva_global(h.bangun(), deret, posisi, k.Px);
        EXPECT_DOUBLE_EQ((*f)(0.001), k.ei) << k.Px;
    }
    Penghitung h;
    const auto f = _ei_antar_kurva_global(h.bangun(), deret, posisi, 100.0);
    EXPECT_TRUE(dynamic_cast<const Penghitung::Konst*>(f.get())) << "the curve itself on a position";
    EXPECT_EQ(h.panggilan, (std::map<double, int>{{20.0, 1}}));
}

TEST(EiAntarKurva, MissingCurvesCountAsZero) {
    const std::vector<double> posisi{0, 100, 200}, pendek{10, 20};
    Penghitung h;
    EXPECT_DOUBLE_EQ((*_ei_antar_kurva_global(h.bangun(), pendek, posisi, 150.0))(0.0), 0.5 * 20.0);
    const auto nol = _ei_antar_kurva_global(h.bangun(), pendek, posisi, 250.0);
    EXPECT_TRUE(nol->_ei_nol());
    Penghitung kosong;
    kosong.tanpa = {10.0, 20.0};
    EXPECT_TRUE(_ei_antar_kurva_global(kosong.bangun(), std::vector<double>{10, 20, 30}, posisi, 50.0)->_ei_nol());
}

TEST(EiAntarKurva, OnePositionAsksForCurveZeroOnly) {
    for (double Px : {-10.0, 0.0, 99.0}) {
        Penghitung h;
        const auto f = _ei_antar_kurva_global(h.bangun(), std::vector<double>{7, 8}, std::vector<double>{0.0}, Px);
        EXPECT_DOUBLE_EQ((*f)(0.0), 7.0);
        EXPECT_EQ(h.panggilan, (std::map<double, int>{{7.0, 1}}));
    }
}

}  // namespace
}  // namespace kelvara::core::runs
