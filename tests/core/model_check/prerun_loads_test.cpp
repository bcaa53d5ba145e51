// Load-profile rules of the pre-run check.
#include <gtest/gtest.h>

#include "core/model_check/periksa.h"
#include "core/model_check/periksa_internal.h"
#include "core/model_check/prerun_test_util.h"

namespace kelvara::core::model_check {
namespace {

namespace uji = pra_uji;
using uji::kode;
using Kode = std::vector<std::string>;

Project tiga_kasus() {
    Project p = uji::sehat();
    p.pile_head_loads.assign(3, p.pile_head_loads[0]);
    return p;
}

std::vector<SoilMovementPoint> gerak(std::size_t n) { return std::vector<SoilMovementPoint>(n); }

TEST(PrerunLoadProfiles, SeparateProfilesMissingForSomeLoadCases) {
    Project p = tiga_kasus();
    p.options.use_soil_move_separate = true;
    p.pile_head_loads[1].soil_move_points = gerak(2);
    EXPECT_EQ(uji::cek(p), (std::vector<Temuan>{Temuan(
                               "error", "SEP-MOVE-INCOMPLETE",
                               "Separate soil movement profiles per load case are used, but load case 1 has no profile.",
                               "Fill in a profile for every load case, or use one shared profile (\u201CApplies to "
                               "\u2192 All load cases\u201D).")}));

    Project d = tiga_kasus();
    d.options.use_dist_load_separate = true;
    EXPECT_EQ(kode(d), Kode{});  // none has a profile
    for (auto& lc : d.pile_head_loads) lc.dist_segments.push_back({});
    EXPECT_EQ(kode(d), Kode{});  // every one has
    d.pile_head_loads[2].dist_segments.clear();
    EXPECT_EQ(uji::satu(uji::cek(d), "SEP-DIST-INCOMPLETE").pesan(),
              "Separate distributed lateral load profiles per load case are used, but load case 3 has no profile.");

    Project c = tiga_kasus();
    c.options.use_conc_load_separate = true;
    c.pile_head_loads[0].conc_loads.push_back({});
    EXPECT_EQ(uji::satu(uji::cek(c), "SEP-CONC-INCOMPLETE").pesan(),
              "Separate concentrated load profiles per load case are used, but load case 2 has no profile.");

    Project kosong = uji::sehat();
    kosong.pile_head_loads.clear();
    kosong.options.use_soil_move_separate = kosong.options.use_conc_load_separate = true;
    kosong.options.use_dist_load_separate = true;
    EXPECT_EQ(kode(kosong), Kode{});
}

TEST(PrerunLoadProfiles, OnlyTheFirstOnePointSoilMovementProfileIsReported) {
    Project p = tiga_kasus();
    p.options.use_soil_move_single = true;
    p.options.use_soil_move_separate = true;
    p.soil_movements = gerak(1);
    for (auto& lc : p.pile_head_loads) lc.soil_move_points = gerak(3);
    p.pile_head_loads[1].soil_move_points = gerak(1);
    EXPECT_EQ(uji::cek(p), (std::vector<Temuan>{Temuan(
                               "error", "MOVE-ONE-POINT", "The soil movement profile has only one point.",
                               "Enter at least two points (depth and movement) to define the profile.")}));
    p.options.use_soil_move_single = false;
    p.pile_head_loads[2].soil_move_points = gerak(1);
    EXPECT_EQ(uji::satu(uji::cek(p), "MOVE-ONE-POINT").pesan(),
              "The soil movement profile (load case 2) has only one point.");
    // A shared table that no option uses is not looked at.
    Project q = uji::sehat();
    q.soil_movements = gerak(1);
    EXPECT_EQ(kode(q), Kode{});
}

TEST(PrerunLoadProfiles, TablesHoldAtMostOneHundredLines) {
    Project p = tiga_kasus();
    p.options.use_conc_load_separate = true;
    for (auto& lc : p.pile_head_loads) lc.conc_loads.resize(100);
    EXPECT_EQ(kode(p), Kode{});
    p.pile_head_loads[1].conc_loads.resize(101);
    p.pile_head_loads[2].conc_loads.resize(150);
    EXPECT_EQ(uji::cek(p), (std::vector<Temuan>{Temuan(
                               "error", "CONC-LINES-MAX",
                               "The concentrated load table (load case 2) has 101 lines; at most 100 lines can be "
                               "analysed.",
                               "Reduce the concentrated load table to 100 lines or fewer.")}));

    Project q = uji::sehat();
    q.soil_movements = gerak(150);
    EXPECT_EQ(kode(q), Kode{});  // both options off
    q.options.use_soil_move_single = true;
    q.options.use_conc_load_single = true;
    q.concentrated_loads.resize(120);
    const auto out = uji::cek(q);
    EXPECT_EQ(kode(out), (Kode{"MOVE-LINES-MAX", "CONC-LINES-MAX"}));
    EXPECT_EQ(out[0].pesan(), "The soil movement table has 150 lines; at most 100 lines can be analysed.");
    EXPECT_EQ(out[0].saran(), "Reduce the soil movement table to 100 lines or fewer.");
}

// 21 layers, cyclic loading, shear deformation and an elastic pile that
// tapers: the warning of the gated rule, which the program leaves off.
TEST(PrerunLoadProfiles, DenseProfileWarningIsGatedOff) {
    Project p = uji::sehat();
    p.options.loading_type = "Cyclic";
    p.options.include_shear_deformation = true;
    p.sections[0].params.set("diameter_bottom", 400.0);
    p.layers.assign(21, p.layers[0]);
    for (auto& l : p.layers) l.thickness = 1.0;
    EXPECT_EQ(uji::dengan(uji::cek(p), "ELASTIC-SHEAR-COMPLEX").size(), 0u);

    const auto jalankan = [](const Project& q) {
        std::vector<Temuan> out;
        const uji::Khusus khusus;
        const uji::Mphi mesin;
        pra::Konteks k{q, q.options, q.special, khusus, mesin, out};
        k.mode = q.options.mode;
        pra::aturan_profil_beban(k, true);
        return kode(out);
    };
    EXPECT_EQ(jalankan(p), Kode{"ELASTIC-SHEAR-COMPLEX"});
    Project q = p;
    q.layers.pop_back();
    EXPECT_EQ(jalankan(q), Kode{});
    q = p;
    q.options.loading_type = "static";
    EXPECT_EQ(jalankan(q), Kode{});
    q.options.use_conc_load_single = true;
    q.pile_head_loads[0].conc_loads.push_back({});
    EXPECT_EQ(jalankan(q), Kode{"ELASTIC-SHEAR-COMPLEX"});
    q = p;
    q.sections[0].params.erase("diameter_bottom");
    EXPECT_EQ(jalankan(q), Kode{});
    q = p;
    q.options.include_shear_deformation = false;
    EXPECT_EQ(jalankan(q), Kode{});
}

}  // namespace
}  // namespace kelvara::core::model_check
