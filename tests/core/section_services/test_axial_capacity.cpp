#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/fiber_builders/builder.h"
#include "core/section_services/axial_capacity.h"
#include "core/sections/registry.h"
#include "core/steel_fiber/steel_profile.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::section_services {
namespace {

namespace mc = moment_curvature;

Section seksi(const std::string& type_key, std::string_view units, Map extra = {}, std::string name = "S") {
    Section s;
    s.name = std::move(name);
    s.type_key = type_key;
    s.params = sections::default_params(type_key, units);
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

fiber_builders::FiberModel serat(const Section& s, std::string_view units) {
    auto m = fiber_builders::section_to_fiber(s, units);
    if (!m) throw std::logic_error("no fibre model");
    return *m;
}

// 36 in round section, f'c 4 ksi, 12 bars #8 of 60 ksi.
const Section kBulat = seksi("round_concrete", "US", Map{{"num_bars", 12}});

TEST(AxialBounds, ReinforcedSectionTakesConcreteOnTheNetAreaAndBarsAtYield) {
    const auto m = serat(kBulat, "US");
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap);
    const double A_bar = 12 * 0.79, Ag = m.sec->Ag;
    EXPECT_NEAR(Ag, std::numbers::pi * 18.0 * 18.0, 1e-6 * Ag);
    ASSERT_TRUE(cap->pn_t && cap->pn_c);
    EXPECT_NEAR(*cap->pn_t, -A_bar * 60000.0, 1e-6);
    EXPECT_NEAR(*cap->pn_c, 0.85 * 4000.0 * (Ag - A_bar) + A_bar * 60000.0, 1e-3);
}

TEST(AxialBounds, PlainSectionHasNoTensionBound) {
    const auto m = serat(seksi("round_concrete", "US", Map{{"plain_no_rebars", true}, {"num_bars", 8}}), "US");
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap);
    EXPECT_FALSE(cap->pn_t);
    EXPECT_EQ(*cap->pn_c, (0.85 * 4000.0) * m.sec->Ag);
}

TEST(AxialBounds, BarsBeyondTheConcreteAreaLeaveOnlyTheirForce) {
    const auto m = serat(kBulat, "US");
    mc::FiberSection s = *m.sec;
    auto tanpa_fy = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = 0.0, .Es = 29e6, .units = "US"});
    s.bars.push_back({2.0 * s.Ag, s.h / 2.0, tanpa_fy});  // area without force
    const auto cap = axial_capacity_bounds(s, *m.conc);
    ASSERT_TRUE(cap);
    EXPECT_NEAR(*cap->pn_c, 12 * 0.79 * 60000.0, 1e-6);
    EXPECT_NEAR(*cap->pn_t, -12 * 0.79 * 60000.0, 1e-6);
}

TEST(AxialBounds, NoAreaOrDepthGivesNoBounds) {
    const auto m = serat(kBulat, "US");
    mc::FiberSection tanpa_luas = *m.sec;
    tanpa_luas.Ag = 0.0;
    EXPECT_FALSE(axial_capacity_bounds(tanpa_luas, *m.conc));
    mc::FiberSection negatif = *m.sec;
    negatif.Ag = -1.0;
    EXPECT_FALSE(axial_capacity_bounds(negatif, *m.conc));
    mc::FiberSection datar = *m.sec;
    datar.h = 0.0;
    EXPECT_FALSE(axial_capacity_bounds(datar, *m.conc));
}

TEST(AxialBounds, CasingAddsItsRingToBothBoundsAndTheConcreteIsTheIntegratedWidth) {
    const Section s = seksi("round_casing", "US", Map{{"plain_no_rebars", true}});
    const auto m = serat(s, "US");
    ASSERT_EQ(m.sec->steel_tubes.size(), 1u);
    const double fy = m.sec->steel_tubes[0].steel->fy;
    const double D = m.sec->h;
    const double t = s.params.get("casing_wall")->as_real();
    const double ring = std::numbers::pi / 4.0 * (D * D - (D - 2 * t) * (D - 2 * t));
    const double inner = std::numbers::pi / 4.0 * (D - 2 * t) * (D - 2 * t);
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap && cap->pn_t);
    EXPECT_NEAR(*cap->pn_t / -(ring * fy), 1.0, 1e-4);
    EXPECT_NEAR(*cap->pn_c / (0.85 * m.conc->fc * inner + ring * fy), 1.0, 1e-4);
}

