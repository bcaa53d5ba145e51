#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/layering/equiv_tops.h"
#include "core/layering/f1_integral.h"
#include "core/layering/model_depths.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "lapis_uji.h"

namespace kelvara::core::analysis {
namespace {

const uji::Lebar SATU{1.0};

TabelLapisan profil() { return uji::tabel({{3.0, uji::sand(33.0)}, {6.0, uji::clay(30.0)}, {12.0, uji::sand(36.0)}}); }

TEST(ModelDepths, CorrectionIsOnByDefault) {
    const TabelLapisan t = profil();
    const Project proj;
    const KedalamanEq k = kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "static");
    EXPECT_EQ(k.eq_top, equivalent_top_depths(proj, t, std::nullopt, 9.81, FnRef(SATU), "static"));
    EXPECT_EQ(k.eq_apply, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(k.eq_top_statis);
    EXPECT_EQ(kedalaman_node(k, t, 1, 4.0), k.eq_top[1] + 1.0);
    EXPECT_FALSE(_eq_memo().peta);  // the map was installed for the call only
}

TEST(ModelDepths, SwitchedOffOrSingleRowUsesActualDepths) {
    const TabelLapisan t = profil();
    Project proj;
    proj.options.use_layering_correction = false;
    const KedalamanEq off = kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "static");
    EXPECT_EQ(off.eq_top, (std::vector<double>{0.0, 3.0, 6.0}));
    EXPECT_EQ(off.eq_apply, (std::vector<bool>(3, false)));
    EXPECT_EQ(kedalaman_node(off, t, 1, 4.0), 4.0);
    // The argument wins over the option.
    EXPECT_NE(kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "static", std::nullopt, true).eq_top,
              off.eq_top);
    const TabelLapisan satu = uji::tabel({{9.0, uji::clay(30.0)}});
    EXPECT_EQ(kedalaman_ekuivalen(Project{}, satu, std::nullopt, 9.81, FnRef(SATU), "static").eq_top,
              (std::vector<double>{0.0}));
}

TEST(ModelDepths, MemoSlotIsRestoredAndAnOuterMapStays) {
    const TabelLapisan t = profil();
    const Project proj;
    EXPECT_THROW(kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "quasi-static"), ValueError);
    EXPECT_FALSE(_eq_memo().peta);
    auto luar = std::make_shared<PetaEq>();
    {
        PasangPetaEq pasang(luar);
        kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "cyclic");
        EXPECT_EQ(_eq_memo().peta, luar);
    }
    EXPECT_GT(luar->size(), 0u);
    // Without the shared store the build installs nothing.
    TAHAN_SAKLAR(mati, _EQ_MEMO_GLOBAL, false);
    const std::size_t sebelum = eq_global_size();
    kedalaman_ekuivalen(Project{}, t, 2.0, 9.81, FnRef(SATU), "static");
    EXPECT_EQ(eq_global_size(), sebelum);
}

TEST(ModelDepths, StaticTopsOfACyclicAnalysis) {
    const TabelLapisan t = profil();
    const Project proj;
    const auto statis = equivalent_top_depths(proj, t, std::nullopt, 9.81, FnRef(SATU), "static");
    {
        TAHAN_SAKLAR(on, _SIKLIK_TAK_MELEBIHI_STATIS, true);
        const KedalamanEq k = kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "cyclic");
        ASSERT_TRUE(k.eq_top_statis);
        EXPECT_EQ(*k.eq_top_statis, statis);
        EXPECT_EQ(kedalaman_node_statis(k, t, 2, 7.0), statis[2] + 1.0);
        EXPECT_FALSE(kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "static").eq_top_statis);
    }
    TAHAN_SAKLAR(beku, _EQ_STATIS_UNTUK_SIKLIK, true);
    EXPECT_EQ(kedalaman_ekuivalen(proj, t, std::nullopt, 9.81, FnRef(SATU), "cyclic").eq_top, statis);
}

TEST(ModelDepths, MissingWidthFunctionAndZeroIntervals) {
    EXPECT_THROW(equivalent_top_depths(Project{}, profil(), std::nullopt, 9.81, nullptr, "static"), ValueError);
    const MatRef c = uji::clay(30.0);
    EXPECT_THROW(_simpson_pu(c.get(), 1.0, 0.0, 1.0, 9.81, std::nullopt, "static", 0), ZeroDivisionError);
}

}  // namespace
}  // namespace kelvara::core::analysis
