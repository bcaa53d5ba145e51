#include "core/evaluators/vec_reaction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "core/base/errors.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/sand_reese.h"
#include "kurva_uji.h"

namespace kelvara::core::solver {
namespace {

using settings::ScopedOverride;
using uji::linear;
using uji::sama_bit;

struct Jalur {
    const char* nama;
    bool force_scalar;
    bool nb;
};
constexpr Jalur JALUR[] = {{"compiled kernels", false, true}, {"grouped arrays", false, false},
                           {"VORDA_SCALAR", true, true},      {"VORDA_SCALAR without kernels", true, false}};

_VecReaction bangun(std::span<const py::PyCurve> curves, const Jalur& j) {
    ScopedOverride a(_FORCE_SCALAR, j.force_scalar);
    ScopedOverride b(_SNB_MODUL, j.nb);
    return _VecReaction(curves);
}

std::vector<py::PyCurve> kurva_saja(const std::vector<uji::KurvaBernama>& t) {
    std::vector<py::PyCurve> out;
    for (const auto& k : t) out.push_back(k.kurva);
    return out;
}

std::int64_t indeks_dari(const std::vector<uji::KurvaBernama>& t, std::string_view nama) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].nama == nama) return static_cast<std::int64_t>(i);
    return -1;
}

bool ada(const std::vector<std::int64_t>& v, std::int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Every path gives every node the bits of the scalar rule, at every
// deflection of the table: all nodes at one deflection, and the nodes at
// different deflections in one call.
TEST(VecReaction, EveryPathGivesTheScalarRuleBits) {
    const auto tabel = uji::tabel_kurva();
    const auto curves = kurva_saja(tabel);
    const auto ys = uji::defleksi_uji(tabel);
    std::vector<_VecReaction> evs;
    for (const Jalur& j : JALUR) evs.push_back(bangun(curves, j));
    evs.emplace_back(curves);  // whatever the environment says

    const std::size_t n = curves.size();
    std::vector<std::vector<double>> yrels;
    for (double y : ys) yrels.emplace_back(n, y);
    for (std::size_t geser = 0; geser < ys.size(); geser += 7) {
        std::vector<double> yrel(n);
        for (std::size_t m = 0; m < n; ++m) yrel[m] = ys[(m * 13 + geser) % ys.size()];
        yrels.push_back(std::move(yrel));
    }
    VecWorkspace ws;
    std::vector<double> Es(n);
    for (const auto& yrel : yrels) {
        for (std::size_t j = 0; j < evs.size(); ++j) {
            std::fill(Es.begin(), Es.end(), -12345.0);
            evs[j].es_all(yrel, Es, ws);
            for (std::size_t m = 0; m < n; ++m) {
                const double ref = _secant_es(curves[m], yrel[m]);
                EXPECT_TRUE(sama_bit(Es[m], ref)) << (j < std::size(JALUR) ? JALUR[j].nama : "environment") << ": "
                                                  << tabel[m].nama << " at y = " << yrel[m] << ": " << Es[m]
                                                  << " against " << ref;
            }
        }
    }
}

TEST(VecReaction, GroupsOfTheCurveTable) {
    const auto tabel = uji::tabel_kurva();
    const auto curves = kurva_saja(tabel);
    const _VecReaction ev = bangun(curves, JALUR[0]);
    auto idx = [&](std::string_view nama) { return indeks_dari(tabel, nama); };
    for (const char* nama : {"soft cyclic", "elastic", "soft hand cap up", "soft static pm", "soft static slope pm"})
        EXPECT_TRUE(ada(ev._scalar_idx, idx(nama))) << nama;
    ASSERT_FALSE(ev._groups.empty());
    // Groups come in the order of their first node, from the head down.
    EXPECT_EQ(ev._groups[0].model, VecModel::soft_clay_static);
    EXPECT_EQ(ev._groups[0].idx.front(), 0);
    bool sand_zero = false;
    for (const auto& g : ev._asym_groups)
        sand_zero = sand_zero || (g.model == VecModel::sand_reese && g.model_up == VecModel::zero);
    EXPECT_TRUE(sand_zero) << "a sloping sand node without resistance on one side";
    // Each node is in exactly one place.
    std::vector<int> kali(curves.size(), 0);
    for (const auto& g : ev._groups)
        for (auto m : g.idx) ++kali[static_cast<std::size_t>(m)];
    for (const auto& g : ev._asym_groups)
        for (auto m : g.idx) ++kali[static_cast<std::size_t>(m)];
    for (auto m : ev._scalar_idx) ++kali[static_cast<std::size_t>(m)];
    EXPECT_EQ(kali, std::vector<int>(curves.size(), 1));
}

TEST(VecReaction, NodesWithoutAUsableDescriptionAreScalar) {
    auto up = [](py::PyCurve c, Value vec_up, bool set) {
        c.p_up_of_y = uji::fn([](double y) { return 2.0 * y; });
        if (set) c.info.set("_vec_up", std::move(vec_up));
        return c;
    };
    const Map zero{{"model", "zero"}};
    const std::vector<py::PyCurve> curves{
        linear(1.0),                                                     // no info
        linear(1.0, Map{{"pu", 3.0}}),                                   // no _vec
        linear(1.0, Map{{"_vec", Map{}}}),                               // empty _vec
        linear(1.0, Map{{"_vec", Map{{"model", "soft_clay_cyclic"}}}}),  // unknown law
        linear(1.0, Map{{"_vec", 5.0}}),                                 // no map
        up(linear(1.0, Map{{"_vec", zero}}), nullptr, false),            // two branches, no _vec_up
        up(linear(1.0, Map{{"_vec", zero}}), Map{}, true),               // empty _vec_up
        up(linear(1.0, Map{{"_vec", zero}}), Map{{"model", "x"}}, true),
        up(linear(1.0, Map{{"_vec", zero}}), zero, true),                  // grouped, two branches
        linear(1.0, Map{{"_vec", zero}, {"_vec_up", Map{{"model", "x"}}}}),  // one branch: _vec_up ignored
    };
    const _VecReaction ev = bangun(curves, JALUR[0]);
    EXPECT_EQ(ev._scalar_idx, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(ev._asym_groups.size(), 1u);
    EXPECT_EQ(ev._asym_groups[0].idx, std::vector<std::int64_t>{8});
    ASSERT_EQ(ev._groups.size(), 1u);
    EXPECT_EQ(ev._groups[0].idx, std::vector<std::int64_t>{9});
}

TEST(VecReaction, ForcedScalarGroupsNothing) {
    const auto curves = kurva_saja(uji::tabel_kurva());
    const _VecReaction ev = bangun(curves, JALUR[2]);
    EXPECT_TRUE(ev._groups.empty());
    EXPECT_TRUE(ev._asym_groups.empty());
    EXPECT_EQ(ev._scalar_idx.size(), curves.size());
    EXPECT_TRUE(ev._v_idx.empty());
}

TEST(VecReaction, PackedNodesPlainGroupsFirst) {
    const Map soft{{"model", "soft_clay_static"}, {"ymul", 1.0}, {"y50", 0.02}, {"pu", 90.0}, {"pmul", 1.0}};
    py::PyCurve dua = linear(1.0, Map{{"_vec", soft}, {"_vec_up", Map{{"model", "zero"}}}});
    dua.p_up_of_y = py::zero_fn();
    const std::vector<py::PyCurve> curves{dua, linear(1.0, Map{{"_vec", soft}}), linear(1.0)};
    const _VecReaction ev = bangun(curves, JALUR[0]);
    EXPECT_TRUE(ev._nb);
    EXPECT_EQ(ev._v_idx, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(ev._v_asym, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(ev._v_kode, (std::vector<std::int64_t>{2, 2}));
    EXPECT_EQ(ev._v_kode_up, (std::vector<std::int64_t>{0, 0}));
    EXPECT_EQ(ev._v_P, (std::vector<double>{1.0, 0.02, 90.0, 1.0, 0, 0, 0, 0, 0, 0,  //
                                            1.0, 0.02, 90.0, 1.0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ev._v_P_up, std::vector<double>(20, 0.0));
    const _VecReaction tanpa = bangun(curves, JALUR[1]);
    EXPECT_FALSE(tanpa._nb);
    EXPECT_TRUE(tanpa._v_idx.empty() && tanpa._v_P.empty());
}

TEST(VecReaction, NodeTables) {
    py::PyCurve garis = linear(300.0, Map{{"es_hold_y", 0.001}, {"es_max", 250.0}});
    garis.es_line_scaled = 280.0;
    garis.es_initial = 310.0;
    py::PyCurve dua = linear(300.0);
    dua.p_up_of_y = uji::fn([](double y) { return 700.0 * y; });
    const std::vector<py::PyCurve> curves{garis, dua, linear(5.0)};
    const _VecReaction ev(curves);
    EXPECT_EQ(ev.es_line_scaled, (std::vector<double>{280.0, 0.0, 0.0}));
    EXPECT_EQ(ev.es_line, (std::vector<double>{310.0, 0.0, 0.0}));
    EXPECT_EQ(ev.es_hold_val, (std::vector<double>{250.0, 0.0, 0.0}));
    EXPECT_EQ(ev.es_tiny[1], dua.es(1e-13));
    EXPECT_EQ(ev.es_tiny_up[1], dua.es(-1e-13));
    EXPECT_NE(ev.es_tiny[1], ev.es_tiny_up[1]);
    EXPECT_EQ(ev.es_small[2], _init_es(curves[2], 0.0001));
    EXPECT_TRUE(ev._ada_hold);
    EXPECT_FALSE(_VecReaction(std::vector<py::PyCurve>{linear(1.0)})._ada_hold);
}

// A grouped node inside its hold band gets the held value over the law's
// secant; at zero deflection, and with nothing to hold, it does not.
TEST(VecReaction, HoldOverGroupedNodes) {
    const py::PyGeom g{.b = 0.6, .x_act = 2.0, .x_eq = 2.0, .gamma_eff_avg = 8.0};
    py::PyCurve c = py::sand_reese(g, 34.0, 16000.0);
    c.info.set("es_hold_y", 0.001);
    c.info.set("es_hold_val", 77.0);
    c.info.set("es_hold_val_up", 55.0);
    py::PyCurve tanpa_nilai = py::sand_reese(g, 34.0, 16000.0);
    tanpa_nilai.info.set("es_hold_y", 0.001);
    const std::vector<py::PyCurve> curves{c, tanpa_nilai};
    const double lewat = std::nextafter(0.001, 1.0);
    for (const Jalur& j : JALUR) {
        const _VecReaction ev = bangun(curves, j);
        EXPECT_EQ(ev._scalar_idx.empty(), !j.force_scalar);
        struct Case {
            double y, node0;
        };
        for (const Case k : {Case{0.001, 77.0}, Case{-0.001, 55.0}, Case{0.0005, 77.0},
                             Case{-0.0, _init_es(c, 0.0001)}, Case{lewat, c.es(lewat)}}) {
            const auto Es = ev.es_all(std::vector<double>{k.y, k.y});
            EXPECT_EQ(Es[0], k.node0) << j.nama << " y " << k.y;
            EXPECT_EQ(Es[1], _secant_es(tanpa_nilai, k.y)) << "nothing to hold: " << j.nama;
        }
    }
}

TEST(EsBeku, HoldStep) {
    const std::vector<double> hold{0.01, 0.01, 0.01, 0.0, 0.01};
    const std::vector<double> val{7.0, 7.0, 7.0, 7.0, 0.0};
    const std::vector<double> val_up{5.0, 5.0, 5.0, 5.0, 0.0};
    const std::vector<double> y{0.01, -0.0, -0.005, 0.005, 0.005};
    std::vector<double> Es{1.0, 1.0, 1.0, 1.0, 1.0};
    solver_nb::es_beku(y, Es, hold, val, val_up, ES_SEED_Y, _PITA_CAP);
    EXPECT_EQ(Es, (std::vector<double>{7.0, 1.0, 5.0, 1.0, 1.0}));
    std::vector<double> lewat{std::nextafter(0.01, 1.0)};
    std::vector<double> es1{1.0};
    solver_nb::es_beku(lewat, es1, std::span(hold).first(1), std::span(val).first(1), std::span(val_up).first(1),
                       ES_SEED_Y, false);
    EXPECT_EQ(es1[0], 1.0);
}

TEST(VecReaction, EmptyCurveList) {
    const _VecReaction ev(std::vector<py::PyCurve>{});
    EXPECT_EQ(ev.Nn, 0);
    EXPECT_TRUE(ev._v_idx.empty());
    EXPECT_TRUE(ev.es_all(std::vector<double>{}).empty());
}

TEST(VecReaction, ResultsAreFreshArrays) {
    const auto curves = kurva_saja(uji::tabel_kurva());
    const _VecReaction ev(curves);
    const std::vector<double> y(curves.size(), 0.004);
    auto a = ev.es_all(y);
    const auto salinan = a;
    std::fill(a.begin(), a.end(), -1.0);
    EXPECT_EQ(ev.es_all(y), salinan);
}

TEST(VecReaction, OneDeflectionPerNode) {
    const _VecReaction ev(std::vector<py::PyCurve>{linear(1.0), linear(2.0)});
    EXPECT_THROW(ev.es_all(std::vector<double>{0.1}), ValueError);
    std::vector<double> Es(3);
    VecWorkspace ws;
    EXPECT_THROW(ev.es_all(std::vector<double>{0.1, 0.2}, Es, ws), ValueError);
}

TEST(VecReaction, BrokenDescriptionFailsConstruction) {
    Map vec{{"model", "soft_clay_static"}, {"ymul", 1.0}, {"y50", 0.02}, {"pmul", 1.0}};  // no "pu"
    const std::vector<py::PyCurve> curves{linear(1.0, Map{{"_vec", vec}})};
    const std::size_t sebelum = _vrx_simpan_size();
    {
        ScopedOverride a(_FORCE_SCALAR, false);
        EXPECT_THROW(_vrx_cache(curves), KeyError);
    }
    EXPECT_EQ(_vrx_simpan_size(), sebelum);
}

TEST(VrxCache, SameCurvesSameEvaluator) {
    ScopedOverride a(_FORCE_SCALAR, false);
    const auto curves = kurva_saja(uji::tabel_kurva());
    const auto ev = _vrx_cache(curves);
    EXPECT_EQ(_vrx_cache(curves), ev);
    const std::vector<py::PyCurve> salinan = curves;  // copies share the branch functions
    EXPECT_EQ(_vrx_cache(salinan), ev);
    const auto dibangun_lagi = kurva_saja(uji::tabel_kurva());
    EXPECT_NE(_vrx_cache(dibangun_lagi), ev);
    auto diubah = curves;
    diubah[3].info.set("es_max", 1.0);
    EXPECT_NE(_vrx_cache(diubah), ev);
    {
        ScopedOverride b(_FORCE_SCALAR, true);
        EXPECT_NE(_vrx_cache(curves), ev);
    }
    {
        ScopedOverride b(_SNB_MODUL, !ev->_nb);
        EXPECT_NE(_vrx_cache(curves), ev);
    }
}

// A hit needs the same branch functions and the same values the evaluator
// reads; an edit of anything read gives a new evaluator.
TEST(VrxCache, EditedCopiesAreNewCurves) {
    ScopedOverride a(_FORCE_SCALAR, false);
    const auto curves = kurva_saja(uji::tabel_kurva());
    const auto ev = _vrx_cache(curves);
    const std::size_t m = 0;  // soft clay: hold entries, a print grid, a description
    ASSERT_TRUE(curves[m].info.contains("grid_cetak") && curves[m].info.contains("es_hold_val"));
    auto cetak = curves;
    cetak[m].info.set("grid_cetak", List{Value(1.0)});
    EXPECT_EQ(_vrx_cache(cetak), ev) << "the print grid is not read";
    auto hold = curves;
    hold[m].info.set("es_hold_val", 1.0);
    EXPECT_NE(_vrx_cache(hold), ev);
    auto tanpa_vec = curves;
    tanpa_vec[m].info.erase("_vec");
    const auto ev_tanpa = _vrx_cache(tanpa_vec);
    EXPECT_NE(ev_tanpa, ev);
    EXPECT_TRUE(ada(ev_tanpa->_scalar_idx, 0));
    auto garis = curves;
    garis[m].es_line_scaled = 5.0;
    EXPECT_NE(_vrx_cache(garis), ev);
}

TEST(VrxCache, OldestEntryLeavesFirst) {
    auto daftar = [](int i) { return std::vector<py::PyCurve>{linear(static_cast<double>(i))}; };
    const auto pertama = daftar(0);
    const auto ev0 = _vrx_cache(pertama);
    std::vector<std::vector<py::PyCurve>> lain;
    for (int i = 1; i <= 64; ++i) lain.push_back(daftar(i));
    for (int i = 0; i < 63; ++i) _vrx_cache(lain[static_cast<std::size_t>(i)]);
    EXPECT_EQ(_vrx_cache(pertama), ev0) << "a hit does not move the entry";
    _vrx_cache(lain[63]);
    EXPECT_LE(_vrx_simpan_size(), 64u);
    const auto baru = _vrx_cache(pertama);
    EXPECT_NE(baru, ev0);
    EXPECT_EQ(baru->es_all(std::vector<double>{0.5}), ev0->es_all(std::vector<double>{0.5}));
}

// Solves on several threads share the store and one evaluator each.
TEST(VrxCache, SharedAcrossThreads) {
    const auto curves = kurva_saja(uji::tabel_kurva());
    const std::vector<double> y(curves.size(), 0.003);
    const auto ev = _vrx_cache(curves);
    const auto harap = ev->es_all(y);
    std::vector<std::thread> threads;
    std::vector<int> sama(8, 0);
    for (std::size_t t = 0; t < sama.size(); ++t)
        threads.emplace_back([&, t] {
            VecWorkspace ws;
            std::vector<double> Es(curves.size());
            for (int i = 0; i < 50; ++i) {
                const auto e = _vrx_cache(curves);
                e->es_all(y, Es, ws);
                sama[t] += (e == ev && Es == harap) ? 1 : 0;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(sama, std::vector<int>(8, 50));
}

TEST(Switches, FollowTheEnvironment) {
    const char* scalar = std::getenv("VORDA_SCALAR");
    const char* nb = std::getenv("VORDA_NB");
    EXPECT_EQ(_FORCE_SCALAR.peek(), scalar && std::strcmp(scalar, "1") == 0);
    EXPECT_EQ(_SNB_MODUL.peek(), !(nb && std::strcmp(nb, "0") == 0));
}

}  // namespace
}  // namespace kelvara::core::solver
