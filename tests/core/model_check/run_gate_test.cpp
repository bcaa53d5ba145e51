// The run gate, the warnings deferred to after the run, the after-run box
// and the number format of runtime error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "core/model_check/prerun_test_util.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/tables.h"

namespace kelvara::core::model_check {
namespace {

using pra_uji::kode;
using Kode = std::vector<std::string>;

SoilMaterial bahan(std::string model) {
    SoilMaterial m;
    m.model_key = std::move(model);
    m.params = Map{{"cu", 20}, {"eps50", 0.01}};
    return m;
}

Layer lapis(std::string nama, std::optional<std::int64_t> idx) {
    Layer l;
    l.name = std::move(nama);
    l.soil_idx = idx;
    return l;
}

TEST(RunGate, OnlyWarningsAndSoundLayersPass) {
    const Project p = pra_uji::sehat();
    EXPECT_EQ(galat_pra_run(p, std::vector<Temuan>{Temuan::warning("W", "w")}), std::vector<Temuan>{});
    // Without findings the full check runs; this project passes it.
    EXPECT_EQ(galat_pra_run(p), std::vector<Temuan>{});
}

TEST(RunGate, LayersWithoutMaterialInLayerOrder) {
    Project p = pra_uji::sehat();
    p.soils = {bahan("soft_clay"), bahan("soft_clay"), bahan("soft_clay")};
    p.layers = {lapis("Sand", 5), lapis("", 0), lapis("", std::nullopt), lapis("Deep", -1), lapis("Tip", 3)};
    const auto t = galat_pra_run(p, std::vector<Temuan>{});
    ASSERT_EQ(kode(t), Kode{"LAYER-NO-MATERIAL"});
    EXPECT_EQ(t[0].level(), "error");
    EXPECT_EQ(t[0].pesan(), "These layers have no soil material assigned: Sand, Layer 3, Deep, Tip.");
    EXPECT_EQ(t[0].saran(), "Assign a soil material to every layer.");
}

TEST(RunGate, UnimplementedModelsOfUsedMaterialsOnceInCodePointOrder) {
    Project p = pra_uji::sehat();
    p.soils = {bahan("zz_model"), bahan("Zeta"), bahan("zz_model"), bahan("unused_model"), bahan("soft_clay")};
    p.layers = {lapis("A", 0), lapis("B", 2), lapis("C", 1), lapis("D", 4)};
    const auto t = galat_pra_run(p, std::vector<Temuan>{});
    ASSERT_EQ(kode(t), Kode{"MODEL-UNAVAILABLE"});
    EXPECT_EQ(t[0].pesan(), "These p-y models are not implemented: Zeta, zz_model.");
    EXPECT_EQ(t[0].saran(), "Choose an implemented soil model.");
}

TEST(RunGate, GivenErrorsFirstThenTheGatesOwn) {
    Project p = pra_uji::sehat();
    p.soils = {bahan("no_model")};
    p.layers = {lapis("A", 0), lapis("B", 7)};
    const Temuan e1 = Temuan::error("E1", "one"), e2 = Temuan::error("E2", "two");
    const auto t = galat_pra_run(p, std::vector<Temuan>{e1, Temuan::warning("W", "w"), e2});
    EXPECT_EQ(kode(t), (Kode{"E1", "E2", "LAYER-NO-MATERIAL", "MODEL-UNAVAILABLE"}));
    EXPECT_EQ(t[0], e1);
}

TEST(RunGate, DeferredWarnings) {
    const std::string laporan(VORDA_SARAN_LAPORAN);
    const std::vector<Temuan> f = {
        Temuan::error("E", "report error", laporan),
        Temuan::warning("A", "report warning", laporan),
        Temuan::warning("B", "other hint", laporan + " "),
        Temuan::warning("BUCK-PMAX-LIMITED", "plain", "some hint"),
        Temuan::warning("ROCK-MODULUS-RATIO-X", "not exact", "h"),
        Temuan::warning("ROCK-MODULUS-RATIO", "rock"),
    };
    EXPECT_EQ(kode(temuan_pasca_run(f)), (Kode{"A", "BUCK-PMAX-LIMITED", "ROCK-MODULUS-RATIO"}));
    EXPECT_EQ(temuan_pasca_run({}), std::vector<Temuan>{});
}

TEST(RunGate, DialogShapes) {
    const std::string laporan(VORDA_SARAN_LAPORAN);
    const Temuan ditunda = Temuan::warning("SAND-KPHI", "A sand layer ...", laporan);
    const Temuan kurv1 = Temuan::warning("CURVATURE-LIMIT", "c1", "h1");
    const Temuan kurv2 = Temuan::error("CURVATURE-LIMIT", "c2", "h2");
    const Temuan lain = Temuan::warning("CONV-RELAXED", "r", "h");
    struct Kasus {
        const char* nama;
        std::vector<Temuan> findings, hasil;
        std::optional<std::string> bentuk;
    };
    const std::vector<Kasus> kasus = {
        {"nothing", {}, {}, std::nullopt},
        {"other result findings only", {}, {lain}, std::nullopt},
        {"one deferred and one curvature", {ditunda}, {kurv1}, "MULTI"},
        {"two deferred", {ditunda, ditunda}, {}, "MULTI"},
        {"two curvature findings", {}, {lain, kurv2, kurv1}, "KURVATUR"},
        {"plain-message code", {Temuan::warning("BUCK-PMAX-LIMITED", "m", "h")}, {}, "KALIMAT"},
        {"input-condition prefix", {Temuan::warning("STIFF-FW-CU-LOW", "m", laporan)}, {}, "KONDISI"},
        {"other deferred", {ditunda}, {lain}, "POLOS"},
    };
    for (const auto& c : kasus) {
        SCOPED_TRACE(c.nama);
        const auto b = bentuk_dialog_warning(c.findings, c.hasil);
        ASSERT_EQ(b.has_value(), c.bentuk.has_value());
        if (!b) continue;
        EXPECT_EQ(b->nama, *c.bentuk);
        EXPECT_EQ(b->temuan.has_value(), *c.bentuk != "MULTI");
    }
    EXPECT_EQ(bentuk_dialog_warning({}, {lain, kurv2, kurv1})->temuan, kurv2);
}

TEST(RunGate, DialogTexts) {
    const std::string laporan(VORDA_SARAN_LAPORAN);
    EXPECT_EQ(dialog_warning_vorda({}), std::nullopt);
    EXPECT_EQ(*dialog_warning_vorda({Temuan::warning("A", "a", laporan), Temuan::warning("B", "b", laporan)}),
              "Warning\n\nSeveral warnings were generated.\n\nSee the report for details.");
    EXPECT_EQ(*dialog_warning_vorda({}, {Temuan::warning("CURVATURE-LIMIT", "msg", "hint")}),
              "In one or more load cases the computed curvature exceeded the largest curvature of the "
              "moment-curvature curve.\n\nSee the Processor Run Notes and the report for details.");
    EXPECT_EQ(*dialog_warning_vorda({Temuan::warning("BUCK-PMAX-LIMITED", "The load was limited.", "h")}),
              "The load was limited.");
    EXPECT_EQ(*dialog_warning_vorda({Temuan::warning("SOFT-CU-HIGH", "Clay too strong.", laporan)}),
              "The analysis finished with a warning.\n\nThe following input condition is probably an input error; "
              "the analysis used the data as entered.\n\nClay too strong. See the report for details.");
    EXPECT_EQ(*dialog_warning_vorda({Temuan::warning("SAND-KPHI", "A sand layer.", laporan)}),
              "Warning\n\nA sand layer.\n\nSee the report for details.");
}

TEST(RunGate, ScientificNumberFormat) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::tuple<double, int, std::string>> kasus = {
        {7.93149, 4, "7.9315E+00"},  {0.0, 5, "0.00000E+00"},   {-0.0, 4, "-0.0000E+00"},
        {1e100, 4, "1.0000E+100"},   {1.5e-5, 4, "1.5000E-05"},  {99999.5, 4, "1.0000E+05"},
        {12.3456, 4, "1.2346E+01"},  {7.9, 0, "8E+00"},          {inf, 4, "INF"},
        {-inf, 4, "-INF"},           {std::nan(""), 4, "NAN"},   {0.125, 2, "1.25E-01"},      {0.125, 1, "1.2E-01"},
        {2.5e-300, 4, "2.5000E-300"}, {-1e-7, 5, "-1.00000E-07"},
    };
    for (const auto& [v, n, harap] : kasus) EXPECT_EQ(e_vorda(v, n), harap) << v;
    EXPECT_EQ(e_vorda(7.93149), "7.9315E+00");
}

}  // namespace
}  // namespace kelvara::core::model_check
