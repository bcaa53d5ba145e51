// Multiplier, tip-table and solution-option rules, and the last rule groups
// of the soil check (moment-curvature, soil movement, output depths, profile).
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/model_check/soil_check_test_util.h"

namespace kelvara::core::model_check {
namespace {

using uji::kode;
using uji::lapis;
using uji::tanah;

using Kode = std::vector<std::string>;

// A sound project: a 10 m pile fully in soft clay.
Project baik() {
    Project p = uji::proyek(10.0);
    lapis(p, 12.0, tanah("soft_clay", {{"cu", 20}}));
    return p;
}

TEST(OptionRules, SoundProjectHasNoFinding) { EXPECT_EQ(kode(baik()), Kode{}); }

TEST(OptionRules, PyModifiers) {
    Project p = baik();
    p.pile_head_above_ground = 1.0;
    p.layers[0].thickness = 12.0;
    p.py_modifiers = {PyModifier{0.999, -0.5, 0.0}, PyModifier{2.0, -1.0, 1.0}};
    EXPECT_EQ(kode(p), Kode{});  // switched off
    p.options.use_py_modifiers = true;
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), (Kode{"PYMULT-ABOVE-GROUND", "PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(t[0].pesan(), "The first p-multiplier point lies above the ground surface.");
    EXPECT_EQ(t[1].pesan(), "p-y modification factors, row 1: the p-multiplier (-0.5) is not valid.");
    EXPECT_EQ(t[1].saran(), "Enter a p-multiplier of zero or more.");
    EXPECT_EQ(t[2].pesan(), "p-y modification factors, row 1: the y-multiplier (0) is not valid.");
    EXPECT_EQ(t[2].saran(), "Enter a y-multiplier greater than zero (1.0 = unchanged).");

    p.py_modifiers = {PyModifier{0.9999999995, 1.0, 1.0}, PyModifier{2, 1.0, 1.0}, PyModifier{3, 0.0, 1.0},
                      PyModifier{4, -2.0, 1.0}};
    p.py_modifiers[0].y_mult = std::numeric_limits<double>::quiet_NaN();
    const auto u = uji::periksa(p);
    ASSERT_EQ(kode(u), (Kode{"PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(u[0].pesan(), "p-y modification factors, row 4: the p-multiplier (-2) is not valid.");
    EXPECT_EQ(u[1].pesan(), "p-y modification factors, row 1: the y-multiplier (nan) is not valid.");
}

TEST(OptionRules, PyModifierSmallestDepthAndUnusableFactors) {
    Project p = baik();
    p.options.use_py_modifiers = true;
    p.pile_head_above_ground = 1.5;
    p.layers[0].thickness = 12.0;
    p.py_modifiers = {PyModifier{3.0, 1.0, 1.0}, PyModifier{1.0, 1.0, 1.0}, PyModifier{2.0, 1.0, 1.0}};
    EXPECT_EQ(kode(p), Kode{"PYMULT-ABOVE-GROUND"});  // the smallest depth counts, not the first row
    p.py_modifiers[1].depth = 1.5;
    EXPECT_EQ(kode(p), Kode{});
    const double inf = std::numeric_limits<double>::infinity();
    p.py_modifiers = {PyModifier{2.0, 0.0, 1.0}, PyModifier{3.0, inf, -inf}, PyModifier{4.0, -1.0, 0.0}};
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), (Kode{"PYMULT-P", "PYMULT-Y"}));
    EXPECT_EQ(t[0].pesan(), "p-y modification factors, row 2: the p-multiplier (inf) is not valid.");
    EXPECT_EQ(t[1].pesan(), "p-y modification factors, row 2: the y-multiplier (-inf) is not valid.");
}

TEST(OptionRules, TipTables) {
    struct Kasus {
        std::vector<double> x;
        bool salah;
    };
    const std::vector<Kasus> kasus = {
        {{0, 0.1, 0.2}, false}, {{0, 0.2, 0.2}, true}, {{0.001, 0.1}, true}, {{1e-13, 0.1}, false}, {{}, false}};
    for (const auto& c : kasus) {
        Project p = baik();
        for (double x : c.x) {
            p.tip_shear_curve.push_back(CurvePoint{x, 1.0});
            p.tip_moment_curve.push_back(CurvePoint{x, 1.0});
        }
        const Kode harap = c.salah ? Kode{"TIP-SHEAR-TABLE", "TIP-MOMENT-TABLE"} : Kode{};
        EXPECT_EQ(kode(p), harap) << c.x.size();
    }
    Project p = baik();
    p.tip_moment_curve = {CurvePoint{0.5, 1.0}};
    EXPECT_EQ(uji::satu(p, "TIP-MOMENT-TABLE").pesan(),
              "Pile-tip moment resistance table: the first rotation must be zero and the rotations must increase "
              "from row to row.");
}

struct KasusOpsi {
    const char* nama;
    void (*ubah)(Project&);
    Kode harap;
    const char* pesan;  // of the first finding, or null
};

TEST(OptionRules, SolutionOptions) {
    const std::vector<KasusOpsi> kasus = {
        {"29 iterations", [](Project& p) { p.options.max_iterations = 29; }, {"ITER-RANGE"},
         "The iteration limit (29) must be between 30 and 1000."},
        {"1001 iterations", [](Project& p) { p.options.max_iterations = 1001; }, {"ITER-RANGE"}, nullptr},
        {"0 iterations", [](Project& p) { p.options.max_iterations = 0; }, {"ITER-RANGE"}, nullptr},
        {"30 and 1000", [](Project& p) { p.options.max_iterations = 1000; }, {}, nullptr},
        {"39 increments", [](Project& p) { p.options.n_increments = 39; }, {"INCR-MIN"},
         "The pile is divided into 39 increments; at least 40 are required."},
        {"1 increment", [](Project& p) { p.options.n_increments = 1; }, {"INCR-MIN"},
         "The pile is divided into 1 increment; at least 40 are required."},
        {"501 increments", [](Project& p) { p.options.n_increments = 501; }, {"INCR-MAX"},
         "The pile is divided into 501 increments; at most 500 are allowed."},
        {"10^9 increments", [](Project& p) { p.options.n_increments = 1000000000; }, {"INCR-MAX"},
         "The pile is divided into more than 10^9 increments; at most 500 are allowed."},
        {"zero deflection limit", [](Project& p) { p.options.deflection_limit = 0.0; }, {"DEFL-ZERO"},
         "The deflection limit must be greater than zero."},
        {"negative deflection limit", [](Project& p) { p.options.deflection_limit = -1.0; }, {"DEFL-ZERO"}, nullptr},
        {"SI tolerance", [](Project& p) { p.options.convergence_tol = 0.003; }, {"TOL-MAX"},
         "The convergence tolerance is too large (the maximum is 2.54E-3 m)."},
        {"SI tolerance at the limit", [](Project& p) { p.options.convergence_tol = 0.00254; }, {}, nullptr},
        {"zero tolerance", [](Project& p) { p.options.convergence_tol = 0.0; }, {}, nullptr},
        {"US tolerance in lower case units",
         [](Project& p) {
             p.options.units = "us";
             p.options.convergence_tol = 0.2;
             p.soils[0].gamma_unsat = 0.07;
             p.soils[0].params.set("cu", 5);  // psi
         },
         {"TOL-MAX"}, "The convergence tolerance is too large (the maximum is 0.1 in)."},
        {"cyclic with 1 cycle",
         [](Project& p) {
             p.options.loading_type = "Cyclic";
             p.options.n_cycles = 1;
         },
         {"CYCLES-RANGE"}, "Cyclic loading with 1 cycle: the number of cycles must be between 2 and 5000."},
        {"cyclic with 5001 cycles",
         [](Project& p) {
             p.options.loading_type = "cyclic";
             p.options.n_cycles = 5001;
         },
         {"CYCLES-RANGE"}, "Cyclic loading with 5001 cycles: the number of cycles must be between 2 and 5000."},
        {"cyclic with 2 cycles",
         [](Project& p) {
             p.options.loading_type = "cyclic";
             p.options.n_cycles = 2;
         },
         {}, nullptr},
        {"static with 1 cycle", [](Project& p) { p.options.n_cycles = 1; }, {}, nullptr},
    };
    for (const auto& c : kasus) {
        SCOPED_TRACE(c.nama);
        Project p = baik();
        c.ubah(p);
        const auto t = uji::periksa(p);
        EXPECT_EQ(kode(t), c.harap);
        if (c.pesan && !t.empty()) {
            EXPECT_EQ(t[0].pesan(), c.pesan);
        }
    }
}

TEST(OptionRules, OnlyExactSIIsSIExceptForTheToleranceLimit) {
    Project p = baik();
    p.options.units = "si";
    p.options.convergence_tol = 0.003;
    p.soils[0].gamma_unsat = 0.07;
    p.soils[0].params.set("cu", 9.0);  // above 1,250 psf, far below the SI limit
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), (Kode{"SOFT-CU-HIGH", "TOL-MAX"}));
    EXPECT_EQ(t[0].pesan(), "The undrained shear strength of a soft clay layer is above the usual range (1,250 psf).");
    EXPECT_EQ(t[1].pesan(), "The convergence tolerance is too large (the maximum is 2.54E-3 m).");
}

TEST(OptionRules, WeakRockStrainFactorOfUsedMaterialsOnce) {
    Project p = uji::proyek(10.0);
    p.soils.push_back(tanah("weak_rock", {{"qu", 1000}, {"krm", 0.02}}));  // used by no layer
    lapis(p, 5.0, tanah("weak_rock", {{"qu", 1000}, {"krm", 0.01}}));
    lapis(p, 5.0, tanah("weak_rock", {{"qu", 1000}, {"krm", "abc"}}));
    EXPECT_EQ(kode(p), Kode{});
    lapis(p, 1.0, tanah("weak_rock", {{"qu", 1000}, {"krm", 0}}));
    lapis(p, 1.0, tanah("weak_rock", {{"qu", 1000}, {"krm", 0.05}}));
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), Kode{"KRM-RANGE"});
    EXPECT_EQ(t[0].pesan(), "Weak rock k_rm = 0 is outside the accepted range (above 0 and up to 0.01).");
    EXPECT_EQ(t[0].saran(), "Use a k_rm between 0.00005 and 0.0005.");
}

