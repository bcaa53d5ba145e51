// Cases found while checking the catalogue module against its rules.
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/catalog/bars.h"
#include "core/catalog/custom_rebar.h"
#include "core/catalog/rebar_calculator.h"
#include "core/catalog/settings_dir.h"

namespace kelvara::core::catalog {
namespace {

class CustomRebarFreshness : public testing::SettingsDirTest {};

// The file is read afresh on every look-up: an edit in place that keeps the
// file's size (and may fall within one tick of the file-system clock) must
// still show at the next look-up.
TEST_F(CustomRebarFreshness, AnEditInPlaceOfTheSameSizeShowsAtOnce) {
    for (int round = 0; round < 50; ++round) {
        write_file(R"([{"name": "AAA", "area_in2": 0.5, "od_in": 1.0}])");
        ASSERT_EQ(custom_bar_catalog().size(), 1u);
        ASSERT_EQ(custom_bar_catalog().bars()[0].name, "AAA");
        write_file(R"([{"name": "BBB", "area_in2": 0.7, "od_in": 2.0}])");
        const CustomBarCatalog cat = custom_bar_catalog();
        ASSERT_EQ(cat.size(), 1u);
        ASSERT_EQ(cat.bars()[0], (CustomBar{"BBB", 0.7, 2.0})) << "round " << round;
        ASSERT_EQ(bar_area_in2("BBB"), 0.7);
    }
}

// Every number of the named families, spot-checked across the families
// against the stored rows (position, diameter mm, area mm²).
TEST(BarCatalogueRows, SpotValuesOfEveryFamily) {
    struct Case {
        const char* key;
        int pos;
        double d, a;
        bool refuses;
    };
    const Case cases[] = {
        {"US Std. #5", 3, 15.875, 199.9996, false},   {"US Std. #14", 10, 43.0022, 1451.61, true},
        {"Can.Std. 45M", 18, 43.7, 1500.0, true},     {"Euro 10 mm", 22, 10.0, 79.0, false},
        {"Euro 40 mm", 29, 40.0, 1256.0, true},       {"JD 10", 32, 9.53, 71.33, false},
        {"JD 41", 42, 41.3, 1340.0, true},            {"AS36", 49, 36.0, 1020.0, false},
        {"NZ40", 57, 40.0, 1260.0, false},            {"Metric D22", 77, 22.0, 380.132711084365, false},
        {"Metric D23", 78, 23.0, 415.4756284372502, true},
        {"Metric D76.2", 133, 76.2, 4560.36731187748, false},
        {"Metric D88.9", 146, 88.9, 6207.166618944348, false},
        {"Metric D89", 147, 89.0, 6221.138852271188, false},
    };
    for (const auto& c : cases) {
        const BarInfo* b = vorda_bar_info(c.key);
        ASSERT_NE(b, nullptr) << c.key;
        EXPECT_EQ(b->position, c.pos) << c.key;
        EXPECT_EQ(b->diameter_mm, c.d) << c.key;
        EXPECT_EQ(b->area_mm2, c.a) << c.key;
        EXPECT_EQ(b->refuses_bundle3, c.refuses) << c.key;
    }
}

// The section diameter is tested before the family is looked up: a section
// without area gives no rows whatever the family code.
TEST(RebarCalculatorOrder, NoSectionMeansNoRowsBeforeTheFamilyIsLookedUp) {
    EXPECT_TRUE(compute(0.0, 75.0, 19.05, "XX").empty());
    EXPECT_TRUE(compute(-5.0, 0.0, 19.05, "nope").empty());
    EXPECT_THROW(compute(1000.0, 75.0, 19.05, "XX"), KeyError);
}

}  // namespace
}  // namespace kelvara::core::catalog
