/*
 * Pins down the exact primitives, height and b_py that the steel shape builders return. Most tests
 * fill a table of cases and hand it to periksa(), which compares without tolerance. Depths run
 * from 0 at one face to h at the other; a symmetric pair of corners appears as the same arc listed
 * twice. Boxes and rings also carry a solid outline, reached through pejal() and checked
 * separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/profil_baja/builders.h"
#include "core/profil_baja/cetak.h"

namespace kelvara::core::profil_baja {
namespace {

struct KasusBentuk {
    std::string nama;
    Profil profil;
    std::vector<Primitif> prims;
    double h;
    double b_py;
};

// Comparing the vectors covers count, order and repeats, so a builder that lists the same pieces
// in another order fails.
void periksa(const std::vector<KasusBentuk>& kasus) {
    for (const auto& k : kasus) {
        EXPECT_EQ(k.profil.prims(), k.prims) << k.nama;
        EXPECT_EQ(k.profil.h(), k.h) << k.nama;
        EXPECT_EQ(k.profil.b_py(), k.b_py) << k.nama;
    }
}

// With rounded corners the web takes the flange thickness, 5, and the tw of 4 is ignored. A lip
// bends both ends of the flange, leaving 100 - 2 * 10 = 80 and two arcs per flange; without one it
// is 100 - 10 = 90 and one arc. A lip of length 10 on a 10 thick flange adds nothing.
TEST(Builders, Channels) {
    // The corners for radius 10 and thickness 5: the inner radius is 10 - 5 = 5 and the centres
    // lie one radius in from the faces, at 10 and 200 - 10 = 190. The last value is the side of
    // the centre the arc lies on, -1 towards 0 and +1 towards h.
    const Busur bawah{10, 5, 10, -1}, atas{190, 5, 10, +1};
    periksa({
        {"square corners", profil_c(100, 200, 10, 8),
         {Persegi{0.0, 10, 100}, Persegi{190, 200, 100}, Persegi{10, 190, 8}}, 200, 100},
        {"square corners with lips", profil_c(100, 200, 10, 8, 0, 30, 6),
         {Persegi{0.0, 10, 100}, Persegi{190, 200, 100}, Persegi{10, 190, 8}, Persegi{10, 30, 6},
          Persegi{170, 190, 6}},
         200, 100},
        {"lip of no thickness", profil_c(100, 200, 10, 8, 0, 30, 0),
         {Persegi{0.0, 10, 100}, Persegi{190, 200, 100}, Persegi{10, 190, 8}}, 200, 100},
        {"lip no longer than the flange", profil_c(100, 200, 10, 8, 0, 10, 6),
         {Persegi{0.0, 10, 100}, Persegi{190, 200, 100}, Persegi{10, 190, 8}}, 200, 100},
        {"rounded with lips (tw unused)", profil_c(100, 200, 5, 4, 10, 20, 5),
         {Persegi{0.0, 5, 80}, Persegi{195, 200, 80}, Persegi{10, 190, 5}, bawah, bawah, atas, atas,
          Persegi{10, 20, 5}, Persegi{180, 190, 5}},
         200, 100},
        {"rounded, lip of no thickness", profil_c(100, 200, 5, 4, 10, 20, 0),
         {Persegi{0.0, 5, 90}, Persegi{195, 200, 90}, Persegi{10, 190, 5}, bawah, atas}, 200, 100},
        {"rounded, lip within the corner", profil_c(100, 200, 5, 4, 10, 8, 5),
         {Persegi{0.0, 5, 80}, Persegi{195, 200, 80}, Persegi{10, 190, 5}, bawah, bawah, atas, atas}, 200, 100},
        {"rounded, inside radius clamped, no straight parts", profil_c(20, 20, 12, 4, 10, 0, 0),
         {Persegi{0.0, 12, 10}, Persegi{8, 20, 10}, Busur{10, 0.0, 10, -1}, Busur{10, 0.0, 10, +1}}, 20, 20},
    });
}

TEST(Builders, BentPlateDropsStraightPartsButKeepsCorners) {
    // The flange is 20 - 2 * 10 = 0 wide, the web runs from 10 to 10 and the lip of 5 ends inside
    // the corner of 10, so only the four arcs remain.
    EXPECT_EQ(_pelat_bengkok_c(20, 20, 2, 10, 5),
              (std::vector<Primitif>{Busur{10, 8, 10, -1}, Busur{10, 8, 10, -1}, Busur{10, 8, 10, +1},
                                     Busur{10, 8, 10, +1}}));
}

// About the weak axis the flange spans the whole height of 200 and the web, 150 - 12 = 138 wide,
// is centred on it from 95 to 105. About the strong axis the flange comes first and the web
// follows from 12 to 150.
TEST(Builders, Tees) {
    periksa({
        {"weak axis", profil_t_lemah(200, 150, 12, 10), {Persegi{0.0, 200, 12}, Persegi{95, 105, 138}}, 200, 150},
        {"strong axis", profil_t_kuat(200, 150, 12, 10), {Persegi{0.0, 12, 200}, Persegi{12, 150, 10}}, 150, 200},
    });
}

// A radius of 100 is clamped to 40 / 2 = 20. The middle strip then has width 40 - 2 * 20 = 0 but
// stays in the list, unlike the empty parts of a bent plate.
TEST(Builders, SolidRectangles) {
    periksa({
        {"radius clamped to half the width", profil_kotak_pejal(40, 60, 100),
         {Persegi{0.0, 60, 0}, Persegi{20, 40, 40}, Busur{20, 0.0, 20, -1}, Busur{20, 0.0, 20, -1},
          Busur{40, 0.0, 20, +1}, Busur{40, 0.0, 20, +1}},
         60, 40},
        {"negative radius", profil_kotak_pejal(40, 60, -5), {Persegi{0.0, 60, 40}}, 60, 40},
        {"square corners", profil_kotak_pejal(40, 60), {Persegi{0.0, 60, 40}}, 60, 40},
    });
    // A solid shape carries no separate outline, so pejal() is null and callers must check it.
    EXPECT_EQ(profil_kotak_pejal(40, 60, 100).pejal(), nullptr);
}

// The two webs count as one strip: 2 * 8 = 16 wide with square corners, 2 * 10 = 20 with rounded
// ones, where tw is ignored. In the narrow box the flange would be 30 - 2 * 20 = -10 wide and is
// dropped, while the radius stays 20.
TEST(Builders, Boxes) {
    const Profil kotak = profil_box(200, 300, 10, 8);
    const Profil bulat = profil_box(200, 300, 10, 8, 20);
    const Profil besar = profil_box(30, 300, 10, 8, 20);
    periksa({
        {"square corners", kotak, {Persegi{0.0, 10, 200}, Persegi{290, 300, 200}, Persegi{10, 290, 16}}, 300, 200},
        {"rounded (tw unused)", bulat,
         {Persegi{0.0, 10, 160}, Persegi{290, 300, 160}, Persegi{20, 280, 20}, Busur{20, 10, 20, -1},
          Busur{20, 10, 20, -1}, Busur{280, 10, 20, +1}, Busur{280, 10, 20, +1}},
         300, 200},
        {"radius beyond half the width is not clamped", besar,
         {Persegi{20, 280, 20}, Busur{20, 10, 20, -1}, Busur{20, 10, 20, -1}, Busur{280, 10, 20, +1},
          Busur{280, 10, 20, +1}},
         300, 30},
    });
    ASSERT_NE(kotak.pejal(), nullptr);
    EXPECT_EQ(kotak.pejal()->prims(), (std::vector<Primitif>{Persegi{0.0, 300, 200}}));
    ASSERT_NE(bulat.pejal(), nullptr);
    EXPECT_EQ(bulat.pejal()->prims(), profil_kotak_pejal(200, 300, 20).prims());
    EXPECT_EQ(bulat.pejal()->h(), 300.0);
    EXPECT_EQ(bulat.pejal()->b_py(), 200.0);
    // The outline clamps its own radius.
    ASSERT_NE(besar.pejal(), nullptr);
    // Here the radius of 20 becomes 30 / 2 = 15, so the outline's corners differ from those of the
    // box itself.
    EXPECT_EQ(besar.pejal()->prims(), profil_kotak_pejal(30, 300, 15).prims());
}

// profil_siku() sorts the legs: the strong axis stands the longer one upright and the weak axis
// the shorter, whichever is passed first. _siku() takes height and width as given.
TEST(Builders, Angles) {
    const std::vector<Primitif> tegak_panjang{Persegi{0.0, 1, 6}, Persegi{1, 8, 1}};
    const std::vector<Primitif> tegak_pendek{Persegi{0.0, 1, 8}, Persegi{1, 6, 1}};
    periksa({
        {"strong, legs d < b", profil_siku(6, 8, 1), tegak_panjang, 8, 6},
        {"strong, legs d > b", profil_siku(8, 6, 1), tegak_panjang, 8, 6},
        {"weak", profil_siku(6, 8, 1, false), tegak_pendek, 6, 8},
        {"weak, legs swapped", profil_siku(8, 6, 1, false), tegak_pendek, 6, 8},
        {"upright and flat", _siku(5, 3, 0.5), {Persegi{0.0, 0.5, 3}, Persegi{0.5, 5, 0.5}}, 5, 3},
    });
}

// The arguments are diameters: 500 and 480 give a centre at 250 and radii 250 and 240. An inner
// diameter of 0 gives a full disc, which still has an outline, equal to itself.
TEST(Builders, Rings) {
    const Profil tabung = profil_cincin(500, 480);
    const Profil pejal = profil_cincin(500, 0);
    periksa({
        {"tube", tabung, {Cincin{250, 240, 250}}, 500, 500},
        {"solid disc", pejal, {Cincin{250, 0.0, 250}}, 500, 500},
    });
    for (const Profil* p : {&tabung, &pejal}) {
        ASSERT_NE(p->pejal(), nullptr);
        EXPECT_EQ(p->pejal()->prims(), (std::vector<Primitif>{Cincin{250, 0.0, 250}}));
        EXPECT_EQ(p->pejal()->h(), 500.0);
        EXPECT_EQ(p->pejal()->b_py(), 500.0);
    }
}

TEST(Builders, ArithmeticIsBitExact) {
    // The straight flange of a lipped bent channel is (bf − r) − r, which
    // differs in the last bit from bf − 2·r for these values.
    const auto prims = _pelat_bengkok_c(1.0, 3.0, 0.1, 0.3, 0.5);
    const auto& flens = std::get<Persegi>(prims[0]);
    EXPECT_EQ(flens.b, 0.39999999999999997);
    // Guards the test itself: if both formulas gave the same double, the check above could not
    // tell them apart.
    EXPECT_NE(flens.b, 1.0 - 2.0 * 0.3);
}

TEST(Builders, EachCallBuildsANewProfile) {
    const Profil a = profil_box(200, 300, 10, 8, 20);
    const Profil b = profil_box(200, 300, 10, 8, 20);
    EXPECT_EQ(a.prims(), b.prims());
    // Compares pointers: equal calls must give separate outline objects, not one shared between
    // profiles.
    EXPECT_NE(a.pejal(), b.pejal());
}

}  // namespace
}  // namespace kelvara::core::profil_baja
