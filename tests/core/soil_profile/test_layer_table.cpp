#include "core/soil_profile/layer_table.h"

#include <gtest/gtest.h>

#include "core/soil_profile/switches.h"
#include "tabel_uji.h"

namespace kelvara::core::analysis {
namespace {

Project proyek(std::vector<Layer> layers, std::size_t n_soils = 2, std::string units = "SI") {
    Project p;
    p.options.units = std::move(units);
    for (std::size_t i = 0; i < n_soils; ++i) {
        SoilMaterial m;
        m.name = "Soil " + std::to_string(i + 1);
        p.soils.push_back(m);
    }
    p.layers = std::move(layers);
    return p;
}

Layer lapis(double t, std::optional<std::int64_t> idx, std::optional<double> zb = std::nullopt) {
    Layer l;
    l.thickness = t;
    l.soil_idx = idx;
    l.z_bot = zb;
    return l;
}

TEST(LayerTable, NoLayersGivesAnEmptyTable) {
    Tabel t = _layer_table(proyek({}));
    EXPECT_TRUE(t->empty());
    EXPECT_TRUE(t->zb_berkas.empty());
}

TEST(LayerTable, FileBottomsAreKeptBesideTheAccumulatedDepths) {
    Tabel t = _layer_table(proyek({lapis(1.2, 0, 1.2), lapis(2.4000000000000004, 1, 3.6)}));
    ASSERT_EQ(t->size(), 2u);
    EXPECT_EQ((*t)[0].z_top, 0.0);
    EXPECT_EQ((*t)[0].z_bot, 1.2);
    EXPECT_EQ((*t)[1].z_top, 1.2);
    EXPECT_EQ((*t)[1].z_bot, 3.6000000000000005);
    ASSERT_EQ(t->zb_berkas.size(), 2u);
    EXPECT_EQ(t->zb_berkas[0], 1.2);
    EXPECT_EQ(t->zb_berkas[1], 3.6);

    Tabel pilih = _tabel_pilih_node(t);
    ASSERT_EQ(pilih->size(), 2u);
    EXPECT_EQ((*pilih)[0].z_bot, 1.2);
    EXPECT_EQ((*pilih)[1].z_top, 1.2);
    EXPECT_EQ((*pilih)[1].z_bot, 3.6);
    EXPECT_EQ(pilih->zb_berkas, t->zb_berkas);
    EXPECT_EQ((*pilih)[1].material, (*t)[1].material);
    // The source table is not changed.
    EXPECT_EQ((*t)[1].z_bot, 3.6000000000000005);
}

TEST(LayerTable, FileBottomThatDisagreesIsIgnored) {
    Tabel t = _layer_table(proyek({lapis(1.0, 0, 1.0), lapis(2.0, 1, 3.0001)}));
    EXPECT_EQ(t->zb_berkas[0], 1.0);
    EXPECT_FALSE(t->zb_berkas[1]);
    Tabel pilih = _tabel_pilih_node(t);
    EXPECT_EQ((*pilih)[1].z_bot, 3.0);
}

TEST(LayerTable, FileBottomsOfUsProjectsFollowTheSwitch) {
    const Project p = proyek({lapis(1.2, 0, 1.2)}, 1, "US");
    EXPECT_EQ(_layer_table(p)->zb_berkas[0], 1.2);
    settings::ScopedOverride off(_ZB_BERKAS_US, false);
    EXPECT_FALSE(_layer_table(p)->zb_berkas[0]);
    Project si = p;
    si.options.units = "SI";
    EXPECT_EQ(_layer_table(si)->zb_berkas[0], 1.2);
}

TEST(LayerTable, RowsAreContiguousBitForBit) {
    Tabel t = _layer_table(proyek({lapis(0.1, 0), lapis(0.2, 1), lapis(0.0, 0), lapis(0.3, 1)}));
    for (std::size_t k = 0; k + 1 < t->size(); ++k) EXPECT_EQ((*t)[k].z_bot, (*t)[k + 1].z_top);
    EXPECT_EQ((*t)[2].z_top, (*t)[2].z_bot);  // zero thickness: a row no depth selects
    EXPECT_EQ((*t)[3].z_bot, 0.1 + 0.2 + 0.0 + 0.3);
}

TEST(LayerTable, MaterialIndexOutsideTheSoilsGivesNoMaterial) {
    Tabel t = _layer_table(proyek({lapis(1, -1), lapis(1, 2), lapis(1, std::nullopt), lapis(1, 1), lapis(1, 1)}));
    EXPECT_FALSE((*t)[0].material);  // never wraps to the last soil
    EXPECT_FALSE((*t)[1].material);
    EXPECT_FALSE((*t)[2].material);
    ASSERT_TRUE((*t)[3].material);
    EXPECT_EQ((*t)[3].material->name, "Soil 2");
    EXPECT_EQ((*t)[3].material, (*t)[4].material);  // one record per soil
}

TEST(WaterTableSplit, RowHoldingTheWaterTableBecomesTwo) {
    auto m = uji::mat("soft_clay");
    Tabel t = std::make_shared<TabelLapisan>(
        std::vector<BarisLapisan>{{0.0, 1.0, m}, {1.0, 3.0, m}}, std::vector<std::optional<double>>{1.0, 3.0});
    Tabel s = _pecah_lapis_di_mat(t, 1.5);
    ASSERT_EQ(s->size(), 3u);
    EXPECT_EQ((*s)[1].z_top, 1.0);
    EXPECT_EQ((*s)[1].z_bot, 1.5);
    EXPECT_EQ((*s)[2].z_top, 1.5);
    EXPECT_EQ((*s)[2].z_bot, 3.0);
    EXPECT_EQ((*s)[1].material, (*s)[2].material);
    EXPECT_EQ(s->zb_berkas, (std::vector<std::optional<double>>{1.0, std::nullopt, 3.0}));
}

TEST(WaterTableSplit, NothingToSplitReturnsTheSameTable) {
    auto m = uji::mat("soft_clay");
    Tabel t = std::make_shared<TabelLapisan>(uji::tabel({{1.0, m}, {3.0, m}}));
    for (double wt : {1.0 + 5e-10, 1.0 - 5e-10, -1.0, 0.0, 3.0, 4.0}) EXPECT_EQ(_pecah_lapis_di_mat(t, wt), t) << wt;
    // A table without file values gets absent ones, padded to its rows.
    Tabel s = _pecah_lapis_di_mat(t, 2.0);
    EXPECT_EQ(s->zb_berkas, (std::vector<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(PileGroupHost, MarkersStopTheSplit) {
    struct Kasus {
        std::optional<Value> tonjolan;
        std::optional<Value> sumber;
        bool ya;
    };
    const Kasus kasus[] = {
        {std::nullopt, std::nullopt, false}, {Value(true), std::nullopt, true},
        {Value(false), std::nullopt, false}, {std::nullopt, Value(), true},
        {Value(false), Value("US"), true},   {Value(1), std::nullopt, true},
    };
    for (const auto& k : kasus) EXPECT_EQ(_pemanggil_mirtuska({k.tonjolan, k.sumber}), k.ya);
}

TEST(InPileTable, RowsAtOrBelowTheTipAreDropped) {
    auto m = uji::mat("soft_clay");
    Tabel t = std::make_shared<TabelLapisan>(uji::tabel({{5.0, m}, {10.0, m}, {20.0, m}}));
    for (double tip : {10.0, 10.0 + 5e-10}) {
        Tabel d = _layers_dalam_tiang(t, tip);
        ASSERT_EQ(d->size(), 2u) << tip;
        EXPECT_TRUE(d->is_polos());
        EXPECT_TRUE(d->zb_berkas.empty());
        EXPECT_EQ(d->_iso_memo(), nullptr);
    }
    EXPECT_EQ(_layers_dalam_tiang(t, 10.0 + 2e-09), t);
    EXPECT_EQ(_layers_dalam_tiang(t, 0.0), t);
    EXPECT_EQ(_layers_dalam_tiang(t, std::nullopt), t);
    EXPECT_EQ(_layers_dalam_tiang(t, 0.0001)->size(), 1u);  // the first row is never dropped
}

TEST(LayerTable, CopiesLeaveTheMemoBehind) {
    TabelLapisan t = uji::tabel({{1.0, uji::mat("iso_clay")}});
    auto memo = t._iso_memo();
    ASSERT_TRUE(memo);
    EXPECT_EQ(t._iso_memo(), memo);
    TabelLapisan c = t;
    EXPECT_NE(c._iso_memo(), memo);
}

}  // namespace
}  // namespace kelvara::core::analysis