// A stand-in for the moment-curvature engine: every section is nonlinear
// and its curve has `titik` points peaking at a strain of 0.002.
class MesinUji : public LayananMphi {
public:
    explicit MesinUji(std::int64_t titik) : titik_(titik) {}
    mutable int dipanggil = 0;
    bool is_nonlinear_section(const Section&) const override { return ++dipanggil, true; }
    std::shared_ptr<const ModelSerat> section_to_fiber(const Section&, std::string_view) const override {
        return std::make_shared<ModelSerat>();
    }
    bool _ps_tanpa_kapasitas(const ModelSerat&) const override { return false; }
    std::string _kunci_mphi(const Section& sec, std::string_view, double P, std::string_view) const override {
        return "soil-check-test|" + sec.name + "|" + std::to_string(titik_) + "|" + std::to_string(P);
    }
    std::vector<TitikKurva> mphi_titik_beton(const Section&, std::string_view, double, const ModelSerat&) const override {
        std::vector<TitikKurva> t;
        for (std::int64_t i = 0; i < titik_; ++i) t.push_back({i == 10 ? 100.0 : 1.0, i == 10 ? 0.002 : 0.001});
        return t;
    }
    std::optional<double> kapasitas_tekan_nominal(const Project&) const override { return std::nullopt; }
    bool batal() const override { return false; }

private:
    std::int64_t titik_;
};

