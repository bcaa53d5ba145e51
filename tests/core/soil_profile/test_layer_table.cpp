/*
 * Builds layer tables from small projects and checks the rows, the bottoms read from the file and
 * the tables derived from them. A project's thicknesses are summed into tops and bottoms by
 * layer_table; node_selection_table, split_layers_at_wt and layers_within_pile then take such a
 * table and return either a new one or the same pointer. Comparing pointers is how the tests tell
 * "nothing to do" from an equal copy, and how they see that rows share one material.
 */
#include "core/soil_profile/layer_table.h"

#include <gtest/gtest.h>

#include "core/soil_profile/switches.h"
#include "table_fixtures.h"

namespace kelvara::core::soil_profile {
namespace {

// Soil names count from 1 while indices count from 0, so index 1 is "Soil 2". The layers are not
// checked against n_soils, which lets a test pass an index outside the list.
Project make_project(std::vector<Layer> layers, std::size_t n_soils = 2, std::string units = "SI") {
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

Layer soil_layer(double t, std::optional<std::int64_t> idx, std::optional<double> zb = std::nullopt) {
    Layer l;
    l.thickness = t;
    l.soil_idx = idx;
    l.z_bot = zb;
    return l;
}

TEST(LayerTable, NoLayersGivesAnEmptyTable) {
    LayerTablePtr t = layer_table(make_project({}));
    EXPECT_TRUE(t->empty());
    EXPECT_TRUE(t->zb_file.empty());
}

TEST(LayerTable, FileBottomsAreKeptBesideTheAccumulatedDepths) {
    // The thicknesses add up to 3.6000000000000005 in doubles while the file says 3.6. The table
    // keeps the sum in z_bot and the file's number in zb_file; the selection table puts the file's
    // number into the row.
    LayerTablePtr t = layer_table(make_project({soil_layer(1.2, 0, 1.2), soil_layer(2.4000000000000004, 1, 3.6)}));
    ASSERT_EQ(t->size(), 2u);
    EXPECT_EQ((*t)[0].z_top, 0.0);
    EXPECT_EQ((*t)[0].z_bot, 1.2);
    EXPECT_EQ((*t)[1].z_top, 1.2);
    EXPECT_EQ((*t)[1].z_bot, 3.6000000000000005);
    ASSERT_EQ(t->zb_file.size(), 2u);
    EXPECT_EQ(t->zb_file[0], 1.2);
    EXPECT_EQ(t->zb_file[1], 3.6);

    LayerTablePtr select = node_selection_table(t);
    ASSERT_EQ(select->size(), 2u);
    EXPECT_EQ((*select)[0].z_bot, 1.2);
    EXPECT_EQ((*select)[1].z_top, 1.2);
    EXPECT_EQ((*select)[1].z_bot, 3.6);
    EXPECT_EQ(select->zb_file, t->zb_file);
    EXPECT_EQ((*select)[1].material, (*t)[1].material);
    // The source table is not changed.
    EXPECT_EQ((*t)[1].z_bot, 3.6000000000000005);
}

TEST(LayerTable, FileBottomThatDisagreesIsIgnored) {
    // The second bottom is 0.0001 away from the sum of 3.0, too far to be the same depth with
    // rounding, so its entry is absent and node selection stays with 3.0.
    LayerTablePtr t = layer_table(make_project({soil_layer(1.0, 0, 1.0), soil_layer(2.0, 1, 3.0001)}));
    EXPECT_EQ(t->zb_file[0], 1.0);
    EXPECT_FALSE(t->zb_file[1]);
    LayerTablePtr select = node_selection_table(t);
    EXPECT_EQ((*select)[1].z_bot, 3.0);
}

TEST(LayerTable, FileBottomsOfUsProjectsFollowTheSwitch) {
    const Project p = make_project({soil_layer(1.2, 0, 1.2)}, 1, "US");
    EXPECT_EQ(layer_table(p)->zb_file[0], 1.2);
    // The override is still in force at the last check, which shows that the switch acts on US
    // projects and leaves SI ones alone.
    settings::ScopedOverride off(US_FILE_BOTTOMS, false);
    EXPECT_FALSE(layer_table(p)->zb_file[0]);
    Project si = p;
    si.options.units = "SI";
    EXPECT_EQ(layer_table(si)->zb_file[0], 1.2);
}

TEST(LayerTable, RowsAreContiguousBitForBit) {
    LayerTablePtr t = layer_table(make_project({soil_layer(0.1, 0), soil_layer(0.2, 1), soil_layer(0.0, 0), soil_layer(0.3, 1)}));
    // Exact equality matters: if a bottom and the next top differed by one bit, a depth between
    // them would fall in no row or in two.
    for (std::size_t k = 0; k + 1 < t->size(); ++k) EXPECT_EQ((*t)[k].z_bot, (*t)[k + 1].z_top);
    EXPECT_EQ((*t)[2].z_top, (*t)[2].z_bot);  // zero thickness: a row no depth selects
    // Written as the same left-to-right sum the table makes. Floating-point addition depends on
    // order: 0.1 + 0.2 + 0.3 gives 0.6000000000000001, but 0.1 + (0.2 + 0.3) gives 0.6.
    EXPECT_EQ((*t)[3].z_bot, 0.1 + 0.2 + 0.0 + 0.3);
}

TEST(LayerTable, MaterialIndexOutsideTheSoilsGivesNoMaterial) {
    // With two soils just 0 and 1 are valid, so -1, 2 and an absent index must each leave the row
    // without a material.
    LayerTablePtr t = layer_table(make_project({soil_layer(1, -1), soil_layer(1, 2), soil_layer(1, std::nullopt), soil_layer(1, 1), soil_layer(1, 1)}));
    EXPECT_FALSE((*t)[0].material);  // never wraps to the last soil
    EXPECT_FALSE((*t)[1].material);
    EXPECT_FALSE((*t)[2].material);
    ASSERT_TRUE((*t)[3].material);
    EXPECT_EQ((*t)[3].material->name, "Soil 2");
    EXPECT_EQ((*t)[3].material, (*t)[4].material);  // one record per soil
}

TEST(WaterTableSplit, RowHoldingTheWaterTableBecomesTwo) {
    auto m = testkit::mat("soft_clay");
    LayerTablePtr t = std::make_shared<SoilLayers>(
        std::vector<LayerRow>{{0.0, 1.0, m}, {1.0, 3.0, m}}, std::vector<std::optional<double>>{1.0, 3.0});
    LayerTablePtr s = split_layers_at_wt(t, 1.5);
    ASSERT_EQ(s->size(), 3u);
    EXPECT_EQ((*s)[1].z_top, 1.0);
    EXPECT_EQ((*s)[1].z_bot, 1.5);
    EXPECT_EQ((*s)[2].z_top, 1.5);
    EXPECT_EQ((*s)[2].z_bot, 3.0);
    EXPECT_EQ((*s)[1].material, (*s)[2].material);
    // The new bottom at 1.5 comes from the water table and not from the file, so it has no file
    // value; the lower part keeps the 3.0 of the row it was cut from.
    EXPECT_EQ(s->zb_file, (std::vector<std::optional<double>>{1.0, std::nullopt, 3.0}));
}

TEST(WaterTableSplit, NothingToSplitReturnsTheSameTable) {
    auto m = testkit::mat("soft_clay");
    LayerTablePtr t = std::make_shared<SoilLayers>(testkit::layers_from({{1.0, m}, {3.0, m}}));
    // The rows are 0 to 1 and 1 to 3. A water table within 5e-10 of the inner boundary counts as
    // on it, and one at or outside either end of the profile cuts no row.
    for (double wt : {1.0 + 5e-10, 1.0 - 5e-10, -1.0, 0.0, 3.0, 4.0}) EXPECT_EQ(split_layers_at_wt(t, wt), t) << wt;
    // A table without file values gets absent ones, padded to its rows.
    LayerTablePtr s = split_layers_at_wt(t, 2.0);
    EXPECT_EQ(s->zb_file, (std::vector<std::optional<double>>{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(PileGroupHost, MarkersStopTheSplit) {
    struct Scenario {
        std::optional<Value> stickup;
        std::optional<Value> source;
        bool built_by_host;
    };
    // The two markers are read differently. A source counts as soon as it is present, even when it
    // holds an empty Value, while a stickup must be true or 1; a false stickup alone does not
    // count.
    const Scenario cases[] = {
        {std::nullopt, std::nullopt, false}, {Value(true), std::nullopt, true},
        {Value(false), std::nullopt, false}, {std::nullopt, Value(), true},
        {Value(false), Value("US"), true},   {Value(1), std::nullopt, true},
    };
    for (const auto& k : cases) EXPECT_EQ(built_by_group_host({k.stickup, k.source}), k.built_by_host);
}

TEST(InPileTable, RowsAtOrBelowTheTipAreDropped) {
    auto m = testkit::mat("soft_clay");
    LayerTablePtr t = std::make_shared<SoilLayers>(testkit::layers_from({{5.0, m}, {10.0, m}, {20.0, m}}));
    // The third row starts at 10.0, so a tip there or 5e-10 lower leaves it out. At 2e-09 lower
    // the tip is inside that row, and the whole table comes back as the same pointer.
    for (double tip : {10.0, 10.0 + 5e-10}) {
        LayerTablePtr d = layers_within_pile(t, tip);
        ASSERT_EQ(d->size(), 2u) << tip;
        EXPECT_TRUE(d->is_plain());
        EXPECT_TRUE(d->zb_file.empty());
        EXPECT_EQ(d->iso_memo(), nullptr);
    }
    EXPECT_EQ(layers_within_pile(t, 10.0 + 2e-09), t);
    EXPECT_EQ(layers_within_pile(t, 0.0), t);
    EXPECT_EQ(layers_within_pile(t, std::nullopt), t);
    EXPECT_EQ(layers_within_pile(t, 0.0001)->size(), 1u);  // the first row is never dropped
}

TEST(LayerTable, CopiesLeaveTheMemoBehind) {
    SoilLayers t = testkit::layers_from({{1.0, testkit::mat("iso_clay")}});
    auto memo = t.iso_memo();
    ASSERT_TRUE(memo);
    EXPECT_EQ(t.iso_memo(), memo);
    SoilLayers c = t;
    // The memo belongs to one table object: repeated calls on it give the same pointer, and a copy
    // gets another.
    EXPECT_NE(c.iso_memo(), memo);
}

}  // namespace
}  // namespace kelvara::core::soil_profile
