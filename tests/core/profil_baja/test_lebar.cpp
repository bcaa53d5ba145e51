/*
 * Checks lebar(), the total width of a profile at a depth z, for each kind of primitive and at the
 * edges where one starts or stops counting. A profile is built from a list of primitives, its
 * height h and b_py; lebar() adds up what each primitive contributes at z. The expected values are
 * compared exactly, so they are written as the same arithmetic the result must match. The last
 * test covers what a profile keeps from its constructor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/profil_baja/profil.h"

namespace kelvara::core::profil_baja {
namespace {

struct KasusLebar {
    const char* nama;
    std::vector<Primitif> prims;
    double h;
    double z;
    double lebar;
};

TEST(Lebar, BandsAreHalfOpenExceptAtTheFarFibre) {
    // A band counts from its lower edge up to, but not including, its upper one. At a joint at 2.0
    // this gives 3 and not 5 + 3 = 8. The exception at h is needed because otherwise the last band
    // would give no width at the far fibre; it depends on the profile's own height, so the same
    // band gives 0 at 10 when h is 12.
    const std::vector<KasusLebar> kasus = {
        {"lower edge inside", {Persegi{0, 2, 5}}, 10, 0.0, 5.0},
        {"just below upper edge", {Persegi{0, 2, 5}}, 10, 1.999, 5.0},
        {"upper edge outside", {Persegi{0, 2, 5}}, 10, 2.0, 0.0},
        {"below the band", {Persegi{0, 2, 5}}, 10, -0.001, 0.0},
        {"band ending at h includes h", {Persegi{8, 10, 5}}, 10, 10.0, 5.0},
        {"just above h", {Persegi{8, 10, 5}}, 10, std::nextafter(10.0, 11.0), 0.0},
        {"empty band at h adds nothing", {Persegi{10, 10, 5}}, 10, 10.0, 0.0},
        {"band ending at h of another profile height", {Persegi{8, 10, 5}}, 12, 10.0, 0.0},
        {"joint counts only the upper band", {Persegi{0, 2, 5}, Persegi{2, 4, 3}}, 10, 2.0, 3.0},
        {"overlapping bands add", {Persegi{0, 4, 5}, Persegi{2, 4, 3}}, 10, 3.0, 8.0},
    };
    for (const auto& k : kasus) EXPECT_EQ(Profil(k.prims, k.h, 1).lebar(k.z), k.lebar) << k.nama;
}

TEST(Lebar, QuarterRingsLieOnTheirSideOfTheCentre) {
    // At distance y from the centre the width is sqrt(ro² - y²) - sqrt(ri² - y²), and the second
    // term drops out from the inner radius on. For radii 1 and 2 the centre gives 2 - 1 = 1, and y
    // = 1 gives sqrt(3). The centre line belongs to both sides.
    const std::vector<KasusLebar> kasus = {
        {"above: before the centre", {Busur{5, 1, 2, +1}}, 10, 4.9, 0.0},
        {"above: centre line counts", {Busur{5, 1, 2, +1}}, 10, 5.0, 1.0},
        {"above: past the inner radius", {Busur{5, 1, 2, +1}}, 10, 6.0, std::sqrt(3.0)},
        {"above: inside the inner radius", {Busur{5, 1, 2, +1}}, 10, 5.5, std::sqrt(4.0 - 0.25) - std::sqrt(1.0 - 0.25)},
        {"above: at the outer radius", {Busur{5, 1, 2, +1}}, 10, 7.0, 0.0},
        {"below: mirrored", {Busur{5, 1, 2, -1}}, 10, 4.0, std::sqrt(3.0)},
        {"below: centre line counts", {Busur{5, 1, 2, -1}}, 10, 5.0, 1.0},
        {"below: nothing above the centre", {Busur{5, 1, 2, -1}}, 10, 5.1, 0.0},
        {"below: at the outer radius", {Busur{5, 1, 2, -1}}, 10, 3.0, 0.0},
        {"solid quarter disc", {Busur{5, 0, 2, +1}}, 10, 5.0, 2.0},
    };
    for (const auto& k : kasus) EXPECT_EQ(Profil(k.prims, k.h, 1).lebar(k.z), k.lebar) << k.nama;
}

TEST(Lebar, RingsCountBothSides) {
    // A full ring has twice the width of a quarter ring. With radii 4 and 5 the centre gives 2 *
    // (5 - 4) = 2, and z = 1 is 4 from the centre, where the cavity just closes, giving 2 * 3 = 6.
    const std::vector<KasusLebar> kasus = {
        {"centre", {Cincin{5, 4, 5}}, 10, 5.0, 2.0},
        {"bottom fibre", {Cincin{5, 4, 5}}, 10, 0.0, 0.0},
        {"top fibre", {Cincin{5, 4, 5}}, 10, 10.0, 0.0},
        {"through the wall only", {Cincin{5, 4, 5}}, 10, 1.0, 2.0 * std::sqrt(25.0 - 16.0)},
        {"across the cavity", {Cincin{5, 4, 5}}, 10, 7.0, 2.0 * (std::sqrt(25.0 - 4.0) - std::sqrt(16.0 - 4.0))},
        {"solid disc", {Cincin{5, 0, 5}}, 10, 5.0, 10.0},
    };
    for (const auto& k : kasus) EXPECT_EQ(Profil(k.prims, k.h, 1).lebar(k.z), k.lebar) << k.nama;
}

TEST(Lebar, ContributionsAreAddedWholeInListOrder) {
    // 0.1 + (0.2 + 0.3) differs from (0.1 + 0.2) + 0.3 in the last bit, so
    // the order of the list shows in the result.
    const Profil p({Persegi{0, 1, 0.1}, Persegi{0, 1, 0.2}, Persegi{0, 1, 0.3}}, 1, 1);
    // The sum starts at 0.0 and takes the primitives one by one; grouping or sorting them inside
    // lebar() would fail here.
    EXPECT_EQ(p.lebar(0.5), (0.0 + 0.1 + 0.2) + 0.3);
    EXPECT_EQ(Profil({}, 1, 1).lebar(0.5), 0.0);
}

TEST(Profil, KeepsItsOwnCopyOfThePrimitives) {
    std::vector<Primitif> prims{Persegi{0, 2, 5}};
    const Profil p(prims, 2, 7);
    // Added after construction: if the profile referred to the caller's vector, it would hold two
    // bands and the width would be 10.
    prims.push_back(Persegi{0, 2, 5});
    EXPECT_EQ(p.prims().size(), 1u);
    EXPECT_EQ(p.lebar(1.0), 5.0);
    EXPECT_EQ(p.h(), 2.0);
    EXPECT_EQ(p.b_py(), 7.0);
    // The outline is optional and stays null when the constructor gets none.
    EXPECT_EQ(p.pejal(), nullptr);
}

}  // namespace
}  // namespace kelvara::core::profil_baja
