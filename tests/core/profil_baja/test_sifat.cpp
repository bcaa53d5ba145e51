#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/base/errors.h"
#include "core/profil_baja/builders.h"
#include "core/profil_baja/profil.h"
#include "core/profil_baja/cetak.h"

namespace kelvara::core::profil_baja {
namespace {

struct KasusSifat {
    std::string nama;
    Profil profil;
    Sifat harapan;
};

// Expected quadruples computed independently, with the strip rule and the
// compensated sums done step by step in double precision.
TEST(Sifat, MatchesTheStripIntegrationToTheLastBit) {
    // Expected values are listed as A, c, I, Z and compared with plain equality, so even a
    // different order of summation that changes the last bit will fail here.
    const std::vector<KasusSifat> kasus = {
        {"band 3 x 10", Profil({Persegi{0.0, 10.0, 3.0}}, 10, 3), {30.0, 5.0, 249.99998437500003, 75.0}},
        {"rounded lipped channel", profil_c(100, 200, 5, 4, 10, 20, 5),
         {2035.623017486986, 99.99999999999999, 12885924.708682917, 149372.81898581862}},
        {"tee, strong axis", profil_t_kuat(200, 150, 12, 10),
         {3780.0, 33.38095238095238, 7147430.985602678, 108319.5}},
        {"rounded box", profil_box(200, 300, 10, 8, 20),
         {9334.483706269395, 150.0, 114915728.82876284, 932736.4985963495}},
        {"rounded solid outline", profil_kotak_pejal(200, 300, 20),
         {59656.668692637824, 149.99999999999997, 442723519.05009454, 4450034.247428291}},
        {"ring", profil_cincin(500, 480), {15393.808865537747, 249.99999999999997, 462200424.3475913, 2401336.933064533}},
        {"angle", profil_siku(6, 8, 1), {13.0, 2.6538461538461537, 80.7756366923077, 27.25}},
        {"metric tube", profil_box(0.1524, 0.254, 0.0118110, 0.0118110, 2.0 * 0.0118110),
         {0.008682747007849089, 0.127, 7.131199532942402e-05, 0.0007045424551249389}},
    };
    for (const auto& k : kasus) EXPECT_EQ(k.profil.sifat(), k.harapan) << k.nama;
}

TEST(Sifat, BandAgreesWithTheClosedForms) {
    // b = 3, h = 10: A = b·h, c = h/2, Z = b·h²/4, I = b·h³/12·(1 − 1/n²).
    const auto [A, c, I, Z] = Profil({Persegi{0.0, 10.0, 3.0}}, 10, 3).sifat();
    EXPECT_EQ(A, 30.0);
    EXPECT_EQ(c, 5.0);
    EXPECT_EQ(Z, 75.0);
    // The default strip count follows from this figure: 249.999984375 / 250 = 1 - 1/n² gives n =
    // 4000. A tolerance is used because the computed value differs from the closed form in its
    // last digits.
    EXPECT_NEAR(I, 249.999984375, 1e-10);
}

TEST(Sifat, OtherStripCounts) {
    // Seven strips are each 8/7 high and take the width at their middle. The first middle, 4/7,
    // lies in the 6-wide leg and the other six in the 1-wide one, so A = 8/7 · (6 + 6) = 13.714,
    // against a true area of 13.
    EXPECT_EQ(profil_siku(6, 8, 1).sifat(7), (Sifat{13.714285714285714, 2.571428571428571, 80.97959183673468, 27.428571428571423}));
    // A strip count of one samples the middle only.
    EXPECT_EQ(Profil({Persegi{0.0, 10.0, 3.0}}, 10, 3).sifat(1), (Sifat{30.0, 5.0, 0.0, 0.0}));
}

TEST(Sifat, EmptyOrZeroWidthProfilesAreNotErrors) {
    // With no area there is nothing to divide by, so c falls back to half the height, 10 / 2 = 5.
    EXPECT_EQ(Profil({}, 10, 1).sifat(), (Sifat{0.0, 5.0, 0.0, 0.0}));
    // The band starts at 20, beyond the height of 10, so no strip meets it.
    EXPECT_EQ(Profil({Persegi{20, 30, 5}}, 10, 1).sifat(), (Sifat{0.0, 5.0, 0.0, 0.0}));
}

TEST(Sifat, ZeroStripsIsADivisionByZero) {
    const Profil p({Persegi{0.0, 10.0, 3.0}}, 10, 3);
    const auto ukuran = detail::sifat_memo_ukuran();
    EXPECT_THROW(p.sifat(0), ZeroDivisionError);
    EXPECT_EQ(detail::sifat_memo_ukuran(), ukuran);
    // The failure left nothing behind: a later call computes normally.
    EXPECT_EQ(p.sifat(10).A, 30.0);
}

class SifatMemo : public ::testing::Test {
protected:
    // The store outlives a single test, so it is emptied before each one. The counter is read as a
    // difference from a starting value, and its absolute level does not matter.
    void SetUp() override { detail::sifat_memo_kosongkan(); }
    static std::uint64_t hitung() { return detail::sifat_jumlah_hitung(); }
};

TEST_F(SifatMemo, OneProfileComputesOnce) {
    const Profil p = profil_t_kuat(200, 150, 12, 10);
    const auto awal = hitung();
    const Sifat pertama = p.sifat();
    EXPECT_EQ(p.sifat(), pertama);
    EXPECT_EQ(hitung(), awal + 1);
}

TEST_F(SifatMemo, RebuiltProfileWithEqualGeometryHitsTheStore) {
    const Sifat pertama = profil_box(200, 300, 10, 8, 20).sifat();
    const auto awal = hitung();
    // b_py and pejal are not part of the key; -0.0 equals 0.0.
    const Profil lain(profil_box(200, 300, 10, 8, 20).prims(), 300, 999);
    // The band pair below adds the one new computation, since its second lookup hits; this box
    // lookup adds none. The store then holds two entries, box and band.
    EXPECT_EQ(lain.sifat(), pertama);
    EXPECT_EQ(Profil({Persegi{-0.0, 10, 3}}, 10, 3).sifat(), Profil({Persegi{0.0, 10, 3}}, 10, 3).sifat());
    EXPECT_EQ(hitung(), awal + 1);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 2u);
}

TEST_F(SifatMemo, KeyTellsKindsHeightsAndStripCountsApart) {
    const auto awal = hitung();
    // Each call differs from another in just one part of the key: the arc's sign, the primitive
    // kind, the height or the strip count. Cincin and Persegi carry the same three numbers, so the
    // kind itself must take part in the comparison.
    Profil({Busur{5, 0, 2, +1}}, 10, 1).sifat();
    Profil({Busur{5, 0, 2, -1}}, 10, 1).sifat();
    Profil({Cincin{5, 0, 2}}, 10, 1).sifat();
    Profil({Cincin{5, 0, 2}}, 11, 1).sifat();
    Profil({Cincin{5, 0, 2}}, 10, 1).sifat(100);
    Profil({Persegi{5, 0, 2}}, 10, 1).sifat();
    EXPECT_EQ(hitung(), awal + 6);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 6u);
}

