// The shape look-up of section property evaluation: the steel shape table
// unless another look-up is installed.
#include <gtest/gtest.h>

#include <string>

#include "core/base/errors.h"
#include "core/section_props/dimension_checks.h"
#include "core/section_props/shape_table.h"
#include "core/steel_shapes/shape_table.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

const std::string kShippedTable = std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv";

// These tests run from the build tree, where no resources folder lies
// beside them: every one reads the table the program ships.
class ShippedTable : public ::testing::Environment {
public:
    void SetUp() override { steel_shapes::set_table_file(kShippedTable); }
};
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new ShippedTable);

TEST(AiscLookup, WithoutAnInstalledLookupTheShapeTableAnswers) {
    const auto w = aisc_get("W14X90");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->family, "W");
    EXPECT_EQ(w->us.Ix, 999.0);
    EXPECT_EQ(w->si.Ix, 416000000.0);
    EXPECT_EQ(aisc_get("S24X80")->si.A, 15200.0);
    EXPECT_EQ(aisc_get("Pipe6STD")->edi, "Pipe6SCH40");
    EXPECT_EQ(aisc_get(""), std::nullopt);
    EXPECT_EQ(aisc_get("W99X1"), std::nullopt);
    EXPECT_EQ(aisc_get("W14X90"), steel_shapes::get("W14X90"));
}

TEST(AiscLookup, InstalledLookupWinsAndRemovingItBringsTheTableBack) {
    AiscShape made_up;
    made_up.edi = "W14X90";
    made_up.us.A = 1.0;
    set_aisc_lookup([made_up](std::string_view) { return std::optional<AiscShape>(made_up); });
    EXPECT_EQ(aisc_get("W14X90"), made_up);
    EXPECT_EQ(aisc_get("anything"), made_up);
    set_aisc_lookup(nullptr);
    EXPECT_EQ(aisc_get("W14X90")->us.A, 26.5);
    EXPECT_EQ(aisc_get("anything"), std::nullopt);
}

TEST(AiscLookup, MissingTableFileReachesTheCaller) {
    steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/no_such_table.csv");
    EXPECT_THROW(aisc_get("W14X90"), FileNotFoundError);
    steel_shapes::set_table_file(kShippedTable);
    EXPECT_TRUE(aisc_get("W14X90"));
}

TEST(AiscLookup, DimensionCheckUsesTheShapeTable) {
    // A shape the table holds needs no hand-given depth and inertia; the
    // fixture table of the other tests does not hold HP12X84.
    EXPECT_NO_THROW(check_dimensions(test::sec("aisc_strong", {{"aisc_size", "HP12X84"}}), "SI"));
    EXPECT_THROW(check_dimensions(test::sec("aisc_strong", {{"aisc_size", "HP12X85"}}), "SI"), SectionError);
}

}  // namespace
}  // namespace kelvara::core::section_props
