// The Soil Materials & Layers section: grouping by p-y model, the material
// rows with their unit weights and fields, the user p-y points, the layer
// profile from accumulated thicknesses and the water-table paragraph.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/soil_models/registry.h"
#include "reports/html/report_html.h"
#include "report_test_util.h"

namespace kelvara::reports {
namespace {

using namespace reports::testing;
using core::List;
using core::Map;
using core::Project;
using core::Value;
using core::project::Layer;
using core::project::SoilMaterial;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Leaves the unit weights and the parameter map at their initial state; tests that need them fill
// them in afterwards.
SoilMaterial material(const std::string& name, const std::string& model) {
    SoilMaterial m;
    m.name = name;
    m.model_key = model;
    return m;
}

// Gives a thickness but no depths, since the profile adds up the thicknesses. The index points
// into the project's soils list, and nullopt means no material was chosen.
Layer layer(const std::string& name, double thickness, std::optional<std::int64_t> soil_idx) {
    Layer l;
    l.name = name;
    l.thickness = thickness;
    l.soil_idx = soil_idx;
    return l;
}

// Reads the label from the registry, so expectations built with it follow a relabelled model. The
// soft clay label is spelled out in the tests instead and pins the printed text.
std::string label_of(const std::string& key) { return core::soil_models::get(key).label; }

TEST(SoilsSection, LayeredExample) {
    const Project p = example_project("layered_sand_clay.kelv");
    const std::vector<Block> blocks = section_blocks(p, "soils");
    EXPECT_EQ(outline(blocks), (Lines{"table: Soil Materials — Soft Clay (Matlock)",
                                      "table: Soil Materials — " + label_of("api_sand"),
                                      "table: Soil Materials — " + label_of("stiff_clay_nfw"),
                                      "table: Soil Layer Profile", "p: Water table depth below ground (m): 2"}));
    const Table clay = table_titled(blocks, "Soil Materials — Soft Clay (Matlock)");
    const auto& fields = core::soil_models::get("soft_clay").fields;
    // Three fixed columns (name and two unit weights) come before one column per model field. The
    // ASSERT also protects the begin() + 3 ranges below, which need at least three headers.
    ASSERT_EQ(clay.headers.size(), 3 + fields.size());
    EXPECT_EQ(Lines(clay.headers.begin(), clay.headers.begin() + 3),
              (Lines{"Material", "γ unsat (kN/m³)", "γ sat (kN/m³)"}));
    ASSERT_EQ(clay.rows.size(), 1u);
    // Every field has its cell, also one the material leaves out.
    EXPECT_EQ(clay.rows[0].size(), clay.headers.size());
    const Lines row = texts(clay)[0];
    EXPECT_EQ(Lines(row.begin(), row.begin() + 3), (Lines{"Soft clay", "16", "17"}));
    const Table layers = table_titled(blocks, "Soil Layer Profile");
    EXPECT_EQ(layers.headers, (Lines{"Layer", "Top (m)", "Bottom (m)", "Thickness (m)", "Material", "p-y model"}));
    // Each top is the bottom of the layer before: 0 + 3 = 3, 3 + 9 = 12, 12 + 28 = 40.
    EXPECT_EQ(texts(layers), (Rows{{"Soft clay", "0", "3", "3", "Soft clay", "Soft Clay (Matlock)"},
                                   {"Sand", "3", "12", "9", "Medium dense sand", label_of("api_sand")},
                                   {"Stiff clay", "12", "40", "28", "Stiff clay", label_of("stiff_clay_nfw")}}));
}

TEST(SoilsSection, MaterialsGroupByModelInOrderOfFirstUse) {
    Project p;
    // A1 and A2 share a model but are separated by B1, so the test shows that a later material
    // joins the group its model opened earlier. Three groups plus the profile and the water-table
    // paragraph give the five blocks expected below.
    p.soils = {material("A1", "api_sand"), material("B1", "soft_clay"), material("A2", "api_sand"),
               material("U", "no_such_model")};
    const std::vector<Block> blocks = section_blocks(p, "soils");
    const Lines got = outline(blocks);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(Lines(got.begin(), got.begin() + 3),
              (Lines{"table: Soil Materials — " + label_of("api_sand"),
                     "table: Soil Materials — Soft Clay (Matlock)",
                     "table: Soil Materials — Soft Clay (Matlock)"}));
    // Picked by position, as the second and third tables carry the same title and a lookup by
    // title could not tell them apart.
    const Table sand = std::get<Table>(blocks[0]);
    ASSERT_EQ(sand.rows.size(), 2u);
    EXPECT_EQ(cell_text(sand.rows[0][0]), "A1");
    EXPECT_EQ(cell_text(sand.rows[1][0]), "A2");
    // A key the registry lacks forms its own group under the first model.
    const Table unknown = std::get<Table>(blocks[2]);
    ASSERT_EQ(unknown.rows.size(), 1u);
    EXPECT_EQ(cell_text(unknown.rows[0][0]), "U");
}

TEST(SoilsSection, UserPointsSkipUnreadablePoints) {
    // The two accepted shapes of a point: a list of two values here, and below a map with the keys
    // x and y.
    auto pair = [](Value a, Value b) { return Value(List{std::move(a), std::move(b)}); };
    auto record = [](Value x, Value y) {
        Map m;
        m.set("x", std::move(x));
        m.set("y", std::move(y));
        return Value(std::move(m));
    };
    Map only_x;
    only_x.set("x", 1.0);
    struct Case {
        const char* name;
        // Left empty, the "points" key is not set at all, which is a different input from an empty
        // list. Both must give a table with headers and no rows.
        std::optional<List> points;
        Rows rows;
    };
    // In the third case the one-element point is dropped and its neighbours keep their order. In
    // the last, the record without y and the bare 3.0 are dropped, while the pair (1.0, "soft")
    // stays: a value that is present is printed as it is, even when it is text.
    const std::vector<Case> cases = {
        {"no points entry", std::nullopt, {}},
        {"empty list", List{}, {}},
        {"a point with too few elements",
         List{pair(Value(0), Value(0)), Value(List{Value(0.01)}), pair(Value(0.02), Value(5))},
         {{"0", "0"}, {"0.02", "5"}}},
        {"records, a record without y, and no indexable point",
         List{record(Value(0.5), Value(10.0)), Value(only_x), Value(3.0), pair(Value(1.0), Value("soft"))},
         {{"0.5", "10"}, {"1", "soft"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        SoilMaterial m = material("Custom", "user_py");
        if (c.points) m.params.set("points", *c.points);
        // The soft clay sits between the two user_py materials, so the expected order shows that
        // the point tables follow directly after their own group's table, in material order,
        // before the next model starts. "Custom 2" has no points in any case and still gets its
        // table.
        p.soils = {m, material("Other", "soft_clay"), material("Custom 2", "user_py")};
        const std::vector<Block> blocks = section_blocks(p, "soils");
        EXPECT_EQ(outline(blocks),
                  (Lines{"table: Soil Materials — " + label_of("user_py"), "table: Custom — User-input p-y Points",
                         "table: Custom 2 — User-input p-y Points", "table: Soil Materials — Soft Clay (Matlock)",
                         "table: Soil Layer Profile", "p: Water table depth below ground (m): none"}));
        const Table t = table_titled(blocks, "Custom — User-input p-y Points");
        EXPECT_EQ(t.headers, (Lines{"Deflection y (m)", "Soil resistance p (kN/m)"}));
        EXPECT_EQ(texts(t), c.rows);
    }
}

TEST(SoilsSection, LayerProfile) {
    Project p;
    p.soils = {material("Clay", "soft_clay"), material("Sand", "api_sand")};
    // With two soils, index 1 is Sand and 0 is Clay; -1, 2 and nullopt give "not assigned" with an
    // empty model, so a negative index does not count from the end. The depths run 2, 2 (a layer
    // of zero thickness keeps its row), 5, 6.5 and 7. Unnamed layers are named by their position,
    // as "Layer 2".
    p.layers = {layer("First", 2.0, 1), layer("", 0.0, -1), layer("", 3.0, 2), layer("Fourth", 1.5, std::nullopt),
                layer("Fifth", 0.5, 0)};
    p.layers[0].z_bot = 99.0;  // a stored bottom is not used
    p.water_table_depth = 0.0;
    const std::vector<Block> blocks = section_blocks(p, "soils");
    EXPECT_EQ(texts(table_titled(blocks, "Soil Layer Profile")),
              (Rows{{"First", "0", "2", "2", "Sand", label_of("api_sand")},
                    {"Layer 2", "2", "2", "0", "— not assigned —", ""},
                    {"Layer 3", "2", "5", "3", "— not assigned —", ""},
                    {"Fourth", "5", "6.5", "1.5", "— not assigned —", ""},
                    {"Fifth", "6.5", "7", "0.5", "Clay", "Soft Clay (Matlock)"}}));
    // A depth of zero is a number, not "none".
    EXPECT_EQ(outline(blocks).back(), "p: Water table depth below ground (m): 0");
}

TEST(SoilsSection, EmptyListsStillGiveTheProfileAndParagraph) {
    Project p;
    // With no soils even index 0 is out of range, so the layer shows as not assigned.
    p.soils.clear();
    p.layers = {layer("L", 1.0, 0)};
    EXPECT_EQ(texts(table_titled(section_blocks(p, "soils"), "Soil Layer Profile")),
              (Rows{{"L", "0", "1", "1", "— not assigned —", ""}}));
    p.layers.clear();
    const std::vector<Block> blocks = section_blocks(p, "soils");
    EXPECT_EQ(outline(blocks), (Lines{"table: Soil Layer Profile", "p: Water table depth below ground (m): none"}));
    // With no layers either, the table still has its six headers.
    EXPECT_EQ(std::get<Table>(blocks[0]).headers.size(), 6u);
}

TEST(SoilsSection, UsDisplayUnits) {
    Project p;
    p.options.units = "US";
    SoilMaterial m = material("Clay", "soft_clay");
    // Weights are stored per cubic inch and shown per cubic foot, a factor of 12 x 12 x 12 = 1728:
    // 0.0625 gives 108 and 0.07 gives 120.96. Lengths are stored in inches, so the 120 of the
    // layer prints as 10 ft and the water table at 60 as 5 ft.
    m.gamma_unsat = 0.0625;
    m.gamma_sat = 0.07;
    p.soils = {m};
    p.layers = {layer("Thick", 120.0, 0)};
    p.water_table_depth = 60.0;
    const std::vector<Block> blocks = section_blocks(p, "soils");
    const Table mt = table_titled(blocks, "Soil Materials — Soft Clay (Matlock)");
    EXPECT_EQ(Lines(mt.headers.begin() + 1, mt.headers.begin() + 3), (Lines{"γ unsat (pcf)", "γ sat (pcf)"}));
    const Lines row = texts(mt)[0];
    EXPECT_EQ(Lines(row.begin() + 1, row.begin() + 3), (Lines{"108", "120.96"}));
    const Table lt = table_titled(blocks, "Soil Layer Profile");
    EXPECT_EQ(lt.headers[3], "Thickness (ft)");
    EXPECT_EQ(texts(lt), (Rows{{"Thick", "0", "10", "10", "Clay", "Soft Clay (Matlock)"}}));
    EXPECT_EQ(outline(blocks).back(), "p: Water table depth below ground (ft): 5");
}

// A zero that stands for the program default is printed with the value the
// run uses beside it, one for each part of the profile where it differs (a
// sand layer across the water table); a negative zero is printed as 0, and
// every writer reads the same cells.
TEST(SoilsSection, TypedZerosShowTheDefaultsTheRunUses) {
    Project p;
    p.options.units = "SI";
    // The sand lies from 0 to 4 m and is cut at 2 m, which gives its k two defaults. The silt from
    // 4 to 7 m and the dense sand from 7 to 12 m lie wholly below the water table.
    p.water_table_depth = 2.0;
    SoilMaterial sand = material("Loose sand", "sand_reese");
    sand.gamma_unsat = 17.0;
    sand.gamma_sat = 19.0;
    // Here k is a plain zero and alpha a negative one, and both must print as 0 with a default
    // beside it. K0 has a value of its own and prints alone.
    sand.params = Map{{"phi", 30.0}, {"k", 0.0}, {"enhanced", true}, {"alpha", -0.0}, {"K0", 0.5}};
    SoilMaterial silt = material("Silt", "silt_cemented");
    silt.gamma_unsat = 18.0;
    silt.gamma_sat = 20.0;
    silt.params = Map{{"cu", 50.0}, {"phi", 30.0}, {"k", 0.0}};
    // Shares the model, and so the table, with the loose sand. Its k of 40000 is not zero, so no
    // default may appear beside it.
    SoilMaterial typed = material("Dense sand", "sand_reese");
    typed.gamma_unsat = 19.0;
    typed.gamma_sat = 20.0;
    typed.params = Map{{"phi", 38.0}, {"k", 40000.0}};
    p.soils = {sand, silt, typed};
    p.layers = {layer("Sand", 4.0, 0), layer("Silt", 3.0, 1), layer("Dense", 5.0, 2)};

    const std::vector<Block> blocks = section_blocks(p, "soils");
    const Table sands = table_titled(blocks, "Soil Materials — " + label_of("sand_reese"));
    // Finds a column by the start of its header, so the symbol and unit behind the name need not
    // be repeated.
    auto column = [](const Table& t, const std::string& start) {
        for (std::size_t i = 0; i < t.headers.size(); ++i)
            if (t.headers[i].rfind(start, 0) == 0) return i;
        ADD_FAILURE() << "no column " << start;
        // Typed as size_t because a lambda's return statements must deduce one type, and a plain 0
        // would be an int. After the recorded failure the test goes on with column 0.
        return std::size_t{0};
    };
    const Rows sand_rows = texts(sands);
    ASSERT_EQ(sand_rows.size(), 2u);
    // φ 30° above the water table (γ′ 17) and below it (γ′ 9.19).
    EXPECT_EQ(sand_rows[0][column(sands, "Subgrade modulus")], "0 (default 12946.4 / 9377.13)");
    EXPECT_EQ(sand_rows[0][column(sands, "Wedge angle")], "0 (default 15)");
    EXPECT_EQ(sand_rows[0][column(sands, "Earth pressure")], "0.5");
    // A field the material leaves out is blank, with its default beside it.
    EXPECT_EQ(sand_rows[0][column(sands, "Depth exponent")], "(default 0.6)");
    EXPECT_EQ(sand_rows[1][column(sands, "Subgrade modulus")], "40000");
    const Table silts = table_titled(blocks, "Soil Materials — " + label_of("silt_cemented"));
    // Checks just that some default is shown; the next test pins the silt's values.
    EXPECT_EQ(texts(silts)[0][column(silts, "Subgrade modulus")].rfind("0 (default ", 0), 0u);

    // Sends the same project through the HTML writer to show that it prints the table's cell text
    // and the note with the depths. The last check looks for an element whose whole text is -0.
    const Report report = build_report(p, nullptr, nullptr, std::vector<std::string>{"soils"});
    const std::string html = report_html(report, "Soils");
    EXPECT_NE(html.find("0 (default 12946.4 / 9377.13)"), std::string::npos);
    EXPECT_NE(html.find("9377.13 kN/m³ below it (2–4 m)."), std::string::npos);
    EXPECT_EQ(html.find(">-0<"), std::string::npos);
}

// The default beside a typed zero that follows the water table is the one
// the run takes where the material's layers lie: the submerged one below
// the water table, the dry one above it; for a material on both sides each
// value, and a line under its table gives each with its depths (display
// units). Defaults that do not follow the water table have no such line.
TEST(SoilsSection, WaterTableDefaultsAreThoseWhereTheLayersLie) {
    // Both notes start with the material name and the full column header, so the cases below add
    // just the values and their depths.
    const std::string sand_k = "Sand — Subgrade modulus, k (Es = k·x): default ";
    const std::string silt_k = "Silt — Subgrade modulus, k (Es = k·x): default ";
    struct Case {
        const char* name;
        const char* units;
        std::vector<Layer> layers;
        std::optional<double> wt;
        std::string sand_cell, silt_cell;
        Lines notes;
    };
    // Sand φ 30° (γ′ 17 above, 9.19 below the water table); cemented silt
    // of cu 50 kPa and φ 30°: 500 pci and 25 above, 20 below.
    const std::vector<Case> cases = {
        {"wholly below", "SI", {layer("Clay", 2.0, 2), layer("Sand", 4.0, 0), layer("Silt", 2.0, 1)}, 1.0,
         "0 (default 9377.13)", "0 (default 141152)", {}},
        {"wholly above", "SI", {layer("Sand", 4.0, 0), layer("Silt", 2.0, 1)}, 7.0, "0 (default 12946.4)",
         "0 (default 142510)", {}},
        {"no water table", "SI", {layer("Sand", 4.0, 0), layer("Silt", 2.0, 1)}, std::nullopt,
         "0 (default 12946.4)", "0 (default 142510)", {}},
        {"layers on both sides", "SI",
         {layer("Sand", 2.0, 0), layer("Clay", 2.0, 2), layer("Sand", 2.0, 0), layer("Silt", 2.0, 1)}, 3.0,
         "0 (default 12946.4 / 9377.13)", "0 (default 141152)",
         {sand_k + "12946.4 kN/m³ above the water table (0–2 m), 9377.13 kN/m³ below it (4–6 m)."}},
        {"across the water table in feet", "US", {layer("Sand", 120.0, 0), layer("Silt", 60.0, 1)}, 60.0,
         "0 (default 47.694 / 34.545)", "0 (default 270)",
         {sand_k + "47.694 pci above the water table (0–5 ft), 34.545 pci below it (5–10 ft)."}},
        {"a silt across it", "SI", {layer("Silt", 4.0, 1), layer("Sand", 2.0, 0)}, 2.0, "0 (default 9377.13)",
         "0 (default 142510 / 141152)",
         {silt_k + "142510 kN/m³ above the water table (0–2 m), 141152 kN/m³ below it (2–4 m)."}},
        {"unused", "SI", {layer("Clay", 2.0, 2)}, 1.0, "0", "0", {}},
    };
    // In "layers on both sides" the water table at 3 m lies in the clay, so the sand's ranges stay
    // whole, 0–2 and 4–6 m. In the feet case it cuts the sand's 120 in at 60 in, giving 0–5 and
    // 5–10 ft. The pci values are the SI ones converted: 12946.4 / 271.447 = 47.694. For the silt
    // below the water table, 500 + 20 = 520 pci is 141152 kN/m³. Materials that no layer uses show
    // a bare 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool us = std::string(c.units) == "US";
        Project p;
        p.options.units = c.units;
        SoilMaterial sand = material("Sand", "sand_reese");
        sand.gamma_unsat = us ? 0.0625 : 17.0;
        sand.gamma_sat = us ? 0.07 : 19.0;
        sand.params = Map{{"phi", 30.0}, {"k", 0.0}, {"enhanced", true}, {"alpha", 0.0}};
        SoilMaterial silt = material("Silt", "silt_cemented");
        silt.gamma_unsat = us ? 0.0625 : 18.0;
        silt.gamma_sat = us ? 0.07 : 20.0;
        silt.params = Map{{"cu", us ? 5.0 : 50.0}, {"phi", 30.0}, {"k", 0.0}};
        // The order matters: the layers in the cases refer to sand as 0, silt as 1 and clay as 2.
        p.soils = {sand, silt, material("Clay", "soft_clay")};
        p.layers = c.layers;
        // Without a value the project keeps its initial state, which the report treats as no water
        // table.
        if (c.wt) p.water_table_depth = *c.wt;
        const std::vector<Block> blocks = section_blocks(p, "soils");
        const Table sands = table_titled(blocks, "Soil Materials — " + label_of("sand_reese"));
        const Table silts = table_titled(blocks, "Soil Materials — " + label_of("silt_cemented"));
        // Looks up the header by its start and reads the first row, which is enough because each
        // of the two tables holds one material here.
        const auto cell = [](const Table& t, const std::string& start) {
            for (std::size_t i = 0; i < t.headers.size(); ++i)
                if (t.headers[i].rfind(start, 0) == 0) return texts(t).at(0).at(i);
            ADD_FAILURE() << "no column " << start;
            return std::string();
        };
        EXPECT_EQ(cell(sands, "Subgrade modulus"), c.sand_cell);
        EXPECT_EQ(cell(silts, "Subgrade modulus"), c.silt_cell);
        // The wedge angle's default does not depend on the water table, so it is a single 15
        // wherever the sand is used, and no note mentions it.
        EXPECT_EQ(cell(sands, "Wedge angle"), std::string(c.sand_cell == "0" ? "0" : "0 (default 15)"));
        // The lines stand right under the table of their material.
        Lines notes;
        // Collects the notes by their opening words; the water-table paragraph starts with "p:
        // Water" and is passed over. Reading got[i - 1] relies on a table standing first in the
        // outline, and substr(3) cuts off the "p: " mark.
        const Lines got = outline(blocks);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const bool sand = got[i].rfind("p: Sand", 0) == 0;
            if (sand || got[i].rfind("p: Silt", 0) == 0) {
                notes.push_back(got[i].substr(3));
                EXPECT_EQ(got[i - 1], "table: Soil Materials — " + label_of(sand ? "sand_reese" : "silt_cemented"));
            }
        }
        EXPECT_EQ(notes, c.notes);
    }
}

}  // namespace
}  // namespace kelvara::reports