// NaN is unequal to itself, so a key holding one cannot match a stored key. Both profiles are
// separate temporaries, which rules out the per-object result as well.
TEST_F(SifatMemo, NaNGeometryNeverHits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto awal = hitung();
    Profil({Persegi{0, nan, 1}}, 10, 1).sifat(10);
    Profil({Persegi{0, nan, 1}}, 10, 1).sifat(10);
    EXPECT_EQ(hitung(), awal + 2);
}

// The size is tested before inserting and must exceed 1024 to trigger the clearing. The store can
// therefore reach 1025 entries, and the next new key leaves just itself.
TEST_F(SifatMemo, FullStoreIsEmptiedBeforeTheNextEntry) {
    auto isi = [](int i) { Profil({Persegi{0.0, 1.0, static_cast<double>(i)}}, 1, 1).sifat(1); };
    for (int i = 0; i < 1024; ++i) isi(i);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 1024u);
    isi(1024);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 1025u);
    isi(1025);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 1u);
}

TEST_F(SifatMemo, ObjectCacheServesOnlyItsOwnStripCount) {
    // Asking a profile for a different strip count gives that count's
    // result, not the quadruple computed first.
    const Profil p = profil_siku(6, 8, 1);
    const Sifat baku = p.sifat();
    const Sifat tujuh = p.sifat(7);
    EXPECT_EQ(tujuh, profil_siku(6, 8, 1).sifat(7));
    EXPECT_NE(tujuh, baku);
    EXPECT_EQ(p.sifat(), baku);
}

TEST_F(SifatMemo, CopiesKeepTheComputedQuadruple) {
    const Profil p = profil_t_kuat(200, 150, 12, 10);
    const Sifat s = p.sifat();
    // With the store emptied, the unchanged counter shows that the copy carries its own result.
    detail::sifat_memo_kosongkan();
    const auto awal = hitung();
    const Profil salinan = p;
    EXPECT_EQ(salinan.sifat(), s);
    EXPECT_EQ(hitung(), awal);
}

TEST_F(SifatMemo, ThreadsAgreeOnTheSameGeometry) {
    const Sifat harapan = profil_c(100, 200, 5, 4, 10, 20, 5).sifat(500);
    // Without this the threads would find the entry that computing harapan has just left behind.
    detail::sifat_memo_kosongkan();
    std::vector<Sifat> hasil(8);
    std::vector<std::thread> benang;
    for (std::size_t i = 0; i < hasil.size(); ++i)
        benang.emplace_back([&hasil, i] { hasil[i] = profil_c(100, 200, 5, 4, 10, 20, 5).sifat(500); });
    for (auto& b : benang) b.join();
    for (const Sifat& s : hasil) EXPECT_EQ(s, harapan);
    EXPECT_EQ(detail::sifat_memo_ukuran(), 1u);
}

}  // namespace
}  // namespace kelvara::core::profil_baja