TEST(TailRules, MomentCurvatureDiagnosticsOnlyOutsideQuickMode) {
    Project p = baik();
    Section s;
    s.name = "Pile A";
    s.type_key = "round_concrete";
    p.sections.push_back(s);
    p.pile_head_loads.push_back(PileHeadLoad{});
    p.pile_head_loads.back().axial = 250.0;
    const MesinUji mesin(150);
    EXPECT_TRUE(_periksa_tanah(p, p.options, true, {}, mesin).empty());
    EXPECT_EQ(mesin.dipanggil, 0);
    const auto t = _periksa_tanah(p, p.options, false, {}, mesin);
    ASSERT_EQ(kode(t), (Kode{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    EXPECT_EQ(t[0].level(), "warning");
    EXPECT_EQ(t[0].pesan(), "The moment capacity of a nonlinear section is reached at a concrete compressive strain "
                            "below 0.003, which usually points to too little reinforcement or prestress.");
    EXPECT_EQ(t[0].saran(),
              "Check section 'Pile A' (peak moment reached at a concrete compressive strain of 0.00200).");
    EXPECT_EQ(t[1].pesan(), "The moment-curvature curve reached its maximum of 150 points for one axial thrust.");
    EXPECT_EQ(t[1].saran(), "Review section 'Pile A' at axial thrust 250 (150 calculated values).");
    EXPECT_EQ(kode(_periksa_tanah(p, p.options, false, {}, MesinUji(149))), Kode{"MPHI-EPS003"});
}

TEST(TailRules, MomentCurvatureTexts) {
    HasilDiagnostik d;
    d.batas_titik.push_back({"S", 1234567.0, 151});
    d.puncak_dini.push_back({"?", 0.0025});
    const auto t = temuan_mphi(d);
    ASSERT_EQ(kode(t), (Kode{"MPHI-EPS003", "MPHI-POINT-LIMIT"}));
    EXPECT_EQ(t[0].saran(), "Check section '?' (peak moment reached at a concrete compressive strain of 0.00250).");
    EXPECT_EQ(t[1].saran(), "Review section 'S' at axial thrust 1.23457e+06 (151 calculated values).");
}

TEST(TailRules, SoilMovementWithTheSideResistanceMoment) {
    Project p = baik();
    p.options.side_resist_dinyatakan = true;
    EXPECT_EQ(kode(p), Kode{});
    p.pile_head_loads.push_back(PileHeadLoad{});
    p.pile_head_loads.push_back(PileHeadLoad{});
    p.pile_head_loads[1].soil_move_points.push_back(SoilMovementPoint{});
    EXPECT_EQ(kode(p), Kode{"MOVE-SIDERES"});
    p.options.side_resist_dinyatakan = false;
    EXPECT_EQ(kode(p), Kode{});
}

TEST(TailRules, OutputDepthsOutsideTheEmbeddedPile) {
    Project p = uji::proyek(20.0);
    lapis(p, 25.0, tanah("soft_clay", {{"cu", 20}}));
    p.pile_head_above_ground = 1.0;
    p.output_depths = {CurvePoint{0.5, 0}, CurvePoint{0.2, 0}, CurvePoint{3.0, 0}, CurvePoint{1.0, 0}};
    auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), Kode{"PYOUT-ABOVE-GROUND"});
    EXPECT_EQ(t[0].pesan(), "A p-y curve output depth (0.2) lies above the ground surface.");
    EXPECT_EQ(t[0].saran(), "Use output depths between the ground surface and the pile tip.");

    p.pile_head_above_ground = 0.0;
    p.output_depths = {CurvePoint{-1.0, 0}, CurvePoint{20.0, 0}, CurvePoint{25.0, 0}, CurvePoint{30.0, 0}};
    t = uji::periksa(p);
    ASSERT_EQ(kode(t), Kode{"PYOUT-BELOW-TIP"});
    EXPECT_EQ(t[0].level(), "warning");
    EXPECT_EQ(t[0].pesan(), "A p-y curve output depth (30) lies below the pile tip; it is skipped.");
    // A battered pile's tip lies higher.
    p.options.incl_batter_slope = true;
    p.pile_batter_angle = 60.0;
    p.output_depths = {CurvePoint{10.5, 0}};
    EXPECT_EQ(kode(p), Kode{"PYOUT-BELOW-TIP"});
}

TEST(TailRules, SoilProfileShorterThanThePile) {
    Project p = uji::proyek(20.0);
    p.pile_head_above_ground = 1.0;
    lapis(p, 18.5, tanah("soft_clay", {{"cu", 20}}));
    const auto t = uji::periksa(p);
    ASSERT_EQ(kode(t), Kode{"PROFILE-ABOVE-TIP"});
    EXPECT_EQ(t[0].pesan(), "The soil profile ends at 18.5, above the pile tip at 19.");
    EXPECT_EQ(t[0].saran(), "Extend the lowest soil layer to the pile tip or below.");
    p.options.mode = "nonlinear_ei";
    EXPECT_EQ(kode(p), Kode{});
    p.options.mode = "conventional";
    p.layers[0].thickness = 19.0;
    EXPECT_EQ(kode(p), Kode{});

    Project leer = uji::proyek(5.0);
    EXPECT_EQ(uji::satu(leer, "PROFILE-ABOVE-TIP").pesan(), "The soil profile ends at 0, above the pile tip at 5.");
    leer.pile_total_length = 0.0;
    EXPECT_EQ(kode(leer), Kode{});
}

}  // namespace
}  // namespace kelvara::core::model_check
