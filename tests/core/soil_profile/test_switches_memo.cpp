#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <set>
#include <thread>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/soil_models/loading.h"
#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/switches.h"
#include "tabel_uji.h"

namespace kelvara::core::analysis {
namespace {

using uji::mat;
using uji::tabel;

TEST(Switches, ValuesAtLoad) {
    EXPECT_TRUE(_PECAH_LAPIS_DI_MAT.peek());
    EXPECT_TRUE(_NODE_BATAS_BERKAS.peek());
    EXPECT_FALSE(_EQ_STATIS_UNTUK_SIKLIK.peek());
    EXPECT_FALSE(_SIKLIK_TAK_MELEBIHI_STATIS.peek());
    EXPECT_FALSE(_MASSIVE_EI_PUNCAK_SEKSI.peek());
    EXPECT_FALSE(_KMAT_MULAI_DINGIN.peek());
    EXPECT_FALSE(_PUSHOVER_MULAI_DINGIN.peek());
    EXPECT_EQ(_PHI_SEED.peek(), 1e-12);
    EXPECT_EQ(_Z0.peek(), 1e-09);
    EXPECT_EQ(_PSF_PSI.peek(), 1.0 / 144.0);
    EXPECT_EQ(_ES_AWAL_PUSHOVER.peek(), 50000.0);
    EXPECT_EQ(_D8_KUADRATUR_N.peek(), 100);
    EXPECT_EQ(_EQ_N_MIN.peek(), 1000);
    for (const auto* n : {&_NSTEP_MPHI, &_NSTEP_MPHI_SOILMOVE, &_NSTEP_MCAP, &_NSTEP_MPHI_MULUS, &_NSTEP_MPHI_LUNAK})
        EXPECT_EQ(n->peek(), 1) << n->name();
    EXPECT_EQ(kekuatan_batuan("massive_rock"), "sci");
    EXPECT_FALSE(kekuatan_batuan("strong_rock"));
    EXPECT_EQ(VARLEN_KONDISI[2].nilai2, "var_len_rot_stiffness");
}

TEST(Switches, EachIsRegisteredUnderItsOwnName) {
    std::set<std::string> names;
    for (const settings::SwitchBase* s : settings::registered()) names.insert(s->name());
    for (const settings::SwitchBase* s : std::initializer_list<const settings::SwitchBase*>{
             &_ZB_BERKAS_US, &_R11_HENTI_RUN, &_EQ_MEMO_VARLEN, &MIDPOINT_GESER, &_PHI_GESER_ACI, &_D8_KUADRATUR_N,
             &_NSTEP_MPHI_LUNAK})
        EXPECT_TRUE(names.count(s->name())) << s->name();
    EXPECT_EQ(_R11_HENTI_RUN.name(), "_R11_HENTI_RUN");
    EXPECT_EQ(MIDPOINT_GESER.name(), "MIDPOINT_GESER");
}

TEST(Switches, FingerprintFreezesAndLaterWritesAreRefused) {
    settings::ScopedThaw thaw;
    _F1_GRID_AKTUAL.set(false);  // before the first computation: accepted
    const std::string sidik = sidik_saklar();
    EXPECT_NE(sidik.find("_F1_GRID_AKTUAL=0;"), std::string::npos);
    EXPECT_TRUE(settings::frozen());
    EXPECT_THROW(_F1_GRID_AKTUAL.set(true), RuntimeError);
    EXPECT_THROW(_EQ_N_MIN.set(999), RuntimeError);
    EXPECT_NO_THROW(_EQ_N_MIN.set(1000));  // the value it holds
    EXPECT_EQ(sidik_saklar(), sidik);
}

TEST(Switches, OverrideIsScopedAndShowsInTheFingerprint) {
    const std::string awal = sidik_saklar();
    {
        settings::ScopedOverride a(_BATAS_RATA_PERSIS, false);
        EXPECT_FALSE(_BATAS_RATA_PERSIS.get());
        EXPECT_NE(sidik_saklar(), awal);
    }
    EXPECT_TRUE(_BATAS_RATA_PERSIS.get());
    {
        settings::ScopedOverride b(_PHI_SEED, 2e-12);
        EXPECT_NE(sidik_saklar(), awal);
    }
    {
        settings::ScopedOverride c(_EQ_N_MIN, std::int64_t{999});
        EXPECT_NE(sidik_saklar(), awal);
    }
    EXPECT_EQ(sidik_saklar(), awal);
    {
        settings::ScopedOverride lama(soil_models::_PY_2026, false);
        EXPECT_NE(sidik_saklar(), awal);
    }
    EXPECT_EQ(sidik_saklar(), awal);
}

Project proyek(double head) {
    Project p;
    p.pile_head_above_ground = head;
    Section s;
    s.params = Map{{"diameter", 600}};
    p.sections.push_back(s);
    return p;
}

TEST(EqGlobal, OneMapPerContentAtMostEight) {
    const PetaEqPtr a = _peta_eq_global(proyek(0.125));
    EXPECT_EQ(_peta_eq_global(proyek(0.125)), a);
    Project us = proyek(0.125);
    us.options.units = "US";
    EXPECT_NE(_peta_eq_global(us), a);
    Project lain = proyek(0.125);
    lain.sections[0].params.set("diameter", 601);
    EXPECT_NE(_peta_eq_global(lain), a);

    bool kosong_sekali = false;
    for (int i = 0; i < 17; ++i) {
        const std::size_t sebelum = eq_global_size();
        _peta_eq_global(proyek(1000.0 + i));
        const std::size_t sesudah = eq_global_size();
        if (sebelum >= 8) {
            EXPECT_EQ(sesudah, 1u);
            kosong_sekali = true;
        } else {
            EXPECT_EQ(sesudah, sebelum + 1);
        }
    }
    EXPECT_TRUE(kosong_sekali);
}

TEST(EqGlobal, SwitchChangeGivesAFreshMap) {
    const PetaEqPtr a = _peta_eq_global(proyek(7.0));
    a->simpan("x", 1.0);
    settings::ScopedOverride off(_F1_B_AKTUAL, false);
    const PetaEqPtr b = _peta_eq_global(proyek(7.0));
    EXPECT_NE(b, a);
    EXPECT_EQ(b->size(), 0u);
}

TEST(EqGlobal, OverfullMapIsEmptiedWhenHandedOut) {
    const PetaEqPtr a = _peta_eq_global(proyek(8.0));
    for (int i = 0; i <= 20000; ++i) a->simpan(std::to_string(i), 1.0 * i);
    EXPECT_EQ(_peta_eq_global(proyek(8.0)), a);
    EXPECT_EQ(a->size(), 0u);
    a->simpan("y", 2.0);
    EXPECT_EQ(_peta_eq_global(proyek(8.0))->size(), 1u);
}

TEST(EqMemo, InstalledPerThreadAndRestored) {
    EXPECT_FALSE(_eq_memo().peta);
    int dihitung = 0;
    auto hitung = [&]() -> std::optional<double> {
        ++dihitung;
        return std::nullopt;
    };
    EXPECT_EQ(eq_memo_hitung("k", hitung), std::nullopt);
    EXPECT_EQ(eq_memo_hitung("k", hitung), std::nullopt);
    EXPECT_EQ(dihitung, 2);  // no map: no memo

    auto peta = std::make_shared<PetaEq>();
    {
        PasangPetaEq pasang(peta);
        EXPECT_EQ(_eq_memo().peta, peta);
        std::thread([&] { EXPECT_FALSE(_eq_memo().peta); }).join();
        EXPECT_EQ(eq_memo_hitung("k", hitung), std::nullopt);
        EXPECT_EQ(eq_memo_hitung("k", hitung), std::nullopt);
        EXPECT_EQ(dihitung, 3);  // an absent depth is stored too
        EXPECT_EQ(eq_memo_hitung("d", [] { return std::optional<double>(2.5); }), 2.5);
        EXPECT_THROW(eq_memo_hitung("e", []() -> std::optional<double> { throw ValueError("x"); }), ValueError);
        EXPECT_FALSE(peta->cari("e"));
        {
            PasangPetaEq dalam(nullptr);
            EXPECT_FALSE(_eq_memo().peta);
        }
        EXPECT_EQ(_eq_memo().peta, peta);
    }
    EXPECT_FALSE(_eq_memo().peta);
    try {
        PasangPetaEq pasang(peta);
        throw ValueError("build failed");
    } catch (const ValueError&) {
    }
    EXPECT_FALSE(_eq_memo().peta);
}

TEST(EqMemo, ModelBuildInstallsTheProjectMapOnlyWhenNoneIs) {
    const Project p = proyek(3.5);
    {
        PetaEqProyek build(p);
        EXPECT_EQ(_eq_memo().peta, _peta_eq_global(p));
    }
    EXPECT_FALSE(_eq_memo().peta);
    try {
        PetaEqProyek build(p);
        throw ValueError("build failed");
    } catch (const ValueError&) {
    }
    EXPECT_FALSE(_eq_memo().peta);

    auto luar = std::make_shared<PetaEq>();
    {
        PasangPetaEq sweep(luar);
        PetaEqProyek build(p);
        EXPECT_EQ(_eq_memo().peta, luar);
    }
    {
        PetaEqProyek sweep(p, false);  // a sweep with its switch off installs nothing
        EXPECT_FALSE(_eq_memo().peta);
    }
    settings::ScopedOverride off(_EQ_MEMO_GLOBAL, false);
    PetaEqProyek build(p);
    ASSERT_TRUE(_eq_memo().peta);
    EXPECT_NE(_eq_memo().peta, _peta_eq_global(p));
}

TEST(EqMemo, KeysTellEveryArgumentApart) {
    auto m = mat("sand_reese", {{"phi", 30}}, 18.0, 20.0);
    const TabelLapisan t = tabel({{5.0, m}});
    const std::string k = kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI");
    EXPECT_EQ(kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"), k);
    std::set<std::string> lain{
        kunci_eq_depth(m.get(), 0.5000000000000001, 10.0, 9.81, 2.0, "static", &t, "SI"),
        kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, std::nullopt, "static", &t, "SI"),
        kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, 2.0, "cyclic", &t, "SI"),
        kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, 2.0, "static", nullptr, "SI"),
        kunci_eq_depth(mat("sand_reese", {{"phi", 30.0}}, 18.0, 20.0).get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"),
        kunci_eq_depth(nullptr, 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"),
    };
    EXPECT_EQ(lain.size(), 6u);
    EXPECT_FALSE(lain.count(k));
    // The table's ISO memo never enters the key.
    t._iso_memo()->simpan("x", Map{});
    EXPECT_EQ(kunci_eq_depth(m.get(), 0.5, 10.0, 9.81, 2.0, "static", &t, "SI"), k);
}

SvBreakpoints titik_sv(const TabelLapisan& t, std::optional<double> wt) {
    SvBreakpoints b;
    for (const auto& r : t) {
        b.z_bs.push_back(r.z_top);
        b.sv_bs.push_back(_sigma_v_eff(t, r.z_top, wt, 9.81));
    }
    return b;
}

TEST(SvMemo, OneEntryReplacedOnEveryNewKey) {
    const TabelLapisan a = tabel({{2.0, mat("sand_reese", {}, 18, 20)}, {6.0, mat("soft_clay", {}, 16, 17)}});
    const TabelLapisan b = tabel({{3.0, mat("sand_reese", {}, 18, 20)}});
    int n = 0;
    auto ambil = [&](const TabelLapisan& t) {
        return _sv_memo(sv_kunci(t, 1.0, 9.81, 2000.0), [&] {
            ++n;
            return titik_sv(t, 1.0);
        });
    };
    SvProfil p1 = ambil(a);
    SvProfil p2 = ambil(a);
    EXPECT_EQ(p1, p2);
    const int awal = n;
    ambil(b);
    ambil(a);
    ambil(b);
    EXPECT_EQ(n, awal + 3);
    EXPECT_EQ(p1->z_bs, titik_sv(a, 1.0).z_bs);  // a handed-out profile survives its replacement

    // Equal unit weights give equal keys; a row without material does not.
    const TabelLapisan c = tabel({{2.0, mat("api_sand", {}, 18, 20)}, {6.0, mat("loess", {}, 16, 17)}});
    EXPECT_EQ(sv_kunci(a, 1.0, 9.81, 2000.0), sv_kunci(c, 1.0, 9.81, 2000.0));
    const TabelLapisan d = tabel({{2.0, nullptr}, {6.0, mat("loess", {}, 16, 17)}});
    EXPECT_NE(sv_kunci(a, 1.0, 9.81, 2000.0), sv_kunci(d, 1.0, 9.81, 2000.0));
    EXPECT_NE(sv_kunci(a, 1.0, 9.81, 2000.0), sv_kunci(a, std::nullopt, 9.81, 2000.0));
    EXPECT_NE(sv_kunci(a, 1.0, 9.81, 2000.0), sv_kunci(a, 1.0, 9.81, 100.0));
}

bool sama(const py::ApiC& a, const py::ApiC& b) {
    return std::bit_cast<std::uint64_t>(a.C1) == std::bit_cast<std::uint64_t>(b.C1) &&
           std::bit_cast<std::uint64_t>(a.C2) == std::bit_cast<std::uint64_t>(b.C2) &&
           std::bit_cast<std::uint64_t>(a.C3) == std::bit_cast<std::uint64_t>(b.C3);
}

TEST(ApiCMemo, AtMost257Angles) {
    EXPECT_TRUE(sama(_api_c_memo(30.0), py::_api_C(30.0)));
    EXPECT_TRUE(sama(_api_c_memo(30.0), py::_api_C(30.0)));
    const std::size_t n0 = api_c_memo_size();
    const py::ApiC c = _api_c_memo(std::nan(""));
    EXPECT_TRUE(std::isnan(c.C1) || !std::isnan(c.C1));  // computed, whatever it is
    EXPECT_EQ(api_c_memo_size(), n0);

    double phi = 20.0;
    while (api_c_memo_size() < 257) {
        _api_c_memo(phi);
        phi += 0.0625;
    }
    EXPECT_EQ(api_c_memo_size(), 257u);
    _api_c_memo(30.0);  // a held angle adds nothing
    EXPECT_EQ(api_c_memo_size(), 257u);
    EXPECT_TRUE(sama(_api_c_memo(phi), py::_api_C(phi)));
    EXPECT_EQ(api_c_memo_size(), 1u);
}

// Every store used from several threads at once gives what one thread gets.
TEST(MemoStores, ManyThreadsSameResults) {
    auto iso_m = mat("iso_clay", {{"cu", 25}}, 8.0, 9.0);
    const TabelLapisan prof = tabel({{3.0, mat("sand_reese", {}, 18, 20)}, {20.0, iso_m}});
    const TabelLapisan prof2 = tabel({{5.0, mat("soft_clay", {}, 15, 17)}});
    auto kerja = [&](int i) {
        std::vector<double> out;
        const double b = 0.25 * (1 + (i % 7));
        // ISO memo on one shared table.
        IsoArgs a;
        a.li = 1;
        a.b = b;
        a.wt = 2.0;
        const MatRef m = _iso_mat(iso_m, prof, a);
        out.push_back(m->params.at("_iso")["alpha_ave"].to_double());
        out.push_back(m->params.at("_iso")["su1"].to_double());
        // Shared equivalent-depth maps installed on several threads.
        PasangPetaEq pasang(_peta_eq_global(proyek(500.0 + (i % 3))));
        const std::string k = std::to_string(i % 11);
        out.push_back(*eq_memo_hitung(k, [&] { return std::optional<double>(std::sqrt(1.0 + (i % 11))); }));
        // One-entry stress memo, alternating profiles.
        const TabelLapisan& sp = (i % 2) ? prof : prof2;
        SvProfil sv = _sv_memo(sv_kunci(sp, 2.0, 9.81, 2000.0), [&] { return titik_sv(sp, 2.0); });
        out.insert(out.end(), sv->sv_bs.begin(), sv->sv_bs.end());
        // API coefficients.
        const py::ApiC c = _api_c_memo(25.0 + (i % 13));
        out.insert(out.end(), {c.C1, c.C2, c.C3});
        return out;
    };
    constexpr int N = 300;
    std::vector<std::vector<double>> acuan;
    for (int i = 0; i < N; ++i) acuan.push_back(kerja(i));
    // A second single-threaded pass, now served from the memos, agrees.
    for (int i = 0; i < N; ++i) ASSERT_EQ(kerja(i), acuan[i]);

    constexpr int T = 8;
    std::atomic<int> beda{0};
    std::vector<std::thread> th;
    for (int t = 0; t < T; ++t)
        th.emplace_back([&, t] {
            for (int r = 0; r < 3; ++r)
                for (int i = 0; i < N; ++i)
                    if (kerja((i * (t + 1) + r) % N) != acuan[(i * (t + 1) + r) % N]) ++beda;
        });
    for (auto& x : th) x.join();
    EXPECT_EQ(beda.load(), 0);
}

}  // namespace
}  // namespace kelvara::core::analysis
