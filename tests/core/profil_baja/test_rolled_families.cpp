/*
 * Checks how steel shapes from a shape table become Profil objects. punggung_2l and spasi_2l read
 * the leg suffix and the gap out of a double-angle name; profil_aisc takes the type, an axis flag,
 * the dimensions and, for double angles, that gap and name, and returns a profile or nothing. Many
 * cases build the expected profile directly with a builder and compare the two through same(),
 * which pins argument order and wall choice exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/profil_baja/builders.h"
#include "core/profil_baja/cetak.h"
#include "core/profil_baja/rolled_families.h"

namespace kelvara::core::profil_baja {
namespace {

void same(const Profil& a, const Profil& b) {
    EXPECT_EQ(a.prims(), b.prims());
    EXPECT_EQ(a.h(), b.h());
    EXPECT_EQ(a.b_py(), b.b_py());
    // A mismatch must leave the helper here: with one side null, the recursive call below would
    // dereference a null pointer.
    ASSERT_EQ(a.pejal() == nullptr, b.pejal() == nullptr);
    if (a.pejal()) same(*a.pejal(), *b.pejal());
}

TEST(DoubleAngleNames, BackToBackSuffix) {
    EXPECT_EQ(punggung_2l("2L8X6X1X3/4LLBB"), "LLBB");
    EXPECT_EQ(punggung_2l(" 2l5x3x1/2slbb "), "SLBB");
    EXPECT_EQ(punggung_2l("2L4X4X1/2"), "");
    EXPECT_EQ(punggung_2l(""), "");
}

// The gap is the fourth field between the X's, so 1-1/8 in the first name is the leg thickness and
// 3/8 the gap. A missing or unreadable field counts as 0.0, but a zero denominator throws.
TEST(DoubleAngleNames, GapInInches) {
    const std::pair<const char*, double> cases[] = {
        {"2L8X8X1-1/8X3/8", 0.375}, {"2L8X6X1X3/4LLBB", 0.75}, {"2L5X5X1/2X1-1/2", 1.5},
        {"2L5X5X1/2X1", 1.0},       {"2L4X4X1/2", 0.0},        {"2L8X6X1LLBB", 0.0},
        {"2L5X5X1/2XABC", 0.0},     {"2L5X5X1/2X/", 0.0},      {"", 0.0},
    };
    for (const auto& [name, gap] : cases) EXPECT_EQ(spasi_2l(name), gap) << name;
    EXPECT_THROW(spasi_2l("2L5X5X1/2X3/0"), ZeroDivisionError);
}

TEST(RolledProfiles, DoubleAngles) {
    // Each Persegi is a band given as start, end and width. The depth is two 4 legs plus the gap,
    // 4 + 0.375 + 4 = 8.375, and no band covers 4 to 4.375.
    const Profil weak = profil_2l_lemah(6, 4, 0.5, 0.375);
    EXPECT_EQ(weak.prims(), (std::vector<Primitif>{Persegi{0.0, 3.5, 0.5}, Persegi{3.5, 4, 6},
                                                   Persegi{4.375, 4.875, 6}, Persegi{4.875, 8.375, 0.5}}));
    EXPECT_EQ(weak.h(), 8.375);
    EXPECT_EQ(weak.b_py(), 6);

    // With LLBB the 8 legs stand together, so the depth is 8 and the flange is 2 · 6 = 12 wide.
    // The gap adds nothing to the widths on this axis.
    const auto llbb = profil_aisc("2L", true, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8LLBB");
    ASSERT_TRUE(llbb);
    EXPECT_EQ(llbb->prims(), (std::vector<Primitif>{Persegi{0.0, 1, 12}, Persegi{1, 8, 2}}));
    EXPECT_EQ(llbb->h(), 8);
    EXPECT_EQ(llbb->b_py(), 12);

    // SLBB swaps the legs: depth 6, flange 2 · 8 = 16.
    const auto slbb = profil_aisc("2L", true, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8SLBB");
    EXPECT_EQ(slbb->prims(), (std::vector<Primitif>{Persegi{0.0, 1, 16}, Persegi{1, 6, 2}}));
    EXPECT_EQ(slbb->h(), 6);
    EXPECT_EQ(slbb->b_py(), 16);

    same(*profil_aisc("2L", false, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8LLBB"), profil_2l_lemah(8, 6, 1, 0.375));
}

TEST(RolledProfiles, ChannelsTubesAnglesAndTees) {
    // On the weak axis the web lies flat as a band 12 wide, and the two flanges merge into one
    // band of 2 · 0.5 = 1.0.
    const auto mc = profil_aisc("MC", false, 12, 4, 0.5, 0.3, 0);
    EXPECT_EQ(mc->prims(), (std::vector<Primitif>{Persegi{0.0, 0.3, 12}, Persegi{0.3, 4, 1.0}}));
    EXPECT_EQ(mc->h(), 4);
    EXPECT_EQ(mc->b_py(), 12);
    same(*profil_aisc("MC", true, 12, 4, 0.5, 0.3, 0), profil_c(4, 12, 0.5, 0.3));
    same(*profil_aisc("HSS", true, 10, 6, 0.5, 0.5, 0.465), profil_box(6, 10, 0.465, 0.465, 0.93));
    same(*profil_aisc("HSS", false, 10, 6, 0.5, 0.5, 0.465), profil_box(10, 6, 0.465, 0.465, 0.93));
    // A wall of 6 would leave a bore of 10 - 12 = -2; it is held at 0.0, giving a solid disc.
    same(*profil_aisc("HSS Round", true, 10, 10, 0.5, 0.5, 6), profil_cincin(10, 0.0));
    same(*profil_aisc("L", false, 6, 8, 1, 1, 0), profil_siku(6, 8, 1, false));
    same(*profil_aisc("WT", true, 7, 14.5, 0.71, 0.44, 0), profil_t_kuat(14.5, 7, 0.71, 0.44));
    same(*profil_aisc("ST", false, 7, 14.5, 0.71, 0.44, 0), profil_t_lemah(14.5, 7, 0.71, 0.44));
    // Types must match exactly, including case and spacing; anything else gives an empty result.
    for (const char* other : {"W", "M", "S", "HP", "c", "HSS ROUND", "HSS  Round", " L", "Pipe", ""})
        EXPECT_FALSE(profil_aisc(other, true, 10, 6, 0.5, 0.5, 0.5)) << other;
}

TEST(RolledProfiles, ZeroThicknessFallsBackToTheFlange) {
    same(*profil_aisc("HSS", true, 10, 6, 0.5, 0.3, 0), profil_box(6, 10, 0.5, 0.5, 1.0));
    // The bore is 10 - 2 · 0.5 = 9, from the flange value and not the web's 0.3. The zero width
    // plays no part.
    same(*profil_aisc("HSS Round", false, 10, 0, 0.5, 0.3, 0), profil_cincin(10, 9));
    same(*profil_aisc("L", true, 4, 6, 0.5, 0.3, 0), profil_siku(4, 6, 0.5, true));
    same(*profil_aisc("2L", false, 4, 6, 0.5, 0.3, 0, 0.25, "2L6X4X1/2X1/4LLBB"), profil_2l_lemah(6, 4, 0.5, 0.25));
    // A design thickness, when given, is the one used.
    same(*profil_aisc("L", true, 4, 6, 0.5, 0.3, 0.4), profil_siku(4, 6, 0.4, true));
}

TEST(RolledProfiles, TableRecordsBuildTheirProfiles) {
    // Dimensions as the shape table gives them: angles short leg first, tubes
    // height then width with the design wall in t.
    same(*profil_aisc("L", true, 4.0, 6.0, 0.0, 0.0, 0.5), profil_siku(6, 4, 0.5, true));
    const auto pair = profil_aisc("2L", true, 6.0, 8.0, 0.0, 0.0, 1.0, spasi_2l("2L8X6X1X3/4LLBB"), "2L8X6X1X3/4LLBB");
    EXPECT_EQ(pair->h(), 8.0);
    EXPECT_EQ(pair->b_py(), 12.0);
    const auto weak_pair = profil_aisc("2L", false, 6.0, 8.0, 0.0, 0.0, 1.0, spasi_2l("2L8X6X1X3/4LLBB"), "2L8X6X1X3/4LLBB");
    same(*weak_pair, profil_2l_lemah(8, 6, 1, 0.75));
}

}  // namespace
}  // namespace kelvara::core::profil_baja