TEST(AxialBounds, PrestressTakesCompressionAndStrandsGiveTheTensionBound) {
    const auto m = serat(seksi("round_ps", "US"), "US");
    ASSERT_TRUE(m.sec->prestressed);
    const auto cap = axial_capacity_bounds(m);
    ASSERT_TRUE(cap && cap->pn_t);
    double Fpu = 0.0;
    ASSERT_EQ(m.strand->conv, 1000.0);  // ksi to psi
    for (const auto& b : m.sec->bars) Fpu += b.area * m.strand->grade * 1000.0;
    ASSERT_GT(Fpu, 0.0);
    EXPECT_NEAR(*cap->pn_t, -Fpu, 1e-6 * Fpu);
    EXPECT_EQ(*cap->pn_c, ((0.85 * 4000.0) - (0.6 * m.sec->f_pc)) * m.sec->Ag);
    EXPECT_FALSE(_ps_tanpa_kapasitas(m));
}

TEST(AxialBounds, PrestressBeyondTheConcreteLeavesNoCompressionCapacity) {
    const auto m = serat(seksi("round_ps", "US"), "US");
    struct Case {
        double f_pc;  // in units of f'c
        bool habis;
    };
    for (const Case c : {Case{1.4, false}, Case{1.42, true}, Case{3.0, true}}) {
        mc::FiberSection s = *m.sec;
        s.f_pc = c.f_pc * m.conc->fc;
        EXPECT_EQ(_ps_tanpa_kapasitas(s, *m.conc), c.habis) << c.f_pc;
    }
    // Exactly zero left counts as none left.
    mc::FiberSection nol = *m.sec;
    nol.f_pc = (0.85 * m.conc->fc) / 0.6;
    const auto cap = axial_capacity_bounds(nol, *m.conc);
    if (*cap->pn_c == 0.0) {
        EXPECT_TRUE(_ps_tanpa_kapasitas(nol, *m.conc));
    }
    // No usable area: no capacity at all.
    mc::FiberSection tanpa = *m.sec;
    tanpa.Ag = 0.0;
    EXPECT_TRUE(_ps_tanpa_kapasitas(tanpa, *m.conc));
    // A reinforced section is never consumed by a prestress.
    mc::FiberSection rc = *serat(kBulat, "US").sec;
    rc.f_pc = 1e9;
    EXPECT_FALSE(_ps_tanpa_kapasitas(rc, *m.conc));
}

class ProjectCapacity : public ::testing::Test {
protected:
    void SetUp() override { steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv"); }
    static Project proyek(std::vector<Section> s, std::string units = "US") {
        Project p;
        p.options.units = std::move(units);
        p.sections = std::move(s);
        return p;
    }
};

TEST_F(ProjectCapacity, SmallestCapacityAmongTheSections) {
    Section elastic;
    elastic.type_key = "elastic";
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({})), std::nullopt);
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({elastic})), std::nullopt);

    const double rc = *axial_capacity_bounds(serat(kBulat, "US"))->pn_c;
    const Section pipa = seksi("steel_pipe", "US", Map{{"diameter", 24.0}, {"wall_thickness", 0.5}, {"fy", 50000.0}});
    const double A = steel_fiber::_luas_aksial_baja(pipa, "US");
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({elastic, kBulat})), rc);
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({kBulat, pipa})), std::min(rc, A * 50000.0));

    // A rolled pipe carries no axial load.
    const Section rolled = seksi("aisc_strong", "US", Map{{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625}, {"area", 5.2}});
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({kBulat, rolled})), 0.0);
}

TEST_F(ProjectCapacity, SteelWithoutYieldStressTakesTheDefaultOfTheUnitSystem) {
    for (const char* u : {"US", "SI"}) {
        Section s = seksi("steel_pipe", u);
        s.params.set("fy", Value());
        const double A = steel_fiber::_luas_aksial_baja(s, u);
        ASSERT_GT(A, 0.0) << u;
        EXPECT_EQ(kapasitas_tekan_nominal(proyek({s}, u)), A * (std::string(u) == "US" ? 36000.0 : 248211.0)) << u;
    }
}

TEST_F(ProjectCapacity, ABrokenSectionDoesNotHideTheOthers) {
    Section rusak = seksi("round_concrete", "US", Map{{"diameter", 0.0}});
    Section fy_teks = seksi("steel_pipe", "US", Map{{"fy", "strong"}});
    const double rc = *axial_capacity_bounds(serat(kBulat, "US"))->pn_c;
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({rusak, fy_teks, kBulat})), rc);
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({rusak, fy_teks})), std::nullopt);
}

TEST_F(ProjectCapacity, APrestressThatTakesEverythingGivesANegativeCapacity) {
    const Section ps = seksi("round_ps", "US");
    // A prestressing force far beyond what the concrete can take.
    Section habis = ps;
    habis.params.set("ps_force", 1e9);
    const auto mh = serat(habis, "US");
    const auto cap = axial_capacity_bounds(mh);
    ASSERT_TRUE(cap && *cap->pn_c < 0.0);
    EXPECT_TRUE(_ps_tanpa_kapasitas(mh));
    EXPECT_EQ(kapasitas_tekan_nominal(proyek({kBulat, habis})), *cap->pn_c);
}

}  // namespace
}  // namespace kelvara::core::section_services
