// The pile-length sweep on a real project: the rows, the length put back on
// every way out, failed lengths as NaN rows with their error, the shared
// models and the last length tried.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/soil_profile/memo_stores.h"
#include "core/special/critical_length.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {
namespace {

Project baca(const std::string& nama) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + nama);
    std::stringstream ss;
    ss << in.rdbuf();
    return from_dict(from_json(ss.str()));
}

const BarisKhusus& baris(const EntriTabel& e) { return std::get<BarisKhusus>(e); }

TEST(CriticalLength, BlockLengthsWithAFailingLength) {
    Project p = baca("soft_clay.json");
    ArgsSweep a;
    a.top = 30.0;
    a.bottom = std::nan("");  // the last length cannot be meshed
    a.increment = 10.0;
    a.count = 3;
    Map catat;
    a.catat = &catat;
    const auto rows = hitung_critical_length(p, a);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(baris(rows[0])[0], Value(30.0));
    EXPECT_EQ(baris(rows[1])[0], Value(20.0));
    EXPECT_EQ(baris(rows[0])[4], Value(true));
    EXPECT_GT(baris(rows[0])[1].as_real(), 0.0);
    const BarisKhusus& gagal = baris(rows[2]);
    EXPECT_TRUE(std::isnan(gagal[0].as_real()));
    EXPECT_TRUE(std::isnan(gagal[1].as_real()));
    EXPECT_EQ(gagal[4], Value(false));
    ASSERT_NE(gagal.ekstra_get("error"), nullptr);
    EXPECT_TRUE(std::isnan(catat.at("L").as_real()));
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);

    const auto* hasil = baris(rows[0]).ekstra_get("hasil");
    ASSERT_NE(hasil, nullptr);
    EXPECT_EQ(std::get<std::shared_ptr<const analysis::LoadCaseResult>>(*hasil)->top_deflection,
              baris(rows[0])[1].as_real());
}

TEST(CriticalLength, FractionSweepSharesModelsAndRestoresTheLength) {
    Project p = baca("soft_clay.json");
    std::map<double, analysis::PileModel> model;
    ArgsSweep a;
    a.frac_min = 0.9;
    a.model_per_L = &model;
    const auto rows = hitung_critical_length(p, a);
    ASSERT_EQ(rows.size(), 3u);  // 30, 28.5, 27
    EXPECT_EQ(baris(rows[1])[0], Value(28.5));
    EXPECT_EQ(model.size(), 3u);
    EXPECT_EQ(model.at(27.0).length, 27.0);
    const auto lagi = hitung_critical_length(p, a);  // served by the stored models
    EXPECT_EQ(baris(lagi[2])[1], baris(rows[2])[1]);
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);
    EXPECT_EQ(analysis::_eq_memo().peta, nullptr);
}

TEST(CriticalLength, CancellationPropagatesAndTheLengthComesBack) {
    Project p = baca("soft_clay.json");
    BATAL.set();
    ArgsSweep a;
    EXPECT_THROW(hitung_critical_length(p, a), Dibatalkan);
    BATAL.clear();
    EXPECT_EQ(static_cast<double>(p.pile_total_length), 30.0);
    EXPECT_EQ(analysis::_eq_memo().peta, nullptr);
}

TEST(CriticalLength, LoadChoiceAndEmptyCases) {
    Project p = baca("soft_clay.json");
    p.pile_head_loads[0].load_type = 5;
    try {
        hitung_critical_length(p, ArgsSweep{});
        ADD_FAILURE();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("force-type pile-head condition (BC 1-3)"), std::string::npos);
    }
    // A control load of the block is swept whatever its kind.
    p.special.var_len_fixity = 3;
    p.special.var_len_deflection = 0.01;
    ArgsSweep a;
    a.frac_min = 0.95;
    const auto rows = hitung_critical_length(p, a);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(baris(rows[0])[1].as_real(), 0.01, 1e-12);

    p.special.var_len_deflection = 0.0;
    p.pile_head_loads.clear();
    EXPECT_TRUE(hitung_critical_length(p, a).empty());
    p = baca("soft_clay.json");
    p.pile_total_length = 0.0;
    EXPECT_TRUE(hitung_critical_length(p, a).empty());
}

TEST(CriticalLength, NonPositiveBlockLengths) {
    Project p = baca("soft_clay.json");
    ArgsSweep a;
    a.top = 20.0;
    a.bottom = 10.0;
    a.increment = 28.0;
    a.count = 3;  // 20, -8, 10
    auto rows = hitung_critical_length(p, a);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(baris(rows[1])[0], Value(10.0));
    p.special.pushover_enabled = true;  // a stiffness or pushover analysis ends the sweep there
    rows = hitung_critical_length(p, a);
    ASSERT_EQ(rows.size(), 1u);
}

TEST(CriticalLength, TheDefaultLengthSweepService) {
    Project p = baca("soft_clay.json");
    ArgsSweep a;
    a.frac_min = 0.95;
    const LayananPanjang bawaan;
    EXPECT_EQ(critical_length(p, a).size(), 2u);
    EXPECT_EQ(bawaan.critical_length(p, a).size(), 2u);
    EXPECT_EQ(_var_len_lengths(18.0, 2.0, 8.0, 30.0, 0.2, 0.05, 3, 0, nullptr), (std::vector<double>{18, 10, 2}));
    EXPECT_EQ(bawaan.var_len_lengths(18.0, 2.0, 8.0, 30.0, 0.2, 0.05, 3, 0, nullptr),
              (std::vector<double>{18, 10, 2}));
    p.special.var_len_shear = 80.0;
    ASSERT_TRUE(bawaan.beban_kontrol_varlen(p.special));
    EXPECT_EQ(bawaan.beban_kontrol_varlen(p.special)->v1, hitung_beban_kontrol_varlen(p.special)->v1);
}

}  // namespace
}  // namespace kelvara::core::special
